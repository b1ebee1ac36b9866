#include "web/drift_resampler.h"

namespace web {

namespace {
constexpr float kScale = 1.0f / 32768;

float CatmullRom(float p0, float p1, float p2, float p3, float t) {
  return p1 +
         0.5f * t * (p2 - p0 + t * (2 * p0 - 5 * p1 + 4 * p2 - p3 + t * (3 * (p1 - p2) + p3 - p0)));
}
}  // namespace

void DriftResampler::Convert(const int16_t* frames, size_t count, double ratio,
                             std::vector<float>* out) {
  // Output frames fall between history_[1] and history_[2]; each new input frame is the fourth
  // point of the curve between them. At a ratio of 1 every output lands on history_[1]: the
  // input exactly, two frames later.
  const double step = 1.0 / ratio;
  for (size_t i = 0; i < count; ++i) {
    const std::array<float, 2> next = {frames[2 * i] * kScale, frames[2 * i + 1] * kScale};
    while (position_ < 1.0) {
      const float t = float(position_);
      for (int c = 0; c < 2; ++c) {
        out->push_back(CatmullRom(history_[0][c], history_[1][c], history_[2][c], next[c], t));
      }
      position_ += step;
    }
    position_ -= 1.0;
    history_ = {history_[1], history_[2], next};
  }
}

}  // namespace web

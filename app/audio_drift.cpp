/*
 * Slides a window of four frames over the input and emits cubic values at steps of 1 / ratio;
 * window and phase outlive the call, so consecutive blocks join without a seam.
 */
#include "app/audio_drift.h"

namespace app {

void DriftFollower::Convert(const int16_t* frames, size_t count, double ratio,
                            std::vector<float>* out) {
  const double step = 1.0 / ratio;  // input frames per output frame
  for (size_t i = 0; i < count; ++i) {
    history_[0] = history_[1];
    history_[1] = history_[2];
    history_[2] = history_[3];
    history_[3] = {float(frames[2 * i]) / 32768.0f, float(frames[2 * i + 1]) / 32768.0f};
    // Every output frame that falls between history_[1] and history_[2].
    while (phase_ < 1.0) {
      const auto t = float(phase_);
      for (int c = 0; c < 2; ++c) {
        const float y0 = history_[0][c], y1 = history_[1][c], y2 = history_[2][c],
                    y3 = history_[3][c];
        const float a = 0.5f * (y3 - y0) + 1.5f * (y1 - y2);
        const float b = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
        const float d = 0.5f * (y2 - y0);
        out->push_back(((a * t + b) * t + d) * t + y1);
      }
      phase_ += step;
    }
    // What is left carries over: at ratio 0.5 the step is 2, so one frame gives an output and the
    // next none.
    phase_ -= 1.0;
  }
}

}  // namespace app

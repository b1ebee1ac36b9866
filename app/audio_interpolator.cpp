#include "app/audio_interpolator.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

constexpr double kBeta = 6.5;  // the Kaiser window's: some 65 dB of stop band

typedef float Lanes __attribute__((vector_size(16)));
Lanes Load(const float* p) {
  Lanes v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

// The zeroth-order modified Bessel function, by its series.
double BesselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 30; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

}  // namespace

SoundInterpolator::SoundInterpolator(double outputRate) : outputRate_(outputRate) {}

void SoundInterpolator::BuildTable(double cutoff) {
  cutoff_ = cutoff;
  table_.assign(size_t(kPhases + 1) * kTaps, 0);
  const double norm = BesselI0(kBeta);
  for (int p = 0; p <= kPhases; ++p) {
    // Tap k sits (kTaps / 2 - 1 - k + p / kPhases) input frames from the output's moment.
    double sum = 0;
    for (int k = 0; k < kTaps; ++k) {
      const double x = double(kTaps / 2 - 1 - k) + double(p) / kPhases;
      const double sinc = x == 0 ? 1 : std::sin(M_PI * 2 * cutoff * x) / (M_PI * 2 * cutoff * x);
      const double r = x / (kTaps / 2);
      const double window = std::abs(r) >= 1 ? 0 : BesselI0(kBeta * std::sqrt(1 - r * r)) / norm;
      table_[size_t(p) * kTaps + size_t(k)] = float(2 * cutoff * sinc * window);
      sum += 2 * cutoff * sinc * window;
    }
    // Unity gain at every phase: a still signal stays still.
    for (int k = 0; k < kTaps; ++k) table_[size_t(p) * kTaps + size_t(k)] /= float(sum);
  }
}

void SoundInterpolator::Convert(const int16_t* frames, size_t count, double inputRate,
                                std::vector<float>* out, double correction) {
  if (count == 0 || inputRate <= 0) return;
  // Up to the lower of the two rates' halves, with room for the window's slope.
  const double cutoff = 0.5 * std::min(1.0, outputRate_ / inputRate) * 0.84;
  const bool exact = inputRate == outputRate_;
  if (table_.empty() || (!exact && std::abs(cutoff - cutoff_) > 1e-9)) BuildTable(cutoff);
  const double step = inputRate / (outputRate_ * correction);  // input frames per output frame
  // Room for every output, written in place; what is left over goes at the end.
  const size_t start = out->size();
  out->resize(start + 2 * (size_t(double(count) / step) + 2));
  float* __restrict o = out->data() + start;
  const float* __restrict table = table_.data();
  const bool pass = exact && step == 1.0;
  double position = position_;  // kept here: the output's stores cannot touch it
  for (size_t i = 0; i < count; ++i) {
    left_[size_t(head_)] = left_[size_t(head_ + kTaps)] = float(frames[2 * i]) / 32768.0f;
    right_[size_t(head_)] = right_[size_t(head_ + kTaps)] = float(frames[2 * i + 1]) / 32768.0f;
    head_ = (head_ + 1) & (kTaps - 1);
    // The window now holds frames head_ .. head_ + kTaps - 1, oldest first; an output at
    // position between its frames kTaps / 2 - 1 and kTaps / 2.
    const float* __restrict l = &left_[size_t(head_)];
    const float* __restrict r = &right_[size_t(head_)];
    for (; position < 1.0; position += step) {
      if (pass && position == 0) {
        *o++ = l[kTaps / 2 - 1];
        *o++ = r[kTaps / 2 - 1];
        continue;
      }
      const double at = position * kPhases;
      const int p = std::min(int(at), kPhases - 1);
      const float f = float(at - p);
      // Four taps at a time, as the processor's vectors take them.
      const float* __restrict a = table + size_t(p) * kTaps;
      const float* __restrict b = a + kTaps;
      Lanes sl = {0, 0, 0, 0}, sr = {0, 0, 0, 0};
      const Lanes fraction = {f, f, f, f};
      for (int k = 0; k < kTaps; k += 4) {
        const Lanes c = Load(a + k) + fraction * (Load(b + k) - Load(a + k));
        sl += c * Load(l + k);
        sr += c * Load(r + k);
      }
      const float left = (sl[0] + sl[1]) + (sl[2] + sl[3]);
      const float right = (sr[0] + sr[1]) + (sr[2] + sr[3]);
      *o++ = left;
      *o++ = right;
    }
    position -= 1.0;
  }
  position_ = position;
  out->resize(size_t(o - out->data()));
}

}  // namespace app

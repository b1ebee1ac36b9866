// The card's output for the sound device: from the card's rate (which follows its active voices)
// to the device's, at a ratio that the regulator nudges a hair off the exact one for a device
// whose clock drifts. A windowed-sinc interpolator with a fixed table of phases, cheap enough for
// every sample of an interactive run (a general-purpose resampler costs the program a good part
// of its time): 32 taps, images and aliases some 60 dB down, flat to about 16 kHz of 44.1 kHz.
// At a ratio of exactly 1 the samples pass as they are, 16 frames late.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace app {

class SoundInterpolator {
 public:
  static constexpr int kTaps = 32;
  static constexpr int kPhases = 64;

  explicit SoundInterpolator(double outputRate);

  // Appends the output for count interleaved stereo frames at inputRate: interleaved stereo
  // floats, full scale 1.0. correction scales the output rate (1.001 = 0.1 % more output).
  void Convert(const int16_t* frames, size_t count, double inputRate, std::vector<float>* out,
               double correction = 1.0);

 private:
  void BuildTable(double cutoff);  // of the input's rate

  double outputRate_;
  double cutoff_ = 0;
  // Coefficient k of phase p at table_[p * kTaps + k], for p from 0 to kPhases (one more, so that
  // a phase can be interpolated with the next).
  std::vector<float> table_;
  // The last kTaps input frames, each channel apart, twice over so that a window never wraps.
  std::array<float, 2 * kTaps> left_{}, right_{};
  int head_ = 0;         // where the next frame goes
  double position_ = 0;  // of the next output, in input frames after the oldest in the window
};

}  // namespace app

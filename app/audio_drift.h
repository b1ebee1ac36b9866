// The card's output for a sound device that plays at the card's own rate, by a clock that drifts
// a little from the emulated PC's: the samples are read at a rate a hair off 1 (the regulator's
// correction), between them by 4-point Hermite interpolation, which keeps the treble that a
// straight line between samples would lose. Far cheaper than a general resampler, and at a
// correction of exactly 1 the samples pass as they are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace app {

class DriftFollower {
 public:
  // Appends the output (interleaved stereo floats, full scale 1.0) for count interleaved stereo
  // frames; ratio is output frames per input frame, near 1.
  void Convert(const int16_t* frames, size_t count, double ratio, std::vector<float>* out);

 private:
  // The last four input frames, oldest first; the output falls between the second and third.
  std::array<std::array<float, 2>, 4> history_{};
  double phase_ = 0;  // between history_[1] and history_[2], 0 to 1
};

}  // namespace app

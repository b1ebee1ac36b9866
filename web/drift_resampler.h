// Stretches or squeezes the card's output by a hair (at most a few per mille), so that a queue in
// front of an audio clock that drifts against the wall clock stays at its level. Each output
// frame is read between two input frames through a four-point cubic (Catmull-Rom), which keeps
// the sound's level and spectrum up to near the top of the band; at a ratio of exactly 1 that is
// the input unchanged, two frames late.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace web {

class DriftResampler {
 public:
  // Appends the interleaved stereo frames, as floats of full scale 1.0, for a consumer that
  // takes ratio output frames per input frame (1.002 = 0.2 % more output).
  void Convert(const int16_t* frames, size_t count, double ratio, std::vector<float>* out);

 private:
  // The last three input frames, oldest first, and where between the newest two the next output
  // frame falls (in input frames, 0 = on the older).
  std::array<std::array<float, 2>, 3> history_{};
  double position_ = 0;
};

}  // namespace web

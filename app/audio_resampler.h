// Converts the card's stereo output from its own rate (which follows the number of active voices)
// to a fixed output rate, through libsamplerate. The same input always gives the same output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

typedef struct SRC_STATE_tag SRC_STATE;

namespace app {

class Resampler {
 public:
  enum class Quality { kFast, kGood };
  Resampler(double outputRate, Quality quality);
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  double outputRate() const { return outputRate_; }
  // Converts count interleaved stereo frames at inputRate and appends the result (interleaved
  // stereo floats, full scale 1.0). correction scales the output rate slightly (1.001 = 0.1 %
  // more output), for a consumer whose clock drifts.
  void Convert(const int16_t* frames, size_t count, double inputRate, std::vector<float>* out,
               double correction = 1.0);
  // The end of the input: what the converter still holds comes out.
  void Finish(std::vector<float>* out);

 private:
  double outputRate_;
  int converter_;
  SRC_STATE* state_ = nullptr;
  double lastRatio_ = 0;
  std::vector<float> input_;
};

}  // namespace app

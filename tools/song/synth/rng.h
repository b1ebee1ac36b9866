// A small deterministic noise source (xorshift32): the same seed gives the same samples on every
// machine and every build.
#pragma once

#include <cstdint>

namespace synth {

class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(seed ? seed : 1) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Uniform in [-1, 1).
  double Bipolar() { return static_cast<double>(Next() >> 8) / 8388608.0 - 1.0; }

 private:
  uint32_t state_;
};

}  // namespace synth

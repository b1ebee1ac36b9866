// Sine and cosine in half-degree steps, 32,767 standing for 1.0. Entry k holds the value for the
// angle (k + 1) half degrees, so entry 719 is the full turn.
//
// Both tables are read from one quarter wave of constant data: sine is symmetric about 90
// degrees and odd about 180, and cosine is sine a quarter turn on, so every entry of the full
// tables is exactly one of these 181 values or its negative.
#pragma once

#include <stdint.h>

inline constexpr uint16_t kAngleSteps = 720;
inline constexpr uint16_t kQuarterTurn = 180;  // half-degree steps in 90 degrees

// 32,767 x sin(n half degrees) for n = 0..180, rounded to the nearest integer.
extern const int16_t QuarterSine[kQuarterTurn + 1];

class AngleTable {
 public:
  constexpr explicit AngleTable(uint16_t phase) : phase_(phase) {}

  static constexpr uint16_t size() { return kAngleSteps; }
  int32_t operator[](uint16_t k) const {
    uint16_t n = uint16_t((k + 1 + phase_) % (4 * kQuarterTurn));
    int32_t sign = 1;
    if (n >= 2 * kQuarterTurn) {
      sign = -1;
      n = uint16_t(n - 2 * kQuarterTurn);
    }
    if (n > kQuarterTurn) n = uint16_t(2 * kQuarterTurn - n);
    return sign * QuarterSine[n];
  }

 private:
  uint16_t phase_;
};

inline constexpr AngleTable SineTable{0};
inline constexpr AngleTable CosineTable{kQuarterTurn};  // cos a = sin(a + 90 degrees)

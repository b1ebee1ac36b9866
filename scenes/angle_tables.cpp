#include "scenes/angle_tables.h"

// The tables are computed by the compiler; no floating point reaches the program.
namespace {

constexpr int32_t kUnit = 32767;
constexpr int32_t kQuarterTurn = 180;  // half-degree steps in 90 degrees

// sin(n half degrees) for n in 0..180 by its Taylor series, to the precision of a double.
consteval double QuadrantSine(int32_t n) {
  const double x = n * 3.14159265358979323846 / 360.0;
  double term = x;
  double sum = x;
  for (int k = 1; k < 20; ++k) {
    term *= -x * x / ((2 * k) * (2 * k + 1));
    sum += term;
  }
  return sum;
}

// The integer nearest to 32,767 x sin(n half degrees), halves going away from zero. The only
// exact half is at 30 degrees (sin = 1/2, 16,383.5), which a double need not hit exactly.
consteval int32_t ScaledSine(int32_t n) {
  n %= 4 * kQuarterTurn;
  int32_t sign = 1;
  if (n >= 2 * kQuarterTurn) {
    sign = -1;
    n -= 2 * kQuarterTurn;
  }
  if (n > kQuarterTurn) n = 2 * kQuarterTurn - n;
  const int32_t magnitude =
      n == kQuarterTurn / 3 ? (kUnit + 1) / 2 : int32_t(kUnit * QuadrantSine(n) + 0.5);
  return sign * magnitude;
}

consteval AngleTable BuildTable(int32_t phase) {
  AngleTable table{};
  for (int32_t k = 0; k < kAngleSteps; ++k) table[k] = ScaledSine(k + 1 + phase);
  return table;
}

}  // namespace

constinit const AngleTable SineTable = BuildTable(0);
constinit const AngleTable CosineTable = BuildTable(kQuarterTurn);  // cos a = sin(a + 90 deg)

#include "scenes/angle_tables.h"

// The quarter wave is computed by the compiler; no floating point reaches the program.
namespace {

constexpr int32_t kUnit = 32767;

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
consteval int16_t ScaledSine(int32_t n) {
  return int16_t(n == kQuarterTurn / 3 ? (kUnit + 1) / 2 : int32_t(kUnit * QuadrantSine(n) + 0.5));
}

struct QuarterWave {
  int16_t values[kQuarterTurn + 1];
};

consteval QuarterWave BuildQuarterWave() {
  QuarterWave wave{};
  for (int32_t n = 0; n <= kQuarterTurn; ++n) wave.values[n] = ScaledSine(n);
  return wave;
}

constexpr QuarterWave kWave = BuildQuarterWave();

}  // namespace

#define ZORVA_Q(i) kWave.values[i]
#define ZORVA_Q10(i)                                                                          \
  ZORVA_Q(i), ZORVA_Q(i + 1), ZORVA_Q(i + 2), ZORVA_Q(i + 3), ZORVA_Q(i + 4), ZORVA_Q(i + 5), \
      ZORVA_Q(i + 6), ZORVA_Q(i + 7), ZORVA_Q(i + 8), ZORVA_Q(i + 9)
constinit const int16_t QuarterSine[kQuarterTurn + 1] = {
    ZORVA_Q10(0),   ZORVA_Q10(10),  ZORVA_Q10(20),  ZORVA_Q10(30),  ZORVA_Q10(40),
    ZORVA_Q10(50),  ZORVA_Q10(60),  ZORVA_Q10(70),  ZORVA_Q10(80),  ZORVA_Q10(90),
    ZORVA_Q10(100), ZORVA_Q10(110), ZORVA_Q10(120), ZORVA_Q10(130), ZORVA_Q10(140),
    ZORVA_Q10(150), ZORVA_Q10(160), ZORVA_Q10(170), ZORVA_Q(180)};
#undef ZORVA_Q10
#undef ZORVA_Q

// Virtual time of the emulated PC, in picoseconds since power-on.
#pragma once

#include <cstdint>
#include <limits>

namespace host {

using Time = uint64_t;

constexpr Time kPicosecond = 1;
constexpr Time kNanosecond = 1000;
constexpr Time kMicrosecond = 1000 * kNanosecond;
constexpr Time kMillisecond = 1000 * kMicrosecond;
constexpr Time kSecond = 1000 * kMillisecond;
constexpr Time kNever = std::numeric_limits<Time>::max();

// floor(a * b / d), exact wherever the result fits in 64 bits. With the product in range it is
// one division; a divisor below 2^32 (a clock rate) splits both factors into whole divisors and
// remainders; only what is left after that takes the 128-bit way, which no run of the machine
// reaches.
inline uint64_t MulDiv(uint64_t a, uint64_t b, uint64_t d) {
  uint64_t product;
  if (!__builtin_mul_overflow(a, b, &product)) return product / d;
  if (d <= std::numeric_limits<uint32_t>::max()) {
    const uint64_t qa = a / d, ra = a % d, qb = b / d, rb = b % d;
    return qa * qb * d + qa * rb + ra * qb + ra * rb / d;
  }
  using u128 = unsigned __int128;
  return static_cast<uint64_t>(u128(a) * b / d);
}

// count * numerator / denominator seconds, exact to the picosecond (floor).
inline Time ScaledTime(uint64_t count, uint64_t numerator, uint64_t denominator) {
  uint64_t perCount;
  if (!__builtin_mul_overflow(numerator, kSecond, &perCount)) {
    return MulDiv(count, perCount, denominator);
  }
  using u128 = unsigned __int128;
  return static_cast<Time>(u128(count) * numerator * kSecond / denominator);
}

// How many whole periods of numerator/denominator seconds fit in t.
inline uint64_t PeriodsIn(Time t, uint64_t numerator, uint64_t denominator) {
  uint64_t period;
  if (!__builtin_mul_overflow(numerator, kSecond, &period)) return MulDiv(t, denominator, period);
  using u128 = unsigned __int128;
  return static_cast<uint64_t>(u128(t) * denominator / (u128(numerator) * kSecond));
}

// The machine's clock. Devices read it; only the machine moves it.
class Clock {
 public:
  Time Now() const { return now_; }
  void Set(Time t) { now_ = t; }

 private:
  Time now_ = 0;
};

}  // namespace host

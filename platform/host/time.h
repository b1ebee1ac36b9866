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

// count * numerator / denominator seconds, exact to the picosecond (floor).
inline Time ScaledTime(uint64_t count, uint64_t numerator, uint64_t denominator) {
  using u128 = unsigned __int128;
  return static_cast<Time>(u128(count) * numerator * kSecond / denominator);
}

// How many whole periods of numerator/denominator seconds fit in t.
inline uint64_t PeriodsIn(Time t, uint64_t numerator, uint64_t denominator) {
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

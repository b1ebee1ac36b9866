// The 8254 timer's channel 0 as a clock: the counts of its 1,193,182 Hz input since the BIOS's
// tick count at 0040:006C last had a low word of 0. It reads the counter and its output together
// (the read-back command), so it tells the time in the BIOS's mode 3, which counts down by two
// through each half of the 65,536-count period, as in mode 2, which counts by one. It wraps once
// an hour; every difference of two readings less than an hour apart is right.
#pragma once

#include <stdint.h>

inline constexpr uint32_t kTimerHz = 1193182;
// One refresh of the 400-line mode, 800 x 449 dots at 25.175 MHz: 17,024.6 counts.
inline constexpr uint32_t kRefreshCounts = 17025;

struct TimerClockState {
  uint32_t lastReading = 0;
  uint8_t haveReading = 0;
};
extern TimerClockState TimerClock;

uint32_t TimerCounts();

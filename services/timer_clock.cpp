#include "services/timer_clock.h"

#include "platform/hw.h"

constinit TimerClockState TimerClock;

namespace {

constexpr uint16_t kCounter0 = 0x40;
constexpr uint16_t kControl = 0x43;
// Read-back of counter 0: its status, then its count, latched at one moment.
constexpr uint8_t kReadBackCounter0 = 0xC2;
constexpr uint8_t kStatusOutput = 0x80;
// Bits 3-1 of the status are the mode: 3 (or 7, the same), the square wave, has both low bits.
constexpr uint8_t kStatusModeLowBits = 0x06;
const hw::FarPtr kBiosTicks(0x0040, 0x006C);

}  // namespace

// A tick that comes between the two reads of the tick count makes the reading start again, and
// so does a count of 0: the counter shows it for a moment as a half of the period begins, and
// DOSBox as one ends, with the output still as it was; a reading cannot tell the two apart. The
// counter may also have begun its next period before the tick that this raises has been counted
// (DOSBox lets a port read run past the reload before the interrupt comes): the reading is then
// a period early, earlier than the one before it, and is put right.
uint32_t TimerCounts() {
  for (;;) {
    const uint16_t ticks = hw::Read16(kBiosTicks);
    hw::Out8(kControl, kReadBackCounter0);
    const uint8_t status = hw::In8(kCounter0);
    const uint8_t low = hw::In8(kCounter0);
    const uint8_t high = hw::In8(kCounter0);
    const uint16_t count = uint16_t(low | high << 8);
    if (hw::Read16(kBiosTicks) != ticks || count == 0) continue;
    const uint16_t down = uint16_t(0u - count);  // counts since the reload
    uint16_t phase = down;
    if ((status & kStatusModeLowBits) == kStatusModeLowBits) {
      // The output is high through the period's first half, from the tick on.
      phase = uint16_t((status & kStatusOutput ? 0 : 0x8000) | down >> 1);
    }
    uint32_t reading = uint32_t(ticks) << 16 | phase;
    if (TimerClock.haveReading != 0 && int32_t(reading - TimerClock.lastReading) < 0) {
      reading += 0x10000;
    }
    TimerClock.lastReading = reading;
    TimerClock.haveReading = 1;
    return reading;
  }
}

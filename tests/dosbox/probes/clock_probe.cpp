// Reads the system's timer clock (services/timer_clock.h) in a tight loop for three seconds of
// the BIOS's ticks in DOSBox, whose 8254 shows its count and output in the BIOS's mode 3 as its
// own arithmetic makes them: every reading must follow the one before by a few microseconds
// (never a half period early or late, as a count read at the turn of a half could make it), and
// the readings must span the ticks' time. Prints what it found and ends with exit code 0 when
// both hold, else 1.
#include <stdint.h>

#include "control/entry.h"
#include "platform/hw.h"
#include "probe_print.h"
#include "services/timer_clock.h"

namespace {

const hw::FarPtr kBiosTicks(0x40, 0x6C);
constexpr uint16_t kTicks = 55;
// Two readings in a row lie microseconds apart; the BIOS's tick handler takes a few more.
constexpr uint32_t kLongestStep = 2400;  // 2 ms

}  // namespace

void ZorvaMain() {
  // From the start of a tick to the start of another.
  const uint16_t first = hw::Read16(kBiosTicks);
  while (hw::Read16(kBiosTicks) == first) {
  }
  const uint16_t start = hw::Read16(kBiosTicks);
  const uint32_t began = TimerCounts();
  uint32_t previous = began, reads = 0, uneven = 0, longest = 0;
  while (uint16_t(hw::Read16(kBiosTicks) - start) < kTicks) {
    const uint32_t now = TimerCounts();
    const uint32_t step = now - previous;
    if (step > kLongestStep) ++uneven;
    if (step > longest && step <= kLongestStep) longest = step;
    previous = now;
    ++reads;
  }
  const uint32_t spanned = previous - began;
  const uint32_t expected = uint32_t(kTicks) << 16;
  const bool spans = spanned + 2 * kLongestStep >= expected && spanned <= expected + kLongestStep;
  probe::Put("readings ");
  probe::PutHex(reads, 8);
  probe::Put(", uneven ");
  probe::PutHex(uneven, 8);
  probe::Put(", longest step ");
  probe::PutHex(longest, 4);
  probe::Put(", span ");
  probe::PutHex(spanned, 8);
  probe::Put(" for ");
  probe::PutHex(expected, 8);
  probe::EndLine();
  hw::DosExit(uneven == 0 && spans ? 0 : 1);
}

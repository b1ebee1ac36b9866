#include "platform/host/pit.h"

namespace host {

namespace {
constexpr uint16_t kCounter0 = 0x40;
constexpr uint16_t kControl = 0x43;
}  // namespace

Pit::Pit(IrqSink& irq, const Clock& clock) : irq_(irq), clock_(clock) {
  nextEdgeClock_ = NextEdgeAfter(0);
  nextEdge_ = TimeOfClock(nextEdgeClock_);
}

// Mode 2 counts N, N - 1, ... 1 with the output low for the last clock. Mode 3 counts down by two
// through each half of the period, the output high for the first (N + 1) / 2 clocks and low for
// the rest; an odd N shows N - 1 on its first clock, as the 8254 loads it.
Pit::Point Pit::At(uint64_t clocks) const {
  const uint32_t n = Reload() < 2 ? 2 : Reload();
  const uint32_t k = uint32_t(clocks % n);
  if (mode_ == 3) {
    const uint32_t high = (n + 1) / 2;
    const uint32_t into = k < high ? k : k - high;
    return {uint16_t((n & ~1u) - 2 * into), k < high};
  }
  return {uint16_t(n - k), k != n - 1};
}

uint64_t Pit::NextEdgeAfter(uint64_t clocks) const {
  const uint32_t n = Reload() < 2 ? 2 : Reload();
  const uint64_t period = clocks / n * n;
  const uint32_t k = uint32_t(clocks - period);
  const uint32_t fall = mode_ == 3 ? (n + 1) / 2 : n - 1;
  return k < fall ? period + fall : period + n;
}

uint64_t Pit::ClocksAt(Time now) const {
  return PeriodsIn(now - loaded_, 1, kInputHz);
}

Time Pit::TimeOfClock(uint64_t clocks) const {
  const Time t = ScaledTime(clocks, 1, kInputHz);
  return loaded_ + t + (PeriodsIn(t, 1, kInputHz) < clocks ? 1 : 0);
}

void Pit::RunUntil(Time now) {
  while (counting_ && nextEdge_ <= now) {
    const Point p = At(nextEdgeClock_);
    if (p.out && pendingReload_) {
      // A count written while counting starts with the next period (in mode 3 the 8254 takes it
      // at the next half; neither the BIOS nor the program writes one).
      reload_ = *pendingReload_;
      pendingReload_.reset();
      loaded_ = nextEdge_;
      nextEdgeClock_ = 0;
    }
    if (p.out != out_) {
      out_ = p.out;
      irq_.SetIrqLine(0, out_);
    }
    nextEdgeClock_ = NextEdgeAfter(nextEdgeClock_);
    nextEdge_ = TimeOfClock(nextEdgeClock_);
  }
}

// Bit 7 the output, bit 6 "null count" (a count written but not yet counting), bits 5-0 as the
// control word gave them.
uint8_t Pit::Status(Time now) const {
  const bool out = counting_ ? At(ClocksAt(now)).out : out_;
  const bool nullCount = !counting_ || pendingReload_.has_value();
  return uint8_t((out ? 0x80 : 0) | (nullCount ? 0x40 : 0) | (controlBits_ & 0x3F));
}

uint8_t Pit::ReadByte(uint16_t value) {
  switch (readLoad_) {
    case 1:
      return uint8_t(value);
    case 2:
      return uint8_t(value >> 8);
    default:
      readHighNext_ = !readHighNext_;
      return readHighNext_ ? uint8_t(value) : uint8_t(value >> 8);
  }
}

uint8_t Pit::In8(uint16_t port) {
  if (port != kCounter0) return 0xFF;
  if (latchedStatus_) {
    const uint8_t status = *latchedStatus_;
    latchedStatus_.reset();
    return status;
  }
  if (latchedCount_) {
    const uint8_t byte = ReadByte(*latchedCount_);
    if (readLoad_ != 3 || !readHighNext_) latchedCount_.reset();  // the whole count has been read
    return byte;
  }
  const uint16_t count = counting_ ? At(ClocksAt(clock_.Now())).count : uint16_t(reload_);
  return ReadByte(count);
}

void Pit::Out8(uint16_t port, uint8_t value) {
  const Time now = clock_.Now();
  if (port == kControl) {
    const uint8_t counter = value >> 6;
    if (counter == 3) {
      // Read-back: bit 5 clear latches the count, bit 4 clear the status, of the counters in
      // bits 1-3. A latch holds until it has been read.
      if (!(value & 0x02)) return;
      if (!(value & 0x20) && !latchedCount_) {
        latchedCount_ = counting_ ? At(ClocksAt(now)).count : uint16_t(reload_);
      }
      if (!(value & 0x10) && !latchedStatus_) latchedStatus_ = Status(now);
      return;
    }
    if (counter != 0) return;
    const uint8_t readLoad = (value >> 4) & 3;
    if (readLoad == 0) {  // counter latch command
      if (!latchedCount_) latchedCount_ = counting_ ? At(ClocksAt(now)).count : uint16_t(reload_);
      return;
    }
    // A new mode: the counter waits for its count with the output high.
    controlBits_ = value & 0x3F;
    readLoad_ = readLoad;
    mode_ = ((value >> 1) & 3) == 3 ? 3 : 2;
    counting_ = false;
    pendingReload_.reset();
    latchedCount_.reset();
    latchedStatus_.reset();
    writeHighNext_ = readHighNext_ = false;
    if (!out_) {
      out_ = true;
      irq_.SetIrqLine(0, true);
    }
    return;
  }
  if (port != kCounter0) return;
  uint32_t count;
  switch (readLoad_) {
    case 1:
      count = value;
      break;
    case 2:
      count = uint32_t(value) << 8;
      break;
    default:
      if (!writeHighNext_) {
        lowWritten_ = value;
        writeHighNext_ = true;
        return;
      }
      writeHighNext_ = false;
      count = lowWritten_ | uint32_t(value) << 8;
      break;
  }
  if (counting_) {
    pendingReload_ = count;
    return;
  }
  reload_ = count;
  loaded_ = now;
  counting_ = true;
  nextEdgeClock_ = NextEdgeAfter(0);
  nextEdge_ = TimeOfClock(nextEdgeClock_);
}

}  // namespace host

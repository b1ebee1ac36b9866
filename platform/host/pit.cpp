#include "platform/host/pit.h"

namespace host {

uint8_t Pit::In8(uint16_t) {
  return 0;
}

void Pit::Out8(uint16_t port, uint8_t value) {
  if (port == 0x43) {
    if ((value >> 6) == 0) lowByteNext_ = true;
    return;
  }
  if (port != 0x40) return;
  if (lowByteNext_) {
    lowByte_ = value;
    lowByteNext_ = false;
  } else {
    reload_ = lowByte_ | (value << 8);
    lowByteNext_ = true;
  }
}

void Pit::RunUntil(Time now) {
  while (NextEvent() <= now) {
    if (outputHigh_) {
      irq_.SetIrqLine(0, false);
      outputHigh_ = false;
    } else {
      irq_.SetIrqLine(0, true);
      outputHigh_ = true;
      nextFall_ = nextTick_ + period() / 2;
      nextTick_ += period();
    }
  }
}

}  // namespace host

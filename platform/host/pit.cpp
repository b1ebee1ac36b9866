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
  while (nextTick_ <= now) {
    // The output of mode 3 is a square wave; its rising edge is the interrupt request.
    irq_.SetIrqLine(0, true);
    irq_.SetIrqLine(0, false);
    nextTick_ += period();
  }
}

}  // namespace host

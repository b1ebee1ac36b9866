#include "platform/host/keyboard.h"

namespace host {

uint8_t KeyboardController::In8(uint16_t port) {
  if (port == 0x60) {
    full_ = false;
    irq_.SetIrqLine(1, false);
    return data_;
  }
  if (port == 0x64) return full_ ? 0x1D : 0x1C;  // output buffer full, system flag, unlocked
  return 0xFF;
}

void KeyboardController::Out8(uint16_t, uint8_t) {}

void KeyboardController::Send(uint8_t scanCode) {
  data_ = scanCode;
  full_ = true;
  irq_.SetIrqLine(1, false);
  irq_.SetIrqLine(1, true);
}

}  // namespace host

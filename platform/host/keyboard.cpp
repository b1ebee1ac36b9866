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
  // The controller latches a request only on a rising edge, so a line still high from an unread
  // code must fall first.
  irq_.SetIrqLine(1, false);
  irq_.SetIrqLine(1, true);
}

uint8_t KeyboardController::MakeCodeFor(uint8_t c) {
  static constexpr char kRows[][14] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`",
                                       "\\zxcvbnm,./"};
  static constexpr uint8_t kRowStart[] = {0x02, 0x10, 0x1E, 0x2B};
  if (c >= 'A' && c <= 'Z') c = uint8_t(c - 'A' + 'a');
  for (int r = 0; r < 4; ++r) {
    for (int i = 0; kRows[r][i]; ++i) {
      // Row start plus column: 'e' is column 2 of the row at 0x10, giving 0x12.
      if (uint8_t(kRows[r][i]) == c) return uint8_t(kRowStart[r] + i);
    }
  }
  switch (c) {
    case 0x1B:
      return 0x01;
    case 0x08:
      return 0x0E;
    case '\t':
      return 0x0F;
    case '\r':
      return 0x1C;
    case ' ':
      return 0x39;
    default:
      return 0;
  }
}

}  // namespace host

// The keyboard controller as the program sees it: data port 0x60 holds the last scan code the
// keyboard sent (set 1: make codes, break codes with bit 7 set); each code raises IRQ 1.
#pragma once

#include <cstdint>

#include "platform/host/device.h"

namespace host {

class KeyboardController : public PortDevice {
 public:
  explicit KeyboardController(IrqSink& irq) : irq_(irq) {}

  uint8_t In8(uint16_t port) override;
  void Out8(uint16_t port, uint8_t value) override;

  // The keyboard sends a scan code: it is readable at once and stays until the next one.
  void Send(uint8_t scanCode);
  uint8_t lastCode() const { return data_; }
  // A code has been sent and not yet read at port 0x60.
  bool outputFull() const { return full_; }

  // The set-1 make code of the key that types an ASCII character on a US keyboard; 0 for none.
  static uint8_t MakeCodeFor(uint8_t character);

 private:
  IrqSink& irq_;
  uint8_t data_ = 0;
  bool full_ = false;
};

}  // namespace host

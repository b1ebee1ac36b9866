// The 8254 timer's channel 0 on IRQ 0: the BIOS's 18.2 Hz tick. Only the reload value of channel 0
// is honoured; the program uses the tick as a wake-up source and never reprograms it.
#pragma once

#include <cstdint>

#include "platform/host/device.h"

namespace host {

class Pit : public PortDevice, public TimedDevice {
 public:
  static constexpr uint64_t kInputHz = 1193182;

  explicit Pit(IrqSink& irq) : irq_(irq) {}

  uint8_t In8(uint16_t port) override;
  void Out8(uint16_t port, uint8_t value) override;

  Time NextEvent() const override { return outputHigh_ ? nextFall_ : nextTick_; }
  void RunUntil(Time now) override;

  Time period() const { return ScaledTime(reload_ == 0 ? 65536 : reload_, 1, kInputHz); }

 private:
  IrqSink& irq_;
  uint32_t reload_ = 0;  // 0 stands for 65536
  Time nextTick_ = ScaledTime(65536, 1, kInputHz);
  // Mode 3 gives a square wave: high from the tick for half a period. The controllers latch the
  // rising edge; the line must stay up until the processor takes the interrupt.
  bool outputHigh_ = false;
  Time nextFall_ = 0;
  bool lowByteNext_ = true;
  uint8_t lowByte_ = 0;
};

}  // namespace host

// The 8254 timer's channel 0 on IRQ 0: the BIOS's 18.2 Hz tick, in the BIOS's mode 3 (a square
// wave) or the rate generator's mode 2, with its count readable as a program reads it: counter
// latch, read-back of count and status, low and high byte by the read/load mode's flip-flop.
// Channels 1 and 2 (memory refresh, speaker) are not there. Modes 0, 1, 4 and 5, one-shots that
// neither the BIOS nor the program uses, run as mode 2; counts are binary.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/host/device.h"

namespace host {

class Pit : public PortDevice, public TimedDevice {
 public:
  static constexpr uint64_t kInputHz = 1193182;

  Pit(IrqSink& irq, const Clock& clock);

  uint8_t In8(uint16_t port) override;
  void Out8(uint16_t port, uint8_t value) override;
  // Reading a count or a status starts nothing.
  bool ReadsMoveEvents() const override { return false; }

  // The edges of the output, which is the IRQ 0 line: the rise begins each period.
  Time NextEvent() const override { return counting_ ? nextEdge_ : kNever; }
  void RunUntil(Time now) override;

 private:
  // Where the counter stands: the count it shows and its output, after `clocks` input clocks of
  // counting from a reload.
  struct Point {
    uint16_t count;
    bool out;
  };
  uint32_t Reload() const { return reload_ == 0 ? 65536 : reload_; }
  Point At(uint64_t clocks) const;
  // Input clocks since the count was loaded, and the first picosecond of a given clock.
  uint64_t ClocksAt(Time now) const;
  Time TimeOfClock(uint64_t clocks) const;
  // The next edge of the output after clock `clocks`, as a clock number.
  uint64_t NextEdgeAfter(uint64_t clocks) const;
  uint8_t Status(Time now) const;
  uint8_t ReadByte(uint16_t value);

  IrqSink& irq_;
  const Clock& clock_;
  // As the BIOS leaves it: mode 3, low then high byte, 65,536 counts from power-on.
  uint8_t mode_ = 3;            // behaviour: 2 or 3
  uint8_t controlBits_ = 0x36;  // the last control word, for the status
  uint8_t readLoad_ = 3;        // 1 low byte, 2 high byte, 3 low then high
  uint32_t reload_ = 0;         // 0 stands for 65,536
  bool counting_ = true;        // false from a control word until its count is written
  Time loaded_ = 0;             // clock 0 of the count
  uint64_t nextEdgeClock_ = 0;
  Time nextEdge_ = 0;
  bool out_ = true;                        // the output as it drives IRQ 0
  std::optional<uint32_t> pendingReload_;  // a count written while counting: the next period's
  bool writeHighNext_ = false;
  uint8_t lowWritten_ = 0;
  bool readHighNext_ = false;
  std::optional<uint16_t> latchedCount_;
  std::optional<uint8_t> latchedStatus_;
};

}  // namespace host

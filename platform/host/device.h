// What the emulated PC's bus and clock see of a device.
#pragma once

#include <cstdint>

#include "platform/host/time.h"

namespace host {

// A device behind I/O ports. Each access costs the device's bus time.
class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual uint8_t In8(uint16_t port) = 0;
  virtual void Out8(uint16_t port, uint8_t value) = 0;
  // 16-bit accesses default to two byte accesses, low byte first, as the ISA bus splits them.
  virtual uint16_t In16(uint16_t port) { return In8(port) | (In8(port + 1) << 8); }
  virtual void Out16(uint16_t port, uint16_t value) {
    Out8(port, value & 0xFF);
    Out8(port + 1, value >> 8);
  }
  // For a status port that a program polls: the next time at which a read could return something
  // else, so that a spinning reader can skip the wait. kNever when nothing would change by itself.
  virtual Time NextStatusChange(uint16_t /*port*/) { return kNever; }
  // Whether NextStatusChange may ever answer anything but kNever for port; asked once for each
  // port when the device is attached, so that a repeated read of any other port skips the asking.
  virtual bool StatusMayChange(uint16_t /*port*/) const { return true; }
  // Asked once, when the device is attached to the bus.
  virtual Time AccessCost() const { return kMicrosecond; }
  // Whether an access may change when a timed device next has something to do (a timer started,
  // a code taken from the keyboard): the machine keeps its next event across accesses that
  // cannot. For reads it asks once, when the device is attached; for writes after each.
  virtual bool ReadsMoveEvents() const { return true; }
  virtual bool WriteMovesEvents(uint16_t /*port*/) const { return true; }
};

// A device that does something at times of its own (a timer, the beam of the display).
class TimedDevice {
 public:
  virtual ~TimedDevice() = default;
  // The next time at which RunUntil has something to do; kNever if none. It may change only when
  // a device runs, on a port access that moves events, in one of the machine's callbacks into the
  // front end or between runs: the machine keeps it between those.
  virtual Time NextEvent() const = 0;
  // Brings the device up to now; called with now == NextEvent() or later.
  virtual void RunUntil(Time now) = 0;
};

// An interrupt request line into the interrupt controllers.
class IrqSink {
 public:
  virtual ~IrqSink() = default;
  virtual void SetIrqLine(int irq, bool level) = 0;
};

}  // namespace host

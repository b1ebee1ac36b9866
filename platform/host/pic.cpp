#include "platform/host/pic.h"

namespace host {

uint8_t Pic8259::ReadPort(bool odd) {
  if (odd) return imr_;
  return readIsr_ ? isr_ : irr_;
}

void Pic8259::WritePort(bool odd, uint8_t value) {
  if (!odd && (value & 0x10)) {  // ICW1
    // Names the initialisation word expected next on the odd port; until it returns to 0, writes
    // there do not reach the mask.
    initStep_ = 2;
    expectIcw4_ = value & 0x01;
    singleMode_ = value & 0x02;
    imr_ = 0;
    isr_ = 0;
    irr_ = 0;
    readIsr_ = false;
    return;
  }
  if (odd && initStep_ != 0) {
    switch (initStep_) {
      case 2:
        vectorBase_ = value & 0xF8;
        initStep_ = singleMode_ ? (expectIcw4_ ? 4 : 0) : 3;
        break;
      case 3:
        initStep_ = expectIcw4_ ? 4 : 0;
        break;
      default:
        initStep_ = 0;
        break;
    }
    return;
  }
  if (odd) {  // OCW1
    imr_ = value;
    return;
  }
  if ((value & 0x18) == 0x00) {  // OCW2
    switch (value >> 5) {
      case 1:  // non-specific EOI: clears the highest-priority bit in service
        for (int n = 0; n < 8; ++n) {
          if (isr_ & (1 << n)) {
            isr_ &= ~(1 << n);
            break;
          }
        }
        break;
      case 3:  // specific EOI
        isr_ &= ~(1 << (value & 7));
        break;
      default:  // rotations and priority commands: not used on a PC
        break;
    }
    return;
  }
  if ((value & 0x18) == 0x08) {  // OCW3
    if (value & 0x02) readIsr_ = value & 0x01;
  }
}

void Pic8259::SetLine(int n, bool level) {
  const uint8_t bit = 1 << n;
  // Compared with the old level, so this must precede the update of lines_; a line held high
  // requests only once.
  if (level && !(lines_ & bit)) irr_ |= bit;
  if (level) {
    lines_ |= bit;
  } else {
    lines_ &= ~bit;
    irr_ &= ~bit;  // an edge request that goes away before it is taken is lost
  }
}

std::optional<int> Pic8259::Pending(uint8_t extraRequests) const {
  const uint8_t requests = (irr_ | extraRequests) & ~imr_;
  for (int n = 0; n < 8; ++n) {
    const uint8_t bit = 1 << n;
    if (isr_ & bit) return std::nullopt;  // a line of equal or higher priority is in service
    if (requests & bit) return n;
  }
  return std::nullopt;
}

void Pic8259::Acknowledge(int n) {
  irr_ &= ~(1 << n);
  isr_ |= 1 << n;
}

uint8_t InterruptControllers::In8(uint16_t port) {
  switch (port) {
    case 0x20:
    case 0x21:
      return master_.ReadPort(port & 1);
    case 0xA0:
    case 0xA1:
      return slave_.ReadPort(port & 1);
    default:
      return 0xFF;
  }
}

void InterruptControllers::Out8(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x20:
    case 0x21:
      master_.WritePort(port & 1, value);
      break;
    case 0xA0:
    case 0xA1:
      slave_.WritePort(port & 1, value);
      break;
    default:
      break;
  }
  Update();
}

void InterruptControllers::SetIrqLine(int irq, bool level) {
  if (irq == 2) irq = 9;
  if (irq < 8) {
    master_.SetLine(irq, level);
  } else {
    slave_.SetLine(irq - 8, level);
  }
  Update();
}

std::optional<uint8_t> InterruptControllers::AcknowledgeInterrupt() {
  const auto line = master_.Pending(SlaveRequest());
  if (!line) return std::nullopt;
  master_.Acknowledge(*line);
  std::optional<uint8_t> vector = uint8_t(master_.vectorBase() + *line);
  if (*line == 2) {
    const auto slaveLine = slave_.Pending();
    if (slaveLine) {
      slave_.Acknowledge(*slaveLine);
      vector = uint8_t(slave_.vectorBase() + *slaveLine);
    }
  }
  Update();
  return vector;
}

}  // namespace host

// The two Intel 8259A interrupt controllers of the AT, master at 0x20/0x21 and slave at
// 0xA0/0xA1, cascaded on master line 2. Edge-triggered, fully nested mode, as the BIOS leaves them.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/host/device.h"

namespace host {

class Pic8259 {
 public:
  explicit Pic8259(uint8_t vectorBase, uint8_t mask) : vectorBase_(vectorBase), imr_(mask) {}

  uint8_t ReadPort(bool odd);
  void WritePort(bool odd, uint8_t value);

  // Raises or lowers input line n; a rising edge latches a request.
  void SetLine(int n, bool level);
  // The highest-priority line that may interrupt now, honouring the mask and the lines in service.
  // extraRequests are requests that come from outside the edge latch (the slave on line 2).
  std::optional<int> Pending(uint8_t extraRequests = 0) const;
  // Interrupt acknowledge of line n: moves it from requested to in service.
  void Acknowledge(int n);

  uint8_t imr() const { return imr_; }
  uint8_t vectorBase() const { return vectorBase_; }

 private:
  uint8_t vectorBase_;
  uint8_t imr_;
  uint8_t irr_ = 0;
  uint8_t isr_ = 0;
  uint8_t lines_ = 0;
  bool readIsr_ = false;
  int initStep_ = 0;  // 0 = operating; 2..4 = expecting that ICW
  bool expectIcw4_ = false;
  bool singleMode_ = false;
};

// The pair as the bus sees it, plus the interrupt acknowledge cycle of the processor.
class InterruptControllers : public PortDevice, public IrqSink {
 public:
  // As a DOS machine's BIOS leaves them: vectors 0x08 and 0x70; timer, keyboard, cascade and
  // floppy unmasked on the master; line 9 (the bus's IRQ 2), FPU and disk unmasked on the slave.
  static constexpr uint8_t kBiosMasterMask = 0xB8;
  static constexpr uint8_t kBiosSlaveMask = 0x9D;

  InterruptControllers() : master_(0x08, kBiosMasterMask), slave_(0x70, kBiosSlaveMask) {}

  uint8_t In8(uint16_t port) override;
  void Out8(uint16_t port, uint8_t value) override;

  // irq is the ISA bus line. The AT wires the bus's IRQ 2 to slave line 1 (IRQ 9), whose BIOS
  // handler passes it on to vector 0x0A.
  void SetIrqLine(int irq, bool level) override;
  // Whether an interrupt would be taken if the processor's interrupt flag were set. The machine
  // asks on every bus cycle: the answer is kept and worked out again on each change.
  bool HasPending() const { return pending_; }
  // The processor takes the interrupt: returns its vector and marks it in service.
  std::optional<uint8_t> AcknowledgeInterrupt();

  const Pic8259& master() const { return master_; }
  const Pic8259& slave() const { return slave_; }

 private:
  uint8_t SlaveRequest() const { return slave_.Pending() ? 0x04 : 0x00; }
  void Update() { pending_ = master_.Pending(SlaveRequest()).has_value(); }

  Pic8259 master_;
  Pic8259 slave_;
  bool pending_ = false;
};

}  // namespace host

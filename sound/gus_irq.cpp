/*
 * Hooks the card's IRQ line into the vector table and the two 8259 masks, and undoes both at the
 * end. GusSaveVector must run before GusInstallIrq, which overwrites the slot, and GusRestoreIrq
 * relies on what both left in Driver. In between, GusIrqHandler turns each interrupt into a player
 * tick unless one is still running.
 */
#include "sound/gus_irq.h"

#include "platform/hw.h"
#include "sound/gus.h"
#include "sound/gus_io.h"
#include "sound/player.h"

const uint8_t IrqLatchCodes[16] = {0, 0, 1, 3, 0, 2, 0, 4, 0, 0, 0, 5, 6, 0, 0, 7};
const uint8_t IrqVectors[16] = {0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
                                0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77};

namespace {

constexpr uint16_t kMasterCommand = 0x20;
constexpr uint16_t kMasterMask = 0x21;
constexpr uint16_t kSlaveCommand = 0xA0;
constexpr uint16_t kSlaveMask = 0xA1;
constexpr uint8_t kCascadeBit = 1 << 2;
constexpr uint8_t kNonSpecificEoi = 0x20;
constexpr uint8_t kSpecificEoi = 0x60;

// A real-mode vector takes four bytes, offset then segment: IRQ 11 has vector 0x73, so its slot is
// at 0:0x1CC.
hw::FarPtr VectorSlot() {
  return hw::FarPtr(0, uint16_t(IrqVectors[Driver.GusIrq & 15] * 4));
}
bool OnSlave() {
  return Driver.GusIrq >= 8;
}
uint8_t SlaveBit() {
  return uint8_t(1 << ((Driver.GusIrq - 8) & 7));
}

// Returns the bits as they were.
uint8_t ClearMaskBits(uint16_t port, uint8_t bits) {
  const uint8_t mask = hw::In8(port);
  hw::Out8(port, uint8_t(mask & ~bits));
  return uint8_t(mask & bits);
}

void SetMaskBits(uint16_t port, uint8_t bits) {
  hw::Out8(port, uint8_t(hw::In8(port) | bits));
}

}  // namespace

void GusSaveVector() {
  hw::DisableInterrupts();
  Driver.SavedIrqVector.offset = hw::Read16(VectorSlot());
  Driver.SavedIrqVector.segment = hw::Read16(VectorSlot().At(2));
  hw::EnableInterrupts();
}

void GusInstallIrq() {
  hw::DisableInterrupts();
  const hw::FarPtr handler = hw::InterruptHandlerVector(&GusIrqHandler);
  hw::Write16(VectorSlot(), handler.offset);
  hw::Write16(VectorSlot().At(2), handler.segment);
  if (!OnSlave()) {
    const uint8_t line = uint8_t(1 << Driver.GusIrq);
    // The cascade bit is opened as well but masked out of the result, so only the card's own line
    // decides what is restored.
    Driver.SavedLineMasked = (ClearMaskBits(kMasterMask, uint8_t(line | kCascadeBit)) & line) != 0;
  } else {
    Driver.SavedLineMasked = ClearMaskBits(kSlaveMask, SlaveBit()) != 0;
    ClearMaskBits(kMasterMask, kCascadeBit);
  }
  hw::EnableInterrupts();
}

void GusRestoreIrq() {
  hw::DisableInterrupts();
  // A line that was open before stays open. Line 2 is the cascade: it stays open for the
  // slave's lines.
  if (Driver.SavedLineMasked) {
    if (!OnSlave()) {
      if (Driver.GusIrq != 2) SetMaskBits(kMasterMask, uint8_t(1 << Driver.GusIrq));
    } else {
      SetMaskBits(kSlaveMask, SlaveBit());
    }
  }
  hw::Write16(VectorSlot(), Driver.SavedIrqVector.offset);
  hw::Write16(VectorSlot().At(2), Driver.SavedIrqVector.segment);
  hw::EnableInterrupts();
}

void GusIrqHandler() {
  if (!Driver.TickBusy) {
    // Set before the card is touched and cleared only after PlayerTick returns, so ticks never
    // nest.
    Driver.TickBusy = 1;
    GusIn8(gus::kIrqStatus);  // every interrupt on the line is a tick
    // Acknowledges timer 2 and leaves it enabled; it reloads by itself.
    GusWrite8(gus::kTimerEnable, gus::kTimersOff);
    GusWrite8(gus::kTimerEnable, gus::kTimer2On);
    PlayerTick();
    Driver.TickBusy = 0;
  }
  // Done for a skipped tick too, or the controller would go on holding back this line. A slave
  // line needs both controllers told; IRQ 11 sends 0x63 to the slave.
  hw::Out8(kMasterCommand, kNonSpecificEoi);
  if (OnSlave()) hw::Out8(kSlaveCommand, uint8_t(kSpecificEoi + (Driver.GusIrq - 8)));
}

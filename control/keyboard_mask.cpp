/*
 * Sets or clears the keyboard's bit in the interrupt mask by read-modify-write with interrupts
 * off, leaving the other lines' bits alone.
 */
#include "control/keyboard_mask.h"

#include "platform/hw.h"

namespace {
constexpr uint16_t kMasterMask = 0x21;
constexpr uint8_t kKeyboardLine = 0x02;
}  // namespace

void MaskKeyboardInterrupt() {
  hw::DisableInterrupts();
  hw::Out8(kMasterMask, uint8_t(hw::In8(kMasterMask) | kKeyboardLine));
  // Interrupts end up enabled even if the caller had them off.
  hw::EnableInterrupts();
}

void UnmaskKeyboardInterrupt() {
  hw::DisableInterrupts();
  hw::Out8(kMasterMask, uint8_t(hw::In8(kMasterMask) & ~kKeyboardLine));
  hw::EnableInterrupts();
}

// BIOS services (INT 10h, INT 16h) of the hardware layer. Each keeps every register but AX of
// the caller, EBP and the segment registers included: some BIOSes change registers that their
// services do not return.
#include "platform/hw.h"

namespace hw {

void BiosSetVideoMode(uint8_t mode) {
  uint32_t ax = mode;  // AH = 0: set mode
  asm volatile(
      "pushl %%ebp\n\t"
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "int $0x10\n\t"
      "popw %%es\n\t"
      "popw %%ds\n\t"
      "popl %%ebp"
      : "+a"(ax)
      :
      : "ebx", "ecx", "edx", "esi", "edi", "cc", "memory");
}

uint8_t BiosWaitKey() {
  uint32_t ax = 0;  // AH = 0: wait for a key
  asm volatile(
      "pushl %%ebp\n\t"
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "int $0x16\n\t"
      "popw %%es\n\t"
      "popw %%ds\n\t"
      "popl %%ebp"
      : "+a"(ax)
      :
      : "ebx", "ecx", "edx", "esi", "edi", "cc", "memory");
  return uint8_t(ax);
}

}  // namespace hw

/*
 * Puts a register record through a software interrupt and hands the results and the carry flag
 * back.
 */
#include "platform/dos/services.h"

namespace dos {

template <uint8_t kVector>
bool Interrupt(Registers& r) {
  // SI and DI come back into these copies, so r.ds and r.es keep their values.
  uint16_t ds = r.ds, es = r.es;
  bool carry;
  asm volatile(
      "pushl %%ebp\n\t"
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "movw %%di, %%es\n\t"
      "movw %%si, %%ds\n\t"
      "int %[vector]\n\t"
      "popw %%es\n\t"
      "popw %%ds\n\t"
      "popl %%ebp"
      : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(ds), "+D"(es), "=@ccc"(carry)
      : [vector] "i"(kVector)
      : "memory");
  return carry;
}

template bool Interrupt<0x21>(Registers& r);

}  // namespace dos

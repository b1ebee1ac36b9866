// Calls into DOS: one software interrupt with the registers of a call record.
#pragma once

#include <stdint.h>

namespace dos {

// The program's segment: CS, DS, ES and SS all hold it outside interrupt entry.
inline uint16_t ProgramSegment() {
  uint16_t segment;
  asm("movw %%cs, %0" : "=r"(segment));
  return segment;
}

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint16_t ds = ProgramSegment(), es = ProgramSegment();
};

// Runs INT vector; returns the carry flag, which DOS sets on failure. The registers come back as
// the service left them (ds and es excepted). Everything else, EBP, DS and ES included, is kept:
// a service may change registers that it does not return.
template <uint8_t kVector>
bool Interrupt(Registers& r);

extern template bool Interrupt<0x21>(Registers& r);

}  // namespace dos

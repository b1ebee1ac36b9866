// Prints what a program that takes the Gravis Ultrasound's interrupt must give back: the sixteen
// interrupt vectors of the hardware lines, the masks of both interrupt controllers and, given the
// card's base port in hex on the command line ("STATE 240"), whether the card is still: the
// control of each of its 32 voices (bit 0: stopped) and its timer interrupts. Run before and
// after ZORVA.COM in one DOSBox session, the lines must be the same.
#include <stdint.h>

#include "control/entry.h"
#include "platform/hw.h"
#include "probe_print.h"

namespace {

using probe::EndLine;
using probe::Put;
using probe::PutHex;

// The hex number of the command tail, 0 without one.
uint16_t TailPort() {
  const hw::FarPtr psp = hw::ProgramSegmentPrefix();
  const uint8_t count = hw::Read8(psp.At(0x80));
  uint16_t port = 0;
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t c = hw::Read8(psp.At(uint16_t(0x81 + i)));
    if (c >= '0' && c <= '9') port = uint16_t(port * 16 + (c - '0'));
    if (c >= 'A' && c <= 'F') port = uint16_t(port * 16 + (c - 'A' + 10));
    if (c >= 'a' && c <= 'f') port = uint16_t(port * 16 + (c - 'a' + 10));
  }
  return port;
}

void Vectors(uint8_t first) {
  PutHex(first, 2);
  Put("-");
  PutHex(first + 7, 2);
  for (uint8_t v = first; v < first + 8; ++v) {
    const hw::FarPtr slot(0, uint16_t(v * 4));
    Put(" ");
    PutHex(hw::Read16(slot.At(2)), 4);
    Put(":");
    PutHex(hw::Read16(slot), 4);
  }
  EndLine();
}

uint8_t CardRegister(uint16_t port, uint8_t reg) {
  hw::Out8(uint16_t(port + 0x103), reg);
  return hw::In8(uint16_t(port + 0x105));
}

void Card(uint16_t port) {
  Put("voices stopped ");
  for (uint8_t voice = 0; voice < 32; ++voice) {
    hw::Out8(uint16_t(port + 0x102), voice);
    Put(CardRegister(port, 0x80) & 1 ? "1" : "0");
  }
  EndLine();
  Put("timer interrupts ");
  PutHex(CardRegister(port, 0x45) & 0x0C, 2);
  EndLine();
}

}  // namespace

void ZorvaMain() {
  hw::DisableInterrupts();
  Vectors(0x08);
  Vectors(0x70);
  Put("masks ");
  PutHex(hw::In8(0x21), 2);
  Put(" ");
  PutHex(hw::In8(0xA1), 2);
  hw::EnableInterrupts();
  EndLine();
  if (const uint16_t port = TailPort(); port != 0) Card(port);
  hw::DosExit(0);
}

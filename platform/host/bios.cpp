#include "platform/host/bios.h"

#include "platform/host/bios_data.h"
#include "platform/host/machine.h"

namespace host {

namespace {
constexpr uint32_t kTickCount = 0x46C;  // 0040:006C
constexpr uint32_t kTicksPerDay = 0x1800B0;
}  // namespace

void Bios::PowerOn() {
  uint8_t* mem = machine_.memory();
  for (int v = 0; v < 256; ++v) {
    const uint32_t value = OwnVector(uint8_t(v));
    for (int b = 0; b < 4; ++b) mem[v * 4 + b] = uint8_t((value >> (8 * b)) & 0xFF);
  }
  bda::InitKeyboard(mem);
  bda::InitVideoMode(mem, 0x03);
}

uint32_t Bios::TickCount() const {
  const uint8_t* mem = machine_.memory();
  return mem[kTickCount] | mem[kTickCount + 1] << 8 | mem[kTickCount + 2] << 16 |
         uint32_t(mem[kTickCount + 3]) << 24;
}

void Bios::EndOfInterrupt(int irq) {
  if (irq >= 8) machine_.PortOut8(0xA0, 0x20);
  machine_.PortOut8(0x20, 0x20);
}

void Bios::Handle(uint8_t vector) {
  if (vector == 0x08) {  // timer tick
    uint32_t ticks = TickCount() + 1;
    if (ticks >= kTicksPerDay) ticks = 0;
    uint8_t* mem = machine_.memory();
    for (int b = 0; b < 4; ++b) mem[kTickCount + b] = uint8_t(ticks >> (8 * b));
    machine_.Interrupt(0x1C);  // the user timer hook
    EndOfInterrupt(0);
    return;
  }
  if (vector == 0x09) {  // keyboard: the code off the controller, into the key buffer
    KeyboardInterrupt();
    EndOfInterrupt(1);
    return;
  }
  if (vector == 0x71) {  // IRQ 9 is the bus's IRQ 2: pass it on to vector 0x0A
    machine_.PortOut8(0xA0, 0x20);
    machine_.Interrupt(0x0A);
    return;
  }
  int irq = -1;
  if (vector >= 0x08 && vector <= 0x0F) irq = vector - 0x08;
  if (vector >= 0x70 && vector <= 0x77) irq = 8 + vector - 0x70;
  if (irq < 0) return;  // software interrupts nobody has hooked: IRET
  // An unexpected hardware interrupt: the AT BIOS masks the line and ends the interrupt.
  if (irq >= 8) {
    machine_.PortOut8(0xA1, uint8_t(machine_.PortIn8(0xA1) | (1 << (irq - 8))));
  } else if (irq != 2) {
    machine_.PortOut8(0x21, uint8_t(machine_.PortIn8(0x21) | (1 << irq)));
  }
  EndOfInterrupt(irq);
}

void Bios::SetVideoMode(uint8_t mode) {
  machine_.vga().BiosSetMode(mode);
  bda::InitVideoMode(machine_.memory(), mode & 0x7F);
  machine_.host().OnVideoMode(mode & 0x7F);
}

bool Bios::WaitKey(uint8_t* character) {
  uint16_t key = 0;
  if (TakeBufferedKey(&key)) {
    *character = uint8_t(key);
    return true;
  }
  if (machine_.host().keyInput() == KeyInput::kKeyboard) {
    // The BIOS's own loop: interrupts on, halt until the keyboard interrupt has put a key into
    // the buffer. Time goes on meanwhile: the timer ticks, the screen is scanned out.
    waitingForKey_ = true;
    const bool flag = machine_.interruptFlag();
    machine_.EnableInterrupts();
    bool got = false;
    while (!(got = TakeBufferedKey(&key)) && !machine_.stopRequested()) machine_.Halt();
    if (!flag) machine_.DisableInterrupts();
    waitingForKey_ = false;
    if (got) *character = uint8_t(key);
    return got;
  }
  const auto direct = machine_.host().WaitKey();
  if (!direct) return false;
  *character = *direct;
  // The key went down and up on the keyboard: the controller holds its break code afterwards.
  if (const uint8_t make = KeyboardController::MakeCodeFor(*direct)) {
    machine_.keyboard().Send(make);
    machine_.keyboard().Send(uint8_t(make | 0x80));
  }
  return true;
}

}  // namespace host

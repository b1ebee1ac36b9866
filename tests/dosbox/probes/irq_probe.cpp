// Takes the Gravis Ultrasound's timer-2 interrupt in DOSBox (port 0x240, IRQ 5) through the
// program's interrupt entry for about two seconds, and checks what the entry promises: the
// handler runs with DS = SS = ES = the program's segment, the direction flag clear and its stack
// inside the interrupt stack; a nested entry (the handler enables interrupts after its end of
// interrupt, as the player does) stays below the outer one on that stack; the interrupted code
// gets back every general register with its upper half, the stack pointer, FS, GS and its
// direction flag. Prints one line per fact and ends with exit code 0 when all of them hold.
#include <stdint.h>

#include "control/entry.h"
#include "platform/hw.h"

extern "C" char __main_stack_top[], __irq_stack_top[];

namespace {

constexpr uint16_t kBase = 0x240;
constexpr uint8_t kIrq = 5;
constexpr uint8_t kLatchCode = 2;  // the card's IRQ latch code for IRQ 5
constexpr uint8_t kVector = 0x08 + kIrq;
constexpr uint8_t kTimerCount = 194;  // 62 steps of 320 us: 19.84 ms
constexpr uint16_t kNestAt = 20;
const hw::FarPtr kBiosTicks(0x40, 0x6C);

void Gf1Write8(uint8_t reg, uint8_t value) {
  hw::Out8(kBase + 0x103, reg);
  hw::Out8(kBase + 0x105, value);
}

uint16_t Segment(int which) {
  uint16_t s = 0;
  if (which == 0) asm volatile("movw %%ds, %0" : "=r"(s));
  if (which == 1) asm volatile("movw %%ss, %0" : "=r"(s));
  if (which == 2) asm volatile("movw %%es, %0" : "=r"(s));
  if (which == 3) asm volatile("movw %%cs, %0" : "=r"(s));
  return s;
}

uint32_t StackPointer() {
  uint32_t sp;
  asm volatile("movl %%esp, %0" : "=r"(sp));
  return sp;
}

uint32_t Flags() {
  uint32_t flags;
  asm volatile("pushfl\n\tpopl %0" : "=r"(flags));
  return flags;
}

volatile uint16_t interrupts = 0;
volatile uint16_t depth = 0, deepest = 0;
volatile uint32_t outerSp = 0, nestedSp = 0;
volatile bool segmentsWrong = false, stackOutside = false, directionSet = false;

void Handler() {
  const uint16_t level = uint16_t(depth + 1);
  depth = level;
  if (level > deepest) deepest = level;
  const uint16_t cs = Segment(3);
  if (Segment(0) != cs || Segment(1) != cs || Segment(2) != cs) segmentsWrong = true;
  const uint32_t sp = StackPointer();
  if (sp >= uint32_t(reinterpret_cast<uintptr_t>(__irq_stack_top)) ||
      sp < uint32_t(reinterpret_cast<uintptr_t>(__main_stack_top))) {
    stackOutside = true;
  }
  if (Flags() & 0x400) directionSet = true;

  hw::In8(kBase + 6);
  Gf1Write8(0x45, 0);
  Gf1Write8(0x45, 8);
  const uint16_t number = uint16_t(interrupts + 1);
  interrupts = number;
  hw::Out8(0x20, 0x20);

  if (level == 2) nestedSp = sp;
  if (number == kNestAt) {
    // Stay, interrupts enabled, until the next tick has come in on top of this one.
    outerSp = sp;
    const uint32_t start = hw::Read32(kBiosTicks);
    hw::EnableInterrupts();
    while (interrupts == number && hw::Read32(kBiosTicks) - start < 3) {
    }
    hw::DisableInterrupts();
  }
  // The way out must give the interrupted code its own FS and GS back.
  asm volatile("movw %0, %%fs\n\tmovw %0, %%gs" : : "r"(uint16_t(0xDEAD)));
  depth = uint16_t(level - 1);
}

// Loads every register with a pattern (and sets the direction flag), waits for interrupts, and
// returns the bits that came back changed.
uint32_t RegistersAcrossHalt() {
  uint32_t changed;
  asm volatile(
      "pushl  %%ebp\n\t"
      "pushw  %%fs\n\t"
      "pushw  %%gs\n\t"
      "movw   $0x1234, %%ax\n\t"
      "movw   %%ax, %%fs\n\t"
      "movw   $0x5678, %%ax\n\t"
      "movw   %%ax, %%gs\n\t"
      "movl   $0x9ABCDEF0, %%eax\n\t"
      "movl   $0x13579BDF, %%ebx\n\t"
      "movl   $0x2468ACE0, %%ecx\n\t"
      "movl   %%esp, %%edx\n\t"
      "movl   $0xF0E1D2C3, %%esi\n\t"
      "movl   $0xB4A59687, %%edi\n\t"
      "movl   $0x78695A4B, %%ebp\n\t"
      "std\n\t"
      "sti\n\t"
      "hlt\n\t"
      "hlt\n\t"
      "pushfl\n\t"
      "cld\n\t"
      "xorl   $0x9ABCDEF0, %%eax\n\t"
      "xorl   $0x13579BDF, %%ebx\n\t"
      "orl    %%ebx, %%eax\n\t"
      "xorl   $0x2468ACE0, %%ecx\n\t"
      "orl    %%ecx, %%eax\n\t"
      "xorl   $0xF0E1D2C3, %%esi\n\t"
      "orl    %%esi, %%eax\n\t"
      "xorl   $0xB4A59687, %%edi\n\t"
      "orl    %%edi, %%eax\n\t"
      "xorl   $0x78695A4B, %%ebp\n\t"
      "orl    %%ebp, %%eax\n\t"
      "popl   %%ecx\n\t"  // the flags: DF must still be set
      "notl   %%ecx\n\t"
      "andl   $0x400, %%ecx\n\t"
      "orl    %%ecx, %%eax\n\t"
      "xorl   %%esp, %%edx\n\t"
      "orl    %%edx, %%eax\n\t"
      "movw   %%fs, %%cx\n\t"
      "xorw   $0x1234, %%cx\n\t"
      "orw    %%cx, %%ax\n\t"
      "movw   %%gs, %%cx\n\t"
      "xorw   $0x5678, %%cx\n\t"
      "orw    %%cx, %%ax\n\t"
      "popw   %%gs\n\t"
      "popw   %%fs\n\t"
      "popl   %%ebp"
      : "=a"(changed)
      :
      : "ebx", "ecx", "edx", "esi", "edi", "memory", "cc");
  return changed;
}

int failures = 0;

// fact is a DOS string: it ends with "$".
void Report(const char* fact, bool holds) {
  hw::DosPrint(fact);
  hw::DosPrint(holds ? ": yes\r\n$" : ": NO\r\n$");
  if (!holds) ++failures;
}

void PrintCount(uint16_t value) {
  char digits[8] = {};
  int i = 5;
  digits[i] = '$';
  do {
    digits[--i] = char('0' + value % 10);
    value = uint16_t(value / 10);
  } while (value != 0);
  hw::DosPrint(digits + i);
}

}  // namespace

void ZorvaMain() {
  const hw::FarPtr vector(0, kVector * 4);
  const uint32_t saved = hw::Read32(vector);
  const hw::FarPtr entry = hw::InterruptHandlerVector(&Handler);

  hw::DisableInterrupts();
  hw::Write16(vector, entry.offset);
  hw::Write16(vector.At(2), entry.segment);
  Gf1Write8(0x4C, 0);
  for (int i = 0; i < 14; ++i) hw::In8(kBase + 0x106);
  Gf1Write8(0x4C, 1);
  for (int i = 0; i < 14; ++i) hw::In8(kBase + 0x106);
  hw::Out8(kBase, 0x40);
  hw::Out8(kBase + 0x0B, kLatchCode);
  hw::Out8(kBase, 0x08);
  Gf1Write8(0x4C, 7);
  Gf1Write8(0x45, 0);
  Gf1Write8(0x47, kTimerCount);
  Gf1Write8(0x45, 8);
  hw::Out8(kBase + 8, 4);
  hw::Out8(kBase + 9, 2);
  hw::Out8(0x21, uint8_t(hw::In8(0x21) & ~(1 << kIrq)));
  hw::EnableInterrupts();

  // 36 timer ticks of the BIOS are 1.98 s: about 100 periods of 19.84 ms.
  uint32_t changed = 0;
  const uint32_t start = hw::Read32(kBiosTicks);
  while (hw::Read32(kBiosTicks) - start < 36) changed |= RegistersAcrossHalt();

  hw::DisableInterrupts();
  hw::Out8(0x21, uint8_t(hw::In8(0x21) | (1 << kIrq)));
  Gf1Write8(0x45, 0);
  hw::Out8(kBase + 8, 4);
  hw::Out8(kBase + 9, 0);
  Gf1Write8(0x4C, 0);
  hw::Write32(vector, saved);
  hw::EnableInterrupts();

  hw::DosPrint("card interrupts: $");
  PrintCount(interrupts);
  hw::DosPrint("\r\n$");
  Report("about 100 card interrupts in 36 timer ticks$", interrupts >= 95 && interrupts <= 105);
  Report("handler saw the program's DS, ES and SS$", !segmentsWrong);
  Report("handler ran on the interrupt stack$", !stackOutside);
  Report("handler ran with the direction flag clear$", !directionSet);
  Report("a nested entry came$", deepest == 2);
  Report("the nested entry stayed below the outer one$", nestedSp != 0 && nestedSp < outerSp);
  Report("interrupted code kept its registers, stack pointer, FS, GS and flags$", changed == 0);
  hw::DosExit(failures == 0 ? 0 : 1);
}

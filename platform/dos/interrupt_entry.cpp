// The interrupt entry: the one vector target of the program. It may interrupt anything (DOS,
// the BIOS, another program's stack, the middle of a string move), so it keeps every register of
// the interrupted code, makes the program's data reachable (DS = ES = CS), moves onto the
// program's own interrupt stack with a zero upper half of ESP, clears the direction flag that
// gcc's code relies on, and calls the registered handler as an ordinary near function.
//
// The handler may enable interrupts before its end of interrupt, so the entry can nest. A nested
// entry stays on the stack it finds (the outer one's, further down), which a switch to the top of
// the interrupt stack would overwrite; the nesting count tells the two apart. The way out runs
// with interrupts disabled until IRETW restores the interrupted code's flags. Every entry is
// counted for hw::InterruptsTaken.

#include "platform/hw.h"

namespace {

[[gnu::used]] void (*irqHandler)() asm("zorva_irq_handler") = nullptr;
[[gnu::used]] uint16_t irqNesting asm("zorva_irq_nesting") = 0;
[[gnu::used]] volatile uint16_t irqEntries asm("zorva_irq_entries") = 0;

}  // namespace

extern "C" void zorva_irq_entry();

asm(R"(
    .pushsection .text.zorva_irq_entry, "ax", @progbits
    .code16
    .globl zorva_irq_entry
zorva_irq_entry:
    pushal
    pushw   %ds
    pushw   %es
    pushw   %fs
    pushw   %gs
    movw    %cs, %ax
    movw    %ax, %ds
    movw    %ax, %es
    movw    %ss, %dx
    movl    %esp, %ebx
    incw    zorva_irq_entries
    incw    zorva_irq_nesting
    cmpw    $1, zorva_irq_nesting
    jne     1f
    movw    %ax, %ss
    movl    $__irq_stack_top, %esp
    jmp     2f
1:  movzwl  %sp, %esp
2:  pushl   %edx
    pushl   %ebx
    cld
    calll   *zorva_irq_handler
    cli
    popl    %ebx
    popl    %edx
    decw    zorva_irq_nesting
    movw    %dx, %ss
    movl    %ebx, %esp
    popw    %gs
    popw    %fs
    popw    %es
    popw    %ds
    popal
    iretw
    .code16gcc
    .popsection
)");

namespace hw {

FarPtr InterruptHandlerVector(void (*handler)()) {
  irqHandler = handler;
  return FarPtr(ProgramSegmentPrefix().segment,
                uint16_t(reinterpret_cast<uintptr_t>(&zorva_irq_entry)));
}

uint16_t InterruptsTaken() {
  return irqEntries;
}

}  // namespace hw

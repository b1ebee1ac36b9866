// The first bytes of ZORVA.COM. DOS enters at offset 0x100 with CS = DS = ES = SS = the program
// segment prefix and SP at the top of a 64 KB segment, which lies outside the 2,600 paragraphs
// that the program keeps; so the stack moves into the image's own stack area before anything is
// pushed. gcc's 16-bit code addresses the stack through ESP, so its upper half must be zero.

#include "control/entry.h"

// _Z9ZorvaMainv is ZorvaMain() of control/entry.h; a change of its signature fails the link.
asm(R"(
    .pushsection .startup, "ax", @progbits
    .code16
    .globl _start
_start:
    movl    $__main_stack_top, %esp
    cld
    movw    $__bss_start, %di
    movw    $__bss_end, %cx
    subw    %di, %cx
    xorb    %al, %al
    rep stosb
    calll   _Z9ZorvaMainv
    movw    $0x4C01, %ax
    int     $0x21
    .code16gcc
    .popsection
)");

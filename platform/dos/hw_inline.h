// The hardware layer's small accesses on real-mode DOS, inline at every call: a port access or a
// far load is one or two instructions, cheaper than the call that would reach it. The asm
// statements clobber "memory" so that the compiler keeps every access to shared data on its side
// of CLI and STI, and far pointers may name the program's own segment.
#pragma once

namespace hw {

inline uint8_t In8(uint16_t port) {
  uint8_t value;
  asm volatile("inb %w1, %0" : "=a"(value) : "Nd"(port) : "memory");
  return value;
}

inline uint16_t In16(uint16_t port) {
  uint16_t value;
  asm volatile("inw %w1, %0" : "=a"(value) : "Nd"(port) : "memory");
  return value;
}

inline void Out8(uint16_t port, uint8_t value) {
  asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port) : "memory");
}

inline void Out16(uint16_t port, uint16_t value) {
  asm volatile("outw %0, %w1" : : "a"(value), "Nd"(port) : "memory");
}

inline void DisableInterrupts() {
  asm volatile("cli" : : : "memory");
}

inline void EnableInterrupts() {
  asm volatile("sti" : : : "memory");
}

inline void Halt() {
  asm volatile("hlt" : : : "memory");
}

inline uint8_t Read8(FarPtr at) {
  uint8_t value;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0"
               : "=q"(value)
               : "r"(at.segment), "r"(uint32_t(at.offset))
               : "memory");
  return value;
}

inline uint16_t Read16(FarPtr at) {
  uint16_t value;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %0"
               : "=r"(value)
               : "r"(at.segment), "r"(uint32_t(at.offset))
               : "memory");
  return value;
}

inline uint32_t Read32(FarPtr at) {
  uint32_t value;
  asm volatile("movw %w1, %%fs\n\tmovl %%fs:(%k2), %0"
               : "=r"(value)
               : "r"(at.segment), "r"(uint32_t(at.offset))
               : "memory");
  return value;
}

inline void Write8(FarPtr at, uint8_t value) {
  asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%k1)"
               :
               : "r"(at.segment), "r"(uint32_t(at.offset)), "q"(value)
               : "memory");
}

inline void Write16(FarPtr at, uint16_t value) {
  asm volatile("movw %w0, %%fs\n\tmovw %2, %%fs:(%k1)"
               :
               : "r"(at.segment), "r"(uint32_t(at.offset)), "r"(value)
               : "memory");
}

inline void Write32(FarPtr at, uint32_t value) {
  asm volatile("movw %w0, %%fs\n\tmovl %2, %%fs:(%k1)"
               :
               : "r"(at.segment), "r"(uint32_t(at.offset)), "r"(value)
               : "memory");
}

// A column of one plane: with a stride known at compile time (the screen's 80 bytes a row), 16
// stores a round at fixed displacements, entered part-way for the first round (Duff's device),
// so that a pixel costs little more than its one store. The displacements start at 128 to be
// 16-bit each, which makes every store 5 bytes long and the entry point a multiple of 5.
[[gnu::always_inline]] inline void FillStrided8(FarPtr dst, uint8_t value, uint16_t count,
                                                uint16_t stride) {
  if (count == 0) return;
  if (__builtin_constant_p(stride) && stride <= 2000) {
    constexpr uint16_t kBias = 128;
    uint32_t di = uint16_t(dst.offset - kBias), cx = count, ax, bx, dx;
    const uint16_t segment = dst.segment;
    asm volatile(
        "movw %[segment], %%fs\n\t"
        "movb %[value], %%al\n\t"
        "movw %%cx, %%bx\n\t"
        "negw %%bx\n\t"
        "andw $15, %%bx\n\t"  // stores left out of the first round
        "addw $15, %%cx\n\t"
        "shrw $4, %%cx\n\t"  // rounds
        "imulw %[stride], %%bx, %%dx\n\t"
        "subw %%dx, %%di\n\t"
        "leal (%%ebx,%%ebx,4), %%ebx\n\t"
        "addw $1f, %%bx\n\t"
        "jmpw *%%bx\n"
        "1:\n\t"
        ".irp k, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\n\t"
        "movb %%al, %%fs:(\\k*%c[stride]+%c[bias])(%%di)\n\t"
        ".endr\n\t"
        "addw %[round], %%di\n\t"
        "decw %%cx\n\t"
        "jnz 1b"
        : "+D"(di), "+c"(cx), "=&a"(ax), "=&b"(bx), "=&d"(dx)
        : [segment] "m"(segment), [value] "m"(value), [stride] "i"(stride), [bias] "i"(kBias),
          [round] "i"(16 * stride)
        : "cc", "memory");
    return;
  }
  uint32_t di = dst.offset, cx = count;
  asm volatile(
      "movw %w[segment], %%fs\n"
      "1:\n\t"
      "movb %[value], %%fs:(%%di)\n\t"
      "addw %w[stride], %%di\n\t"
      "decw %%cx\n\t"
      "jnz 1b"
      : "+D"(di), "+c"(cx)
      : [segment] "r"(dst.segment), [value] "q"(value), [stride] "r"(stride)
      : "cc", "memory");
}

// FS: the destination. BX walks the row starts, SI the list, DI the stores. With the screen's
// constant stride the list is read through DS, which then reads nothing of the program's data
// until it is back; otherwise through GS, the stride in a register.
[[gnu::always_inline]] inline FarPtr StoreSkipRows(FarPtr dst, uint16_t stride, FarPtr list,
                                                   uint16_t rows) {
  if (rows == 0) return list;
  uint32_t bx = dst.offset, si = list.offset, dx = rows, ax, di;
  const uint16_t dstSegment = dst.segment, listSegment = list.segment;
  if (__builtin_constant_p(stride)) {
    // Rows two at a time (an odd count enters at the second), the first entry of a row apart
    // from the rest: a glyph's rows hold at most two.
    asm volatile(
        "movw %[dseg], %%fs\n\t"
        "movw %[lseg], %%ax\n\t"  // before the push moves the stack operands
        "pushw %%ds\n\t"
        "movw %%ax, %%ds\n\t"
        ".macro zorva_skip_row\n\t"
        "lodsb\n\t"
        "subb $1, %%al\n\t"
        "jc .Lrow_done\\@\n\t"
        "movw %%bx, %%di\n"
        ".Lrow_entry\\@:\n\t"
        "addw (%%si), %%di\n\t"
        "movb 2(%%si), %%ah\n\t"
        "movb %%ah, %%fs:(%%di)\n\t"
        "addw $3, %%si\n\t"
        "subb $1, %%al\n\t"
        "jnc .Lrow_entry\\@\n"
        ".Lrow_done\\@:\n\t"
        "addw %[stride], %%bx\n\t"
        ".endm\n\t"
        "incw %%dx\n\t"
        "shrw $1, %%dx\n\t"  // pairs; no carry: the count was odd
        "jnc 2f\n"
        "1:\n\t"
        "zorva_skip_row\n"
        "2:\n\t"
        "zorva_skip_row\n\t"
        "decw %%dx\n\t"
        "jnz 1b\n\t"
        ".purgem zorva_skip_row\n\t"
        "popw %%ds"
        : "+b"(bx), "+S"(si), "+d"(dx), "=&a"(ax), "=&D"(di)
        : [dseg] "m"(dstSegment), [lseg] "m"(listSegment), [stride] "i"(stride)
        : "cc", "memory");
  } else {
    uint32_t bp = stride, cx;
    asm volatile(
        "movw %[dseg], %%fs\n\t"
        "movw %[lseg], %%gs\n\t"
        "xorw %%cx, %%cx\n"
        "1:\n\t"
        "movb %%gs:(%%si), %%cl\n\t"
        "incw %%si\n\t"
        "jcxz 3f\n\t"
        "movw %%bx, %%di\n"
        "2:\n\t"
        "addw %%gs:(%%si), %%di\n\t"
        "movb %%gs:2(%%si), %%al\n\t"
        "movb %%al, %%fs:(%%di)\n\t"
        "addw $3, %%si\n\t"
        "decw %%cx\n\t"
        "jnz 2b\n"
        "3:\n\t"
        "addw %w[stride], %%bx\n\t"
        "decw %%dx\n\t"
        "jnz 1b"
        : "+b"(bx), "+S"(si), "+d"(dx), "=&a"(ax), "=&c"(cx), "=&D"(di)
        : [dseg] "m"(dstSegment), [lseg] "m"(listSegment), [stride] "m"(bp)
        : "cc", "memory");
  }
  return FarPtr(list.segment, uint16_t(si));
}

}  // namespace hw

// Real-mode memory outside the program's own segment. FS carries the segment of single accesses;
// block moves that write far memory need ES, which gcc's code expects to equal DS, so they put it
// back before returning. Every statement clobbers "memory": a far pointer may name the program's
// own segment (the program segment prefix is in it).
#include "platform/hw.h"

namespace hw {

void Fill32(FarPtr dst, uint32_t value, uint16_t count) {
  uint32_t di = dst.offset, cx = count;
  asm volatile(
      "pushw %%es\n\t"
      "movw %w2, %%es\n\t"
      "rep stosl %%eax, %%es:(%%di)\n\t"
      "popw %%es"
      : "+D"(di), "+c"(cx)
      : "r"(dst.segment), "a"(value)
      : "memory");
}

// Four stores a round once the odd ones are done: BX is the stride, DX twice the stride.
void FillStrided8(FarPtr dst, uint8_t value, uint16_t count, uint16_t stride) {
  if (count == 0) return;
  uint32_t di = dst.offset, cx = count, bx = stride;
  asm volatile(
      "movw %w[segment], %%fs\n\t"
      "movw %%bx, %%dx\n\t"
      "addw %%dx, %%dx\n\t"
      "testb $1, %%cl\n\t"
      "jz 1f\n\t"
      "movb %[value], %%fs:(%%di)\n\t"
      "addw %%bx, %%di\n"
      "1:\n\t"
      "testb $2, %%cl\n\t"
      "jz 2f\n\t"
      "movb %[value], %%fs:(%%di)\n\t"
      "movb %[value], %%fs:(%%bx,%%di)\n\t"
      "addw %%dx, %%di\n"
      "2:\n\t"
      "shrw $2, %%cx\n\t"
      "jz 4f\n"
      "3:\n\t"
      "movb %[value], %%fs:(%%di)\n\t"
      "movb %[value], %%fs:(%%bx,%%di)\n\t"
      "addw %%dx, %%di\n\t"
      "movb %[value], %%fs:(%%di)\n\t"
      "movb %[value], %%fs:(%%bx,%%di)\n\t"
      "addw %%dx, %%di\n\t"
      "decw %%cx\n\t"
      "jnz 3b\n"
      "4:"
      : "+D"(di), "+c"(cx), "+b"(bx)
      : [segment] "r"(dst.segment), [value] "a"(value)
      : "edx", "cc", "memory");
}

// FS: the destination, GS: the list. BX walks the row starts, SI the list, DI the stores.
FarPtr StoreSkipRows(FarPtr dst, uint16_t stride, FarPtr list, uint16_t rows) {
  if (rows == 0) return list;
  uint32_t row = dst.offset, si = list.offset, dx = rows;
  const uint16_t dstSegment = dst.segment, listSegment = list.segment;
  asm volatile(
      "movw %[dseg], %%fs\n\t"
      "movw %[lseg], %%gs\n"
      "1:\n\t"
      "movzbw %%gs:(%%si), %%cx\n\t"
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
      "addw %[stride], %%bx\n\t"
      "decw %%dx\n\t"
      "jnz 1b"
      : "+b"(row), "+S"(si), "+d"(dx)
      : [dseg] "m"(dstSegment), [lseg] "m"(listSegment), [stride] "m"(stride)
      : "eax", "ecx", "edi", "cc", "memory");
  return FarPtr(list.segment, uint16_t(si));
}

void CopyToNear(void* dst, FarPtr src, uint16_t count) {
  // DS:SI may carry an override, so the far source reads through FS; ES is the program's.
  uint32_t si = src.offset, di = uint16_t(reinterpret_cast<uintptr_t>(dst)), cx = count;
  asm volatile(
      "movw %w3, %%fs\n\t"
      "shrw $2, %%cx\n\t"
      "rep movsl %%fs:(%%si), %%es:(%%di)\n\t"
      "movw %w4, %%cx\n\t"
      "andw $3, %%cx\n\t"
      "rep movsb %%fs:(%%si), %%es:(%%di)"
      : "+S"(si), "+D"(di), "+c"(cx)
      : "r"(src.segment), "r"(count)
      : "memory");
}

void CopyFromNear(FarPtr dst, const void* src, uint16_t count) {
  uint32_t si = uint16_t(reinterpret_cast<uintptr_t>(src)), di = dst.offset, cx = count;
  asm volatile(
      "pushw %%es\n\t"
      "movw %w3, %%es\n\t"
      "shrw $2, %%cx\n\t"
      "rep movsl %%ds:(%%si), %%es:(%%di)\n\t"
      "movw %w4, %%cx\n\t"
      "andw $3, %%cx\n\t"
      "rep movsb %%ds:(%%si), %%es:(%%di)\n\t"
      "popw %%es"
      : "+S"(si), "+D"(di), "+c"(cx)
      : "r"(dst.segment), "r"(count)
      : "memory");
}

}  // namespace hw

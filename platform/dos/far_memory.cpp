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

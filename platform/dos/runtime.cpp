// The four functions that gcc calls even in freestanding code, for near memory (ES = DS).
#include <stddef.h>
#include <stdint.h>

extern "C" {

void* memcpy(void* dst, const void* src, size_t count) {
  void* d = dst;
  asm volatile("rep movsb" : "+D"(d), "+S"(src), "+c"(count) : : "memory");
  return dst;
}

void* memmove(void* dst, const void* src, size_t count) {
  if (dst <= src || static_cast<const char*>(src) + count <= dst) return memcpy(dst, src, count);
  // Overlapping with the destination above: copy downwards, from the last byte.
  void* d = static_cast<char*>(dst) + count - 1;
  const void* s = static_cast<const char*>(src) + count - 1;
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(d), "+S"(s), "+c"(count) : : "memory");
  return dst;
}

void* memset(void* dst, int value, size_t count) {
  void* d = dst;
  asm volatile("rep stosb" : "+D"(d), "+c"(count) : "a"(value) : "memory");
  return dst;
}

int memcmp(const void* a, const void* b, size_t count) {
  const auto* p = static_cast<const uint8_t*>(a);
  const auto* q = static_cast<const uint8_t*>(b);
  for (; count != 0; --count, ++p, ++q) {
    if (*p != *q) return *p - *q;
  }
  return 0;
}

}  // extern "C"

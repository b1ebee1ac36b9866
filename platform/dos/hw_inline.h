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

}  // namespace hw

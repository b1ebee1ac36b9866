// Port I/O and the processor's interrupt flag. The asm statements clobber "memory" so that the
// compiler keeps every access to shared data on its side of CLI and STI.
#include "platform/hw.h"

namespace hw {

uint8_t In8(uint16_t port) {
  uint8_t value;
  asm volatile("inb %w1, %0" : "=a"(value) : "Nd"(port) : "memory");
  return value;
}

uint16_t In16(uint16_t port) {
  uint16_t value;
  asm volatile("inw %w1, %0" : "=a"(value) : "Nd"(port) : "memory");
  return value;
}

void Out8(uint16_t port, uint8_t value) {
  asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port) : "memory");
}

void Out16(uint16_t port, uint16_t value) {
  asm volatile("outw %0, %w1" : : "a"(value), "Nd"(port) : "memory");
}

void DisableInterrupts() {
  asm volatile("cli" : : : "memory");
}
void EnableInterrupts() {
  asm volatile("sti" : : : "memory");
}
void Halt() {
  asm volatile("hlt" : : : "memory");
}

}  // namespace hw

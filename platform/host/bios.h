// The BIOS: the interrupt vector table it sets up, its own handlers behind those vectors, the
// video mode set and the keyboard wait.
#pragma once

#include <cstdint>

namespace host {

class Machine;

class Bios {
 public:
  static constexpr uint16_t kSegment = 0xF000;

  explicit Bios(Machine& machine) : machine_(machine) {}

  // Fills the vector table with the BIOS's handlers and sets up its data area.
  void PowerOn();
  // The vector table value of the BIOS's own handler for vector v.
  static uint32_t OwnVector(uint8_t v) { return uint32_t(kSegment) << 16 | (0xE000u + v * 16u); }
  // Runs the BIOS's handler for vector v.
  void Handle(uint8_t vector);

  void SetVideoMode(uint8_t mode);
  // Returns false when the host has no more keys.
  bool WaitKey(uint8_t* character);
  uint32_t TickCount() const;

 private:
  void EndOfInterrupt(int irq);
  Machine& machine_;
};

}  // namespace host

// The BIOS: the interrupt vector table it sets up, its own handlers behind those vectors, the
// video services (mode set, teletype output) and the keyboard (the INT 09h handler that turns
// scan codes into keys in its buffer, and the INT 16h key wait).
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

  // INT 10h, AH = 0.
  void SetVideoMode(uint8_t mode);
  // INT 10h, AH = 0Eh: one character on the text screen at the cursor, as a teletype: CR, LF,
  // backspace and bell act, the rest is written and the cursor moves on, the screen scrolls up
  // past its last row. Graphics modes are left alone.
  void Teletype(uint8_t character);
  // The cursor of page 0 (column, row), as the data area keeps it.
  uint8_t cursorColumn() const;
  uint8_t cursorRow() const;

  // INT 16h, AH = 0: the character code of the next key. Returns false when no key will come
  // (the host has none, or the machine is stopping).
  bool WaitKey(uint8_t* character);
  bool waitingForKey() const { return waitingForKey_; }
  // A key (scan code << 8 | character) from the keyboard buffer, as INT 16h takes it.
  bool TakeBufferedKey(uint16_t* key);
  uint32_t TickCount() const;

 private:
  void EndOfInterrupt(int irq);
  void KeyboardInterrupt();
  void PutKey(uint16_t key);
  void ScrollUp();
  void SetCursor(uint8_t column, uint8_t row);
  bool waitingForKey_ = false;
  Machine& machine_;
};

}  // namespace host

// The BIOS's teletype output (INT 10h, AH = 0Eh) on the text screen: DOS's string output ends
// here, character by character, in video memory at 0xB8000, with the cursor kept in the data
// area and in the CRT controller.
#include "platform/host/bios.h"
#include "platform/host/bios_data.h"
#include "platform/host/machine.h"

namespace host {

namespace {
constexpr uint32_t kTextMemory = 0xB8000;
constexpr uint8_t kBlank = ' ';
}  // namespace

uint8_t Bios::cursorColumn() const {
  return machine_.memory()[bda::kCursorPositions];
}

uint8_t Bios::cursorRow() const {
  return machine_.memory()[bda::kCursorPositions + 1];
}

void Bios::SetCursor(uint8_t column, uint8_t row) {
  uint8_t* mem = machine_.memory();
  mem[bda::kCursorPositions] = column;
  mem[bda::kCursorPositions + 1] = row;
  const uint16_t columns = bda::Get16(mem, bda::kColumns);
  const uint16_t start = bda::Get16(mem, bda::kPageStart);
  machine_.vga().BiosSetCursor(uint16_t(start / 2 + row * columns + column));
}

void Bios::ScrollUp() {
  uint8_t* mem = machine_.memory();
  const uint32_t columns = bda::Get16(mem, bda::kColumns);
  const uint32_t rows = uint32_t(mem[bda::kLastRow]) + 1;
  const uint32_t base = kTextMemory + bda::Get16(mem, bda::kPageStart);
  // The new bottom row takes the attribute under the cursor, as the BIOS does.
  const uint32_t cursor = base + (cursorRow() * columns + cursorColumn()) * 2;
  const uint8_t attribute = machine_.MemRead8(cursor + 1);
  for (uint32_t i = 0; i < (rows - 1) * columns * 2; ++i) {
    machine_.MemWrite8(base + i, machine_.MemRead8(base + columns * 2 + i));
  }
  for (uint32_t c = 0; c < columns; ++c) {
    machine_.MemWrite8(base + ((rows - 1) * columns + c) * 2, kBlank);
    machine_.MemWrite8(base + ((rows - 1) * columns + c) * 2 + 1, attribute);
  }
}

void Bios::Teletype(uint8_t character) {
  uint8_t* mem = machine_.memory();
  if (!bda::IsTextMode(mem[bda::kVideoMode])) return;
  const uint8_t columns = uint8_t(bda::Get16(mem, bda::kColumns));
  const uint8_t lastRow = mem[bda::kLastRow];
  // A program may have written the data area: bring the cursor back onto the screen first.
  uint8_t column = cursorColumn() < columns ? cursorColumn() : uint8_t(columns - 1);
  uint8_t row = cursorRow() <= lastRow ? cursorRow() : lastRow;
  switch (character) {
    case 7:  // bell
      return;
    case 8:
      if (column > 0) --column;
      break;
    case '\r':
      column = 0;
      break;
    case '\n':
      ++row;
      break;
    default: {
      const uint32_t at =
          kTextMemory + bda::Get16(mem, bda::kPageStart) + (uint32_t(row) * columns + column) * 2;
      machine_.MemWrite8(at, character);  // the attribute stays as it is
      if (++column == columns) {
        column = 0;
        ++row;
      }
      break;
    }
  }
  if (row > lastRow) {
    SetCursor(column, lastRow);
    ScrollUp();
    row = lastRow;
  }
  SetCursor(column, row);
}

}  // namespace host

// The BIOS data area at 0040:0000: the fields the emulated BIOS keeps, and their values after a
// mode set and at power-on.
#pragma once

#include <cstdint>

namespace host::bda {

constexpr uint32_t kShiftFlags = 0x417;  // bit 0/1 right/left shift, 2 ctrl, 3 alt, 5 num, 6 caps
constexpr uint32_t kKeyFlags = 0x496;    // bit 1: the last code was the 0xE0 prefix
constexpr uint32_t kBufferHead = 0x41A;  // offsets from 0x400 into the key buffer
constexpr uint32_t kBufferTail = 0x41C;
constexpr uint32_t kBufferStart = 0x480;
constexpr uint32_t kBufferEnd = 0x482;
constexpr uint16_t kBufferFirst = 0x1E;  // 16 words at 0040:001E
constexpr uint16_t kBufferLast = 0x3E;

constexpr uint32_t kVideoMode = 0x449;
constexpr uint32_t kColumns = 0x44A;
constexpr uint32_t kPageSize = 0x44C;
constexpr uint32_t kPageStart = 0x44E;
constexpr uint32_t kCursorPositions = 0x450;  // eight pages of (column, row)
constexpr uint32_t kCursorShape = 0x460;      // end line, start line
constexpr uint32_t kActivePage = 0x462;
constexpr uint32_t kCrtcPort = 0x463;
constexpr uint32_t kLastRow = 0x484;
constexpr uint32_t kCharHeight = 0x485;

constexpr int kShiftRight = 0x01, kShiftLeft = 0x02, kCtrl = 0x04, kAlt = 0x08;
constexpr int kNumLock = 0x20, kCapsLock = 0x40;

inline uint16_t Get16(const uint8_t* mem, uint32_t at) {
  return uint16_t(mem[at] | mem[at + 1] << 8);
}
inline void Put16(uint8_t* mem, uint32_t at, uint16_t v) {
  mem[at] = uint8_t(v);
  mem[at + 1] = uint8_t(v >> 8);
}

inline bool IsTextMode(uint8_t mode) {
  return mode <= 3 || mode == 7;
}

// What the mode set leaves: the mode's geometry, every cursor at the top left, page 0.
inline void InitVideoMode(uint8_t* mem, uint8_t mode) {
  mem[kVideoMode] = mode;
  const bool text = IsTextMode(mode);
  const uint16_t columns = mode <= 1 ? 40 : mode == 0x13 ? 40 : 80;
  Put16(mem, kColumns, columns);
  Put16(mem, kPageSize, text ? uint16_t(columns == 40 ? 0x800 : 0x1000) : 0xFA00);
  Put16(mem, kPageStart, 0);
  for (int i = 0; i < 16; ++i) mem[kCursorPositions + i] = 0;
  mem[kCursorShape] = 0x0E;
  mem[kCursorShape + 1] = 0x0D;
  mem[kActivePage] = 0;
  Put16(mem, kCrtcPort, 0x3D4);
  mem[kLastRow] = 24;
  mem[kCharHeight] = text ? 16 : 8;
}

// Power-on: an empty key buffer, Num Lock on as the BIOS set-up leaves it on most machines.
inline void InitKeyboard(uint8_t* mem) {
  mem[kShiftFlags] = kNumLock;
  mem[kKeyFlags] = 0;
  Put16(mem, kBufferHead, kBufferFirst);
  Put16(mem, kBufferTail, kBufferFirst);
  Put16(mem, kBufferStart, kBufferFirst);
  Put16(mem, kBufferEnd, kBufferLast);
}

}  // namespace host::bda

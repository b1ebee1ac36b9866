// The invitation text that a data file carries for the front ends of the emulated PC: a trailer
// after the blocks, which no reader of the DOS program reaches (they all read at fixed offsets).
// ZORVA.COM has the same text in its image; the native program takes it from here before the
// program starts. The trailer is the text, its length (16 bits), the CRC-32 of the text and the
// mark "ZORVATXT", all at the very end of the file, little-endian.
//
// The builder writes it and the front ends read it; the system code never does, so this header is
// constant functions only and costs the DOS program nothing. It is freestanding C++ for the same
// reason as the system code's: any front end can include it without a library of its own.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "services/shared_constants.h"

namespace text_trailer {

inline constexpr char kMark[] = "ZORVATXT";
inline constexpr size_t kMarkBytes = 8;
inline constexpr size_t kLengthBytes = 2;
inline constexpr size_t kCheckBytes = 4;
inline constexpr size_t kTailBytes = kLengthBytes + kCheckBytes + kMarkBytes;  // after the text

// The CRC-32 of ZIP and PNG (reflected polynomial 0xEDB88320, starting from and ending with all
// ones), bit by bit: the text is a few kilobytes, read once.
constexpr uint32_t Checksum(const uint8_t* bytes, size_t count) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < count; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Is this a text the writer can type safely: its codes, the line and page ends, and one end of
// the text as its last byte, within capacity?
constexpr bool IsWriterText(const uint8_t* text, size_t count, size_t capacity) {
  if (count == 0 || count > capacity || text[count - 1] != text::kEndOfText) return false;
  for (size_t i = 0; i + 1 < count; ++i) {
    const uint8_t c = text[i];
    const bool typed = c >= text::kFirstGlyphCode && c < text::kFirstGlyphCode + text::kGlyphCount;
    if (!typed && c != text::kEndOfLine && c != text::kEndOfPage) return false;
  }
  return true;
}

// What follows a text of count bytes in the file.
struct Tail {
  uint8_t bytes[kTailBytes];
};
constexpr Tail TailOf(const uint8_t* text, uint16_t count) {
  const uint32_t crc = Checksum(text, count);
  Tail tail = {{uint8_t(count), uint8_t(count >> 8), uint8_t(crc), uint8_t(crc >> 8),
                uint8_t(crc >> 16), uint8_t(crc >> 24)}};
  for (size_t i = 0; i < kMarkBytes; ++i) tail.bytes[kLengthBytes + kCheckBytes + i] = kMark[i];
  return tail;
}

// The text that a file of size bytes carries: where it starts and how long it is. A file without
// the mark at its end carries none (marked is false); one with the mark whose trailer cannot be
// taken says why in damage (a wrong length or checksum, a text longer than capacity or one the
// writer cannot type).
struct CarriedText {
  bool marked = false;
  size_t at = 0;
  size_t count = 0;
  const char* damage = nullptr;
};
constexpr CarriedText FindText(const uint8_t* file, size_t size, size_t capacity) {
  CarriedText found;
  if (size < kTailBytes) return found;
  const uint8_t* tail = file + size - kTailBytes;
  for (size_t i = 0; i < kMarkBytes; ++i) {
    if (tail[kLengthBytes + kCheckBytes + i] != uint8_t(kMark[i])) return found;
  }
  found.marked = true;
  found.count = size_t(tail[0]) | size_t(tail[1]) << 8;
  if (found.count > size - kTailBytes) {
    found.damage = "its invitation text is damaged (longer than the file)";
    return found;
  }
  found.at = size - kTailBytes - found.count;
  const uint32_t crc = uint32_t(tail[2]) | uint32_t(tail[3]) << 8 | uint32_t(tail[4]) << 16 |
                       uint32_t(tail[5]) << 24;
  if (Checksum(file + found.at, found.count) != crc) {
    found.damage = "its invitation text is damaged (the checksum does not match)";
  } else if (!IsWriterText(file + found.at, found.count, capacity)) {
    found.damage = "its invitation text is not one the writer can type";
  }
  return found;
}

}  // namespace text_trailer

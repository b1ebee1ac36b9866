// VGA ports and the indexed-register access that every video routine shares.
#pragma once

#include <stdint.h>

#include "platform/hw.h"

namespace vga {

inline constexpr uint16_t kSequencer = 0x3C4;
inline constexpr uint16_t kGraphics = 0x3CE;
inline constexpr uint16_t kCrtc = 0x3D4;
inline constexpr uint16_t kInputStatus1 = 0x3DA;
inline constexpr uint16_t kDacWriteIndex = 0x3C8;
inline constexpr uint16_t kDacData = 0x3C9;

inline constexpr uint8_t kMapMask = 0x02;
inline constexpr uint8_t kMemoryMode = 0x04;
inline constexpr uint8_t kRetraceBit = 0x08;
inline constexpr uint16_t kVideoSegment = 0xA000;

inline uint8_t ReadIndexed(uint16_t port, uint8_t index) {
  hw::Out8(port, index);
  return hw::In8(uint16_t(port + 1));
}

inline void WriteIndexed(uint16_t port, uint8_t index, uint8_t value) {
  hw::Out8(port, index);
  hw::Out8(uint16_t(port + 1), value);
}

// Index and value in one 16-bit write, index in the low byte.
inline void WriteIndexedWord(uint16_t port, uint8_t index, uint8_t value) {
  hw::Out16(port, uint16_t(index | value << 8));
}

inline void SetMapMask(uint8_t planes) {
  WriteIndexedWord(kSequencer, kMapMask, planes);
}

}  // namespace vga

// Sequential access to buffers larger than one 64 KB segment: the offset runs up to 0xFFFF and
// the segment then moves on by 64 KB, so a byte costs no normalising arithmetic.
#pragma once

#include <stdint.h>

#include "platform/hw.h"

class HugeWriter {
 public:
  explicit HugeWriter(hw::FarPtr start) : at_(hw::FarPtr::FromLinear(start.Linear())) {}

  void Put(uint8_t value) {
    hw::Write8(at_, value);
    ++written_;
    if (++at_.offset == 0) at_.segment = uint16_t(at_.segment + 0x1000);
  }
  uint32_t written() const { return written_; }

 private:
  hw::FarPtr at_;
  uint32_t written_ = 0;
};

// Byte i of a buffer that may be larger than a segment.
inline uint8_t ReadHuge(hw::FarPtr base, uint32_t i) {
  return hw::Read8(base + i);
}

// The processor's side of video memory: the window at 0xA0000-0xBFFFF as the graphics controller
// maps it, the latches, the read modes, and the write modes with their map mask, bit mask,
// rotation, logical function and set/reset, one byte at a time and in blocks.
#include <algorithm>
#include <cstring>

#include "platform/host/vga.h"

namespace host {

void Vga::UpdateWritePath() {
  static constexpr uint32_t kFirst[4] = {0xA0000, 0xA0000, 0xB0000, 0xB8000};
  static constexpr uint32_t kEnd[4] = {0xC0000, 0xB0000, 0xB8000, 0xC0000};
  const int map = (gc_[6] >> 2) & 3;
  WritePath& w = write_;
  w.first = kFirst[map];
  w.end = kEnd[map];
  w.base = kFirst[map];
  if (seq_[4] & 0x08) {
    w.addressing = Addressing::kChain4;
  } else if (!(seq_[4] & 0x04)) {
    w.addressing = Addressing::kOddEven;
  } else {
    w.addressing = Addressing::kPlanar;
  }
  w.planes = seq_[2] & 0x0F;
  const uint8_t mode = gc_[5] & 3;
  const uint8_t rotate = gc_[3] & 7;
  const uint8_t function = (gc_[3] >> 3) & 3;
  w.plain = mode == 0 && rotate == 0 && function == 0 && gc_[8] == 0xFF && (gc_[1] & 0x0F) == 0;
}

uint32_t Vga::PlaneOffset(uint32_t linear, uint8_t* planeMask) const {
  const uint32_t offset = linear - write_.base;
  switch (write_.addressing) {
    case Addressing::kChain4:  // the low two address bits pick the plane
      *planeMask = uint8_t(1 << (offset & 3));
      return offset & 0xFFFC;
    case Addressing::kOddEven:  // even addresses to planes 0 and 2, odd to 1 and 3
      *planeMask = (offset & 1) ? 0x0A : 0x05;
      return offset & 0xFFFE;
    default:
      *planeMask = 0x0F;
      return offset & 0xFFFF;
  }
}

uint8_t Vga::ReadMemory(uint32_t linear) {
  if (linear < write_.first || linear >= write_.end) return 0xFF;
  uint8_t planeMask;
  const uint32_t offset = PlaneOffset(linear, &planeMask);
  for (int p = 0; p < 4; ++p) latch_[p] = planes_[p][offset];
  if (gc_[5] & 0x08) {  // read mode 1: colour compare
    uint8_t result = 0xFF;
    for (int p = 0; p < 4; ++p) {
      if (!(gc_[7] & (1 << p))) continue;
      const uint8_t want = (gc_[2] & (1 << p)) ? 0xFF : 0x00;
      result &= uint8_t(~(latch_[p] ^ want));
    }
    return result;
  }
  int plane;
  if (seq_[4] & 0x08) {
    plane = linear & 3;
  } else if (!(seq_[4] & 0x04)) {
    plane = (gc_[4] & 2) | (linear & 1);
  } else {
    plane = gc_[4] & 3;
  }
  return latch_[plane];
}

uint8_t Vga::StoredByte(int p, uint8_t value) const {
  const uint8_t mode = gc_[5] & 3;
  if (mode == 1) return latch_[p];  // write mode 1: the latches as they are
  const uint8_t rotate = gc_[3] & 7;
  const uint8_t rotated = uint8_t((value >> rotate) | (value << ((8 - rotate) & 7)));
  const uint8_t setReset = (gc_[0] & (1 << p)) ? 0xFF : 0x00;
  uint8_t data;
  uint8_t mask = gc_[8];
  switch (mode) {
    case 0:
      data = (gc_[1] & (1 << p)) ? setReset : rotated;
      break;
    case 2:
      data = (value & (1 << p)) ? 0xFF : 0x00;
      break;
    default:
      data = setReset;
      mask = rotated & mask;
      break;
  }
  switch ((gc_[3] >> 3) & 3) {
    case 1:
      data &= latch_[p];
      break;
    case 2:
      data |= latch_[p];
      break;
    case 3:
      data ^= latch_[p];
      break;
    default:
      break;
  }
  return uint8_t((data & mask) | (latch_[p] & ~mask));
}

void Vga::WriteMemory(uint32_t linear, uint8_t value) {
  if (linear < write_.first || linear >= write_.end) return;
  uint8_t planeMask;
  const uint32_t offset = PlaneOffset(linear, &planeMask);
  planeMask &= write_.planes;
  for (int p = 0; p < 4; ++p) {
    if (planeMask & (1 << p)) planes_[p][offset] = write_.plain ? value : StoredByte(p, value);
  }
}

// ---------------------------------------------------------------------------------------------
// Blocks. Outside the planar addressing of the unchained modes they go byte by byte. In it, a
// write's plane offset is the segment's offset plus a constant, wrapping at 64 KB as the segment
// does, and what a plane stores depends on the written byte and the latches only, which no write
// changes: a fill stores one byte per plane (per byte lane for a pattern), wherever it lands and
// however often.

namespace {

// The offsets of a 64 KB segment that the window maps: [first, last) in the segment, and what
// to add to a segment offset for the plane offset.
struct Mapped {
  uint32_t first, last;
  uint16_t delta;

  Mapped(uint32_t segmentBase, uint32_t windowFirst, uint32_t windowEnd, uint32_t base)
      : first(std::clamp<uint32_t>(windowFirst, segmentBase, segmentBase + 0x10000) - segmentBase),
        last(std::clamp<uint32_t>(windowEnd, segmentBase, segmentBase + 0x10000) - segmentBase),
        delta(uint16_t(segmentBase - base)) {}
  bool Holds(uint16_t offset) const { return offset - first < last - first; }
};

// The stores of bytes consecutive offsets from `offset` on, cut where the segment wraps, where
// the window ends and where the plane wraps: calls run(planeOffset, index, length) for each
// piece that the window maps, index counting the stores from 0.
template <typename Run>
void EachRun(const Mapped& m, uint16_t offset, uint32_t bytes, Run run) {
  uint32_t i = 0;
  while (i < bytes) {
    const uint32_t at = uint16_t(offset + i);
    uint32_t length = std::min(bytes - i, 0x10000 - at);
    if (at < m.first) {
      i += std::min(length, m.first - at);
      continue;
    }
    if (at >= m.last) {
      i += length;
      continue;
    }
    length = std::min(length, m.last - at);
    const uint16_t plane = uint16_t(at + m.delta);
    length = std::min<uint32_t>(length, 0x10000 - plane);
    run(plane, i, length);
    i += length;
  }
}

}  // namespace

void Vga::FillStrided(uint32_t segmentBase, uint16_t offset, uint8_t value, uint32_t count,
                      uint16_t stride) {
  if (write_.addressing != Addressing::kPlanar) {
    for (uint32_t i = 0; i < count; ++i) {
      WriteMemory(segmentBase + uint16_t(offset + i * stride), value);
    }
    return;
  }
  const WritePath& w = write_;
  const Mapped mapped(segmentBase, w.first, w.end, w.base);
  for (int p = 0; p < 4; ++p) {
    if (!(w.planes & (1 << p))) continue;
    const uint8_t stored = w.plain ? value : StoredByte(p, value);
    uint8_t* plane = planes_[p].data();
    uint16_t at = offset;
    if (mapped.first == 0 && mapped.last == 0x10000) {
      uint16_t to = uint16_t(offset + mapped.delta);
      for (uint32_t i = 0; i < count; ++i, to = uint16_t(to + stride)) plane[to] = stored;
      continue;
    }
    for (uint32_t i = 0; i < count; ++i, at = uint16_t(at + stride)) {
      if (mapped.Holds(at)) plane[uint16_t(at + mapped.delta)] = stored;
    }
  }
}

void Vga::FillPattern(uint32_t segmentBase, uint16_t offset, uint32_t pattern, uint32_t bytes) {
  if (write_.addressing != Addressing::kPlanar) {
    for (uint32_t i = 0; i < bytes; ++i) {
      WriteMemory(segmentBase + uint16_t(offset + i), uint8_t(pattern >> (8 * (i & 3))));
    }
    return;
  }
  // 64 KB of the pattern reach every offset of the segment once, each with its own byte lane.
  bytes = std::min<uint32_t>(bytes, 0x10000);
  const WritePath& w = write_;
  const Mapped mapped(segmentBase, w.first, w.end, w.base);
  for (int p = 0; p < 4; ++p) {
    if (!(w.planes & (1 << p))) continue;
    uint8_t lanes[4];
    for (int k = 0; k < 4; ++k) {
      const uint8_t value = uint8_t(pattern >> (8 * k));
      lanes[k] = w.plain ? value : StoredByte(p, value);
    }
    uint8_t* plane = planes_[p].data();
    const bool uniform = lanes[0] == lanes[1] && lanes[0] == lanes[2] && lanes[0] == lanes[3];
    EachRun(mapped, offset, bytes, [&](uint16_t at, uint32_t i, uint32_t length) {
      if (uniform) {
        std::memset(plane + at, lanes[0], length);
        return;
      }
      for (uint32_t k = 0; k < length; ++k) plane[at + k] = lanes[(i + k) & 3];
    });
  }
}

void Vga::WriteBlock(uint32_t segmentBase, uint16_t offset, const uint8_t* values, uint32_t count) {
  if (write_.addressing != Addressing::kPlanar || count > 0x10000) {
    for (uint32_t i = 0; i < count; ++i) WriteMemory(segmentBase + uint16_t(offset + i), values[i]);
    return;
  }
  const WritePath& w = write_;
  const Mapped mapped(segmentBase, w.first, w.end, w.base);
  for (int p = 0; p < 4; ++p) {
    if (!(w.planes & (1 << p))) continue;
    uint8_t* plane = planes_[p].data();
    EachRun(mapped, offset, count, [&](uint16_t at, uint32_t i, uint32_t length) {
      if (w.plain) {
        std::memcpy(plane + at, values + i, length);
        return;
      }
      for (uint32_t k = 0; k < length; ++k) plane[at + k] = StoredByte(p, values[i + k]);
    });
  }
}

void Vga::WriteScattered(uint32_t segmentBase, const uint16_t* offsets, const uint8_t* values,
                         size_t count) {
  const WritePath& w = write_;
  if (w.addressing != Addressing::kPlanar || !w.plain) {
    for (size_t i = 0; i < count; ++i) WriteMemory(segmentBase + offsets[i], values[i]);
    return;
  }
  const Mapped mapped(segmentBase, w.first, w.end, w.base);
  for (size_t i = 0; i < count; ++i) {
    if (!mapped.Holds(offsets[i])) continue;
    const uint16_t at = uint16_t(offsets[i] + mapped.delta);
    for (int p = 0; p < 4; ++p) {
      if (w.planes & (1 << p)) planes_[p][at] = values[i];
    }
  }
}

}  // namespace host

// The processor's side of video memory: the window at 0xA0000-0xBFFFF as the graphics controller
// maps it, the latches, the read modes, and the write modes with their map mask, bit mask,
// rotation, logical function and set/reset, one byte at a time and in blocks.
#include <algorithm>
#include <cstring>

#include "platform/host/vga.h"

namespace host {

namespace {

// A byte of all ones in each plane that a 4-bit plane mask names.
constexpr uint32_t Spread(uint8_t planes) {
  uint32_t word = 0;
  for (int p = 0; p < 4; ++p) {
    if (planes & (1 << p)) word |= 0xFFu << (8 * p);
  }
  return word;
}

constexpr uint32_t Broadcast(uint8_t value) {
  return value * 0x01010101u;
}

// What the planes of mask hold once stored has been written to them.
uint32_t Merge(uint32_t old, uint32_t stored, uint32_t mask) {
  return (old & ~mask) | (stored & mask);
}

}  // namespace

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
  w.mode = gc_[5] & 3;
  w.rotate = gc_[3] & 7;
  w.function = (gc_[3] >> 3) & 3;
  w.setReset = Spread(gc_[0] & 0x0F);
  w.enableSetReset = Spread(gc_[1] & 0x0F);
  w.bitMask = Broadcast(gc_[8]);
  w.plain =
      w.mode == 0 && w.rotate == 0 && w.function == 0 && gc_[8] == 0xFF && (gc_[1] & 0x0F) == 0;
  SetMapMask(seq_[2]);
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
  latches_ = memory_[offset];
  auto latch = [this](int p) { return uint8_t(latches_ >> (8 * p)); };
  if (gc_[5] & 0x08) {  // read mode 1: colour compare
    uint8_t result = 0xFF;
    for (int p = 0; p < 4; ++p) {
      if (!(gc_[7] & (1 << p))) continue;
      const uint8_t want = (gc_[2] & (1 << p)) ? 0xFF : 0x00;
      result &= uint8_t(~(latch(p) ^ want));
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
  return latch(plane);
}

uint32_t Vga::StoredWord(uint8_t value) const {
  const WritePath& w = write_;
  if (w.plain) return Broadcast(value);
  if (w.mode == 1) return latches_;  // write mode 1: the latches as they are
  const uint8_t rotated = uint8_t((value >> w.rotate) | (value << ((8 - w.rotate) & 7)));
  uint32_t data;
  uint32_t mask = w.bitMask;
  switch (w.mode) {
    case 0:
      data = (w.setReset & w.enableSetReset) | (Broadcast(rotated) & ~w.enableSetReset);
      break;
    case 2:
      data = Spread(value & 0x0F);
      break;
    default:
      data = w.setReset;
      mask &= Broadcast(rotated);
      break;
  }
  switch (w.function) {
    case 1:
      data &= latches_;
      break;
    case 2:
      data |= latches_;
      break;
    case 3:
      data ^= latches_;
      break;
    default:
      break;
  }
  return Merge(latches_, data, mask);
}

void Vga::WriteMemory(uint32_t linear, uint8_t value) {
  if (linear < write_.first || linear >= write_.end) return;
  uint8_t planeMask;
  const uint32_t offset = PlaneOffset(linear, &planeMask);
  planeMask &= write_.planes;
  if (!planeMask) return;
  memory_[offset] = Merge(memory_[offset], StoredWord(value), Spread(planeMask));
}

// ---------------------------------------------------------------------------------------------
// Blocks. Outside the planar addressing of the unchained modes they go byte by byte. In it, a
// write's plane offset is the segment's offset plus a constant, wrapping at 64 KB as the segment
// does, and what the planes store depends on the written byte and the latches only, which no
// write changes: a fill stores the same (per byte lane for a pattern) wherever it lands and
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
  bool Whole() const { return first == 0 && last == 0x10000; }
  bool Holds(uint16_t offset) const { return uint32_t(offset) - first < last - first; }
};

// The stores of bytes consecutive offsets from `offset` on, cut where the segment wraps, where
// the window ends and where the planes wrap: calls run(planeOffset, index, length) for each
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

std::optional<Vga::PlaneStore> Vga::OnePlaneStore(uint32_t segmentBase) {
  const WritePath& w = write_;
  if (w.onePlane < 0) return std::nullopt;
  const Mapped mapped(segmentBase, w.first, w.end, w.base);
  return PlaneStore{PlaneBytes() + w.onePlane, mapped.delta, mapped.first, mapped.last};
}

// The columns that FillStrided does not store itself.
void Vga::FillStridedSlow(uint32_t segmentBase, uint16_t offset, uint8_t value, uint32_t count,
                          uint16_t stride) {
  const WritePath& w = write_;
  if (w.addressing != Addressing::kPlanar) {
    for (uint32_t i = 0; i < count; ++i) {
      WriteMemory(segmentBase + uint16_t(offset + i * stride), value);
    }
    return;
  }
  if (!w.planes) return;
  const bool onePlane = (w.planes & (w.planes - 1)) == 0;
  const Mapped mapped(segmentBase, w.first, w.end, w.base);
  const uint32_t stored = StoredWord(value);
  const uint32_t mask = Spread(w.planes);
  if (onePlane) {
    // One plane, as a column of the planar screen is: a byte every stride offsets.
    const int plane = std::countr_zero(w.planes);
    const uint8_t byte = uint8_t(stored >> (8 * plane));
    uint8_t* bytes = PlaneBytes() + plane;
    uint16_t at = offset;
    if (mapped.Whole()) {
      for (uint32_t i = 0; i < count; ++i, at = uint16_t(at + stride)) {
        bytes[size_t(uint16_t(at + mapped.delta)) * 4] = byte;
      }
      return;
    }
    for (uint32_t i = 0; i < count; ++i, at = uint16_t(at + stride)) {
      if (mapped.Holds(at)) bytes[size_t(uint16_t(at + mapped.delta)) * 4] = byte;
    }
    return;
  }
  uint16_t at = offset;
  for (uint32_t i = 0; i < count; ++i, at = uint16_t(at + stride)) {
    if (!mapped.Holds(at)) continue;
    uint32_t& word = memory_[uint16_t(at + mapped.delta)];
    word = Merge(word, stored, mask);
  }
}

void Vga::FillPattern(uint32_t segmentBase, uint16_t offset, uint32_t pattern, uint32_t bytes) {
  const WritePath& w = write_;
  if (w.addressing != Addressing::kPlanar) {
    for (uint32_t i = 0; i < bytes; ++i) {
      WriteMemory(segmentBase + uint16_t(offset + i), uint8_t(pattern >> (8 * (i & 3))));
    }
    return;
  }
  if (!w.planes) return;
  // 64 KB of the pattern reach every offset of the segment once, each with its own byte lane.
  bytes = std::min<uint32_t>(bytes, 0x10000);
  uint32_t lanes[4];
  for (int k = 0; k < 4; ++k) lanes[k] = StoredWord(uint8_t(pattern >> (8 * k)));
  const uint32_t mask = Spread(w.planes);
  const bool uniform = lanes[0] == lanes[1] && lanes[0] == lanes[2] && lanes[0] == lanes[3];
  EachRun(Mapped(segmentBase, w.first, w.end, w.base), offset, bytes,
          [&](uint16_t at, uint32_t i, uint32_t length) {
            uint32_t* words = memory_.data() + at;
            if (uniform && mask == 0xFFFFFFFFu) {
              std::fill_n(words, length, lanes[0]);
              return;
            }
            for (uint32_t k = 0; k < length; ++k) {
              words[k] = Merge(words[k], lanes[(i + k) & 3], mask);
            }
          });
}

void Vga::WriteBlock(uint32_t segmentBase, uint16_t offset, const uint8_t* values, uint32_t count) {
  const WritePath& w = write_;
  if (w.addressing != Addressing::kPlanar || count > 0x10000) {
    for (uint32_t i = 0; i < count; ++i) WriteMemory(segmentBase + uint16_t(offset + i), values[i]);
    return;
  }
  if (!w.planes) return;
  const uint32_t mask = Spread(w.planes);
  EachRun(Mapped(segmentBase, w.first, w.end, w.base), offset, count,
          [&](uint16_t at, uint32_t i, uint32_t length) {
            uint32_t* words = memory_.data() + at;
            for (uint32_t k = 0; k < length; ++k) {
              words[k] = Merge(words[k], StoredWord(values[i + k]), mask);
            }
          });
}

void Vga::WriteScattered(uint32_t segmentBase, const uint16_t* offsets, const uint8_t* values,
                         size_t count) {
  const WritePath& w = write_;
  if (w.addressing != Addressing::kPlanar) {
    for (size_t i = 0; i < count; ++i) WriteMemory(segmentBase + offsets[i], values[i]);
    return;
  }
  if (!w.planes) return;
  const Mapped mapped(segmentBase, w.first, w.end, w.base);
  const uint32_t mask = Spread(w.planes);
  for (size_t i = 0; i < count; ++i) {
    if (!mapped.Holds(offsets[i])) continue;
    uint32_t& word = memory_[uint16_t(offsets[i] + mapped.delta)];
    word = Merge(word, StoredWord(values[i]), mask);
  }
}

}  // namespace host

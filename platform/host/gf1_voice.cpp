#include "platform/host/gf1_voice.h"

namespace host::gf1 {

namespace {

constexpr uint32_t kFractionMask = (1u << kFractionBits) - 1;

// 16-bit samples: the word address keeps its 256 KB bank (bits 19-18) and the rest is doubled.
uint32_t WordToByte(uint32_t word) {
  return (word & 0xC0000) | ((word & 0x1FFFF) << 1);
}

int32_t Word(const uint8_t* memory, uint32_t word) {
  const uint32_t at = WordToByte(word);
  return int16_t(memory[at] | memory[(at + 1) & kMemoryMask] << 8);
}

}  // namespace

inline int32_t Voice::Sample(const uint8_t* memory) const {
  const uint32_t address = position >> kFractionBits;
  const int32_t fraction = int32_t(position & kFractionMask);
  int32_t here, next;
  if (control & kSixteenBit) {
    here = Word(memory, address);
    next = Word(memory, (address + 1) & kMemoryMask);
  } else {
    here = int8_t(memory[address]) * 256;
    next = int8_t(memory[(address + 1) & kMemoryMask]) * 256;
  }
  return here * (1 << kFractionBits) + (next - here) * fraction;
}

inline void Voice::Advance() {
  if (!running()) return;
  const int64_t step = frequency >> 1;
  const int64_t first = start;
  const int64_t last = end;
  int64_t at = position;
  if (!(control & kBackward)) {
    at += step;
    if (at >= last) {
      if (!(control & kLoop)) {
        at = last;
        control |= kStopped;
      } else if (control & kBidirectional) {
        at = last - (at - last);
        control |= kBackward;
        if (at < first) at = first;
      } else {
        const int64_t length = last - first;
        at = length > 0 ? first + (at - last) % length : first;
      }
    }
  } else {
    at -= step;
    if (at <= first) {
      if (!(control & kLoop)) {
        at = first;
        control |= kStopped;
      } else if (control & kBidirectional) {
        at = first + (first - at);
        control &= ~kBackward;
        if (at > last) at = last;
      } else {
        const int64_t length = last - first;
        at = length > 0 ? last - (first - at) % length : last;
      }
    }
  }
  position = uint32_t(at) & kAddressMask;
}

void Voice::Mix(const uint8_t* memory, int32_t gain, PanGains pan, int64_t* left, int64_t* right,
                size_t count, bool run) {
  size_t i = 0;
  if (gain == 0) {
    for (; run && running() && i < count; ++i) Advance();
    return;
  }
  for (; run && running() && i < count; ++i) {
    const int64_t level = (int64_t(Sample(memory)) * gain) >> kGainShift;
    left[i] += level * pan.left;
    right[i] += level * pan.right;
    // Forward and short of the end, as nearly every frame is: one addition.
    const uint32_t next = position + (frequency >> 1);
    if (!(control & kBackward) && next < end) {
      position = next;
    } else {
      Advance();
    }
  }
  // Stopped: the sample it stands on, the same in every frame.
  const int64_t level = (int64_t(Sample(memory)) * gain) >> kGainShift;
  const int64_t l = level * pan.left, r = level * pan.right;
  for (; i < count; ++i) {
    left[i] += l;
    right[i] += r;
  }
}

}  // namespace host::gf1

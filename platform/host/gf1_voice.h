// One voice of the GF1: its registers and how it walks through sample memory, one output frame
// at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/host/gf1_levels.h"

namespace host::gf1 {

constexpr uint32_t kMemorySize = 1u << 20;  // 1 MB of sample memory
constexpr uint32_t kMemoryPadding = 16;     // after it, for reads of several bytes at a time
constexpr uint32_t kMemoryMask = kMemorySize - 1;
// Addresses are 20.9 fixed point: 20 bits of byte (or 16-bit word) address, 9 of fraction.
constexpr int kFractionBits = 9;
constexpr uint32_t kAddressMask = (1u << (20 + kFractionBits)) - 1;

// Voice control (register 0x00) and volume ramp control (0x0D) bits.
enum VoiceControl : uint8_t {
  kStopped = 0x01,  // read: the voice has stopped
  kStop = 0x02,     // write: stop the voice
  kSixteenBit = 0x04,
  kLoop = 0x08,
  kBidirectional = 0x10,
  kWaveIrq = 0x20,
  kBackward = 0x40,
  kIrqPending = 0x80,
};

// A level that a voice holds, the same in every frame from `from` on (a stopped voice), or the
// end of one (the level taken off again).
struct Hold {
  size_t from;
  int64_t left, right;
};

// 16-bit samples: the word address keeps its 256 KB bank (bits 19-18) and the rest is doubled.
constexpr uint32_t WordToByte(uint32_t word) {
  return (word & 0xC0000) | ((word & 0x1FFFF) << 1);
}

// What voices add to a block of frames: frame by frame, and the levels they hold, kept apart.
// The block's frame 0 is frame `base` of holds' count.
struct MixSums {
  int64_t* left;
  int64_t* right;
  std::vector<Hold>* holds;
  size_t base;
};

struct Voice {
  uint8_t control = kStopped | kStop;
  uint16_t frequency = 0x0400;  // 6.9 increment per output frame, shifted left by one
  uint32_t start = 0;           // 20.9: loop start
  uint32_t end = 0;             // 20.9: loop or sample end
  uint32_t position = 0;        // 20.9: the current address
  uint16_t volume = 0;          // bits 15-4: the 12-bit logarithmic volume
  uint8_t pan = 7;
  uint8_t rampRate = 0;
  uint8_t rampStart = 0;
  uint8_t rampEnd = 0;
  uint8_t rampControl = kStopped | kStop;

  bool running() const { return (control & (kStopped | kStop)) == 0; }
  // The sample at the current position, interpolated linearly with the next one, at 16-bit scale
  // times 2^9. A stopped voice still puts out the sample it stands on.
  int32_t Sample(const uint8_t* memory) const;
  // Moves on by one output frame: loops, turns round, or stops at the end.
  void Advance();
  // Whether the sample at the current position takes the byte at address (with the next one).
  bool Reads(uint32_t address) const {
    const uint32_t at = position >> kFractionBits;
    if (!(control & kSixteenBit)) return address == at || address == ((at + 1) & kMemoryMask);
    for (const uint32_t word : {at, (at + 1) & kMemoryMask}) {
      const uint32_t byte = WordToByte(word);
      if (address == byte || address == ((byte + 1) & kMemoryMask)) return true;
    }
    return false;
  }
  // Adds the voice's next count frames, at gain and pan, to the 2^-(9 + 15) scaled sums; moves
  // it on unless the chip is held in reset. memory holds kMemorySize bytes and kMemoryPadding
  // more that are never played.
  void Mix(const uint8_t* memory, Gain gain, PanGains pan, MixSums& sums, size_t count, bool run);
  // The same at a gain in 2^-24 units.
  void Mix(const uint8_t* memory, int32_t gain, PanGains pan, int64_t* left, int64_t* right,
           size_t count, bool run);
};

// Whether the mixer may use the processor's vector instructions where it has them (it does by
// default). The sums are the same either way; tests compare the two.
void AllowWideMix(bool allow);
bool WideMix();

// Register halves of a 20.9 address: high = bits 28-16 (address bits 19-7), low = bits 15-0
// (address bits 6-0 and the fraction).
constexpr uint32_t WithHigh(uint32_t address, uint16_t high) {
  return ((address & 0xFFFF) | (uint32_t(high & 0x1FFF) << 16)) & kAddressMask;
}
constexpr uint32_t WithLow(uint32_t address, uint16_t low) {
  return ((address & ~0xFFFFu) | low) & kAddressMask;
}
constexpr uint16_t HighOf(uint32_t address) {
  return uint16_t((address >> 16) & 0x1FFF);
}
constexpr uint16_t LowOf(uint32_t address) {
  return uint16_t(address & 0xFFFF);
}

}  // namespace host::gf1

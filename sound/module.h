// The song as the loader leaves it: the module header with the player's live song volume, speed
// and tempo, the order list, the instruments, the unpacked patterns and the channel count.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/hw.h"
#include "services/shared_constants.h"

// The song's limits, which the tools check modules against.
using player::kMaxOrders, player::kMaxInstruments, player::kMaxPatterns, player::kRowsPerPattern;

// The first 96 bytes of an S3M file, as they stand there.
struct ModuleHeaderFields {
  uint8_t songName[28];
  uint8_t marker;
  uint8_t type;
  uint8_t reserved1[2];
  uint16_t orderCount;
  uint16_t instrumentCount;
  uint16_t patternCount;
  uint16_t flags;
  uint16_t trackerVersion;
  uint16_t sampleFormat;
  uint8_t signature[4];
  uint8_t globalVolume;
  uint8_t initialSpeed;
  uint8_t initialTempo;
  uint8_t masterVolume;
  uint8_t ultraClick;
  uint8_t defaultPan;
  uint8_t reserved2[8];
  uint16_t special;
  uint8_t channelSettings[32];  // bit 7 set = disabled; also the channel's pan
};
static_assert(sizeof(ModuleHeaderFields) == 96, "the header is read as it stands in the file");
static_assert(offsetof(ModuleHeaderFields, globalVolume) == 0x30, "");
static_assert(offsetof(ModuleHeaderFields, channelSettings) == 0x40, "");

// A block of the module in DOS memory, kept by its segment alone (its data starts at offset 0):
// 255 instruments and 255 patterns are references that must stay small.
struct ModuleBlock {
  uint16_t segment = 0;
  operator hw::FarPtr() const { return hw::FarPtr(segment, 0); }
  hw::FarPtr At(uint16_t offset) const { return hw::FarPtr(segment, offset); }
};

// The song as the loader leaves it.
struct ModuleState {
  ModuleHeaderFields ModuleHeader = {};
  uint8_t OrderList[kMaxOrders] = {};
  ModuleBlock InstrumentBlocks[kMaxInstruments] = {};
  ModuleBlock PatternBuffers[kMaxPatterns] = {};
  uint16_t ChannelCount = 0;  // the channels the module enables, voices 0 .. ChannelCount - 1
  hw::FarPtr SampleBuffer = {};
};
extern ModuleState Module;

// The header's fields that the player uses and changes while the song plays.
inline constexpr uint16_t& SongLength = Module.ModuleHeader.orderCount;
inline constexpr uint8_t& SongVolume = Module.ModuleHeader.globalVolume;
inline constexpr uint8_t& Speed = Module.ModuleHeader.initialSpeed;
inline constexpr uint8_t& Tempo = Module.ModuleHeader.initialTempo;

// An instrument block: the 80-byte instrument header of the file in a 96-byte block.
namespace instrument {
inline constexpr uint16_t kBlockBytes = 96;
inline constexpr uint16_t kHeaderBytes = 80;
inline constexpr uint8_t kLooped = 1;
inline constexpr uint8_t kSample = 1;  // the type of an instrument that has a sample
}  // namespace instrument

// The instrument header's first 40 bytes, as they lie at the start of its block: read whole
// into the program's data, they cost one block move instead of one far access per field.
struct InstrumentFields {
  uint8_t type;
  uint8_t fileName[12];
  uint8_t paragraphHigh;
  uint16_t paragraph;  // the sample data begins at file offset 16 x this
  uint32_t length;
  uint32_t loopBegin;
  uint32_t loopEnd;
  uint8_t volume;
  uint8_t reserved;
  uint8_t packing;
  uint8_t flags;
  uint32_t c2Speed;
  uint32_t cardAddress;
};
static_assert(sizeof(InstrumentFields) == 0x28, "the fields as the file has them");
static_assert(offsetof(InstrumentFields, paragraph) == 0x0E, "");
static_assert(offsetof(InstrumentFields, length) == 0x10, "");
static_assert(offsetof(InstrumentFields, c2Speed) == 0x20, "");
static_assert(offsetof(InstrumentFields, cardAddress) == 0x24, "");

inline void ReadInstrument(hw::FarPtr block, InstrumentFields* fields) {
  hw::CopyToNear(fields, block, sizeof *fields);
}
inline void WriteInstrument(hw::FarPtr block, const InstrumentFields& fields) {
  hw::CopyFromNear(block, &fields, sizeof fields);
}

// One unpacked cell of a pattern.
struct PatternCell {
  uint8_t note;        // octave << 4 | semitone; 0xFE = note off; 0xFF = none
  uint8_t instrument;  // 1-based; 0 = none
  uint8_t volume;      // 0..64; 0xFF = none
  uint8_t command;     // 1..26 for A..Z; 0xFF = none
  uint8_t info;
};
static_assert(sizeof(PatternCell) == 5, "cells are stored as five bytes");

inline constexpr PatternCell kEmptyCell = {0xFF, 0, 0xFF, 0xFF, 0};
inline constexpr uint8_t kNoteOff = 0xFE;
inline constexpr uint8_t kNoNote = 0xFF;
inline constexpr uint8_t kNoVolume = 0xFF;

// Reads the song from the start of DataFile into the card and memory: 0 when loaded, 1 when an
// allocation failed or the module does not fit the tables.
uint16_t LoadModule();

// The player's per-channel state and the processing of one pattern cell at the start of a row.
#pragma once

#include <stdint.h>

#include "platform/hw.h"
#include "sound/module.h"
#include "sound/waveforms.h"

struct ChannelState {
  uint8_t active = 0;  // 1 while the channel sounds
  uint8_t note = 0;
  uint8_t instrument = 0;  // 1-based; 0 = none yet
  uint8_t volume = 0;
  uint8_t command = 0;  // of the current row: 0 = none, 1..26 = A..Z
  uint8_t info = 0;     // parameter memory shared by all commands
  hw::FarPtr instrumentBlock;
  uint8_t looped = 0;
  // Whether the sample that the voice last started loops. The card holds that sample's addresses
  // until the next start, so its loop mode must stay too: a new instrument taken without a
  // restart (after a portamento kept the old sample) changes looped, and a loop over the old
  // sample's addresses could run from a loop start outside it.
  uint8_t voiceLooped = 0;
  uint16_t period = 0;
  uint16_t restart = 0;  // 1 = the next voice update starts the sample afresh
  uint32_t step = 0;     // 16.16 source samples per output sample
  uint32_t sampleStart = 0;
  uint32_t sampleOffset = 0;
  uint32_t loopBegin = 0;
  uint32_t loopEnd = 0;
  uint32_t sampleLength = 0;
  uint16_t maxPeriod = 0;
  uint16_t minPeriod = 0;
  uint16_t basePeriod = 0;
  uint32_t baseStep = 0;
  uint8_t vibratoPos = 0;
  uint8_t vibratoWave = kSineWave;  // the number of its table in Waveforms
  uint8_t vibratoParam = 0;
  uint8_t continuing = 0;  // 1 when this row continues the previous row's effect
  uint8_t tremoloBase = 0;
  uint8_t tremoloPos = 0;
  uint8_t tremoloWave = kSineWave;
  uint32_t arpeggioSteps[3] = {0, 0, 0};
  uint16_t arpeggioIndex = 0;
  uint8_t arpeggioNote1 = 0;
  uint8_t arpeggioNote2 = 0;
  uint16_t portaTarget = 0;
  uint8_t portaActive = 0;
  uint8_t portaSpeed = 0;
  uint8_t retrigCount = 0;
  uint8_t cutCount = 0;
  uint8_t tremorOn = 0;
  uint8_t tremorOff = 0;
  uint8_t tremorCount = 0;
  uint8_t tremorMuted = 0;       // 1 in the tremor's silent phase
  uint8_t noteDelayed = 0;       // 1 while a note delay holds delayedCell back
  PatternCell delayedCell = {};  // the note, instrument and volume of a delayed cell
};

inline constexpr int kChannelRecords = 32;
extern ChannelState Channels[kChannelRecords];

inline bool CellHasNote(const PatternCell& cell) {
  return cell.note < kNoteOff;
}

// Applies a row's cell to channel c.
void ProcessCell(uint16_t c, ChannelState& channel, PatternCell cell);
void LoadInstrument(uint16_t c, ChannelState& channel, uint8_t instrument);
void StartNote(ChannelState& channel, const PatternCell& cell);
// The note, instrument and volume that a note delay held back, on their tick.
void PlayDelayedCell(ChannelState& channel);

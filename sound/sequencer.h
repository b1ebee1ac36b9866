// The row sequencer: which row of which pattern plays next, with the pattern break, position
// jump and pattern loop that the previous row left pending.
#pragma once

#include <stdint.h>

#include "services/shared_constants.h"

// Order-list entries from this value up are markers that the sequencer skips.
using player::kFirstMarker;

// The row timing and what the effect commands leave pending for the next row: one set for the
// whole song.
struct SequencerState {
  uint8_t TickCounter = 0;   // ticks left in the current row
  uint8_t InitialSpeed = 0;  // the module's speed, which the song's end marker brings back
  uint8_t BreakPending = 0;
  uint16_t BreakRow = 0;
  uint8_t JumpPending = 0;
  uint16_t JumpOrder = 0;
  uint8_t LoopPending = 0;
  uint8_t LoopActive = 0;
  uint16_t LoopStartRow = 0;
  uint8_t LoopCount = 0;
  uint8_t PatternDelayCount = 0;
  uint8_t PatternDelaySet = 0;
};
extern SequencerState Sequencer;

// Moves SongPosition to the next row, hands every channel its cell and reloads TickCounter.
void RowStep();

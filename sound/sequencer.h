// The row sequencer: which row of which pattern plays next, with the pattern break, position
// jump and pattern loop that the previous row left pending.
#pragma once

#include <stdint.h>

// Order-list entries from this value up are markers that the sequencer skips.
inline constexpr uint8_t kFirstMarker = 101;

extern uint8_t InitialSpeed;

// One set for the whole song.
extern uint8_t BreakPending;
extern uint16_t BreakRow;
extern uint8_t JumpPending;
extern uint16_t JumpOrder;
extern uint8_t LoopPending;
extern uint8_t LoopActive;
extern uint16_t LoopStartRow;
extern uint8_t LoopCount;
extern uint8_t PatternDelayCount;
extern uint8_t PatternDelaySet;

// Moves SongPosition to the next row, hands every channel its cell and reloads TickCounter.
void RowStep();

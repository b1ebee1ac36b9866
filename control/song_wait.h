// Waiting for the song: until the order list reaches an order, then until the row counter reaches
// a row (two separate polls; the second does not look at the order again).
//
// On a machine whose card never interrupts (a wrong port or IRQ in the menu) the song never moves,
// and with the keyboard interrupt masked nothing else could end the wait. So the processor halts
// between polls, Esc on the keyboard controller leaves through the restore entry, and a song that
// has not moved for two seconds is taken as stalled: the wait ends and the rest of the show runs on
// its frame counts.
#pragma once

#include <stdint.h>

// The timeline's own state.
struct TimelineState {
  uint8_t SongStalled = 0;  // 1 once a song wait has found the song standing still
};
extern TimelineState Timeline;

void SongWait(uint16_t order, uint16_t row);

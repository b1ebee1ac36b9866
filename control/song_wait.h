// Waiting for the song: until the order list reaches an order, then until the row counter reaches
// a row (two separate polls; the second does not look at the order again).
//
// On a machine whose card never interrupts (a wrong port or IRQ in the menu) the song never moves,
// and with the keyboard interrupt masked nothing else could end the wait. So the processor halts
// between polls, Esc on the keyboard controller leaves through the restore entry, and a song that
// has not moved for two seconds is taken as stalled. A song that plays on but never gets there (a
// module of one order, a jump back) is taken as lost once it has played for twice the longest
// stretch of the show without sound between two of its waits; a song that arrives late, but
// before that, still leads the show. Either way the wait ends and the rest of the show runs on
// its frame counts.
#pragma once

#include <stdint.h>

// The timeline's own state.
struct TimelineState {
  uint8_t SongStalled = 0;  // 1 once a song wait has given up on the song: stalled or lost
};
extern TimelineState Timeline;

void SongWait(uint16_t order, uint16_t row);

#include "sound/sequencer.h"

#include "sound/channel.h"
#include "sound/module.h"
#include "sound/player.h"
#include "sound/shared_state.h"

uint8_t InitialSpeed = 0;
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

namespace {

constexpr uint16_t kLastRow = kRowsPerPattern - 1;
constexpr uint16_t kJumpAdvances = 254;  // jump targets from here on run on to the next order
constexpr uint16_t kOrderValues = 256;

// Orders at or beyond the song's length (reached by a jump) read as the end-of-song marker, so
// the song runs on to its start.
uint8_t OrderEntry(uint16_t order) {
  return order < SongLength ? OrderList[order] : 255;
}

// The order that follows, wrapping at the song's length.
uint16_t NextOrder(uint16_t order) {
  order = (order + 1) % kOrderValues;
  return order == SongLength ? 0 : order;
}

void PlayRow(uint16_t order, uint16_t row) {
  const uint8_t pattern = OrderEntry(order);
  // A pattern the module does not hold plays as an empty one.
  const bool present = pattern < ModuleHeader.patternCount;
  for (uint16_t c = 0; c < ChannelCount; ++c) {
    PatternCell cell = kEmptyCell;
    if (present) {
      const uint16_t at = uint16_t((row * ChannelCount + c) * sizeof(PatternCell));
      hw::CopyToNear(&cell, PatternBuffers[pattern].At(at), sizeof cell);
    }
    ProcessCell(c, Channels[c], cell);
  }
}

}  // namespace

void RowStep() {
  uint16_t order = SongPosition.order;
  uint16_t row = SongPosition.row;
  // Every marker passed costs one advance: after all 256 order values without a pattern the
  // order list has none, and the row plays nothing.
  uint16_t advances = 0;

  if (row > kLastRow) {
    row = 0;
    goto advance;
  }
  goto pending;

advance:
  if (++advances > kOrderValues) goto nothing;
  order = NextOrder(order);
  LoopStartRow = 0;

pending:
  if (BreakPending == 1) {
    BreakPending = 0;
    // The break row is two decimal digits; beyond the pattern it starts at its top, as ST3 does.
    row = BreakRow > kLastRow ? 0 : BreakRow;
    order = NextOrder(order);
    goto marker;
  }
  if (JumpPending == 1) {
    JumpPending = 0;
    order = JumpOrder;
    row = 0;
    if (order >= kJumpAdvances) goto advance;
  }
  if (LoopPending == 1) {
    --LoopCount;
    if (LoopCount != 0) {
      LoopPending = 0;
      row = LoopStartRow;
    } else {
      LoopActive = 0;
      LoopStartRow = uint16_t(row + 1);
    }
  }

marker:
  if (OrderEntry(order) >= kFirstMarker) {
    Speed = InitialSpeed;
    goto advance;
  }

  SongPosition.order = order;
  SongPosition.row = row;
  PlayRow(order, row);
  TickCounter = Speed;
  return;

nothing:
  SongPosition.order = order;
  SongPosition.row = row;
  TickCounter = Speed;
}

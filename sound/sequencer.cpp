#include "sound/sequencer.h"

#include "sound/channel.h"
#include "sound/module.h"
#include "sound/player.h"
#include "sound/shared_state.h"

constinit SequencerState Sequencer;

namespace {

constexpr uint16_t kLastRow = kRowsPerPattern - 1;
constexpr uint16_t kOrderValues = 256;

// Orders at or beyond the song's length (reached by a jump) read as the end-of-song marker, so
// the song runs on to its start.
uint8_t OrderEntry(uint16_t order) {
  return order < SongLength ? Module.OrderList[order] : 255;
}

// The order that follows, wrapping at the song's length.
uint16_t NextOrder(uint16_t order) {
  order = (order + 1) % kOrderValues;
  return order == SongLength ? 0 : order;
}

void PlayRow(uint16_t order, uint16_t row) {
  const uint8_t pattern = OrderEntry(order);
  // A pattern the module does not hold plays as an empty one.
  const bool present = pattern < Module.ModuleHeader.patternCount;
  for (uint16_t c = 0; c < Module.ChannelCount; ++c) {
    PatternCell cell = kEmptyCell;
    if (present) {
      const uint16_t at = uint16_t((row * Module.ChannelCount + c) * sizeof(PatternCell));
      hw::CopyToNear(&cell, Module.PatternBuffers[pattern].At(at), sizeof cell);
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
  Sequencer.LoopStartRow = 0;

pending:
  if (Sequencer.BreakPending) {
    Sequencer.BreakPending = 0;
    // The break row is two decimal digits; beyond the pattern it starts at its top, as ST3 does.
    row = Sequencer.BreakRow > kLastRow ? 0 : Sequencer.BreakRow;
    order = NextOrder(order);
    goto marker;
  }
  if (Sequencer.JumpPending) {
    Sequencer.JumpPending = 0;
    order = Sequencer.JumpOrder;
    row = 0;
    if (order >= player::kJumpAdvances) goto advance;
  }
  if (Sequencer.LoopPending) {
    --Sequencer.LoopCount;
    if (Sequencer.LoopCount != 0) {
      Sequencer.LoopPending = 0;
      row = Sequencer.LoopStartRow;
    } else {
      Sequencer.LoopActive = 0;
      Sequencer.LoopStartRow = uint16_t(row + 1);
    }
  }

marker:
  if (OrderEntry(order) >= kFirstMarker) {
    Speed = Sequencer.InitialSpeed;
    goto advance;
  }

  SongPosition.order = order;
  SongPosition.row = row;
  PlayRow(order, row);
  Sequencer.TickCounter = Speed;
  return;

nothing:
  SongPosition.order = order;
  SongPosition.row = row;
  Sequencer.TickCounter = Speed;
}

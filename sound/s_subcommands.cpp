// The S command: its sub-command is the parameter's high digit, dispatched through a setup and
// a tick table of its own.
#include "sound/effect_handlers.h"
#include "sound/player.h"
#include "sound/sequencer.h"

namespace {

using SubSetup = void (*)(ChannelState& channel, uint8_t y);
using SubTick = void (*)(ChannelState& channel);

void Nothing(ChannelState&, uint8_t) {}
void NoTick(ChannelState&) {}

// S3y, S4y: the waveform's number is the low two bits, as trackers store it.
void VibratoWaveform(ChannelState& channel, uint8_t y) {
  channel.vibratoWave = Waveform(y & 3);
}
void TremoloWaveform(ChannelState& channel, uint8_t y) {
  channel.tremoloWave = Waveform(y & 3);
}

void PatternLoop(ChannelState&, uint8_t y) {
  if (y == 0) {
    Sequencer.LoopStartRow = SongPosition.row;
    return;
  }
  if (Sequencer.LoopActive == 0) {
    Sequencer.LoopActive = 1;
    Sequencer.LoopCount = uint8_t(y + 1);
  }
  Sequencer.LoopPending = 1;
}

void NoteCutSetup(ChannelState& channel, uint8_t y) {
  channel.cutCount = y;
}

void NoteCut(ChannelState& channel) {
  --channel.cutCount;
  if (channel.cutCount == 0) {
    channel.active = 0;
    channel.command = 0;
  }
}

// SDy holds back the cell's note, instrument and volume until tick y, as trackers do; with y at
// or beyond the row's ticks they never come. SD0 plays them at once.
void NoteDelaySetup(ChannelState& channel, uint8_t y) {
  channel.cutCount = y;
  if (y == 0) return;
  PatternCell& cell = CurrentCell;
  if (cell.note == kNoNote && cell.instrument == 0 && cell.volume == kNoVolume) return;
  channel.delayedCell = cell;
  channel.noteDelayed = 1;
  cell.note = kNoNote;
  cell.instrument = 0;
  cell.volume = kNoVolume;
}

void NoteDelay(ChannelState& channel) {
  if (channel.noteDelayed != 1) return;
  --channel.cutCount;
  if (channel.cutCount != 0) return;
  channel.noteDelayed = 0;
  PlayDelayedCell(channel);
}

void PatternDelay(ChannelState&, uint8_t y) {
  if (Sequencer.PatternDelaySet != 0) return;
  Sequencer.PatternDelaySet = 1;
  Sequencer.PatternDelayCount = uint8_t(y + 1);
}

// clang-format off
const SubSetup SSetupHandlers[16] = {
    Nothing, Nothing, Nothing, VibratoWaveform, TremoloWaveform, Nothing, Nothing, Nothing,
    Nothing, Nothing, Nothing, PatternLoop, NoteCutSetup, NoteDelaySetup, PatternDelay, Nothing,
};
const SubTick STickHandlers[16] = {
    NoTick, NoTick, NoTick, NoTick, NoTick, NoTick, NoTick, NoTick,
    NoTick, NoTick, NoTick, NoTick, NoteCut, NoteDelay, NoTick, NoTick,
};
// clang-format on

}  // namespace

void SpecialSetup(ChannelState& channel, uint8_t p) {
  p = Remember(channel, p);
  SSetupHandlers[HighDigit(p)](channel, LowDigit(p));
}

void SpecialTick(ChannelState& channel) {
  STickHandlers[HighDigit(channel.info)](channel);
}

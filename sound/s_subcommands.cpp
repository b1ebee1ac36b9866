// The S command: its sub-command is the parameter's high digit, dispatched through a table of
// its own with a setup and a tick handler for each.
#include "sound/effect_handlers.h"
#include "sound/effects.h"
#include "sound/player.h"
#include "sound/sequencer.h"

namespace {

// The setup handlers take the parameter's low digit, y, and the cell.
using SubSetup = void (*)(ChannelState& channel, uint8_t y, PatternCell& cell);
using SubTick = void (*)(ChannelState& channel);

void Nothing(ChannelState&, uint8_t, PatternCell&) {}
void NoTick(ChannelState&) {}

// S3y, S4y: the waveform's number is the low two bits, as trackers store it.
void VibratoWaveform(ChannelState& channel, uint8_t y, PatternCell&) {
  channel.vibratoWave = Waveform(y & 3);
}
void TremoloWaveform(ChannelState& channel, uint8_t y, PatternCell&) {
  channel.tremoloWave = Waveform(y & 3);
}

void PatternLoop(ChannelState&, uint8_t y, PatternCell&) {
  if (y == 0) {
    Sequencer.LoopStartRow = SongPosition.row;
    return;
  }
  if (!Sequencer.LoopActive) {
    Sequencer.LoopActive = 1;
    Sequencer.LoopCount = uint8_t(y + 1);
  }
  Sequencer.LoopPending = 1;
}

void NoteCutSetup(ChannelState& channel, uint8_t y, PatternCell&) {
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
void NoteDelaySetup(ChannelState& channel, uint8_t y, PatternCell& cell) {
  channel.cutCount = y;
  if (y == 0) return;
  if (cell.note == kNoNote && cell.instrument == 0 && cell.volume == kNoVolume) return;
  channel.delayedCell = cell;
  channel.noteDelayed = 1;
  cell.note = kNoNote;
  cell.instrument = 0;
  cell.volume = kNoVolume;
}

void NoteDelay(ChannelState& channel) {
  if (!channel.noteDelayed) return;
  --channel.cutCount;
  if (channel.cutCount != 0) return;
  channel.noteDelayed = 0;
  PlayDelayedCell(channel);
}

void PatternDelay(ChannelState&, uint8_t y, PatternCell&) {
  if (Sequencer.PatternDelaySet) return;
  Sequencer.PatternDelaySet = 1;
  Sequencer.PatternDelayCount = uint8_t(y + 1);
}

struct SubCommand {
  SubSetup setup;
  SubTick tick;
};

// clang-format off
const SubCommand SubCommands[16] = {
    // setup           later ticks
    {Nothing,          NoTick},     // S0
    {Nothing,          NoTick},     // S1
    {Nothing,          NoTick},     // S2
    {VibratoWaveform,  NoTick},     // S3 vibrato waveform
    {TremoloWaveform,  NoTick},     // S4 tremolo waveform
    {Nothing,          NoTick},     // S5
    {Nothing,          NoTick},     // S6
    {Nothing,          NoTick},     // S7
    {Nothing,          NoTick},     // S8
    {Nothing,          NoTick},     // S9
    {Nothing,          NoTick},     // SA
    {PatternLoop,      NoTick},     // SB pattern loop
    {NoteCutSetup,     NoteCut},    // SC note cut
    {NoteDelaySetup,   NoteDelay},  // SD note delay
    {PatternDelay,     NoTick},     // SE pattern delay
    {Nothing,          NoTick},     // SF
};
// clang-format on

constexpr HandlerColumn<SubCommands, &SubCommand::setup> SSetupHandlers{};
constexpr HandlerColumn<SubCommands, &SubCommand::tick> STickHandlers{};

}  // namespace

void SpecialSetup(ChannelState& channel, uint8_t p, PatternCell& cell) {
  p = Remember(channel, p);
  SSetupHandlers[HighDigit(p)](channel, LowDigit(p), cell);
}

void SpecialTick(ChannelState& channel) {
  STickHandlers[HighDigit(channel.info)](channel);
}

#include "sound/channel.h"

#include "sound/effects.h"
#include "sound/pitch.h"
#include "sound/shared_state.h"

constinit ChannelState Channels[kChannelRecords];

namespace {

constexpr uint8_t kVibrato = Command('H');
constexpr uint8_t kVibratoVolumeSlide = Command('K');
constexpr uint8_t kFineVibrato = Command('U');
constexpr uint8_t kArpeggio = Command('J');
constexpr uint8_t kRetrigger = Command('Q');
constexpr uint8_t kTremolo = Command('R');
constexpr uint8_t kLastCommand = Command('Z');

// Periods of C in octave 0 and of B in octave 7 at 8363 Hz: the limits of every instrument.
constexpr uint32_t kLowestNotePeriod = 27392;
constexpr uint32_t kHighestNotePeriod = 113;

bool IsVibrato(uint8_t command) {
  return command == kVibrato || command == kVibratoVolumeSlide || command == kFineVibrato;
}

uint8_t Min(uint8_t a, uint8_t b) {
  return a < b ? a : b;
}

// A volume as the song sets it: limited to GlobalVolume, then scaled by SongVolume.
uint8_t ScaledVolume(uint8_t volume) {
  return uint8_t((Min(volume, GlobalVolume) * SongVolume) >> 6);
}

uint16_t PeriodLimit(uint32_t period, uint32_t c2Speed) {
  const uint32_t p = period * kStandardC2Speed / c2Speed;
  return uint16_t(p > 0xFFFF ? 0xFFFF : p);
}

}  // namespace

void LoadInstrument(uint16_t c, ChannelState& channel, uint8_t i) {
  bool keepSample = false;
  if (channel.active && channel.instrument == i) {
    // The sample goes on playing.
  } else if (channel.portaActive) {
    // A portamento target: the sample goes on playing too, and so it keeps its own place, loop
    // and length; the new instrument brings its volume and C2 speed. Taking its loop as well
    // would stop the old sample at its loop's end, or set a loop over the old one that the card
    // would only hold at a restart.
    keepSample = true;
  } else {
    channel.restart = 1;
    channel.sampleOffset = 0;
  }
  channel.instrument = i;
  const hw::FarPtr block = Module.InstrumentBlocks[i - 1];
  channel.instrumentBlock = block;
  InstrumentFields fields;
  ReadInstrument(block, &fields);
  channel.volume = ScaledVolume(fields.volume);
  BarLevels[c] = channel.volume;
  const uint32_t c2Speed = C2SpeedOf(fields.c2Speed);
  channel.minPeriod = PeriodLimit(kHighestNotePeriod, c2Speed);
  channel.maxPeriod = PeriodLimit(kLowestNotePeriod, c2Speed);
  if (keepSample) return;
  channel.sampleStart = fields.cardAddress;
  channel.looped = 0;
  channel.sampleLength = fields.length;
  if (fields.flags == instrument::kLooped) {
    channel.looped = 1;
    channel.loopEnd = fields.loopEnd;
    channel.loopBegin = fields.loopBegin;
  }
}

void StartNote(ChannelState& channel, const PatternCell& cell) {
  if (cell.instrument == 255) return;
  channel.period = NotePeriod(channel.note, channel.instrumentBlock, channel);
  channel.step = PeriodToStep(channel.period);
  if (channel.portaActive) return;
  channel.sampleOffset = 0;
  channel.restart = 1;
  channel.active = 1;
}

namespace {

void TakeNoteInstrumentVolume(uint16_t c, ChannelState& channel, const PatternCell& cell) {
  if (cell.instrument != 0) LoadInstrument(c, channel, cell.instrument);
  if (cell.note == kNoteOff) {
    channel.active = 0;
  } else if (CellHasNote(cell)) {
    channel.note = cell.note;
    StartNote(channel, cell);
  }
  if (cell.volume != kNoVolume) channel.volume = ScaledVolume(cell.volume);
}

}  // namespace

void PlayDelayedCell(ChannelState& channel) {
  TakeNoteInstrumentVolume(uint16_t(&channel - Channels), channel, channel.delayedCell);
}

void ProcessCell(uint16_t c, ChannelState& channel, PatternCell cell) {
  // Values without a meaning in this player count as absent.
  if (cell.instrument > Module.ModuleHeader.instrumentCount) cell.instrument = 0;
  if (CellHasNote(cell) && (cell.note & 15) > 11) cell.note = kNoNote;
  const uint8_t oldCommand = channel.command;
  const uint8_t newCommand = cell.command > kLastCommand ? 0 : cell.command;

  channel.restart = 0;
  channel.continuing = 0;
  channel.portaActive = 0;
  channel.noteDelayed = 0;

  if (IsVibrato(newCommand)) {
    if (!CellHasNote(cell) && IsVibrato(oldCommand)) channel.continuing = 1;
  } else {
    if (IsVibrato(oldCommand)) SetPeriod(channel, channel.basePeriod);
    if (newCommand == kTremolo) {
      if (oldCommand == kTremolo) channel.continuing = 1;
    } else if (newCommand == kArpeggio) {
      if (!CellHasNote(cell) && oldCommand == kArpeggio) channel.continuing = 1;
    } else {
      if (oldCommand == kArpeggio) channel.step = channel.arpeggioSteps[0];
      if (newCommand == kRetrigger && oldCommand == kRetrigger) channel.continuing = 1;
    }
  }

  channel.command = newCommand;
  SetupHandlers[newCommand](channel, cell.info, cell);
  // A note delay may have taken the note, instrument and volume for later.
  TakeNoteInstrumentVolume(c, channel, cell);

  RowHandlers[channel.command](channel, cell);
}

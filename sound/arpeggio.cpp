// Arpeggio: the note, the note + x and the note + y semitones in turn, one a tick.
#include "sound/effect_handlers.h"
#include "sound/pitch.h"

namespace {

constexpr uint8_t kHighestOctave = 15;

// The low digit is the semitone, the high digit the octave: 0x4A raised by 7 gives 17, so octave
// 5, semitone 5, 0x55.
uint8_t Raise(uint8_t note, uint8_t semitones) {
  const uint8_t s = uint8_t(LowDigit(note) + semitones);
  uint8_t octave = uint8_t(HighDigit(note) + s / 12);
  // An octave of 16 would shift out of the byte and come back as octave 0.
  if (octave > kHighestOctave) octave = kHighestOctave;
  return uint8_t(octave << 4 | s % 12);
}

uint32_t StepOf(ChannelState& channel, uint8_t note) {
  const uint16_t q = NotePeriod(note, channel.instrumentBlock, channel);
  return q == 0 ? 0 : PeriodToStep(q);
}

}  // namespace

// A parameter of 0 leaves the shared memory alone, so ArpeggioNotes reuses the last nonzero one.
void ArpeggioSetup(ChannelState& channel, uint8_t p, PatternCell&) {
  if (p != 0) channel.info = p;
}

void ArpeggioNotes(ChannelState& channel, const PatternCell& cell) {
  if (cell.info == 0) {
    if (channel.continuing) return;  // runs on unchanged
    // Only a parameter of 0 restarts the cycle; a nonzero one keeps its place.
    channel.arpeggioIndex = 0;
  }
  channel.arpeggioNote1 = Raise(channel.note, HighDigit(channel.info));
  channel.arpeggioNote2 = Raise(channel.note, LowDigit(channel.info));
  channel.arpeggioSteps[0] = StepOf(channel, channel.note);
  channel.arpeggioSteps[1] = StepOf(channel, channel.arpeggioNote1);
  channel.arpeggioSteps[2] = StepOf(channel, channel.arpeggioNote2);
}

void ArpeggioStep(ChannelState& channel) {
  // The index moves before it is used, so from 0 the first tick plays note + x.
  channel.arpeggioIndex = channel.arpeggioIndex >= 2 ? 0 : uint16_t(channel.arpeggioIndex + 1);
  channel.step = channel.arpeggioSteps[channel.arpeggioIndex];
}

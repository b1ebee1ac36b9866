// The commands that steer the song (A, B, C, T, V) and the sample offset (O).
#include "sound/effect_handlers.h"
#include "sound/gus_timer.h"
#include "sound/module.h"
#include "sound/sequencer.h"

namespace {
// Scream Tracker's tempos start here; below it a T command names no tempo.
constexpr uint8_t kLowestTempo = 0x20;
}  // namespace

void SetSpeed(ChannelState& channel, uint8_t p, PatternCell&) {
  if (p == 0) return;
  channel.info = p;
  Speed = p;
}

void PositionJump(ChannelState& channel, uint8_t p, PatternCell&) {
  if (p != 0) channel.info = p;
  Sequencer.JumpOrder = p;
  Sequencer.JumpPending = 1;
}

void PatternBreak(ChannelState&, uint8_t p, PatternCell&) {
  Sequencer.BreakRow = uint16_t(10 * HighDigit(p) + LowDigit(p));
  Sequencer.BreakPending = 1;
}

// An offset at or beyond the sample's end (its loop end when it loops) would start the voice
// outside the sample: a one-shot sample starts at its end and stays silent, a looped one starts
// at its loop, as Scream Tracker plays them.
void SampleOffset(ChannelState& channel, const PatternCell&) {
  uint32_t offset = uint32_t(channel.info) * 256;
  const uint32_t end = channel.looped ? channel.loopEnd : channel.sampleLength;
  if (offset >= end) offset = channel.looped ? channel.loopBegin : end;
  channel.sampleOffset = offset;
}

void SetTempo(ChannelState& channel, uint8_t p, PatternCell&) {
  if (p != 0) channel.info = p;
  // T00 to T1F would stop the song or overrun the timer's count: the tempo stays.
  if (p < kLowestTempo) return;
  Tempo = p;
  GusSetTimer();
}

void SetSongVolume(ChannelState& channel, uint8_t p, PatternCell&) {
  if (p != 0) channel.info = p;
  SongVolume = p;
}

// Vibrato: the period swings round its centre by the waveform, speed and depth of the last
// H or U; K goes on with those and slides the volume as well. U swings 16 times finer.
#include "sound/effect_handlers.h"
#include "sound/pitch.h"
#include "sound/wave_random.h"

namespace {

constexpr uint8_t kRandomWave = 3;

void Swing(ChannelState& channel, int shift) {
  const uint8_t speed = HighDigit(channel.vibratoParam);
  const uint8_t depth = LowDigit(channel.vibratoParam);
  channel.vibratoPos = uint8_t((channel.vibratoPos + speed) & 63);
  const int32_t w = Waveforms[channel.vibratoWave][channel.vibratoPos];
  const int32_t delta = (w * depth) >> shift;
  // Not limited to the instrument's range, but kept within 16 bits: a swing past either end
  // stops there rather than wrapping round to the far end.
  int32_t period = int32_t(channel.basePeriod) + delta;
  if (period < 1) period = 1;
  if (period > 0xFFFF) period = 0xFFFF;
  SetPeriod(channel, uint16_t(period));
}

}  // namespace

uint8_t Waveform(uint8_t number) {
  return number == kRandomWave ? uint8_t(WaveRandom(3)) : number;
}

void VibratoSetup(ChannelState& channel, uint8_t p, PatternCell&) {
  if (p != 0) channel.info = p;
  if (!channel.continuing) channel.vibratoPos = 0;
  uint8_t v = p != 0 ? p : channel.vibratoParam;
  if (HighDigit(v) == 0) v = uint8_t((channel.vibratoParam & 0xF0) | LowDigit(v));
  channel.vibratoParam = v;
}

void VibratoVolumeSetup(ChannelState& channel, uint8_t p, PatternCell&) {
  if (!channel.continuing) channel.vibratoPos = 0;
  Remember(channel, p);  // K's parameter is the volume slide's
}

void VibratoCentre(ChannelState& channel, const PatternCell&) {
  if (!channel.continuing) channel.basePeriod = channel.period;
}

void VibratoCentreVolume(ChannelState& channel, const PatternCell& cell) {
  VibratoCentre(channel, cell);
  FineVolumeSlide(channel, cell);
}

void Vibrato(ChannelState& channel) {
  Swing(channel, 4);
}
void FineVibrato(ChannelState& channel) {
  Swing(channel, 8);
}

void VibratoVolume(ChannelState& channel) {
  VolumeSlide(channel);
  Swing(channel, 4);
}

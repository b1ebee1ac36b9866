// Tremolo: the volume swings round its base by the waveform, speed and depth of R.
#include "sound/effect_handlers.h"

void TremoloSetup(ChannelState& channel, uint8_t p, PatternCell&) {
  if (!channel.continuing) channel.tremoloPos = 0;
  uint8_t v = p != 0 ? p : channel.info;
  // A zero speed digit keeps the old speed: after 0x48, 0x03 gives 0x43. A zero depth digit is
  // taken as it stands.
  if (HighDigit(v) == 0) v = uint8_t((channel.info & 0xF0) | LowDigit(v));
  channel.info = v;
}

void TremoloBase(ChannelState& channel, const PatternCell& cell) {
  const bool instrumentAndVolume = cell.instrument != 0 && cell.volume != kNoVolume;
  if (instrumentAndVolume && channel.continuing) return;
  channel.tremoloBase = channel.volume;
}

void Tremolo(ChannelState& channel) {
  channel.tremoloPos = uint8_t((channel.tremoloPos + HighDigit(channel.info)) & 63);
  const int32_t w = Waveforms[channel.tremoloWave][channel.tremoloPos];
  // Each tick swings from the stored base, so the changes never add up: at depth 8 the sine's peak
  // adds 127 * 8 >> 6 = 15.
  channel.volume = LimitVolume(channel.tremoloBase + ((w * LowDigit(channel.info)) >> 6));
}

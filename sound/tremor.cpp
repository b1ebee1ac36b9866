// Tremor: the channel sounds for x + 1 ticks and is silent for y + 1, over and over. The silent
// phase mutes the voice, which plays on as trackers let it, and ends after its time.
#include "sound/effect_handlers.h"

void TremorSetup(ChannelState& channel, uint8_t p, PatternCell&) {
  p = Remember(channel, p);
  channel.tremorOn = uint8_t(HighDigit(p) + 1);
  channel.tremorOff = uint8_t(LowDigit(p) + 1);
}

void Tremor(ChannelState& channel) {
  if (channel.tremorCount != 0) {
    --channel.tremorCount;
    return;
  }
  if (!channel.tremorMuted) {
    channel.tremorMuted = 1;
    channel.tremorCount = channel.tremorOff;
  } else {
    channel.tremorMuted = 0;
    channel.tremorCount = channel.tremorOn;
  }
  --channel.tremorCount;
}

// The volume slide: fine steps once at the row's end (xF up, Fy down), plain steps on every later
// tick (0y down, x0 up; 0F and F0 by 15). A parameter with both digits set and neither F slides
// down by the whole byte.
#include "sound/effect_handlers.h"

void RememberSetup(ChannelState& channel, uint8_t p, PatternCell&) {
  Remember(channel, p);
}

void FineVolumeSlide(ChannelState& channel, const PatternCell&) {
  const uint8_t x = HighDigit(channel.info), y = LowDigit(channel.info);
  if (y == 15) {
    channel.volume = LimitVolume(channel.volume + x);
  } else if (x == 15) {
    channel.volume = LimitVolume(channel.volume - y);
  }
}

void VolumeSlide(ChannelState& channel) {
  const uint8_t p = channel.info, x = HighDigit(p), y = LowDigit(p);
  if (y == 15) {
    if (x == 0) channel.volume = LimitVolume(channel.volume - 15);
  } else if (x == 15) {
    if (y == 0) channel.volume = LimitVolume(channel.volume + 15);
  } else if (y != 0) {
    channel.volume = LimitVolume(channel.volume - p);
  } else {
    channel.volume = LimitVolume(channel.volume + x);
  }
}

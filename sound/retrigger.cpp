// Retrigger: the sample starts again every y ticks, the volume changing by x's entry.
#include "sound/effect_handlers.h"

// Additive steps by x; the byte values 128, 127, 126 and 125 (entries 6, 7, 14 and 15) stand
// for x 2/3, x 1/2, x 3/2 and x 2.
const int8_t RetrigVolumeTable[16] = {0, -1, -2, -4, -8, -16, int8_t(128), 127,
                                      0, 1,  2,  4,  8,  16,  126,         125};

namespace {

uint8_t ChangedVolume(uint8_t volume, uint8_t x) {
  switch (uint8_t(RetrigVolumeTable[x])) {
    case 128:
      return uint8_t(2 * volume / 3);
    case 127:
      return uint8_t(volume / 2);
    case 126:
      return LimitVolume(3 * volume / 2);
    case 125:
      return LimitVolume(2 * volume);
    default:
      return LimitVolume(volume + RetrigVolumeTable[x]);
  }
}

}  // namespace

void RetriggerSetup(ChannelState& channel, uint8_t p, PatternCell&) {
  if (p == 0) return;  // counting goes on with info
  channel.info = p;
  if (LowDigit(p) == 0) {
    channel.command = 0;
  } else {
    channel.retrigCount = uint8_t(LowDigit(p) - 1);
  }
}

void Retrigger(ChannelState& channel) {
  if (channel.retrigCount != 0) {
    --channel.retrigCount;
    if (channel.retrigCount != 0) return;
  }
  channel.sampleOffset = 0;
  channel.restart = 1;
  const uint8_t y = LowDigit(channel.info);
  if (y == 0) return;
  channel.retrigCount = y;
  channel.volume = ChangedVolume(channel.volume, HighDigit(channel.info));
}

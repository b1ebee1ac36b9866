// Pitch slides: Fy by 4y and Ey by y once at the row's end (extra fine), other parameters by
// 4 x the parameter on every later tick; never beyond the instrument's period limits.
#include "sound/effect_handlers.h"
#include "sound/pitch.h"

namespace {

constexpr uint8_t kFine = 15;
constexpr uint8_t kExtraFine = 14;

void Down(ChannelState& channel, int32_t amount) {
  int32_t p = channel.period + amount;
  if (p > channel.maxPeriod) p = channel.maxPeriod;
  SetPeriod(channel, uint16_t(p));
}

void Up(ChannelState& channel, int32_t amount) {
  int32_t p = channel.period - amount;
  if (p < channel.minPeriod) p = channel.minPeriod;
  SetPeriod(channel, uint16_t(p));
}

// The row-end amount: 4y for xF, y for xE, nothing otherwise.
int32_t FineAmount(uint8_t p) {
  if (HighDigit(p) == kFine) return 4 * LowDigit(p);
  if (HighDigit(p) == kExtraFine) return LowDigit(p);
  return -1;
}

bool IsFine(uint8_t p) {
  return HighDigit(p) == kFine || HighDigit(p) == kExtraFine;
}

}  // namespace

void FineSlideDown(ChannelState& channel, const PatternCell&) {
  const int32_t amount = FineAmount(channel.info);
  if (amount >= 0) Down(channel, amount);
}

void FineSlideUp(ChannelState& channel, const PatternCell&) {
  const int32_t amount = FineAmount(channel.info);
  if (amount >= 0) Up(channel, amount);
}

void SlideDown(ChannelState& channel) {
  if (!IsFine(channel.info)) Down(channel, 4 * channel.info);
}

void SlideUp(ChannelState& channel) {
  if (!IsFine(channel.info)) Up(channel, 4 * channel.info);
}

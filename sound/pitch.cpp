#include "sound/pitch.h"

#include "sound/channel.h"
#include "sound/gus.h"
#include "sound/module.h"

const uint16_t PeriodTable[12] = {1712, 1616, 1524, 1440, 1356, 1280,
                                  1208, 1140, 1076, 1016, 960,  907};

namespace {
// 14,317,456 * 65,536: the period clock in 16.16.
constexpr uint64_t kStepDividend = 938308796416ull;
constexpr uint32_t kLargestPeriod = 0xFFFF;
}  // namespace

uint32_t C2SpeedOf(uint32_t fileC2Speed) {
  return fileC2Speed != 0 ? fileC2Speed : kStandardC2Speed;
}

uint32_t InstrumentC2Speed(hw::FarPtr block) {
  // A channel that never had an instrument has no block to read.
  if (block.segment == 0) return kStandardC2Speed;
  return C2SpeedOf(hw::Read32(block.At(offsetof(InstrumentFields, c2Speed))));
}

uint16_t NotePeriod(uint8_t note, hw::FarPtr block, const ChannelState& channel) {
  const uint8_t semitone = note & 15;
  const uint8_t octave = note >> 4;
  if (semitone > 11) return channel.minPeriod;
  uint32_t p = ((uint32_t(PeriodTable[semitone]) * 16) >> octave) * kStandardC2Speed /
               InstrumentC2Speed(block);
  // Very slow instruments (C2 speed below 3496 Hz) reach periods beyond 16 bits: the lowest
  // notes all take the largest period instead of wrapping round to high ones.
  if (p > kLargestPeriod) p = kLargestPeriod;
  if (p < channel.minPeriod) p = channel.minPeriod;
  if (p > channel.maxPeriod) p = channel.maxPeriod;
  return uint16_t(p);
}

uint32_t PeriodToStep(uint16_t period) {
  const uint32_t divisor = uint32_t(period) * Driver.OutputRate;
  if (divisor == 0) return 0;
  return hw::Div64By32(kStepDividend, divisor);
}

void SetPeriod(ChannelState& channel, uint16_t p) {
  channel.period = p;
  if (p != 0) channel.step = PeriodToStep(p);
}

// The GF1's output levels: the 12-bit logarithmic volume of a voice and its 16-step pan.
#pragma once

#include <array>
#include <cstdint>

namespace host::gf1 {

// Gain of a 12-bit volume index (register 0x09 >> 4) in units of 2^-24. The card's volume is
// logarithmic, 4096 steps of about 0.0235 dB below full scale; the exponent/mantissa form used
// here ((256 + m) * 2^e / 2^24 for index e:m) is what the chip computes and stays within 0.3 dB
// of 1.002709201^-(4095 - index). Index 0 is silence.
constexpr int32_t VolumeGain(uint16_t index) {
  index &= 0x0FFF;
  if (index == 0) return 0;
  return int32_t(256 + (index & 0xFF)) << (index >> 8);
}
constexpr int kGainShift = 24;

// A gain as the mixer applies it: in units of 2^-24, and for a volume index also as mantissa *
// 2^exponent (mantissa 256-511), which scales an 8-bit sample in 32 bits.
struct Gain {
  int32_t value = 0;
  int32_t mantissa = 0;  // 0: a gain of no volume index
  int exponent = 0;

  static constexpr Gain OfVolume(uint16_t index) {
    index &= 0x0FFF;
    if (index == 0) return {};
    return {VolumeGain(index), 256 + (index & 0xFF), index >> 8};
  }
  static constexpr Gain Linear(int32_t value) { return {value, 0, 0}; }
};

// Constant-power pan for positions 0 (left) to 15 (right), in units of 2^-15: the left gain is
// cos(p * pi / 30), the right sin(p * pi / 30).
struct PanGains {
  int32_t left;
  int32_t right;
};
extern const std::array<PanGains, 16> kPanTable;
inline PanGains Pan(uint8_t position) {
  return kPanTable[position & 15];
}
constexpr int kPanShift = 15;

}  // namespace host::gf1

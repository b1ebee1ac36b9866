// The register sets, palettes and memory contents that the VGA BIOS's mode set leaves behind.
#include <algorithm>

#include "platform/host/vga.h"

namespace host {

namespace {

struct ModeRegisters {
  uint8_t misc;
  uint8_t seq[5];
  uint8_t crtc[25];
  uint8_t gc[9];
  uint8_t attr[21];
};

// BIOS mode 0x13: 320 x 200, 256 colours, chain 4, each row scanned twice (400 lines, 70 Hz).
constexpr ModeRegisters kMode13 = {
    0x63,
    {0x03, 0x01, 0x0F, 0x00, 0x0E},
    {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00, 0x00,
     0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF},
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
     0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x41, 0x00, 0x0F, 0x00, 0x00},
};

// BIOS mode 0x03: 80 x 25 colour text in 9 x 16 cells (720 x 400, 70 Hz).
constexpr ModeRegisters kMode03 = {
    0x67,
    {0x03, 0x00, 0x03, 0x00, 0x02},
    {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
     0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
     0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x0C, 0x00, 0x0F, 0x08, 0x00},
};

// The 64 colours of the EGA, loaded into the DAC for the 16-colour and text modes.
void LoadEgaPalette(std::array<uint8_t, 768>& dac) {
  dac.fill(0);
  for (int i = 0; i < 64; ++i) {
    dac[i * 3 + 0] = uint8_t(((i >> 2) & 1) * 42 + ((i >> 5) & 1) * 21);
    dac[i * 3 + 1] = uint8_t(((i >> 1) & 1) * 42 + ((i >> 4) & 1) * 21);
    dac[i * 3 + 2] = uint8_t(((i >> 0) & 1) * 42 + ((i >> 3) & 1) * 21);
  }
}

// The VGA BIOS's default 256-colour palette: 16 EGA colours, 16 greys, nine rings of 24 hues
// (three intensities times three saturations) and eight blacks.
void LoadDefault256Palette(std::array<uint8_t, 768>& dac) {
  static constexpr uint8_t kEga[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                          {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                          {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                          {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  static constexpr uint8_t kGreys[16] = {0,  5,  8,  11, 14, 17, 20, 24,
                                         28, 32, 36, 40, 45, 50, 56, 63};
  static constexpr uint8_t kLevels[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  // Hue ring: component levels (index into kLevels' row) of red, green and blue.
  static constexpr uint8_t kRing[24][3] = {
      {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
      {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
      {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
  dac.fill(0);
  for (int i = 0; i < 16; ++i) std::copy(kEga[i], kEga[i] + 3, dac.begin() + i * 3);
  for (int i = 0; i < 16; ++i) std::fill_n(dac.begin() + (16 + i) * 3, 3, kGreys[i]);
  for (int block = 0; block < 9; ++block) {
    for (int h = 0; h < 24; ++h) {
      const int entry = 32 + block * 24 + h;
      for (int c = 0; c < 3; ++c) dac[entry * 3 + c] = kLevels[block][kRing[h][c]];
    }
  }
}

}  // namespace

void Vga::BiosSetMode(uint8_t mode) {
  const bool clear = !(mode & 0x80);
  mode &= 0x7F;
  const ModeRegisters& regs = mode == 0x13 ? kMode13 : kMode03;
  misc_ = regs.misc;
  std::copy(std::begin(regs.seq), std::end(regs.seq), seq_.begin());
  std::fill(crtc_.begin(), crtc_.end(), 0);
  std::copy(std::begin(regs.crtc), std::end(regs.crtc), crtc_.begin());
  std::fill(gc_.begin(), gc_.end(), 0);
  std::copy(std::begin(regs.gc), std::end(regs.gc), gc_.begin());
  std::fill(attr_.begin(), attr_.end(), 0);
  std::copy(std::begin(regs.attr), std::end(regs.attr), attr_.begin());
  attrIndex_ = 0x20;  // palette address source on: the screen is enabled
  attrFlipFlopData_ = false;
  dacMask_ = 0xFF;
  dacWriteIndex_ = dacReadIndex_ = 0;
  dacWritePhase_ = dacReadPhase_ = 0;
  latches_ = 0;
  seqIndex_ = gcIndex_ = crtcIndex_ = 0;
  // The BIOS's mode set takes longer than a frame on the real card (it clears the memory): the
  // display starts where the mode's registers say when it returns.
  displayStart_ = StartAddress();
  UpdateWritePath();

  if (mode == 0x13) {
    LoadDefault256Palette(dac_);
    if (clear) {
      // The BIOS clears the 64,000 bytes of the chained screen: in each plane only every fourth
      // byte, the rest keeps what the previous mode left.
      for (uint32_t a = 0; a < 64000; ++a) PlaneBytes()[(a & ~3u) * 4 + (a & 3)] = 0;
    }
  } else {
    LoadEgaPalette(dac_);
    if (clear) {
      for (uint32_t i = 0; i < kPlaneSize; ++i) {
        PlaneBytes()[i * 4 + 0] = (i & 1) ? 0x00 : 0x20;  // odd/even pairs: blank characters...
        PlaneBytes()[i * 4 + 1] = (i & 1) ? 0x00 : 0x07;  // ...in light grey on black
      }
    }
    // The character generator lives in plane 2, 32 bytes per glyph.
    for (uint32_t i = 0; i < kPlaneSize; ++i) PlaneBytes()[i * 4 + 2] = 0;
    for (size_t glyph = 0; glyph < 256 && (glyph + 1) * 16 <= textFont_.size(); ++glyph) {
      for (size_t row = 0; row < 16; ++row) {
        PlaneBytes()[(glyph * 32 + row) * 4 + 2] = textFont_[glyph * 16 + row];
      }
    }
  }
}

}  // namespace host

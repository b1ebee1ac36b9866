#include "video/pcx.h"

#include "services/dos_memory.h"
#include "video/huge_pointer.h"
#include "video/palette.h"

namespace {
// The run code itself is a colour, not a run of none.
constexpr uint8_t kRunMarker = pcx::kRunCode + 1;
}  // namespace

bool DecodePcx(hw::FarPtr input, uint16_t length, uint32_t size, hw::FarPtr* picture) {
  const uint16_t paragraphs = size > kBandPictureBytes ? 8192 : 4096;
  hw::FarPtr output;
  if (!AllocateParagraphs(paragraphs, &output)) return false;

  // The run data ends where the palette begins. A file whose runs stop short of the picture
  // leaves the rest of it at colour 0 instead of decoding its palette as pixels.
  const uint16_t runEnd = length >= pcx::kHeaderBytes + kPaletteBytes
                              ? uint16_t(length - kPaletteBytes)
                              : pcx::kHeaderBytes;
  uint16_t in = pcx::kHeaderBytes;
  HugeWriter out(output);
  while (out.written() < size) {
    if (in >= runEnd) {
      out.Put(0);
      continue;
    }
    const uint8_t b = hw::Read8(input.At(in++));
    if (b >= kRunMarker) {
      const uint8_t value = in < runEnd ? hw::Read8(input.At(in++)) : 0;
      for (uint8_t n = uint8_t(b - pcx::kRunCode); n != 0; --n) out.Put(value);
    } else {
      out.Put(b);
    }
  }

  const uint16_t palette = length >= kPaletteBytes ? uint16_t(length - kPaletteBytes) : 0;
  for (uint16_t i = 0; i < kPaletteBytes; ++i) {
    TargetPalette[i] = uint8_t(hw::Read8(input.At(uint16_t(palette + i))) >> 2);
  }
  FreeParagraphs(input);
  *picture = output;
  return true;
}

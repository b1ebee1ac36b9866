/*
 * Packs a picture into a PCX file of a fixed length and unpacks one again. The encoder makes the
 * run data first and compares it with the block's room, and only then fills in the header, runs,
 * marker and palette at their fixed places. The decoder takes the picture's size from its caller
 * rather than from the header, and finds the palette by counting back from the end of the file.
 */
#include "tools/builder/pcx.h"

namespace builder {

namespace {

void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = uint8_t(v);
  out[at + 1] = uint8_t(v >> 8);
}

}  // namespace

std::vector<uint8_t> EncodePcxRuns(const Picture& picture) {
  std::vector<uint8_t> runs;
  for (int y = 0; y < picture.height; ++y) {
    int x = 0;
    while (x < picture.width) {
      const uint8_t v = picture.at(x, y);
      int n = 1;
      while (x + n < picture.width && n < 0xFF - pcx::kRunCode && picture.at(x + n, y) == v) ++n;
      // A lone byte at or above the run code would read as a count, so it becomes a run of one:
      // 0xC5 is written as C1 C5. A run holds at most 63, so 130 pixels of 5 become FF 05 FF 05 C4
      // 05.
      if (n == 1 && v < pcx::kRunCode) {
        runs.push_back(v);
      } else {
        runs.push_back(uint8_t(pcx::kRunCode + n));
        runs.push_back(v);
      }
      x += n;
    }
  }
  return runs;
}

PcxResult EncodePcx(const char* block, const Picture& picture, const Palette& palette,
                    size_t length) {
  PcxResult result;
  if (picture.width != kScreenWidth) {
    result.error = std::string(block) + ": a PCX picture must be " + std::to_string(kScreenWidth) +
                   " pixels wide, not " + std::to_string(picture.width);
    return result;
  }
  const std::vector<uint8_t> runs = EncodePcxRuns(picture);
  // The marker byte 0x0C stands right before the palette.
  const size_t room = length < pcx::kHeaderBytes + 1 + kPaletteBytes ? 0 : PcxRunRoom(length);
  // A block too short for header, marker and palette counts as room 0, because PcxRunRoom's
  // unsigned subtraction would wrap to a huge value. A length of 10,000 leaves 10,000 - 128 - 1 -
  // 768 = 9,103 bytes.
  if (runs.size() > room) {
    result.error = std::string(block) + ": its run-length data takes " +
                   std::to_string(runs.size()) + " bytes, " + std::to_string(runs.size() - room) +
                   " more than the " + std::to_string(room) + " its block of " +
                   std::to_string(length) +
                   " bytes holds: use fewer colours, or larger areas of one colour";
    return result;
  }
  std::vector<uint8_t>& out = result.bytes;
  // The zeros serve as the filler after the runs and as the header fields not set below, among
  // them the left and top edges.
  out.assign(length, 0);
  out[0] = 0x0A;  // manufacturer
  out[1] = 5;     // version 3.0 and later: 256-colour palette at the end
  out[2] = 1;     // run-length encoding
  out[3] = 8;     // bits per pixel
  // The right and bottom edges are inclusive: a width of 320 is stored as 319.
  Put16(out, 8, uint16_t(picture.width - 1));
  Put16(out, 10, uint16_t(picture.height - 1));
  Put16(out, 12, 320);
  Put16(out, 14, 200);
  out[65] = 1;  // planes
  Put16(out, 66, picture.width);
  Put16(out, 68, 1);  // colour palette
  std::copy(runs.begin(), runs.end(), out.begin() + pcx::kHeaderBytes);
  out[length - kPaletteBytes - 1] = 0x0C;
  for (int i = 0; i < 256; ++i) {
    uint8_t* p = &out[length - kPaletteBytes + 3 * i];
    // Six-bit components move up to eight bits, 63 becoming 252; DecodePcx shifts them back
    // without loss.
    p[0] = uint8_t(palette[i].r << 2);
    p[1] = uint8_t(palette[i].g << 2);
    p[2] = uint8_t(palette[i].b << 2);
  }
  return result;
}

Picture DecodePcx(const std::vector<uint8_t>& file, uint16_t height, Palette* palette,
                  size_t* runBytes) {
  Picture picture(kScreenWidth, height);
  const size_t size = picture.pixels.size();
  // Zeros past the end still write one pixel each, so a cut-short file ends the loop with a
  // picture padded with index 0.
  auto byteAt = [&](size_t i) -> uint8_t { return i < file.size() ? file[i] : 0; };
  size_t in = pcx::kHeaderBytes;
  size_t out = 0;
  while (out < size) {
    const uint8_t b = byteAt(in++);
    if (b > pcx::kRunCode) {
      const uint8_t v = byteAt(in++);
      for (int k = 0; k < b - pcx::kRunCode; ++k, ++out) {
        // A last run may be longer than the picture; its surplus is counted but not written.
        if (out < size) picture.pixels[out] = v;
      }
    } else {
      picture.pixels[out++] = b;
    }
  }
  if (runBytes) *runBytes = in - pcx::kHeaderBytes;
  if (palette && file.size() >= kPaletteBytes) {
    const size_t base = file.size() - kPaletteBytes;
    for (int i = 0; i < 256; ++i) {
      (*palette)[i] = {uint8_t(file[base + 3 * i] >> 2), uint8_t(file[base + 3 * i + 1] >> 2),
                       uint8_t(file[base + 3 * i + 2] >> 2)};
    }
  }
  return picture;
}

}  // namespace builder

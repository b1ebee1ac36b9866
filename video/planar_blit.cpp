#include "video/planar_blit.h"

#include "video/huge_pointer.h"
#include "video/screen.h"
#include "video/vga_regs.h"

namespace {

// The plane walk along a row: one bit per plane, doubled into both nibbles so that a left
// rotation carries from plane 3 back to plane 0; the map mask only looks at the low nibble.
struct PlaneWalk {
  uint8_t mask;
  uint16_t address;

  PlaneWalk(uint16_t x, uint16_t byteAddress)
      : mask(uint8_t(0x11 << (x & 3))), address(byteAddress) {}
  // Returns true when the walk has wrapped to plane 0 of the next byte.
  bool Step() {
    const bool wrap = mask & 0x80;
    mask = uint8_t((mask << 1) | (mask >> 7));
    if (wrap) ++address;
    return wrap;
  }
};

uint16_t ByteAddress(uint16_t x, uint16_t y) {
  return uint16_t(y * kBytesPerLine + (x >> 2));
}

// What of count rows (or columns) from first on the screen shows.
uint16_t OnScreen(uint16_t first, uint16_t count, uint16_t screen) {
  if (first >= screen) return 0;
  return count < screen - first ? count : uint16_t(screen - first);
}

void ColumnBlit(uint16_t x, uint16_t y, RawPicture picture, hw::FarPtr page, bool reveal) {
  const uint16_t w = picture.Width();
  const uint16_t h = picture.Height();
  const uint16_t columns = reveal ? OnScreen(x, w, kScreenWidth) : w;
  PlaneWalk walk(x, ByteAddress(x, y));
  vga::SetMapMask(walk.mask);
  for (uint16_t col = 0; col < columns; ++col) {
    uint16_t address = walk.address;
    uint16_t index = col;
    for (uint16_t row = 0; row < h; ++row) {
      const uint8_t pixel = picture.Pixel(index);
      if (pixel != 0) hw::Write8(page.At(address), pixel);
      address = uint16_t(address + kBytesPerLine);
      index = uint16_t(index + w);
    }
    const bool nextByte = walk.Step();
    if (reveal && nextByte) WaitRetrace();
    vga::SetMapMask(walk.mask);
  }
}

}  // namespace

void FitPicture(RawPicture picture, uint16_t end) {
  const uint16_t pixels = uint16_t(picture.header.offset + 4);
  const uint16_t room = end > pixels ? uint16_t(end - pixels) : 0;
  const uint16_t w = picture.Width();
  const uint16_t rows = w == 0 ? 0 : uint16_t(room / w);
  uint16_t h = picture.Height();
  if (h > rows) h = rows;
  hw::Write16(picture.header, h == 0 ? 0 : w);
  hw::Write16(picture.header.At(2), h);
}

void BlitTransparent(uint16_t x, uint16_t y, RawPicture picture, hw::FarPtr page) {
  ColumnBlit(x, y, picture, page, false);
}

void RevealPicture(uint16_t x, uint16_t y, RawPicture picture, hw::FarPtr page) {
  ColumnBlit(x, y, picture, page, true);
}

void BlitBand(hw::FarPtr picture, uint16_t first, uint16_t rows, uint16_t address,
              hw::FarPtr page) {
  PlaneWalk walk(0, address);
  vga::SetMapMask(walk.mask);
  for (uint16_t col = 0; col < kScreenWidth; ++col) {
    uint16_t to = walk.address;
    uint32_t from = uint32_t(first) + col;
    for (uint16_t row = 0; row < rows; ++row) {
      const uint8_t pixel = ReadHuge(picture, from);
      if (pixel != 0) hw::Write8(page.At(to), pixel);
      to = uint16_t(to + kBytesPerLine);
      from += kScreenWidth;
    }
    walk.Step();
    vga::SetMapMask(walk.mask);
  }
}

namespace {

// The row-by-row walk of the curtain and the zoom: h rows of w pixels, the source sampled with
// 8.8 steps (256 when the picture is drawn at its own size), every pixel written at the walk's
// place with the map mask written after each step; at a row's end the walk goes back to the
// row's first byte plus 80 and its first plane. With unroll, a retrace wait after every second
// row.
void RowBlit(uint16_t x, uint16_t y, RawPicture picture, hw::FarPtr page, uint16_t w, uint16_t h,
             uint32_t stepX, uint32_t stepY, bool unroll) {
  const uint16_t width = picture.Width();
  const uint16_t pictureSegment = picture.header.segment;
  const uint16_t pixels = uint16_t(picture.header.offset + 4);
  const uint16_t pageSegment = page.segment;
  const uint8_t firstMask = uint8_t(0x11 << (x & 3));
  uint16_t rowAddress = ByteAddress(x, y);
  vga::SetMapMask(firstMask);
  uint32_t sourceY = 0;
  for (uint16_t row = 0; row < h; ++row) {
    const uint16_t rowPixels = uint16_t(pixels + uint16_t((sourceY >> 8) * width));
    uint8_t mask = firstMask;
    uint16_t address = rowAddress;
    uint32_t sourceX = 0;
    for (uint16_t col = w; col != 0; --col) {
      hw::Write8(hw::FarPtr(pageSegment, address),
                 hw::Read8(hw::FarPtr(pictureSegment, uint16_t(rowPixels + (sourceX >> 8)))));
      if (mask & 0x80) ++address;
      mask = uint8_t(mask << 1 | mask >> 7);
      hw::Out16(vga::kSequencer, uint16_t(vga::kMapMask | mask << 8));  // SetMapMask, in line
      sourceX += stepX;
    }
    rowAddress = uint16_t(rowAddress + kBytesPerLine);
    vga::SetMapMask(firstMask);
    if (unroll && (row & 1)) WaitRetrace();
    sourceY += stepY;
  }
}

}  // namespace

void CurtainBlit(uint16_t x, uint16_t y, RawPicture picture, hw::FarPtr page) {
  RowBlit(x, y, picture, page, picture.Width(), OnScreen(y, picture.Height(), kScreenHeight), 256,
          256, true);
}

void ZoomBlit(uint16_t x, uint16_t y, RawPicture picture, uint16_t w, uint16_t h, hw::FarPtr page) {
  const uint32_t stepX = (uint32_t(picture.Width()) * 256) / w;
  const uint32_t stepY = (uint32_t(picture.Height()) * 256) / h;
  RowBlit(x, y, picture, page, w, h, stepX, stepY, false);
}

void CopyToPlanar(hw::FarPtr picture, hw::FarPtr page) {
  // The screen is black while this runs, so the planes go one after another.
  for (uint8_t plane = 0; plane < 4; ++plane) {
    vga::SetMapMask(uint8_t(1 << plane));
    for (uint16_t b = 0; b < 32000; ++b) {
      hw::Write8(page.At(b), ReadHuge(picture, uint32_t(b) * 4 + plane));
    }
  }
}

// Drawing pictures into the planar pages. Each blit has its own walk order, which is what the
// viewer sees while a picture builds up. None of them clips, except that the two that wait for
// the retrace as they go draw only what the screen shows: a damaged header could otherwise keep
// them busy for more than a minute.
#pragma once

#include <stdint.h>

#include "platform/hw.h"

// A raw picture: 16-bit width, 16-bit height, then width x height palette indices row by row.
struct RawPicture {
  hw::FarPtr header;
  uint16_t Width() const { return hw::Read16(header); }
  uint16_t Height() const { return hw::Read16(header.At(2)); }
  uint8_t Pixel(uint16_t index) const { return hw::Read8(header.At(uint16_t(4 + index))); }
};

// A damaged picture whose header claims more pixels than its buffer holds before byte end (of
// the picture's segment, where its buffer starts) keeps the rows that fit; one left without
// pixels becomes 0 x 0, which draws nothing and waits for no retrace. So no blit runs on for
// longer than its buffer lasts. Whole pictures stay as they are.
void FitPicture(RawPicture picture, uint16_t end);

// Column by column, skipping index 0.
void BlitTransparent(uint16_t x, uint16_t y, RawPicture picture, hw::FarPtr page);
// As BlitTransparent, with a retrace wait each time the walk passes from plane 3 to plane 0; no
// column right of the screen's last.
void RevealPicture(uint16_t x, uint16_t y, RawPicture picture, hw::FarPtr page);
// 320 columns of a decoded picture, rows from byte `first` on, to byte `address` of the page.
void BlitBand(hw::FarPtr picture, uint16_t first, uint16_t rows, uint16_t address, hw::FarPtr page);
// Row by row, every index, a retrace wait after every second row; no row below the screen's
// last.
void CurtainBlit(uint16_t x, uint16_t y, RawPicture picture, hw::FarPtr page);
// Scaled to w x h by nearest-neighbour sampling, row by row, every index.
void ZoomBlit(uint16_t x, uint16_t y, RawPicture picture, uint16_t w, uint16_t h, hw::FarPtr page);
// A decoded 320 x 400 picture into a whole page.
void CopyToPlanar(hw::FarPtr picture, hw::FarPtr page);

#include "scenes/polygon_filler.h"

#include "platform/hw.h"
#include "video/screen.h"
#include "video/vga_regs.h"

int16_t EdgeTableA[kEdgeTableSize];
int16_t EdgeTableB[kEdgeTableSize];

namespace {

// Edge rows carry 15 fraction bits.
constexpr int kRowFractionBits = 15;
constexpr int32_t kRowOne = int32_t(1) << kRowFractionBits;
constexpr int32_t kWalkEnd = kEdgeTableSize - 1;  // the last column an edge may write

}  // namespace

void WalkEdge(int16_t* table, ScreenPoint from, ScreenPoint to) {
  if (from.x > kWalkEnd - 1 || to.x < 0) return;
  const int32_t slope = (to.y - from.y) * kRowOne / (to.x - from.x);
  int32_t v = from.y * kRowOne;
  int32_t x = from.x;
  if (x < 0) {
    v -= x * slope;  // -x steps to reach column 0
    x = 0;
  }
  const int32_t end = to.x > kWalkEnd ? kWalkEnd : to.x;
  for (;;) {
    table[x] = int16_t(v >> kRowFractionBits);
    if (x == end) break;  // no step past the end: v would leave the rows' range
    v += slope;
    ++x;
  }
}

bool SetupTriangleEdges(ScreenPoint a, ScreenPoint b, ScreenPoint c, ColumnRange* range) {
  if (a.x == b.x && b.x == c.x) return false;
  // Turn the points (keeping their cyclic order) until A is leftmost and B strictly right of it.
  while (!(a.x <= c.x && a.x < b.x)) {
    const ScreenPoint t = c;
    c = b;
    b = a;
    a = t;
  }
  WalkEdge(EdgeTableA, a, b);
  if (a.x != c.x) WalkEdge(EdgeTableB, a, c);
  if (b.x < c.x) {
    WalkEdge(EdgeTableA, b, c);
  } else if (c.x < b.x) {
    WalkEdge(EdgeTableB, c, b);
  }

  const int32_t first = a.x < kFillLeft ? kFillLeft : a.x;
  int32_t last = b.x > c.x ? b.x : c.x;
  if (last > kFillRight) last = kFillRight;
  if (last - first <= 0) return false;
  range->first = int16_t(first);
  range->last = int16_t(last);
  return true;
}

void FillColumns(ColumnRange range, uint8_t colour) {
  const hw::FarPtr page = PageBase(Video.DrawPage);
  const int16_t last = range.last;
  // All columns of one plane first, so that the map mask is written once per plane.
  for (int16_t start = range.first; start < range.first + 4 && start <= last; ++start) {
    vga::SetMapMask(uint8_t(1 << (start & 3)));
    uint16_t column = uint16_t(start >> 2);
    for (int16_t x = start; x <= last; x = int16_t(x + 4), ++column) {
      int16_t top = EdgeTableA[x];
      int16_t bottom = EdgeTableB[x];
      if (top > bottom) {
        const int16_t t = top;
        top = bottom;
        bottom = t;
      }
      if (top > kFillBottom || bottom < kFillTop) continue;
      if (top < kFillTop) top = kFillTop;
      if (bottom > kFillBottom) bottom = kFillBottom;
      hw::FillStrided8(page.At(uint16_t(Video.LineOffsets[top] + column)), colour,
                       uint16_t(bottom - top + 1), kBytesPerLine);
    }
  }
}

void FillTriangle(ScreenPoint a, ScreenPoint b, ScreenPoint c, uint8_t colour) {
  ColumnRange range;
  if (SetupTriangleEdges(a, b, c, &range)) FillColumns(range, colour);
}

void FillQuad(ScreenPoint p0, ScreenPoint p1, ScreenPoint p2, ScreenPoint p3, uint8_t colour) {
  FillTriangle(p0, p1, p3, colour);
  FillTriangle(p0, p1, p2, colour);
}

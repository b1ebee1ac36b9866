#include "tools/builder/bands.h"

namespace builder {

namespace {

using mainscene::kBottomBandColumn, mainscene::kBottomBandFirstRow, mainscene::kBottomBandRows,
    mainscene::kTopBandFirstRow, mainscene::kTopBandRows;

constexpr int kWidth = kScreenWidth, kHeight = mainscene::kBandPictureRows;
constexpr int kWrap = kWidth - kBottomBandColumn;  // source columns that stay on their row

}  // namespace

Picture TopBandOnScreen(const Picture& source) {
  Picture out(kWidth, kTopBandRows);
  for (int y = 0; y < kTopBandRows; ++y) {
    for (int x = 0; x < kWidth; ++x) out.at(x, y) = source.at(x, kTopBandFirstRow + y);
  }
  return out;
}

Picture TopBandSource(const Picture& onScreen) {
  Picture out(kWidth, kHeight);
  for (int y = 0; y < kTopBandRows; ++y) {
    for (int x = 0; x < kWidth; ++x) out.at(x, kTopBandFirstRow + y) = onScreen.at(x, y);
  }
  return out;
}

namespace {

// Where the bottom band's source column s of its band row r lands on the visible page, if it
// does: column s + 4 of screen row 351 + r, the last four columns at the start of the next row.
bool OnScreen(int s, int r, int* x, int* y) {
  *x = s < kWrap ? s + kBottomBandColumn : s - kWrap;
  *y = s < kWrap ? r : r + 1;
  return *y < kBottomBandVisibleRows;
}

}  // namespace

Picture BottomBandOnScreen(const Picture& source) {
  Picture out(kWidth, kBottomBandVisibleRows);
  for (int r = 0; r < kBottomBandRows; ++r) {
    for (int s = 0, x, y; s < kWidth; ++s) {
      if (OnScreen(s, r, &x, &y)) out.at(x, y) = source.at(s, kBottomBandFirstRow + r);
    }
  }
  return out;
}

Picture BottomBandSource(const Picture& onScreen) {
  Picture out(kWidth, kHeight);
  for (int r = 0; r < kBottomBandRows; ++r) {
    for (int s = 0, x, y; s < kWidth; ++s) {
      if (OnScreen(s, r, &x, &y)) out.at(s, kBottomBandFirstRow + r) = onScreen.at(x, y);
    }
  }
  return out;
}

}  // namespace builder

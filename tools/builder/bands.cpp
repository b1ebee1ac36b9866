#include "tools/builder/bands.h"

namespace builder {

namespace {

constexpr int kWidth = 320, kHeight = 200;
constexpr int kWrap = kWidth - kBottomBandScreenColumn;  // source columns that stay on their row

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

Picture BottomBandOnScreen(const Picture& source) {
  Picture out(kWidth, kBottomBandVisibleRows);
  for (int r = 0; r < kBottomBandRows; ++r) {
    for (int s = 0; s < kWidth; ++s) {
      const int x = s < kWrap ? s + kBottomBandScreenColumn : s - kWrap;
      const int y = s < kWrap ? r : r + 1;
      if (y < kBottomBandVisibleRows) out.at(x, y) = source.at(s, kBottomBandFirstRow + r);
    }
  }
  return out;
}

Picture BottomBandSource(const Picture& onScreen) {
  Picture out(kWidth, kHeight);
  for (int r = 0; r < kBottomBandRows; ++r) {
    for (int s = 0; s < kWidth; ++s) {
      const int x = s < kWrap ? s + kBottomBandScreenColumn : s - kWrap;
      const int y = s < kWrap ? r : r + 1;
      if (y < kBottomBandVisibleRows) out.at(s, kBottomBandFirstRow + r) = onScreen.at(x, y);
    }
  }
  return out;
}

}  // namespace builder

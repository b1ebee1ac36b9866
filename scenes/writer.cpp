#include "scenes/writer.h"

#include "scenes/font.h"
#include "scenes/main_scene.h"
#include "scenes/writer_text.h"

uint16_t WriterDelay = kWriterStartDelay;
uint16_t TypedCount = 1;
uint16_t PageStart = 0;
uint16_t PageTop = kPageTopRow;
uint16_t HoldCount = kPageHoldFrames;
uint8_t PageScrolling = 0;

namespace {

constexpr int16_t kCentreColumn = 160;

bool EndsLine(uint8_t c) {
  return c == kEndOfLine || c == kEndOfPage || c == kEndOfText;
}

// Every change of page starts from the same state; the start delay is not used again.
void StartPage(uint16_t start) {
  PageStart = start;
  HoldCount = kPageHoldFrames;
  PageTop = kPageTopRow;
  TypedCount = 1;
  PageScrolling = 0;
  NextPageRequest = 0;
}

// The finished page: held at rest unless a key asked for the next one, then slid down.
void AdvanceFinishedPage(uint16_t next) {
  if (NextPageRequest != 1 && PageScrolling != 1) {
    if (--HoldCount != 0) return;
    PageScrolling = 1;
  }
  PageTop = uint16_t(PageTop + kPageSlideStep);
  if (PageTop > kPageLeaveRow) StartPage(next);
}

}  // namespace

int16_t LineStartX(const uint8_t* line) {
  uint16_t total = 0;
  for (; !EndsLine(*line); ++line) {
    total = uint16_t(total + GlyphTable[*line - kFirstGlyphCode].width + 1);
  }
  return int16_t(kCentreColumn - total / 2);
}

// The page is typed again from its first byte every frame, up to TypedCount bytes; a line end
// costs a frame like a letter.
void WriterFrame() {
  if (WriterDelay != 0) {
    --WriterDelay;
    return;
  }
  uint16_t n = TypedCount;
  uint16_t pos = PageStart;
  uint16_t y = PageTop;
  int16_t x = LineStartX(&WriterText[pos]);
  for (;;) {
    const uint8_t c = WriterText[pos++];
    if (c == kEndOfText) {
      StartPage(0);  // nothing is drawn in this frame
      return;
    }
    if (c == kEndOfPage) {
      AdvanceFinishedPage(pos);
      return;
    }
    if (c == kEndOfLine) {
      y = uint16_t(y + kLineHeight);
    } else {
      const GlyphEntry& glyph = GlyphTable[c - kFirstGlyphCode];
      x = int16_t(x + DrawGlyph(glyph, x, y) + 1);
    }
    if (--n == 0) {
      ++TypedCount;
      return;
    }
    if (c == kEndOfLine) x = LineStartX(&WriterText[pos]);
  }
}

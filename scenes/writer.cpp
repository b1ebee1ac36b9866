#include "scenes/writer.h"

#include "scenes/font.h"
#include "scenes/main_scene.h"
#include "scenes/writer_text.h"

constinit WriterState Writer;

namespace {

bool EndsLine(uint8_t c) {
  return c == kEndOfLine || c == kEndOfPage || c == kEndOfText;
}

// Every change of page starts from the same state; the start delay is not used again.
void StartPage(uint16_t start) {
  Writer.PageStart = start;
  Writer.HoldCount = kPageHoldFrames;
  Writer.PageTop = text::kPageTopRow;
  Writer.TypedCount = 1;
  Writer.PageScrolling = 0;
  MainScene.NextPageRequest = 0;
}

// The finished page: held at rest unless a key asked for the next one, then slid down.
void AdvanceFinishedPage(uint16_t next) {
  if (!MainScene.NextPageRequest && !Writer.PageScrolling) {
    if (--Writer.HoldCount != 0) return;
    Writer.PageScrolling = 1;
  }
  Writer.PageTop = uint16_t(Writer.PageTop + kPageSlideStep);
  if (Writer.PageTop > kPageLeaveRow) StartPage(next);
}

}  // namespace

int16_t LineStartX(const uint8_t* line) {
  uint16_t total = 0;
  for (; !EndsLine(*line); ++line) {
    total = uint16_t(total + GlyphTable[*line - text::kFirstGlyphCode].width + text::kLetterGap);
  }
  return text::LineStart(total);
}

// The page is typed again from its first byte every frame, up to TypedCount bytes; a line end
// costs a frame like a letter.
void WriterFrame() {
  if (Writer.WriterDelay != 0) {
    --Writer.WriterDelay;
    return;
  }
  uint16_t n = Writer.TypedCount;
  uint16_t pos = Writer.PageStart;
  uint16_t y = Writer.PageTop;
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
      y = uint16_t(y + text::kLineHeight);
    } else {
      const GlyphEntry& glyph = GlyphTable[c - text::kFirstGlyphCode];
      x = int16_t(x + DrawGlyph(glyph, x, y) + 1);
    }
    if (--n == 0) {
      ++Writer.TypedCount;
      return;
    }
    if (c == kEndOfLine) x = LineStartX(&WriterText[pos]);
  }
}

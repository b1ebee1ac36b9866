// The text writer: types WriterText one byte per frame, holds each finished page, slides it down
// out of the scene window and goes on with the next page, looping after the last.
#pragma once

#include <stdint.h>

#include "scenes/main_scene.h"
#include "services/shared_constants.h"

inline constexpr uint16_t kWriterStartDelay = kBarsSlideInFrames;  // the writer waits for the bars
inline constexpr uint16_t kPageHoldFrames = 400;
inline constexpr uint16_t kPageSlideStep = 3;
inline constexpr uint16_t kPageLeaveRow = 350;  // a page below this has left the window

// The markers of WriterText.
using text::kEndOfLine, text::kEndOfPage, text::kEndOfText;

struct WriterState {
  uint16_t WriterDelay = kWriterStartDelay;  // frames to wait before the first letter
  uint16_t TypedCount = 1;                   // text bytes of the current page to show this frame
  uint16_t PageStart = 0;                    // index in WriterText of the current page's first byte
  uint16_t PageTop = text::kPageTopRow;      // screen row of the top of the page's first line
  uint16_t HoldCount = kPageHoldFrames;      // frames left to show the finished page at rest
  uint8_t PageScrolling = 0;                 // 1 once the finished page has started to slide
};
extern WriterState Writer;

// The column at which the line starting at line begins: centred, counting width + 1 per letter.
int16_t LineStartX(const uint8_t* line);
// One frame of the writer into DrawPage.
void WriterFrame();

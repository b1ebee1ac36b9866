// The 320 x 400 planar 256-colour mode, its two pages, the retrace wait and the page flip.
#pragma once

#include <stdint.h>

#include "platform/hw.h"
#include "services/shared_constants.h"

inline constexpr uint16_t kBytesPerLine = 80;

// A video page: its byte address in the window and the same as a segment offset.
struct VideoPage {
  uint16_t address;
  uint16_t segmentOffset;
};

inline constexpr VideoPage kPage0 = {0, 0};
inline constexpr VideoPage kPage1 = {32768, 0x800};

struct VideoState {
  // The page being drawn; only FlipPage changes it.
  VideoPage DrawPage = kPage0;
  // y * 80 for every row; filled by the main scene's set-up.
  uint16_t LineOffsets[kScreenHeight] = {};
  // The timer's reading (services/timer_clock.h) when a retrace wait last saw a retrace begin;
  // RetraceSeen is 0 until one has been seen in the current mode.
  uint32_t RetraceAt = 0;
  uint8_t RetraceSeen = 0;
};
extern VideoState Video;

// The base of a page as a far pointer (segment 0xA000 plus the page's segment offset).
inline hw::FarPtr PageBase(VideoPage page) {
  return hw::FarPtr(uint16_t(0xA000 + page.segmentOffset), 0);
}

void SetPlanarMode();
void WaitRetrace();
void FlipPage();
void PlotPixel(uint16_t x, uint16_t y, uint8_t colour);
void SetSplitScreen(uint16_t start, uint16_t line);
void FillLineOffsets();

// The frame meter of the measuring build (ZORVA_FRAME_METER): it times the work of every frame
// with the 8254 timer and counts, per scene, the frames whose work took longer than one refresh
// of the display and the refreshes that went by without a new frame, and keeps the longest and
// the average work; the counts are printed at exit. The measuring build also ends the show by
// itself once the writer has shown its whole text, as Esc would.
//
// In the shipped program every call here is empty and the meter takes no byte.
#pragma once

#include <stdint.h>

enum class MeterScene : uint8_t { kZoom, kCurtain, kSplit, kReveal, kMain, kFadeOut, kEnd, kCount };

#if defined(ZORVA_FRAME_METER)

// The meter's code and counts need room beyond the shipped program's block: the measuring build
// keeps this many paragraphs more at start-up.
inline constexpr uint16_t kMeterParagraphs = 160;

// Set-up from here on (mode set, loading, drawing a scene's first picture): its waits end no
// frame, until MeterEnter.
void MeterSetUp();
// Frames from here on belong to scene; the first one's work begins now.
void MeterEnter(MeterScene scene);
// The time since the last retrace wait went to waiting on the song: the frame's work begins now.
void MeterResume();
// Around every retrace wait: the work of a frame ends, and the next one's begins.
void MeterWaitBegins();
void MeterWaitEnds();
// True once the writer's page start (Writer.PageStart, which the caller passes: the meter reads
// no scene's state) has left the text's first page and come back to it: the whole text shown.
bool MeterShowDone(uint16_t pageStart);
// Prints the counts; on the text screen, just before the program ends.
void MeterReport();

#else

inline constexpr uint16_t kMeterParagraphs = 0;
inline void MeterSetUp() {}
inline void MeterEnter(MeterScene) {}
inline void MeterResume() {}
inline void MeterWaitBegins() {}
inline void MeterWaitEnds() {}
inline bool MeterShowDone(uint16_t) {
  return false;
}
inline void MeterReport() {}

#endif

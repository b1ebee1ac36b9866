// The show's song waits and the scene time before each: when each wait begins and when the song
// lets it pass. With sound each intro scene waits for a place in the song (show::kZoomStart and
// the others: the zoom starts at order 0 row 31, the first fade at order 1 row 49, the reveal at
// order 2 row 31 and the main scene at order 2 row 60, the row counter reading one more than the
// row that sounds). Between the waits the scenes take the frames their pictures give them. An
// event that comes before its wait starts lets the scene run late, so every margin must be
// positive, with room to spare.
#pragma once

#include <cstddef>
#include <vector>

#include "services/shared_constants.h"
#include "tools/s3m/module.h"
#include "tools/song/timing.h"

namespace song {

inline constexpr double kFrameSeconds = double(refresh::kDots) / refresh::kDotClock;

// Seconds allowed for each scene set-up that loads pictures, before its wait begins.
inline constexpr double kSetupSeconds = 0.5;

// Enough rows to go round any song that can loop: every order of the longest list, twice.
inline constexpr size_t kRowsToPlan = 2 * player::kMaxOrders * player::kRowsPerPattern;

// The frames of the intro's steps that depend on the content (the builder counts them from the
// content folder's pictures).
struct IntroFrames {
  int curtain = 0;    // two rows of the curtain picture a frame
  int firstFade = 0;  // the zoom palette faded to black: its largest component + 1
  int flash = 0;      // white down to the split-screen palette: 64 - its smallest component
  int reveal = 0;     // four columns of the reveal picture a frame
};

struct SyncEvent {
  const char* scene;     // what starts when the wait passes
  const char* after;     // what the show does between the previous wait and this one
  int order, row;        // the wait: order >= order, then the row counter >= row
  double waitStarts;     // seconds from the song's first tick
  size_t passes;         // the row start on which it passes (rows.size(): never)
  double eventAt;        // when it passes
  int playedOrder = -1;  // the order and pattern row sounding then
  int playedRow = -1;
  double margin() const { return eventAt - waitStarts; }
};

// The four waits of the show with sound, timed on the rows as our player plays them, up to the
// first that never passes.
std::vector<SyncEvent> PlanSync(const std::vector<RowStart>& rows, const IntroFrames& frames);

// The same on the song's first kRowsToPlan rows.
std::vector<SyncEvent> PlanSync(const s3m::Module& module, const IntroFrames& frames);

}  // namespace song

#include "tools/song/show_sync.h"

#include <algorithm>

namespace song {
namespace {

struct Wait {
  const char* scene;
  SyncPoint point;
  const char* after;
};

constexpr Wait kWaits[] = {
    {"the zoom", show::kZoomStart, "the zoom scene's set-up"},
    {"the first fade", show::kZoomSceneEnd, "the zoom, its hold and the curtain"},
    {"the reveal", show::kRevealStart,
     "the fade, the split-screen scene's set-up, the slide and the flash"},
    {"the main scene", show::kSplitSceneEnd, "the reveal"},
};

}  // namespace

std::vector<SyncEvent> PlanSync(const std::vector<RowStart>& rows, const IntroFrames& frames) {
  // The time each wait follows, counted from the previous wait's end. The split-screen scene's
  // set-up takes one frame of the slide's first step before the slide itself.
  const double before[4] = {
      kSetupSeconds,
      (zoom::kFrames + zoom::kHoldFrames + frames.curtain) * kFrameSeconds,
      (frames.firstFade + 1 + split::kSlideSteps + frames.flash) * kFrameSeconds + kSetupSeconds,
      frames.reveal * kFrameSeconds,
  };
  std::vector<SyncEvent> out;
  double start = 0;
  for (int w = 0; w < 4; ++w) {
    const Wait& wait = kWaits[w];
    start += before[w];
    SyncEvent e{.scene = wait.scene,
                .after = wait.after,
                .order = wait.point.order,
                .row = wait.point.row,
                .waitStarts = start,
                .passes = rows.size(),
                .eventAt = start};
    // The state the foreground polls: after each row start, the order and the row counter.
    size_t k = 0;
    while (k + 1 < rows.size() && rows[k + 1].seconds <= start) ++k;
    while (k < rows.size() && rows[k].order < e.order) ++k;
    while (k < rows.size() && rows[k].row + 1 < e.row) ++k;
    e.passes = k;
    if (k < rows.size()) {
      e.eventAt = std::max(start, rows[k].seconds);
      e.playedOrder = rows[k].order;
      e.playedRow = rows[k].row;
    }
    out.push_back(e);
    if (k == rows.size()) break;
    start = e.eventAt;
  }
  return out;
}

std::vector<SyncEvent> PlanSync(const s3m::Module& module, const IntroFrames& frames) {
  return PlanSync(WalkSong(module, kRowsToPlan), frames);
}

}  // namespace song

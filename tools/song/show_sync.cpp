#include "tools/song/show_sync.h"

#include "services/shared_constants.h"
#include "tools/song/timing.h"

namespace song {
namespace {

constexpr double kFrameSeconds = 800.0 * 449.0 / 25175000.0;  // the 400-line mode's 70.086 Hz

struct Wait {
  const char* what;
  SyncPoint point;
  int framesBefore;    // fixed scene frames between the previous event and this wait
  bool loadsPictures;  // a scene set-up runs before this wait
};

// The zoom and its hold, then a curtain of 34 rows (17 frames); a fade of 64 frames, the slide
// and a flash of 64; a reveal of 160 columns (40 frames).
constexpr Wait kWaits[] = {
    {"zoom starts", show::kZoomStart, 0, true},
    {"first fade", show::kZoomSceneEnd, zoom::kFrames + zoom::kHoldFrames + 17, false},
    {"reveal", show::kRevealStart, 64 + split::kSlideSteps + 64, true},
    {"main scene fades in", show::kSplitSceneEnd, 40, false},
};

}  // namespace

std::vector<SyncEvent> PlanSync(const s3m::Module& module, double setupSeconds) {
  const std::vector<RowStart> rows = WalkSong(module, 64 * 8);
  std::vector<SyncEvent> out;
  double previous = 0;
  for (const Wait& w : kWaits) {
    SyncEvent e{
        w.what, w.point.order, w.point.row, previous + w.framesBefore * kFrameSeconds, 0, -1, -1};
    if (w.loadsPictures) e.waitStarts += setupSeconds;
    // The state the foreground polls: after each row start, the order and the row counter.
    size_t i = 0;
    while (i + 1 < rows.size() && rows[i + 1].seconds <= e.waitStarts) ++i;
    while (i < rows.size() && rows[i].order < w.point.order) ++i;
    while (i < rows.size() && rows[i].row + 1 < w.point.row) ++i;
    if (i < rows.size()) {
      e.eventAt = std::max(rows[i].seconds, e.waitStarts);
      e.playedOrder = rows[i].order;
      e.playedRow = rows[i].row;
    }
    previous = e.eventAt;
    out.push_back(e);
  }
  return out;
}

}  // namespace song

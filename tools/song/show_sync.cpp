#include "tools/song/show_sync.h"

#include "tools/song/timing.h"

namespace song {
namespace {

constexpr double kFrameSeconds = 800.0 * 449.0 / 25175000.0;  // the 400-line mode's 70.086 Hz

struct Wait {
  const char* what;
  int order, row;
  int framesBefore;    // fixed scene frames between the previous event and this wait
  bool loadsPictures;  // a scene set-up runs before this wait
};

// Zoom 275 + hold 100 + curtain 17; fade 64 + slide 55 + flash 64; reveal 40.
constexpr Wait kWaits[] = {
    {"zoom starts", 0, 31, 0, true},
    {"first fade", 1, 49, 275 + 100 + 17, false},
    {"reveal", 2, 31, 64 + 55 + 64, true},
    {"main scene fades in", 2, 60, 40, false},
};

}  // namespace

std::vector<SyncEvent> PlanSync(const s3m::Module& module, double setupSeconds) {
  const std::vector<RowStart> rows = WalkSong(module, 64 * 8);
  std::vector<SyncEvent> out;
  double previous = 0;
  for (const Wait& w : kWaits) {
    SyncEvent e{w.what, w.order, w.row, previous + w.framesBefore * kFrameSeconds, 0, -1, -1};
    if (w.loadsPictures) e.waitStarts += setupSeconds;
    // The state the foreground polls: after each row start, the order and the row counter.
    size_t i = 0;
    while (i + 1 < rows.size() && rows[i + 1].seconds <= e.waitStarts) ++i;
    while (i < rows.size() && rows[i].order < w.order) ++i;
    while (i < rows.size() && rows[i].row + 1 < w.row) ++i;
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

// The show's song waits and the scene time before each: how early each musical event arrives
// after its wait has begun. An event that comes before its wait starts lets the scene run late,
// so every margin must be positive, with room to spare.
#pragma once

#include <string>
#include <vector>

#include "tools/s3m/module.h"

namespace song {

struct SyncEvent {
  std::string what;
  int order, row;     // the wait: order >= order, then the row counter >= row
  double waitStarts;  // seconds from the song's first tick
  double eventAt;     // when the wait passes
  int playedOrder;    // the order and pattern row sounding then
  int playedRow;
  double margin() const { return eventAt - waitStarts; }
};

// The four waits of the show with sound, timed on the song as our player plays it. setupSeconds
// is allowed for each scene set-up that loads pictures (before the first and third waits).
std::vector<SyncEvent> PlanSync(const s3m::Module& module, double setupSeconds);

}  // namespace song

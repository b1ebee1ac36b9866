// The recorder's progress on the terminal: one line, redrawn a few times a second, with the
// share done, the virtual time, the speed as a multiple of real time and the time left.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/host/time.h"

namespace app {

class ProgressBar {
 public:
  // total: the virtual time the run is expected to take. Draws only when out is a terminal.
  ProgressBar(host::Time total, std::FILE* out);
  void Update(host::Time now);
  // The last line, left standing.
  void Finish(host::Time now);

  // The line for `now` after `wallSeconds` of real time, width characters of bar.
  static std::string Line(host::Time now, host::Time total, double wallSeconds, int width);

 private:
  host::Time total_;
  std::FILE* out_;
  bool enabled_;
  std::chrono::steady_clock::time_point start_, lastDraw_;
};

}  // namespace app

/*
 * Draws a one-line progress display from virtual time and the steady wall clock. The constructor
 * fixes the expected total and the starting moment, Update redraws at a limited rate, and Finish
 * writes the closing line. Both get their text from Line, which keeps no state.
 */
#include "app/progress_bar.h"

#include <unistd.h>

#include <algorithm>

namespace app {

namespace {

// Rounds to the nearest second and treats negatives as zero: 59.6 becomes 60 and prints as "1:00".
std::string Clock(double seconds) {
  const long s = long(std::max(0.0, seconds) + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

}  // namespace

// The total is at least 1 because Line divides by it. Starting lastDraw_ at start_ holds back the
// first drawing for 200 ms.
ProgressBar::ProgressBar(host::Time total, std::FILE* out)
    : total_(std::max<host::Time>(total, 1)),
      out_(out),
      enabled_(isatty(fileno(out))),
      start_(std::chrono::steady_clock::now()),
      lastDraw_(start_) {}

std::string ProgressBar::Line(host::Time now, host::Time total, double wallSeconds, int width) {
  const double virtualSeconds = double(now) / double(host::kSecond);
  const double totalSeconds = double(total) / double(host::kSecond);
  const double share = std::clamp(virtualSeconds / totalSeconds, 0.0, 1.0);
  // Truncates, so the bar fills only at a full share: 30 s of 120 s with width 30 gives 7 marks.
  // After 10 s of wall time the speed is 3.0 and 90 / 3 leaves 0:30.
  const int filled = int(share * width);
  std::string bar(size_t(filled), '#');
  bar.append(size_t(width - filled), '-');
  const double speed = wallSeconds > 0 ? virtualSeconds / wallSeconds : 0;
  char text[160];
  if (speed > 0) {
    const double left = std::max(0.0, totalSeconds - virtualSeconds) / speed;
    std::snprintf(text, sizeof text, "[%s] %3d%%  %s of %s  %.1fx real time  %s left", bar.c_str(),
                  int(share * 100), Clock(virtualSeconds).c_str(), Clock(totalSeconds).c_str(),
                  speed, Clock(left).c_str());
  } else {
    std::snprintf(text, sizeof text, "[%s] %3d%%  %s of %s", bar.c_str(), int(share * 100),
                  Clock(virtualSeconds).c_str(), Clock(totalSeconds).c_str());
  }
  return text;
}

void ProgressBar::Update(host::Time now) {
  if (!enabled_) return;
  const auto wall = std::chrono::steady_clock::now();
  if (wall - lastDraw_ < std::chrono::milliseconds(200)) return;
  lastDraw_ = wall;
  const double seconds = std::chrono::duration<double>(wall - start_).count();
  // The carriage return goes back over the old line, and the escape sequence erases what a longer
  // one left behind.
  std::fprintf(out_, "\r%s\033[K", Line(std::min(now, total_), total_, seconds, 30).c_str());
  std::fflush(out_);
}

void ProgressBar::Finish(host::Time now) {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  // The time reached replaces the expected total, so the bar ends full even when the estimate was
  // off.
  const host::Time total = std::max(now, host::Time(1));
  if (enabled_) {
    std::fprintf(out_, "\r%s\033[K\n", Line(now, total, seconds, 30).c_str());
  }
}

}  // namespace app

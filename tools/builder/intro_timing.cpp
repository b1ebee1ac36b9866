#include "tools/builder/intro_timing.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "services/shared_constants.h"
#include "tools/builder/content_folder.h"
#include "tools/song/timing.h"

namespace builder {

namespace {

constexpr double kFrameSeconds = 800.0 * 449.0 / 25175000.0;  // the 400-line mode's 70.086 Hz
// Enough rows to go round any song that can loop: 255 orders of 64 rows, twice.
constexpr size_t kRowsWalked = 2 * 255 * 64;

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", s);
  return text;
}

std::string Place(int order, int row) {
  return "order " + std::to_string(order) + " row " + std::to_string(row);
}

struct Wait {
  const char* scene;  // what starts when it passes
  SyncPoint point;    // order >= order, then the row counter >= row
};

constexpr Wait kWaits[] = {
    {"the zoom", show::kZoomStart},
    {"the first fade", show::kZoomSceneEnd},
    {"the reveal", show::kRevealStart},
    {"the main scene", show::kSplitSceneEnd},
};

}  // namespace

IntroFrames FramesOf(const Content& c) {
  IntroFrames f;
  f.curtain = c.curtain.height / 2;
  int largest = 0, smallest = 63;
  for (const Rgb& e : c.zoomPalette) largest = std::max({largest, int(e.r), int(e.g), int(e.b)});
  for (int i = 0; i < 256; ++i) {
    const Rgb& e = i < 128 ? c.quarterPalette[i] : c.revealPalette[i];
    smallest = std::min({smallest, int(e.r), int(e.g), int(e.b)});
  }
  f.firstFade = largest + 1;
  f.flash = 64 - smallest;
  f.reveal = c.reveal.width / 4;
  return f;
}

void CheckIntroTiming(const s3m::Module& song, const IntroFrames& frames,
                      std::vector<std::string>* problems, std::vector<std::string>* notes,
                      std::string* report) {
  const std::string file = std::string(folder::kSong) + ": ";
  const size_t problemsBefore = problems->size();
  std::vector<song::RowStart> rows;
  try {
    rows = song::WalkSong(song, kRowsWalked);
  } catch (const std::exception& e) {
    problems->push_back(file + "the show cannot follow it: " + e.what());
    return;
  }
  // The frames each wait follows, counted from the previous wait's end.
  const double before[4] = {
      kSetupSeconds,
      (zoom::kFrames + zoom::kHoldFrames + frames.curtain) * kFrameSeconds,
      (frames.firstFade + 1 + split::kSlideSteps + frames.flash) * kFrameSeconds + kSetupSeconds,
      frames.reveal * kFrameSeconds,
  };
  const char* const after[4] = {
      "the zoom scene's set-up",
      "the zoom, its hold and the curtain",
      "the fade, the split-screen scene's set-up, the slide and the flash",
      "the reveal",
  };
  double start = 0, ends[4] = {};
  size_t passed[4] = {};
  std::string timeline;
  for (int w = 0; w < 4; ++w) {
    const Wait& wait = kWaits[w];
    const int order = wait.point.order, row = wait.point.row;
    start += before[w];
    const std::string what = "the wait for " + Place(order, row) + " (" + wait.scene +
                             ") begins at " + Seconds(start) + ", after " + after[w];
    size_t k = 0;
    while (k + 1 < rows.size() && rows[k + 1].seconds <= start) ++k;
    while (k < rows.size() && rows[k].order < order) ++k;
    while (k < rows.size() && rows[k].row + 1 < row) ++k;
    if (k == rows.size()) {
      problems->push_back(file + what + " and would never end: the song never gets to " +
                          Place(order, row - 1) + " or further after it");
      return;
    }
    const auto event = std::find_if(rows.begin(), rows.end(), [&](const song::RowStart& r) {
      return r.order == order && r.row == row - 1;
    });
    const double end = std::max(start, rows[k].seconds);
    const std::string passes = Place(rows[k].order, rows[k].row) + " at " + Seconds(end);
    if (event == rows.end()) {
      problems->push_back(file + what + ", but the song never plays " + Place(order, row - 1) +
                          ": the wait would pass at " + passes + ", on another row");
    } else if (size_t(event - rows.begin()) != k) {
      problems->push_back(file + what + " and would end late: the song plays " +
                          Place(order, row - 1) + " at " + Seconds(event->seconds) + ", " +
                          Seconds(start - event->seconds) +
                          " before the wait begins; it would pass at " + passes + ". Let " +
                          Place(order, row - 1) + " come at " + Seconds(start) + " or later");
    }
    ends[w] = end;
    passed[w] = k;
    timeline += std::string(w ? ", " : "") + wait.scene + " at " + Seconds(end) + " (" +
                Place(rows[k].order, rows[k].row) + ")";
    start = end;
  }
  *report += "intro with this song: " + timeline + "\n";
  *report += "zoom scene " + Seconds(ends[1]) + ", split-screen scene " +
             Seconds(ends[3] - ends[1]) + "\n";

  // The main scene's music: order 3 follows, and the intro does not come back.
  if (problems->size() != problemsBefore) return;
  size_t k = passed[3];
  while (k < rows.size() && rows[k].order == rows[passed[3]].order) ++k;
  if (k == rows.size() || rows[k].order != 3) {
    problems->push_back(
        file + "after the main scene's wait the song goes on at " +
        (k == rows.size() ? std::string("no other order") : Place(rows[k].order, rows[k].row)) +
        ": the main scene plays the song from order 3 on");
    return;
  }
  for (; k < rows.size(); ++k) {
    if (rows[k].order < 3) {
      notes->push_back(file + "it comes back to " + Place(rows[k].order, rows[k].row) + " at " +
                       Seconds(rows[k].seconds) +
                       ", so the main scene hears the intro's music again; a jump to order 3 "
                       "(B03) at its end keeps it in its main part");
      break;
    }
  }
}

}  // namespace builder

/*
 * Works out how many frames the intro's picture steps take and checks a song against them.
 * FramesOf derives the counts from picture sizes and palette components; FramesOfFolder does the
 * same after reading a folder's pictures. CheckIntroTiming walks the song into rows, lets PlanSync
 * place the waits among them, then compares the row where each wait passes with the row it was
 * meant for. Problems are appended to the caller's list, so success is judged by whether that list
 * grew.
 */
#include "tools/builder/intro_timing.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "services/shared_constants.h"
#include "tools/builder/content_folder.h"
#include "tools/builder/picture_files.h"
#include "tools/song/timing.h"

namespace builder {

namespace {

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", s);
  return text;
}

std::string Place(int order, int row) {
  return "order " + std::to_string(order) + " row " + std::to_string(row);
}

}  // namespace

IntroFrames FramesOf(const Content& c) {
  IntroFrames f;
  f.curtain = c.curtain.height / 2;
  int largest = 0, smallest = 63;
  for (const Rgb& e : c.zoomPalette) largest = std::max({largest, int(e.r), int(e.g), int(e.b)});
  for (int i = 0; i < 256; ++i) {
    // The palette measured here is a mix: entries below reveal::kFirstEntry come from the quarter
    // pictures, the rest from the reveal picture.
    const Rgb& e = i < reveal::kFirstEntry ? c.quarterPalette[i] : c.revealPalette[i];
    smallest = std::min({smallest, int(e.r), int(e.g), int(e.b)});
  }
  // The highest component of the zoom palette decides: 63 gives 64 frames, 40 gives 41.
  f.firstFade = largest + 1;
  // Here the lowest component of the mixed palette decides: 0 gives 64 frames, 10 gives 54.
  f.flash = 64 - smallest;
  f.reveal = c.reveal.width / 4;
  return f;
}

std::optional<IntroFrames> FramesOfFolder(const std::string& dir,
                                          std::vector<std::string>* problems) {
  Content content;
  std::vector<std::string> notes;
  const size_t before = problems->size();
  ReadPictures(dir, {}, content, problems, &notes);
  if (problems->size() != before) return std::nullopt;
  return FramesOf(content);
}

void CheckIntroTiming(const s3m::Module& song, const IntroFrames& frames,
                      std::vector<std::string>* problems, std::vector<std::string>* notes,
                      std::string* report) {
  const std::string file = std::string(folder::kSong) + ": ";
  const size_t problemsBefore = problems->size();
  std::vector<song::RowStart> rows;
  try {
    // A song that cannot be walked has no rows to check, so the exception's text becomes the
    // problem and the report stays as it was.
    rows = song::WalkSong(song, song::kRowsToPlan);
  } catch (const std::exception& e) {
    problems->push_back(file + "the show cannot follow it: " + e.what());
    return;
  }
  const std::vector<song::SyncEvent> events = song::PlanSync(rows, frames);
  std::string timeline;
  for (const song::SyncEvent& e : events) {
    const std::string what = "the wait for " + Place(e.order, e.row) + " (" + e.scene +
                             ") begins at " + Seconds(e.waitStarts) + ", after " + e.after;
    // An index one past the last row marks a wait that does not pass within the walked rows.
    // Returning here also keeps the code below from using that index on rows.
    if (e.passes == rows.size()) {
      problems->push_back(file + what + " and would never end: the song never gets to " +
                          Place(e.order, e.row - 1) + " or further after it");
      return;
    }
    // A wait for row 32 is met at row 31, so that is the row to look for; the first time the song
    // plays it is the one compared.
    const auto event = std::find_if(rows.begin(), rows.end(), [&](const song::RowStart& r) {
      return r.order == e.order && r.row == e.row - 1;
    });
    const std::string passes = Place(e.playedOrder, e.playedRow) + " at " + Seconds(e.eventAt);
    if (event == rows.end()) {
      problems->push_back(file + what + ", but the song never plays " + Place(e.order, e.row - 1) +
                          ": the wait would pass at " + passes + ", on another row");
    } else if (size_t(event - rows.begin()) != e.passes) {
      problems->push_back(
          file + what + " and would end late: the song plays " + Place(e.order, e.row - 1) +
          " at " + Seconds(event->seconds) + ", " + Seconds(e.waitStarts - event->seconds) +
          " before the wait begins; it would pass at " + passes + ". Let " +
          Place(e.order, e.row - 1) + " come at " + Seconds(e.waitStarts) + " or later");
    }
    // Late waits enter the timeline too, at the row where they really pass.
    timeline += std::string(timeline.empty() ? "" : ", ") + e.scene + " at " + Seconds(e.eventAt) +
                " (" + Place(e.playedOrder, e.playedRow) + ")";
  }
  *report += "intro with this song: " + timeline + "\n";
  *report += "zoom scene " + Seconds(events[1].eventAt) + ", split-screen scene " +
             Seconds(events[3].eventAt - events[1].eventAt) + "\n";

  // The main scene's music: order 3 follows, and the intro does not come back.
  if (problems->size() != problemsBefore) return;
  const size_t mainWait = events[3].passes;
  // Steps over the rest of the order in which the main scene's wait passes; the next order has to
  // be 3, and running out of rows first is a problem too.
  size_t k = mainWait;
  while (k < rows.size() && rows[k].order == rows[mainWait].order) ++k;
  if (k == rows.size() || rows[k].order != 3) {
    problems->push_back(
        file + "after the main scene's wait the song goes on at " +
        (k == rows.size() ? std::string("no other order") : Place(rows[k].order, rows[k].row)) +
        ": the main scene plays the song from order 3 on");
    return;
  }
  // One note is enough, so the search stops at the first row back in an order below 3.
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

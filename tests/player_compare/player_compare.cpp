// Plays each module on our player (on the emulated PC) and through libxmp and libopenmpt, and
// reports, over the first minutes, where they part: which order and row each row start plays at
// which tick, and per channel which notes start with which instrument and volume (libxmp only;
// libopenmpt does not tell).
//
//   player_compare [DIRECTORY or MODULE.s3m ...] [--seconds=N] [--all] [--rows]
//
// --all shows every difference; --rows lists every row start side by side.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "player_compare/our_player.h"
#include "player_compare/reference_players.h"

namespace compare {

std::string NoteName(int note) {
  static const char* kNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                   "F#", "G-", "G#", "A-", "A#", "B-"};
  if (note < 0) return "---";
  return std::string(kNames[note % 12]) + std::to_string(note / 12);
}

namespace {

struct RowStart {
  size_t tick;
  int order;
  int row;
};

std::vector<RowStart> RowStarts(const SongTrace& trace, size_t ticks) {
  std::vector<RowStart> rows;
  for (size_t t = 0; t < std::min(ticks, trace.ticks.size()); ++t) {
    if (trace.ticks[t].rowStart) rows.push_back({t, trace.ticks[t].order, trace.ticks[t].row});
  }
  return rows;
}

std::string Position(const RowStart& r) {
  char text[48];
  std::snprintf(text, sizeof text, "order %d row %d at tick %zu", r.order, r.row, r.tick);
  return text;
}

std::string Note(const NoteStart& n) {
  char text[48];
  std::snprintf(text, sizeof text, "%s i%02d v%02d", NoteName(n.note).c_str(), n.instrument,
                n.volume);
  return text;
}

// How many differences to print of each kind.
size_t Shown = 8;
bool ShowAll = false;

int CompareRows(const SongTrace& ours, const SongTrace& theirs) {
  const size_t ticks = std::min(ours.ticks.size(), theirs.ticks.size());
  const std::vector<RowStart> a = RowStarts(ours, ticks), b = RowStarts(theirs, ticks);
  size_t same = 0;
  while (!ShowAll && same < a.size() && same < b.size() && a[same].order == b[same].order &&
         a[same].row == b[same].row && a[same].tick == b[same].tick) {
    ++same;
  }
  std::printf("  rows vs %-10s %zu row starts in %zu ticks, %zu the same", theirs.player.c_str(),
              b.size(), ticks, same);
  if (same == a.size() && same == b.size()) {
    std::printf(": all\n");
    return 0;
  }
  std::printf("; then they part:\n");
  for (size_t i = same; i < same + Shown && (i < a.size() || i < b.size()); ++i) {
    std::printf("    ours %-34s %s %s\n", i < a.size() ? Position(a[i]).c_str() : "(none)",
                theirs.player.c_str(), i < b.size() ? Position(b[i]).c_str() : "(none)");
  }
  return 1;
}

// Notes are compared row by row where both play the same row (the k-th row start of each),
// tick by tick from the row's start, so that a row held longer by one player does not make every
// later note differ.
int CompareNotes(const SongTrace& ours, const SongTrace& theirs) {
  const size_t ticks = std::min(ours.ticks.size(), theirs.ticks.size());
  const std::vector<RowStart> a = RowStarts(ours, ticks), b = RowStarts(theirs, ticks);
  size_t compared = 0, differ = 0;
  std::vector<std::string> shown;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i].order != b[i].order || a[i].row != b[i].row) break;
    const size_t endA = i + 1 < a.size() ? a[i + 1].tick : ticks;
    const size_t endB = i + 1 < b.size() ? b[i + 1].tick : ticks;
    for (size_t k = 0; a[i].tick + k < endA && b[i].tick + k < endB; ++k) {
      const Tick& x = ours.ticks[a[i].tick + k];
      const Tick& y = theirs.ticks[b[i].tick + k];
      for (int c = 0; c < std::min(ours.channels, theirs.channels); ++c) {
        if (!x.started[c] && !y.started[c]) continue;
        ++compared;
        const bool same = x.started[c] == y.started[c] && x.notes[c].note == y.notes[c].note &&
                          x.notes[c].instrument == y.notes[c].instrument &&
                          x.notes[c].volume == y.notes[c].volume;
        if (same) continue;
        ++differ;
        if (shown.size() < Shown) {
          char text[200];
          std::snprintf(text, sizeof text,
                        "    order %d row %d tick %zu of the row, channel %d: ours %s, %s %s",
                        a[i].order, a[i].row, k, c,
                        x.started[c] ? Note(x.notes[c]).c_str() : "no start", theirs.player.c_str(),
                        y.started[c] ? Note(y.notes[c]).c_str() : "no start");
          shown.push_back(text);
        }
      }
    }
  }
  std::printf("  notes vs %-9s %zu note starts compared in the rows both play alike, %zu differ\n",
              theirs.player.c_str(), compared, differ);
  for (const std::string& s : shown) std::printf("%s\n", s.c_str());
  return differ != 0;
}

int CompareModule(const std::filesystem::path& path, double seconds) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> song((std::istreambuf_iterator<char>(in)), {});
  const SongTrace ours = TraceOurs(song, seconds);
  std::printf("== %s: %d channels, %zu ticks\n", path.filename().c_str(), ours.channels,
              ours.ticks.size());
  int differences = 0;
  for (const SongTrace& theirs : {TraceXmp(song, seconds), TraceOpenMpt(song, seconds)}) {
    if (theirs.ticks.empty()) {
      std::printf("  %s cannot play it\n", theirs.player.c_str());
      continue;
    }
    differences += CompareRows(ours, theirs);
    if (theirs.notes) differences += CompareNotes(ours, theirs);
  }
  return differences;
}

}  // namespace

}  // namespace compare

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> modules;
  double seconds = 180;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("--seconds=")) {
      seconds = std::atof(arg.c_str() + 10);
    } else if (arg == "--all") {
      compare::Shown = 1000000;
    } else if (arg == "--rows") {
      compare::Shown = 1000000;
      compare::ShowAll = true;
    } else if (std::filesystem::is_directory(arg)) {
      for (const auto& e : std::filesystem::directory_iterator(arg)) {
        if (e.path().extension() == ".s3m") modules.push_back(e.path());
      }
    } else {
      modules.push_back(arg);
    }
  }
  if (modules.empty()) {
    for (const auto& e : std::filesystem::directory_iterator("/work/shared/s3m")) {
      if (e.path().extension() == ".s3m") modules.push_back(e.path());
    }
  }
  std::sort(modules.begin(), modules.end());
  int parted = 0;
  for (const auto& m : modules) parted += compare::CompareModule(m, seconds) != 0;
  std::printf("\n%zu modules, %d with differences\n", modules.size(), parted);
  return 0;
}

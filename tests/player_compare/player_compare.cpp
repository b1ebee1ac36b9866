// Plays each module on our player (on the emulated PC with its GF1) and through libxmp and
// libopenmpt, and reports where they part:
// - timing: which order and row each row start plays, and for how many ticks; where the rows
//   part, the comparison picks up again at the next order start that both play;
// - note starts per channel (libxmp only; libopenmpt does not tell);
// - per tick and channel: whether the voice sounds, its frequency, its volume as heard and its
//   place in the sample after a start;
// - per row and channel, each channel played alone: its level and its pitch.
// libxmp and libopenmpt are compared with each other too, to show where the two disagree.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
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

constexpr const char* kUsage =
    "Usage: player_compare [OPTION]... [MODULE.s3m | zorva.dat | FOLDER]...\n"
    "Plays each module on our player, on libxmp and on libopenmpt and reports where they part:\n"
    "row timing, note starts, and per tick and channel the frequency, the volume as heard and\n"
    "the place in the sample, and per row each channel's level and pitch when it plays alone.\n"
    "A data file holds the show's song at its start.\n"
    "\n"
    "Without a module: every .s3m in $ZORVA_S3M_DIR (default: ../shared/s3m beside the\n"
    "repository), and the show's song from the build's data file when it is built.\n"
    "\n"
    "  --seconds=N  play at most N seconds of each (default 180)\n"
    "  --all        list every difference, not the first few of each kind\n"
    "  --help       print this text\n";

// How many findings of each kind to print.
size_t Shown = 6;

struct Options {
  std::vector<std::filesystem::path> modules;
  double seconds = 180;
};

// ---------------------------------------------------------------------------------------------
// Rows

struct Row {
  size_t tick;   // first tick
  size_t ticks;  // how many it lasts
  int order;
  int row;
};

std::vector<Row> Rows(const SongTrace& trace) {
  std::vector<Row> rows;
  for (size_t t = 0; t < trace.ticks.size(); ++t) {
    if (!trace.ticks[t].rowStart) continue;
    if (!rows.empty()) rows.back().ticks = t - rows.back().tick;
    rows.push_back({t, 0, trace.ticks[t].order, trace.ticks[t].row});
  }
  // The last row may be cut short by the end of the trace: it is not compared.
  if (!rows.empty()) rows.pop_back();
  return rows;
}

std::string Place(const Row& r, size_t tick) {
  char text[64];
  std::snprintf(text, sizeof text, "order %d row %d tick %zu", r.order, r.row, tick);
  return text;
}

// ---------------------------------------------------------------------------------------------
// Findings: runs of ticks (or rows) on which one channel differs in one respect.

struct Finding {
  std::string what;  // "timing", "volume", ...
  int channel = -1;
  std::string from, to;
  size_t count = 0;
  std::string detail;  // the first difference
  size_t lastIndex = 0;
};

class Findings {
 public:
  // A difference at compared step index (ticks or rows count on): it joins the run of the same
  // channel and kind when it follows on at once.
  void Add(const std::string& what, int channel, size_t index, const std::string& place,
           const std::string& detail) {
    const std::string key = what + "/" + std::to_string(channel);
    auto open = open_.find(key);
    if (open != open_.end() && list_[open->second].lastIndex + 1 >= index) {
      Finding& f = list_[open->second];
      f.to = place;
      f.lastIndex = index;
      ++f.count;
      return;
    }
    open_[key] = list_.size();
    list_.push_back({what, channel, place, place, 1, detail, index});
  }
  void Note(const std::string& text) { list_.push_back({"timing", -1, text, text, 1, "", 0}); }

  size_t Print() const {
    std::map<std::string, size_t> perKind;
    for (const Finding& f : list_) {
      if (perKind[f.what]++ >= Shown) continue;
      if (f.channel < 0) {
        std::printf("    %-9s %s\n", f.what.c_str(), f.from.c_str());
        continue;
      }
      std::printf("    %-9s ch %-2d %s", f.what.c_str(), f.channel, f.from.c_str());
      if (f.count > 1) std::printf(" .. %s (%zu)", f.to.c_str(), f.count);
      std::printf(": %s\n", f.detail.c_str());
    }
    for (const auto& [kind, n] : perKind) {
      if (n > Shown) std::printf("    %-9s ... %zu more\n", kind.c_str(), n - Shown);
    }
    return list_.size();
  }
  bool empty() const { return list_.empty(); }

 private:
  std::vector<Finding> list_;
  std::map<std::string, size_t> open_;
};

std::string Format(const char* format, double a, const std::string& an, double b,
                   const std::string& bn) {
  char text[160];
  char fa[32], fb[32];
  std::snprintf(fa, sizeof fa, format, a);
  std::snprintf(fb, sizeof fb, format, b);
  std::snprintf(text, sizeof text, "%s %s, %s %s", an.c_str(), fa, bn.c_str(), fb);
  return text;
}

// ---------------------------------------------------------------------------------------------
// Comparing two traces

// How far apart two frequencies may be: the card's frequency register has a resolution of its
// output rate / 1024, the step from a period is truncated, and the players round periods.
bool SameFrequency(double a, double b, double resolution) {
  return std::abs(a - b) <= resolution + 0.003 * std::max(a, b);
}

struct Pair {
  const SongTrace& a;
  const SongTrace& b;
  double resolution;  // of the frequencies, Hz
  Findings findings;
  size_t rowsCompared = 0, ticksCompared = 0;
};

void CompareTick(Pair& p, const Row& row, size_t k, size_t index, const Tick& x, const Tick& y) {
  const std::string place = Place(row, k);
  const std::string& an = p.a.player;
  const std::string& bn = p.b.player;
  const int channels = std::min(p.a.channels, p.b.channels);
  for (int c = 0; c < channels; ++c) {
    const VoiceTick& u = x.voices[c];
    const VoiceTick& v = y.voices[c];
    if (p.a.notes && p.b.notes && (x.started[c] || y.started[c])) {
      const NoteStart& n = x.notes[c];
      const NoteStart& m = y.notes[c];
      const bool same = x.started[c] == y.started[c] && n.note == m.note &&
                        n.instrument == m.instrument && n.volume == m.volume;
      if (!same) {
        auto text = [](bool started, const NoteStart& s) {
          if (!started) return std::string("no start");
          char t[48];
          std::snprintf(t, sizeof t, "%s i%02d v%02d", NoteName(s.note).c_str(), s.instrument,
                        s.volume);
          return std::string(t);
        };
        p.findings.Add("note", c, index, place,
                       an + " " + text(x.started[c], n) + ", " + bn + " " + text(y.started[c], m));
      }
    }
    if (u.sounding != v.sounding) {
      p.findings.Add("sounds", c, index, place,
                     an + (u.sounding ? " sounds" : " silent") + ", " + bn +
                         (v.sounding ? " sounds" : " silent"));
      continue;
    }
    if (!u.sounding) continue;
    if (!SameFrequency(u.frequency, v.frequency, p.resolution)) {
      p.findings.Add("frequency", c, index, place,
                     Format("%.0f Hz", u.frequency, an, v.frequency, bn));
    }
    if (std::abs(u.volume - v.volume) > 1.5f) {
      p.findings.Add("volume", c, index, place, Format("%.1f", u.volume, an, v.volume, bn));
    }
    // Positions are compared on the tick where a sample starts: later on, the players'
    // slightly different tick lengths and pitches move them apart.
    if (p.a.positions && p.b.positions) {
      const bool fresh = x.started[c] || y.started[c];
      if (fresh &&
          std::abs(u.position - v.position) > 4 + 0.03 * std::max(u.position, v.position)) {
        p.findings.Add("position", c, index, place, Format("%.0f", u.position, an, v.position, bn));
      }
    }
  }
}

// Each channel alone, row by row: the level against the channel's usual difference between the
// two players (their mixers scale differently), and the pitch.
void CompareRowSound(Pair& p, const std::vector<std::pair<const Row*, const Row*>>& matched) {
  const int channels = std::min(p.a.channels, p.b.channels);
  for (int c = 0; c < channels; ++c) {
    std::vector<float> offsets;
    for (auto [ra, rb] : matched) {
      const RowSound& s = p.a.ticks[ra->tick].sound[c];
      const RowSound& t = p.b.ticks[rb->tick].sound[c];
      if (s.level > -60 && t.level > -60) offsets.push_back(s.level - t.level);
    }
    float usual = 0;
    if (!offsets.empty()) {
      std::nth_element(offsets.begin(), offsets.begin() + offsets.size() / 2, offsets.end());
      usual = offsets[offsets.size() / 2];
    }
    size_t index = 0;
    for (auto [ra, rb] : matched) {
      ++index;
      const RowSound& s = p.a.ticks[ra->tick].sound[c];
      const RowSound& t = p.b.ticks[rb->tick].sound[c];
      const std::string place = Place(*ra, 0);
      const bool loudA = s.level > -40, loudB = t.level > -40;
      const bool quietA = s.level < -70, quietB = t.level < -70;
      if ((loudA && quietB) || (loudB && quietA)) {
        p.findings.Add("row level", c, index, place,
                       Format("%.0f dB", s.level, p.a.player, t.level, p.b.player));
      } else if (s.level > -60 && t.level > -60 && std::abs(s.level - t.level - usual) > 3) {
        char d[32];
        std::snprintf(d, sizeof d, " (usually %+.1f dB)", usual);
        p.findings.Add("row level", c, index, place,
                       Format("%.1f dB", s.level, p.a.player, t.level, p.b.player) + d);
      }
      if (s.level > -60 && t.level > -60 && s.pitch > 0 && t.pitch > 0 &&
          std::abs(1200 * std::log2(s.pitch / t.pitch)) > 30) {
        p.findings.Add("row pitch", c, index, place,
                       Format("%.0f Hz", s.pitch, p.a.player, t.pitch, p.b.player));
      }
    }
  }
}

// The index of the next row at or after from that starts an order.
size_t NextOrderStart(const std::vector<Row>& rows, size_t from) {
  for (size_t i = std::max<size_t>(from, 1); i < rows.size(); ++i) {
    if (rows[i].order != rows[i - 1].order) return i;
  }
  return rows.size();
}

// Where both play the same order start again after they parted at rows i and j.
bool Resynchronise(const std::vector<Row>& a, const std::vector<Row>& b, size_t* i, size_t* j) {
  for (size_t x = NextOrderStart(a, *i + 1); x < a.size(); x = NextOrderStart(a, x + 1)) {
    for (size_t y = NextOrderStart(b, *j + 1); y < b.size(); y = NextOrderStart(b, y + 1)) {
      if (a[x].order == b[y].order && a[x].row == b[y].row) {
        *i = x;
        *j = y;
        return true;
      }
    }
  }
  return false;
}

size_t ComparePair(const SongTrace& a, const SongTrace& b, double resolution) {
  Pair p{a, b, resolution, {}};
  const std::vector<Row> ra = Rows(a), rb = Rows(b);
  std::vector<std::pair<const Row*, const Row*>> matched;
  size_t i = 0, j = 0, tickIndex = 0;
  while (i < ra.size() && j < rb.size()) {
    const Row& x = ra[i];
    const Row& y = rb[j];
    if (x.order != y.order || x.row != y.row) {
      std::string text = a.player + " plays order " + std::to_string(x.order) + " row " +
                         std::to_string(x.row) + " at tick " + std::to_string(x.tick) + ", " +
                         b.player + " order " + std::to_string(y.order) + " row " +
                         std::to_string(y.row) + " at tick " + std::to_string(y.tick);
      if (!Resynchronise(ra, rb, &i, &j)) {
        p.findings.Note(text + "; they meet at no later order start");
        break;
      }
      p.findings.Note(text + "; again alike from order " + std::to_string(ra[i].order) + " row " +
                      std::to_string(ra[i].row) + " (ticks " + std::to_string(ra[i].tick) +
                      " and " + std::to_string(rb[j].tick) + ")");
      continue;
    }
    if (x.ticks != y.ticks) {
      p.findings.Note("order " + std::to_string(x.order) + " row " + std::to_string(x.row) +
                      " lasts " + std::to_string(x.ticks) + " ticks on " + a.player + ", " +
                      std::to_string(y.ticks) + " on " + b.player);
    }
    ++p.rowsCompared;
    matched.push_back({&x, &y});
    for (size_t k = 0; k < std::min(x.ticks, y.ticks); ++k) {
      const size_t ta = x.tick + k, tb = y.tick + k;
      CompareTick(p, x, k, tickIndex++, a.ticks[ta], b.ticks[tb]);
      ++p.ticksCompared;
    }
    ++tickIndex;  // a run of findings does not carry over into the next row's compare
    ++i;
    ++j;
  }
  CompareRowSound(p, matched);
  std::printf("  %s vs %s: %zu of %zu rows compared, %zu ticks\n", a.player.c_str(),
              b.player.c_str(), p.rowsCompared, std::min(ra.size(), rb.size()), p.ticksCompared);
  return p.findings.Print();
}

}  // namespace

int CompareModule(const std::filesystem::path& path, double seconds) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> song((std::istreambuf_iterator<char>(in)), {});
  const SongTrace ours = TraceOurs(song, seconds);
  const SongTrace xmp = TraceXmp(song, seconds);
  const SongTrace mpt = TraceOpenMpt(song, seconds);
  std::printf("== %s: %d channels; ticks: ours %zu, libxmp %zu, libopenmpt %zu\n",
              path.filename().c_str(), ours.channels, ours.ticks.size(), xmp.ticks.size(),
              mpt.ticks.size());
  size_t differences = 0;
  // The card's frequency register steps by its output rate / 1024.
  const double card = ours.channels > 14 ? 617400.0 / ours.channels / 1024 : 44100.0 / 1024;
  for (const SongTrace* theirs : {&xmp, &mpt}) {
    if (theirs->ticks.empty()) {
      std::printf("  %s cannot play it\n", theirs->player.c_str());
      continue;
    }
    differences += ComparePair(ours, *theirs, card);
  }
  if (!xmp.ticks.empty() && !mpt.ticks.empty()) differences += ComparePair(xmp, mpt, 0);
  return differences != 0;
}

}  // namespace compare

namespace {

std::filesystem::path RepositoryRoot() {
  return ZORVA_SOURCE_DIR;
}

std::filesystem::path ModuleFolder() {
  if (const char* dir = std::getenv("ZORVA_S3M_DIR"); dir && *dir) return dir;
  return RepositoryRoot() / ".." / "shared" / "s3m";
}

bool AddFolder(const std::filesystem::path& dir, std::vector<std::filesystem::path>* modules) {
  std::error_code error;
  std::filesystem::directory_iterator it(dir, error);
  if (error) return false;
  std::vector<std::filesystem::path> found;
  for (const auto& e : it) {
    if (e.path().extension() == ".s3m") found.push_back(e.path());
  }
  std::sort(found.begin(), found.end());
  modules->insert(modules->end(), found.begin(), found.end());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> modules;
  double seconds = 180;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(compare::kUsage, stdout);
      return 0;
    } else if (arg.starts_with("--seconds=")) {
      char* end = nullptr;
      seconds = std::strtod(arg.c_str() + 10, &end);
      if (*end != '\0' || !(seconds > 0)) {
        std::fprintf(stderr, "player_compare: --seconds wants a number above 0, not '%s'\n",
                     arg.c_str() + 10);
        return 2;
      }
    } else if (arg == "--all") {
      compare::Shown = size_t(-1);
    } else if (arg.starts_with("-")) {
      std::fprintf(stderr, "player_compare: unknown option '%s'\n%s", arg.c_str(), compare::kUsage);
      return 2;
    } else if (std::filesystem::is_directory(arg)) {
      AddFolder(arg, &modules);
    } else if (std::filesystem::is_regular_file(arg)) {
      modules.push_back(arg);
    } else {
      std::fprintf(stderr, "player_compare: %s: no such module\n", arg.c_str());
      return 1;
    }
  }
  if (argc == 1 || modules.empty()) {
    const std::filesystem::path dir = ModuleFolder();
    if (!AddFolder(dir, &modules)) {
      std::fprintf(stderr,
                   "player_compare: no module folder at %s (set ZORVA_S3M_DIR to the folder of "
                   "the test modules)\n",
                   dir.c_str());
      return 1;
    }
    if (std::filesystem::is_regular_file(ZORVA_SONG)) modules.push_back(ZORVA_SONG);
  }
  int parted = 0;
  for (const auto& m : modules) parted += compare::CompareModule(m, seconds);
  std::printf("\n%zu modules, %d with differences\n", modules.size(), parted);
  return 0;
}

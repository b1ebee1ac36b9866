// Plays each module on our player (on the emulated PC with its GF1) and through libxmp and
// libopenmpt, and reports where they part:
// - timing, player against player: which order and row each row start plays, and for how many
//   ticks; where the rows part, the comparison picks up again at the next order start that both
//   play;
// - on the rows that all play alike, per tick and channel: whether the voice sounds, its
//   frequency, its volume as heard, its place in the sample where a note starts, and the note
//   starts themselves (libxmp only: libopenmpt does not tell);
// - per row and channel, each channel played alone: its level and its pitch.
// Each difference says who parts from the others: ours alone (both libraries agree), one library
// alone, or all three apart.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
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
    "  --trace=C    also list channel C of every tick on all three players\n"
    "  --help       print this text\n";

// How many findings of each kind to print.
size_t Shown = 6;
// The channel to list tick by tick, or -1.
int Traced = -1;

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
  std::string who;   // "ours alone", "libxmp alone", ...
  std::string what;  // "volume", ...
  int channel = -1;
  std::string from, to;
  size_t count = 0;
  std::string detail;  // the values at the first difference
  size_t lastIndex = 0;
};

class Findings {
 public:
  // A difference at step index (ticks or rows, counted on): it joins the run of the same kind
  // and channel when it follows on at once.
  void Add(const std::string& who, const std::string& what, int channel, size_t index,
           const std::string& place, const std::string& detail) {
    const std::string key = who + "/" + what + "/" + std::to_string(channel);
    auto open = open_.find(key);
    if (open != open_.end() && list_[open->second].lastIndex + 1 >= index) {
      Finding& f = list_[open->second];
      f.to = place;
      f.lastIndex = index;
      ++f.count;
      return;
    }
    open_[key] = list_.size();
    list_.push_back({who, what, channel, place, place, 1, detail, index});
  }

  size_t Print() const {
    std::map<std::string, std::vector<const Finding*>> byKind;
    for (const Finding& f : list_) {
      // A sample that ends a tick sooner or later on one player: the players' ticks and pitches
      // differ by a fraction of a percent, so the end of a long note can fall either side of a
      // tick's start.
      const bool edge = f.what == "sounds" && f.count == 1;
      byKind[f.who + ": " + f.what + (edge ? " for one tick" : "")].push_back(&f);
    }
    for (const auto& [kind, list] : byKind) {
      std::printf("    %s (%zu)\n", kind.c_str(), list.size());
      for (size_t i = 0; i < list.size() && i < Shown; ++i) {
        const Finding& f = *list[i];
        if (f.channel < 0) {
          std::printf("      %s\n", f.detail.c_str());
          continue;
        }
        std::printf("      ch %-2d %s", f.channel, f.from.c_str());
        if (f.count > 1) std::printf(" .. %s (%zu)", f.to.c_str(), f.count);
        std::printf(": %s\n", f.detail.c_str());
      }
      if (list.size() > Shown) std::printf("      ... %zu more\n", list.size() - Shown);
    }
    return list_.size();
  }

 private:
  std::vector<Finding> list_;
  std::map<std::string, size_t> open_;
};

// ---------------------------------------------------------------------------------------------
// Timing: rows of one player against another's

// Where the rows of a meet those of b: for each row of a, the row of b that plays the same
// order and row at the same point of the song, if any.
std::vector<std::optional<size_t>> Align(const SongTrace& a, const std::vector<Row>& ra,
                                         const SongTrace& b, const std::vector<Row>& rb,
                                         Findings* findings) {
  std::vector<std::optional<size_t>> match(ra.size());
  auto nextOrderStart = [](const std::vector<Row>& rows, size_t from) {
    for (size_t i = std::max<size_t>(from, 1); i < rows.size(); ++i) {
      if (rows[i].order != rows[i - 1].order) return i;
    }
    return rows.size();
  };
  const std::string who = a.player + " vs " + b.player;
  size_t i = 0, j = 0, notes = 0;  // every note of timing stands alone
  while (i < ra.size() && j < rb.size()) {
    const Row& x = ra[i];
    const Row& y = rb[j];
    if (x.order == y.order && x.row == y.row) {
      if (x.ticks != y.ticks) {
        findings->Add(who, "row length", -1, (notes += 2), "",
                      "order " + std::to_string(x.order) + " row " + std::to_string(x.row) +
                          " lasts " + std::to_string(x.ticks) + " ticks on " + a.player + ", " +
                          std::to_string(y.ticks) + " on " + b.player);
      }
      match[i++] = j++;
      continue;
    }
    std::string text = a.player + " plays order " + std::to_string(x.order) + " row " +
                       std::to_string(x.row) + " at tick " + std::to_string(x.tick) + ", " +
                       b.player + " order " + std::to_string(y.order) + " row " +
                       std::to_string(y.row) + " at tick " + std::to_string(y.tick);
    // The next order start that both play.
    bool met = false;
    for (size_t u = nextOrderStart(ra, i + 1); !met && u < ra.size();
         u = nextOrderStart(ra, u + 1)) {
      for (size_t v = nextOrderStart(rb, j + 1); v < rb.size(); v = nextOrderStart(rb, v + 1)) {
        if (ra[u].order == rb[v].order && ra[u].row == rb[v].row) {
          text += "; alike again from order " + std::to_string(ra[u].order) + " row " +
                  std::to_string(ra[u].row) + " (ticks " + std::to_string(ra[u].tick) + " and " +
                  std::to_string(rb[v].tick) + ")";
          i = u;
          j = v;
          met = true;
          break;
        }
      }
    }
    if (!met) text += "; they meet at no later order start";
    findings->Add(who, "rows part", -1, (notes += 2), "", text);
    if (!met) break;
  }
  return match;
}

// ---------------------------------------------------------------------------------------------
// Three players at once

struct Player {
  const SongTrace* trace;
  std::vector<Row> rows;
  std::vector<std::optional<size_t>> match;  // ours' row -> this player's row
};

// Who parts from the others, given which of the players that took part agree.
std::string Outcome(const std::vector<const SongTrace*>& who, bool ab, bool ac, bool bc) {
  if (who.size() == 2) return ab ? "" : who[0]->player + " vs " + who[1]->player;
  const int agreeing = ab + ac + bc;
  if (agreeing >= 2) return "";
  if (ab) return who[2]->player + " alone";
  if (ac) return who[1]->player + " alone";
  if (bc) return who[0]->player + " alone";
  return "all three apart";
}

std::string Effect(uint16_t effect) {
  char text[8];
  std::snprintf(text, sizeof text, "[%c%02X]", char(effect >> 8), effect & 0xFF);
  return text;
}

// The effect in force on channel c for ours, to show beside a difference.
uint16_t EffectAt = 0;

template <typename T, typename Same, typename Show>
void Judge(Findings& findings, const std::vector<const SongTrace*>& who, const std::vector<T>& v,
           const char* what, int c, size_t index, const std::string& place, Same same, Show show) {
  const uint16_t effect = EffectAt;
  const bool ab = same(v[0], v[1], 0, 1);
  const bool ac = who.size() > 2 ? same(v[0], v[2], 0, 2) : true;
  const bool bc = who.size() > 2 ? same(v[1], v[2], 1, 2) : true;
  const std::string outcome = Outcome(who, ab, ac, bc);
  if (outcome.empty()) return;
  std::string detail;
  if (effect != 0) detail = Effect(effect) + " ";
  for (size_t k = 0; k < who.size(); ++k) {
    detail += (k ? ", " : "") + who[k]->player + " " + show(v[k]);
  }
  findings.Add(outcome, what, c, index, place, detail);
}

std::string Number(const char* format, double x) {
  char text[32];
  std::snprintf(text, sizeof text, format, x);
  return text;
}

struct Tolerances {
  std::vector<double> resolution;  // of each player's frequencies, Hz
};

void CompareTick(Findings& findings, const std::vector<const SongTrace*>& who,
                 const std::vector<const Tick*>& ticks, const Tolerances& tol, size_t index,
                 const std::string& place) {
  int channels = kChannels;
  for (const SongTrace* t : who) channels = std::min(channels, t->channels);
  const size_t n = who.size();
  for (int c = 0; c < channels; ++c) {
    EffectAt = ticks[0]->effect[c];
    std::vector<VoiceTick> v(n);
    bool anyStart = false;
    for (size_t k = 0; k < n; ++k) {
      v[k] = ticks[k]->voices[c];
      anyStart |= who[k]->notes && ticks[k]->started[c];
    }
    // Note starts, between the players that tell them.
    std::vector<const SongTrace*> telling;
    std::vector<std::pair<bool, NoteStart>> notes;
    for (size_t k = 0; k < n; ++k) {
      if (!who[k]->notes) continue;
      telling.push_back(who[k]);
      notes.push_back({ticks[k]->started[c], ticks[k]->notes[c]});
    }
    if (telling.size() >= 2 && anyStart) {
      Judge(
          findings, telling, notes, "note", c, index, place,
          [](const auto& x, const auto& y, size_t, size_t) {
            return x.first == y.first && x.second.note == y.second.note &&
                   x.second.instrument == y.second.instrument && x.second.volume == y.second.volume;
          },
          [](const auto& x) {
            if (!x.first) return std::string("no start");
            char t[48];
            std::snprintf(t, sizeof t, "%s i%02d v%02d", NoteName(x.second.note).c_str(),
                          x.second.instrument, x.second.volume);
            return std::string(t);
          });
    }
    bool allSound = true, noneSounds = true;
    for (const VoiceTick& x : v) {
      allSound &= x.sounding;
      noneSounds &= !x.sounding;
    }
    if (!allSound) {
      if (!noneSounds) {
        Judge(
            findings, who, v, "sounds", c, index, place,
            [](const VoiceTick& x, const VoiceTick& y, size_t, size_t) {
              return x.sounding == y.sounding;
            },
            [](const VoiceTick& x) { return std::string(x.sounding ? "sounds" : "silent"); });
      }
      continue;
    }
    // The card's frequency register steps by its output rate / 1024 and the step from a period
    // is truncated; the libraries round periods their own ways. Ten cents either way is below
    // what an ear tells apart.
    bool frequencies = true, volumes = true, positions = anyStart;
    for (const VoiceTick& x : v) {
      frequencies &= x.frequency > 0;
      volumes &= x.volume >= 0;
      positions &= x.position >= 0;
    }
    if (frequencies)
      Judge(
          findings, who, v, "frequency", c, index, place,
          [&](const VoiceTick& x, const VoiceTick& y, size_t i, size_t j) {
            return std::abs(x.frequency - y.frequency) <=
                   tol.resolution[i] + tol.resolution[j] +
                       0.006 * std::max(x.frequency, y.frequency);
          },
          [](const VoiceTick& x) { return Number("%.0f Hz", x.frequency); });
    if (volumes)
      Judge(
          findings, who, v, "volume", c, index, place,
          [](const VoiceTick& x, const VoiceTick& y, size_t, size_t) {
            return std::abs(x.volume - y.volume) <= 1.5f;
          },
          [](const VoiceTick& x) { return Number("%.1f", x.volume); });
    // Positions where a note starts: later on, the players' slightly different tick lengths and
    // pitches move them apart.
    for (size_t k = 0; k < n; ++k) positions &= who[k]->positions;
    if (positions) {
      Judge(
          findings, who, v, "start position", c, index, place,
          [](const VoiceTick& x, const VoiceTick& y, size_t, size_t) {
            return std::abs(x.position - y.position) <= 4 + 0.03 * std::max(x.position, y.position);
          },
          [](const VoiceTick& x) { return Number("%.0f", x.position); });
    }
  }
}

// Each channel alone, row by row: the level against the usual difference between two players
// on that channel (their mixers scale differently), and the pitch.
struct SoundRow {
  const Row* row;  // ours
  std::vector<const RowSound*> sound;
  uint16_t effect;  // ours' on the row's first tick
};

void CompareRowSound(Findings& findings, const std::vector<const SongTrace*>& who,
                     const std::vector<std::vector<SoundRow>>& perChannel) {
  const size_t n = who.size();
  for (size_t c = 0; c < perChannel.size(); ++c) {
    const std::vector<SoundRow>& rows = perChannel[c];
    std::vector<std::vector<float>> usual(n, std::vector<float>(n, 0));
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = i + 1; j < n; ++j) {
        std::vector<float> offsets;
        for (const SoundRow& r : rows) {
          if (r.sound[i]->level > -60 && r.sound[j]->level > -60) {
            offsets.push_back(r.sound[i]->level - r.sound[j]->level);
          }
        }
        if (offsets.empty()) continue;
        std::nth_element(offsets.begin(), offsets.begin() + offsets.size() / 2, offsets.end());
        usual[i][j] = offsets[offsets.size() / 2];
      }
    }
    size_t index = 0;
    for (const SoundRow& r : rows) {
      ++index;
      const std::string place = Place(*r.row, 0);
      std::vector<RowSound> s(n);
      for (size_t k = 0; k < n; ++k) s[k] = *r.sound[k];
      EffectAt = r.effect;
      Judge(
          findings, who, s, "row level", int(c), index, place,
          [&](const RowSound& x, const RowSound& y, size_t i, size_t j) {
            if ((x.level > -40 && y.level < -70) || (y.level > -40 && x.level < -70)) return false;
            if (x.level < -60 || y.level < -60) return true;
            return std::abs(x.level - y.level - usual[i][j]) <= 3;
          },
          [](const RowSound& x) { return Number("%.1f dB", x.level); });
      bool pitched = true;
      for (const RowSound& x : s) pitched &= x.level > -60 && x.pitch > 0;
      if (pitched) {
        Judge(
            findings, who, s, "row pitch", int(c), index, place,
            [](const RowSound& x, const RowSound& y, size_t, size_t) {
              return std::abs(1200 * std::log2(x.pitch / y.pitch)) <= 30;
            },
            [](const RowSound& x) { return Number("%.0f Hz", x.pitch); });
      }
    }
  }
}

// libopenmpt's levels come from its mixer's output: each channel's scale to the volume 0..64
// is taken as the usual ratio to libxmp's volume on the ticks both play.
void ScaleVolumes(SongTrace& mpt, const Player& xmp, const Player& opm,
                  const std::vector<Row>& ours) {
  for (int c = 0; c < std::min(mpt.channels, xmp.trace->channels); ++c) {
    std::vector<float> ratios;
    for (size_t r = 0; r < ours.size(); ++r) {
      if (!xmp.match[r] || !opm.match[r]) continue;
      const Row& rx = xmp.rows[*xmp.match[r]];
      const Row& rm = opm.rows[*opm.match[r]];
      for (size_t k = 0; k < std::min(rx.ticks, rm.ticks); ++k) {
        const VoiceTick& x = xmp.trace->ticks[rx.tick + k].voices[c];
        const VoiceTick& m = mpt.ticks[rm.tick + k].voices[c];
        if (x.sounding && m.sounding && x.volume >= 8) ratios.push_back(x.volume / m.volume);
      }
    }
    if (ratios.empty()) continue;
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    const float scale = ratios[ratios.size() / 2];
    for (Tick& t : mpt.ticks) t.voices[c].volume *= scale;
  }
}

}  // namespace

int CompareModule(const std::filesystem::path& path, double seconds) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> song((std::istreambuf_iterator<char>(in)), {});
  const SongTrace ours = TraceOurs(song, seconds);
  const SongTrace xmp = TraceXmp(song, seconds);
  SongTrace mpt = TraceOpenMpt(song, seconds);
  std::printf("== %s: %d channels; ticks: ours %zu, libxmp %zu, libopenmpt %zu\n",
              path.filename().c_str(), ours.channels, ours.ticks.size(), xmp.ticks.size(),
              mpt.ticks.size());
  Findings findings;
  Player us{&ours, Rows(ours), {}};
  std::vector<Player> others;
  for (const SongTrace* t : {&xmp, static_cast<const SongTrace*>(&mpt)}) {
    if (t->ticks.empty()) {
      std::printf("  %s cannot play it\n", t->player.c_str());
      continue;
    }
    Player p{t, Rows(*t), {}};
    p.match = Align(ours, us.rows, *t, p.rows, &findings);
    others.push_back(std::move(p));
  }
  if (others.size() == 2) {
    Align(xmp, others[0].rows, mpt, others[1].rows, &findings);
    ScaleVolumes(mpt, others[0], others[1], us.rows);
  }

  // The card's frequency register steps by its output rate / 1024.
  const double card = ours.channels > 14 ? 617400.0 / ours.channels / 1024 : 44100.0 / 1024;
  std::vector<std::vector<SoundRow>> sound(size_t(std::max(ours.channels, 0)));
  size_t rowsAll = 0, ticksAll = 0, index = 0;
  std::vector<std::pair<std::string, double>> timed;  // seconds of the rows all three play
  for (size_t r = 0; r < us.rows.size(); ++r) {
    std::vector<const SongTrace*> who = {&ours};
    std::vector<const Row*> rows = {&us.rows[r]};
    Tolerances tol{{card}};
    for (const Player& p : others) {
      if (!p.match[r]) continue;
      who.push_back(p.trace);
      rows.push_back(&p.rows[*p.match[r]]);
      tol.resolution.push_back(0);
    }
    if (who.size() < 2) continue;
    rowsAll += who.size() == 3;
    size_t length = rows[0]->ticks;
    for (const Row* row : rows) length = std::min(length, row->ticks);
    for (size_t k = 0; k < length; ++k) {
      std::vector<const Tick*> ticks;
      for (size_t i = 0; i < who.size(); ++i) ticks.push_back(&who[i]->ticks[rows[i]->tick + k]);
      if (Traced >= 0 && Traced < kChannels) {
        std::printf("  %-26s", Place(*rows[0], k).c_str());
        for (size_t i = 0; i < who.size(); ++i) {
          const VoiceTick& v = ticks[i]->voices[Traced];
          std::printf(" | %s %s %7.0f Hz v%5.1f @%7.1f", who[i]->player.c_str(),
                      v.sounding ? "on " : "off", v.frequency, v.volume, v.position);
        }
        std::printf("\n");
      }
      CompareTick(findings, who, ticks, tol, index++, Place(*rows[0], k));
      ticksAll += who.size() == 3;
    }
    ++index;  // a run of findings does not carry over into the next row
    if (who.size() == 3) {
      if (timed.empty()) {
        for (const SongTrace* t : who) timed.push_back({t->player, 0});
      }
      for (size_t i = 0; i < 3; ++i) {
        const Row& row = *rows[i];
        timed[i].second += who[i]->ticks[row.tick + row.ticks].at - who[i]->ticks[row.tick].at;
      }
      for (int c = 0; c < ours.channels && c < std::min(xmp.channels, mpt.channels); ++c) {
        SoundRow s{rows[0], {}, ours.ticks[rows[0]->tick].effect[c]};
        for (size_t i = 0; i < 3; ++i) s.sound.push_back(&who[i]->ticks[rows[i]->tick].sound[c]);
        sound[c].push_back(s);
      }
    }
  }
  if (others.size() == 2) {
    CompareRowSound(findings, {&ours, &xmp, &mpt}, sound);
  }
  std::printf("  %zu of ours' %zu rows (%zu ticks) play alike on all three\n", rowsAll,
              us.rows.size(), ticksAll);
  // The rows that all three play alike, timed on each: the card's timer counts in steps of
  // 320 us, so a tick is a little shorter than the tempo says.
  if (!timed.empty()) {
    std::printf("  those rows last");
    for (size_t i = 0; i < timed.size(); ++i) {
      std::printf("%s %s %.3f s", i ? "," : "", timed[i].first.c_str(), timed[i].second);
    }
    std::printf(" (ours %+.2f %% against libopenmpt)\n",
                100 * (timed[0].second / timed.back().second - 1));
  }
  return findings.Print() != 0;
}

}  // namespace compare

namespace {

std::filesystem::path ModuleFolder() {
  if (const char* dir = std::getenv("ZORVA_S3M_DIR"); dir && *dir) return dir;
  return std::filesystem::path(ZORVA_SOURCE_DIR) / ".." / "shared" / "s3m";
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
    } else if (arg.starts_with("--trace=")) {
      compare::Traced = std::atoi(arg.c_str() + 8);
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
  if (modules.empty()) {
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

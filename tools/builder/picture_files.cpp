/*
 * Reads the content folder's PNG files in groups that share a palette, and turns each group into
 * indexed pictures and one 6-bit palette. Lay tries three ways in turn: keep the files' own
 * indices, lay their exact colours onto the group's entries, or quantise them. A Group carries the
 * rules that differ between pictures, so the same path serves them all. Refusals are collected as
 * messages, and a group that cannot be read or laid leaves its fields of Content untouched while
 * the other groups are still checked. WritePictures goes the other way, from Content to PNG files.
 */
#include "tools/builder/picture_files.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

#include "tools/builder/bands.h"
#include "tools/builder/content_folder.h"
#include "tools/builder/layout.h"
#include "tools/builder/main_palette.h"
#include "tools/builder/pcx.h"
#include "tools/builder/png.h"
#include "tools/builder/quantize.h"

namespace builder {

namespace {

std::string Str(size_t v) {
  return std::to_string(v);
}

// (Built by appending: GCC 12 at -O3 warns falsely about "text" + string.)
std::string Colour(Rgb c) {
  std::string out = "(";
  out += Str(c.r);
  out += ",";
  out += Str(c.g);
  out += ",";
  out += Str(c.b);
  out += ")";
  return out;
}

struct Source {
  std::string name;
  PngFile png;
};

// The pictures that share one palette, and the rules of that palette.
struct Group {
  std::string what;  // for the messages: "zoom.png and curtain.png"
  std::vector<Source> files;
  // The order counts: AsColours hands entries out from the front, and Quantised keeps only a
  // leading part when it needs fewer colours.
  std::vector<int> entries;  // where the colour path lays the colours, in order
  // May a palette file's pixels use entry i with colour c as it stands?
  std::function<bool(int i, Rgb c)> takes;
  std::array<bool, 256> fixed{};  // entries that the show's code sets: base holds them
  Palette base{};
  // PCX pictures: the run data's room per file (0 for raw pictures), and what the file's picture
  // becomes in its block.
  std::vector<size_t> runRoom;
  // RunBytes uses this to measure a picture in the form its block holds; by default that is the
  // picture itself.
  std::function<Picture(size_t file, const Picture&)> stored = [](size_t, const Picture& p) {
    return p;
  };
};

// The pictures stand in the order of Group::files, and all index the one palette.
struct Laid {
  std::vector<Picture> pictures;
  Palette palette{};
};

Rgb Entry6(const PngFile& f, int i) {
  // An index past the file's own table gives black; AsIndexed refuses a pixel that uses one.
  if (size_t(i) >= f.entries.size()) return {};
  const auto& e = f.entries[size_t(i)];
  return {To6(e[0]), To6(e[1]), To6(e[2])};
}

std::string RangeText(const std::vector<int>& entries) {
  std::string out;
  for (size_t i = 0; i < entries.size();) {
    size_t j = i;
    while (j + 1 < entries.size() && entries[j + 1] == entries[j] + 1) ++j;
    if (!out.empty()) out += ", ";
    out += Str(size_t(entries[i]));
    if (j > i) {
      out += "-";
      out += Str(size_t(entries[j]));
    }
    i = j + 1;
  }
  return out;
}

// Palette files whose indices the group can keep: the pictures are the indices.
std::optional<Laid> AsIndexed(const Group& g) {
  Laid out;
  // Starting from the base keeps the colours that the show's code sets, even where no pixel uses
  // them.
  out.palette = g.base;
  std::array<bool, 256> used{};
  for (const Source& s : g.files) {
    if (!s.png.indexed) return std::nullopt;
    Picture p(uint16_t(s.png.width), uint16_t(s.png.height));
    for (size_t i = 0; i < p.pixels.size(); ++i) {
      const int k = s.png.indices[i];
      const Rgb c = Entry6(s.png, k);
      // One index the group cannot take gives up the whole attempt, and Lay goes on to match by
      // colour.
      if (size_t(k) >= s.png.entries.size() || !g.takes(k, c)) return std::nullopt;
      // Files may share an entry only when they agree on its colour after reduction to 6 bits;
      // otherwise one picture would show in the other's colours.
      if (used[k] && !(out.palette[k] == c)) return std::nullopt;
      used[k] = true;
      out.palette[k] = c;
      p.pixels[i] = uint8_t(k);
    }
    out.pictures.push_back(std::move(p));
  }
  // The entries no pixel uses keep the first file's colours where the group can take them.
  for (int i = 0; i < 256; ++i) {
    if (used[i] || g.fixed[i]) continue;
    const Rgb c = Entry6(g.files[0].png, i);
    out.palette[i] = g.takes(i, c) ? c : Rgb{};
  }
  return out;
}

// 6-bit colours of every pixel; a pixel less than half opaque is black.
std::vector<Rgb> Colours(const PngFile& f) {
  std::vector<Rgb> out(size_t(f.width) * f.height);
  for (size_t i = 0; i < out.size(); ++i) {
    const uint8_t* p = &f.rgba[4 * i];
    out[i] = p[3] < 128 ? Rgb{} : Rgb{To6(p[0]), To6(p[1]), To6(p[2])};
  }
  return out;
}

// The colours laid onto the group's entries in the order they first appear, black at 0; nothing
// when there are more colours than entries (count tells how many).
std::optional<Laid> AsColours(const Group& g, size_t* count) {
  // The key is the 6-bit colour, so 8-bit colours that reduce to the same value count once. The
  // map spans all the group's files, which gives a colour the same entry in each of them.
  std::map<std::tuple<int, int, int>, int> entryOf;
  Laid out;
  out.palette = g.base;
  size_t next = 0;
  for (const Source& s : g.files) {
    const std::vector<Rgb> colours = Colours(s.png);
    Picture p(uint16_t(s.png.width), uint16_t(s.png.height));
    for (size_t i = 0; i < colours.size(); ++i) {
      const Rgb c = colours[i];
      // Black takes no entry and is left out of the count, so a group with 255 entries can show
      // 255 colours besides it.
      if (c == Rgb{}) continue;  // index 0
      // A colour keeps -1 when no entry is left. The loop still runs to the end so that count is
      // the full number for the message; the picture, with 0 in those places, is then dropped.
      auto [it, added] = entryOf.try_emplace({c.r, c.g, c.b}, -1);
      if (added && next < g.entries.size()) {
        it->second = g.entries[next];
        out.palette[it->second] = c;
      }
      if (added) ++next;
      p.pixels[i] = uint8_t(std::max(0, it->second));
    }
    out.pictures.push_back(std::move(p));
  }
  *count = entryOf.size();
  if (entryOf.size() > g.entries.size()) return std::nullopt;
  return out;
}

std::vector<size_t> RunBytes(const Group& g, const Laid& laid) {
  std::vector<size_t> out;
  for (size_t f = 0; f < laid.pictures.size(); ++f) {
    // A room of 0 marks a raw picture, which has no run data to measure. runRoom therefore needs
    // one element for each file.
    out.push_back(g.runRoom[f] ? EncodePcxRuns(g.stored(f, laid.pictures[f])).size() : 0);
  }
  return out;
}

bool RunsFit(const Group& g, const Laid& laid) {
  const std::vector<size_t> runs = RunBytes(g, laid);
  for (size_t f = 0; f < runs.size(); ++f) {
    // Each file must fit its own block; room left over in one does not help another.
    if (g.runRoom[f] && runs[f] > g.runRoom[f]) return false;
  }
  return true;
}

// libimagequant's choice of colours; for PCX pictures as many colours as their run data can
// afford (fewer colours, longer runs).
Laid Quantised(const Group& g, double dither, size_t* colours) {
  std::vector<std::vector<uint8_t>> rgba;
  std::vector<std::pair<int, int>> sizes;
  for (const Source& s : g.files) {
    std::vector<uint8_t> pixels = s.png.rgba;
    for (size_t i = 0; i < pixels.size(); i += 4) {
      // The same threshold as in Colours: a pixel less than half opaque turns black, and every
      // pixel then becomes opaque, so transparency plays no part in the choice of colours.
      if (pixels[i + 3] < 128) pixels[i] = pixels[i + 1] = pixels[i + 2] = 0;
      pixels[i + 3] = 255;
    }
    rgba.push_back(std::move(pixels));
    sizes.emplace_back(s.png.width, s.png.height);
  }
  const bool pcx = std::any_of(g.runRoom.begin(), g.runRoom.end(), [](size_t r) { return r > 0; });
  Laid out;
  // From 255 entries the tries go 255, 247, and so on down to 23, 15 and 8. The group needs at
  // least eight entries, or the loop never runs and no pictures come back.
  for (size_t n = g.entries.size(); n >= 8; n = n > 16 ? n - 8 : 8) {
    QuantizeOptions options;
    options.entries.assign(g.entries.begin(), g.entries.begin() + long(n));
    options.dither = dither;
    const std::vector<Quantized> q = QuantizeTogether(rgba, sizes, options);
    out.pictures.clear();
    // Each try starts again from the base, so no colours from a larger try stay behind in entries
    // now unused.
    out.palette = g.base;
    for (const Quantized& one : q) out.pictures.push_back(one.picture);
    // The pictures are quantised together, so the first one's palette stands for all of them.
    for (int e : options.entries) out.palette[e] = q[0].palette[e];
    *colours = n;
    // Raw pictures stop at the first try with all entries. Eight is the last try and is returned
    // even when its runs do not fit; without that test the loop would repeat it forever.
    if (!pcx || RunsFit(g, out) || n == 8) break;
  }
  return out;
}

std::string Names(const Group& g) {
  std::string out;
  for (size_t i = 0; i < g.files.size(); ++i) {
    // The last name is joined with "and", the others with commas: "a.png, b.png and c.png".
    out += (i == 0 ? "" : i + 1 == g.files.size() ? " and " : ", ") + g.files[i].name;
  }
  return out;
}

// One group from its files to its pictures and palette, or nothing after its messages.
std::optional<Laid> Lay(const Group& g, const PictureChoices& choices,
                        std::vector<std::string>* problems, std::vector<std::string>* notes) {
  // Kept indices come first because they leave the artwork's own numbering as it is, and they need
  // no note.
  if (auto laid = AsIndexed(g)) return laid;
  size_t count = 0;
  if (auto laid = AsColours(g, &count)) {
    // Only palette files get the note, because their numbering has changed; true-colour files had
    // none to lose.
    const bool indexed =
        std::all_of(g.files.begin(), g.files.end(), [](const Source& s) { return s.png.indexed; });
    if (indexed) {
      notes->push_back(Names(g) + ": the palette entries of the file" +
                       (g.files.size() > 1 ? "s" : "") + " are not all the show's (" +
                       RangeText(g.entries) + "), so their " + Str(count) +
                       " colours were laid onto those entries");
    }
    return laid;
  }
  size_t colours = 0;
  // This runs even when quantising was not asked for, so that a refusal can point to what
  // --quantize would give.
  const Laid q = Quantised(g, choices.dither, &colours);
  std::string shown;
  if (!choices.shownDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(choices.shownDir, ec);
    for (size_t f = 0; f < g.files.size(); ++f) {
      const std::string path = choices.shownDir + "/" + g.files[f].name;
      // A picture that cannot be written is only left out of the message; it does not fail the
      // build here.
      if (WriteIndexedPng(path, q.pictures[f], q.palette)) {
        shown += (shown.empty() ? "" : ", ") + path;
      }
    }
  }
  const std::string look = shown.empty() ? "" : " (see " + shown + ")";
  const std::string how =
      "libimagequant" + std::string(choices.dither > 0 ? ", dithered" : ", without dithering");
  // The choice decides between a note with a result and a problem without one; the quantised
  // pictures are the same in both cases.
  if (choices.quantize) {
    notes->push_back(Names(g) + ": " + Str(count) + " colours for the " + Str(g.entries.size()) +
                     " palette entries " + RangeText(g.entries) + ": quantised to " + Str(colours) +
                     " by " + how + look);
    return q;
  }
  problems->push_back(Names(g) + ": " + Str(count) + " colours, more than the " +
                      Str(g.entries.size()) + " palette entries " + RangeText(g.entries) +
                      " that " + (g.files.size() > 1 ? "they share" : "it owns") +
                      ": use at most " + Str(g.entries.size()) +
                      " colours, or build with --quantize to take them quantised by " + how +
                      (choices.dither > 0 ? "" : " (--dither to dither)") + look);
  return std::nullopt;
}

std::vector<int> Entries(int first, int last, const std::function<bool(int)>& keep = nullptr) {
  std::vector<int> out;
  // Both ends are included and the result ascends, which RangeText needs to join neighbours.
  // Without a filter every entry is kept.
  for (int i = first; i <= last; ++i) {
    if (!keep || keep(i)) out.push_back(i);
  }
  return out;
}

bool Doublable(Rgb c) {
  // This must accept the same values as halve in StoredMainPalette: 40 and 63 pass, 41 does not.
  auto ok = [](uint8_t v) { return v == 63 || (v % 2 == 0 && v <= 62); };
  return ok(c.r) && ok(c.g) && ok(c.b);
}

// Reads the files of a group; a missing or damaged file is a problem, and a group with one is
// left alone.
bool ReadGroup(const std::string& dir, const std::vector<const char*>& names, Group& g,
               std::vector<std::string>* problems) {
  bool ok = true;
  for (const char* name : names) {
    std::string error;
    auto png = ReadPng(dir + "/" + name, &error);
    if (!png) {
      problems->push_back(std::string(name) + ": " + error);
      ok = false;
      // Reading goes on after a bad file so that one build names all the bad files in the group.
      // The files then no longer line up with the names, so callers use them only when the result
      // is true.
      continue;
    }
    g.files.push_back({name, std::move(*png)});
  }
  return ok;
}

bool HasSize(const Source& s, int w, int h, const std::string& why,
             std::vector<std::string>* problems) {
  // The exact size is required, with no scaling or cropping; the reason passed in ends the
  // message.
  if (s.png.width == w && s.png.height == h) return true;
  problems->push_back(s.name + ": " + Str(size_t(s.png.width)) + " x " + Str(size_t(s.png.height)) +
                      ", must be " + Str(size_t(w)) + " x " + Str(size_t(h)) + " (" + why + ")");
  return false;
}

}  // namespace

void ReadPictures(const std::string& dir, const PictureChoices& choices, Content& c,
                  std::vector<std::string>* problems, std::vector<std::string>* notes) {
  auto any = [](int, Rgb) { return true; };

  {  // The zoom picture and the curtain: the first scene's whole palette.
    // Each block below has its own Group, so a refusal in one does not stop the next from being
    // checked.
    Group g;
    g.entries = Entries(1, 255);
    g.takes = any;
    g.runRoom = {0, 0};
    if (ReadGroup(dir, {folder::kZoom, folder::kCurtain}, g, problems)) {
      if (auto laid = Lay(g, choices, problems, notes)) {
        c.zoom = laid->pictures[0];
        c.curtain = laid->pictures[1];
        c.zoomPalette = laid->palette;
      }
    }
  }
  {  // The quarters: the lower entries of the split-screen palette, 0 transparent.
    Group g;
    g.entries = Entries(1, reveal::kFirstEntry - 1);
    // Entry 0 is taken as well, although it is not in entries: it is the transparent index, and
    // its colour does not matter.
    g.takes = [](int i, Rgb) { return i < reveal::kFirstEntry; };
    g.runRoom = {0, 0, 0, 0};
    if (ReadGroup(dir, std::vector<const char*>(folder::kQuarters, folder::kQuarters + 4), g,
                  problems)) {
      if (auto laid = Lay(g, choices, problems, notes)) {
        for (int k = 0; k < 4; ++k) c.quarters[k] = laid->pictures[size_t(k)];
        c.quarterPalette = laid->palette;
      }
    }
  }
  {  // The reveal picture: the upper entries, 0 transparent.
    Group g;
    g.entries = Entries(reveal::kFirstEntry, 255);
    // The complement of the quarters' rule: the two pictures share the split-screen palette
    // without overlapping, except at the transparent entry 0.
    g.takes = [](int i, Rgb) { return i == 0 || i >= reveal::kFirstEntry; };
    g.runRoom = {0};
    if (ReadGroup(dir, {folder::kReveal}, g, problems)) {
      if (auto laid = Lay(g, choices, problems, notes)) {
        c.reveal = laid->pictures[0];
        c.revealPalette = laid->palette;
      }
    }
  }
  {  // The bands: the main scene's palette around the ramps its code lays, entries 0-74 doubled
     // on screen; one entry is the separator lines' colour.
    constexpr int kSeparator = mainscene::kSeparatorColour;
    Group g;
    g.base = MainSceneRamps();
    // The separator's entry is kept out of the colour path below, so no picture colour lands on
    // it. It is not marked fixed, so palette files can still give it a colour.
    g.base[kSeparator] = kSeparatorDefault;
    for (int i = 0; i < 256; ++i) g.fixed[i] = IsRampEntry(i);
    // Colours are laid only above the doubled entries, where any 6-bit value can be stored; lower
    // down, an odd component below 63 could not be.
    g.entries = Entries(mainscene::kDoubledEntries, 255,
                        [](int i) { return !IsRampEntry(i) && i != kSeparator; });
    // The capture copies the base, so it must come after the ramps are laid. A palette file may
    // use a ramp entry only with exactly the ramp's colour, and a doubled entry only with a colour
    // that doubling can make.
    g.takes = [ramps = g.base](int i, Rgb c) {
      if (IsRampEntry(i)) return c == ramps[i];
      return i >= mainscene::kDoubledEntries || Doublable(c);
    };
    // The order matches the names given to ReadGroup: top band first, then bottom band, as in
    // stored below.
    g.runRoom = {PcxRunRoom(layout::kTopBandBytes), PcxRunRoom(layout::kBottomBandBytes)};
    g.stored = [](size_t f, const Picture& p) {
      return f == 0 ? TopBandSource(p) : BottomBandSource(p);
    };
    // The conditions run in this order because the size tests index g.files, which is complete
    // only after ReadGroup succeeds.
    if (ReadGroup(dir, {folder::kTopBand, folder::kBottomBand}, g, problems) &&
        HasSize(g.files[0], kScreenWidth, mainscene::kTopBandRows,
                "screen rows 0-" + Str(mainscene::kTopBandRows - 1), problems) &&
        HasSize(g.files[1], kScreenWidth, kBottomBandVisibleRows,
                "screen rows " + Str(mainscene::kBottomBandRow) + "-" + Str(kScreenHeight - 1),
                problems)) {
      if (auto laid = Lay(g, choices, problems, notes)) {
        const Picture& bottom = laid->pictures[1];
        for (int x = 0; x < mainscene::kBottomBandColumn; ++x) {
          // The test is on the index, so a pixel that is black through another entry is reported
          // too. The first such pixel is enough for one message.
          if (bottom.at(x, 0) != 0) {
            problems->push_back(std::string(folder::kBottomBand) + ": pixel (" + Str(size_t(x)) +
                                ",0) is " + Colour(laid->palette[bottom.at(x, 0)]) +
                                ", but the band's first row starts at column " +
                                Str(mainscene::kBottomBandColumn) + ": make columns 0-" +
                                Str(mainscene::kBottomBandColumn - 1) +
                                " of its first row black (index 0)");
            break;
          }
        }
        // The files show the bands as seen on screen, so the pictures are converted to the blocks'
        // form here, while mainPalette keeps the on-screen colours.
        c.topBand = TopBandSource(laid->pictures[0]);
        c.bottomBand = BottomBandSource(bottom);
        c.mainPalette = laid->palette;
      }
    }
  }
  {  // The end picture: a whole palette of its own.
    Group g;
    g.entries = Entries(1, 255);
    g.takes = any;
    g.runRoom = {PcxRunRoom(layout::kEndPictureBytes)};
    if (ReadGroup(dir, {folder::kEnd}, g, problems) &&
        HasSize(g.files[0], kScreenWidth, kScreenHeight, "the whole screen", problems)) {
      if (auto laid = Lay(g, choices, problems, notes)) {
        c.endPicture = laid->pictures[0];
        c.endPalette = laid->palette;
      }
    }
  }
}

bool WritePictures(const Content& c, const std::string& dir, std::string* error) {
  // Pictures are held by value because the two bands are converted on the spot; the palettes are
  // references into c, which outlives the table. Pictures that ReadPictures groups together get
  // the same palette here, so their entries agree when read back.
  const struct {
    const char* name;
    Picture picture;
    const Palette& palette;
  } files[] = {
      {folder::kZoom, c.zoom, c.zoomPalette},
      {folder::kCurtain, c.curtain, c.zoomPalette},
      {folder::kQuarters[0], c.quarters[0], c.quarterPalette},
      {folder::kQuarters[1], c.quarters[1], c.quarterPalette},
      {folder::kQuarters[2], c.quarters[2], c.quarterPalette},
      {folder::kQuarters[3], c.quarters[3], c.quarterPalette},
      {folder::kReveal, c.reveal, c.revealPalette},
      {folder::kTopBand, TopBandOnScreen(c.topBand), c.mainPalette},
      {folder::kBottomBand, BottomBandOnScreen(c.bottomBand), c.mainPalette},
      {folder::kEnd, c.endPicture, c.endPalette},
  };
  for (const auto& f : files) {
    // The first failure ends the writing, and the files already written stay in the folder.
    if (!WriteIndexedPng(dir + "/" + f.name, f.picture, f.palette)) {
      *error = "cannot write " + dir + "/" + f.name;
      return false;
    }
  }
  return true;
}

}  // namespace builder

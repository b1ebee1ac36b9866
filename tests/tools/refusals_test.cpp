// The builder's checks on a content folder: a party organiser's small folder builds, and each
// way of breaking it is refused with a message that names the file, the line, page or picture,
// and what to change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "support/temp_dir.h"
#include "support/test_names.h"
#include "tools/builder/build_folder.h"
#include "tools/builder/png.h"
#include "tools/builder/shown_content.h"
#include "tools/s3m/reader.h"
#include "tools/s3m/writer.h"
#include "user_content.h"

namespace {

namespace fs = std::filesystem;
using builder::Picture;
using Pages = std::vector<std::vector<std::string>>;

const std::string kRule(34, '-');

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

// Truncating matters for the songs that are cut short: no tail of the old file is left behind.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Edits of the folder, one file at a time.
std::function<void(const fs::path&)> Text(std::function<void(Pages&)> edit) {
  return [edit](const fs::path& dir) {
    // Each edit starts from fresh pages, not from the invitation.txt in the folder, so a second
    // Text edit replaces the first instead of adding to it. LinesFitByTheirGlyphsNotTheirLength
    // relies on this.
    Pages pages = user_content::Pages();
    edit(pages);
    WriteText(dir / "invitation.txt", user_content::InvitationText(pages));
  };
}

// The font source with one glyph drawn anew.
std::function<void(const fs::path&)> Glyph(int code, std::string drawing) {
  return [code, drawing](const fs::path& dir) {
    std::string font = ReadText(dir / "font.txt");
    const std::string head = "code " + std::to_string(code) + " ";
    const size_t at = font.find(head);
    const size_t end = font.find("\ncode ", at + 1);
    // The cut runs from the glyph's "code" line up to and including the line end before the next
    // one, so the drawing must bring its own line end. For the last glyph find returns npos, the
    // count wraps to a huge number and replace clips it to the end of the text. A code that is not
    // in the font makes replace throw.
    font.replace(at, end + 1 - at, drawing);
    WriteText(dir / "font.txt", font);
  };
}

// The name is kept as a bare pointer, so it must outlive the returned function; the callers pass
// string literals.
std::function<void(const fs::path&)> IndexedPicture(const char* name, Picture picture) {
  return [name, picture](const fs::path& dir) {
    builder::Palette palette;
    // i % 64 and i / 4 taken together differ for every i, so entries 1 to 255 are all different
    // colours: 5 gives (5, 1, 20) and 69 gives (5, 17, 20).
    for (int i = 1; i < 256; ++i) palette[i] = {uint8_t(i % 64), uint8_t(i / 4), 20};
    builder::WriteIndexedPng((dir / name).string(), picture, palette);
  };
}

// A palette file of the folder with some of its pixels changed.
std::function<void(const fs::path&)> EditIndexed(const char* name,
                                                 std::function<void(Picture&)> edit) {
  return [name, edit](const fs::path& dir) {
    std::string error;
    const auto png = builder::ReadPng((dir / name).string(), &error);
    // A failed ASSERT returns from this function only, with the file left as it was; the calling
    // test goes on with the failure recorded.
    ASSERT_TRUE(png && png->indexed) << error;
    Picture p(uint16_t(png->width), uint16_t(png->height));
    p.pixels = png->indices;
    builder::Palette palette{};
    for (size_t i = 0; i < png->entries.size(); ++i) {
      // WriteIndexedPng takes 6-bit entries and ReadPng gives 8-bit ones. To6 undoes the widening
      // exactly, so the colours in the file stay the same while the pixels change.
      palette[i] = {builder::To6(png->entries[i][0]), builder::To6(png->entries[i][1]),
                    builder::To6(png->entries[i][2])};
    }
    edit(p);
    builder::WriteIndexedPng((dir / name).string(), p, palette);
  };
}

// Blocks of 64 columns, each of its own colour: 2000 colours in long runs.
builder::RgbImage Blocks(int w, int h) {
  builder::RgbImage image(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // A picture 320 wide has 5 blocks in a row, so 400 rows give 5 * 400 = 2000 different values
      // of k, from 1 to 2000. As k stays below 64 * 64, the first two components tell them apart:
      // 2000 becomes (16, 31, 40).
      const int k = (y * 5 + x / 64) % 2000 + 1;
      image.Set(x, y, {uint8_t(k % 64), uint8_t(k / 64 % 64), uint8_t(40)});
    }
  }
  return image;
}

// Noise of n colours (at most 32768), which no run-length coder shortens.
builder::RgbImage Noise(int w, int h, int colours) {
  builder::RgbImage image(w, h);
  // The fixed seed gives the same picture in each run, so the colour counts in the expected
  // messages hold.
  uint32_t x = 1;
  for (int y = 0; y < h; ++y) {
    for (int c = 0; c < w; ++c) {
      x = x * 1664525u + 1013904223u;
      // The lowest bits of such a generator repeat after a few steps, so they are shifted out
      // first. k goes from 1 to colours, and a larger number only adds to the set: the colours
      // possible with 126 are all possible with 127 too.
      const int k = int((x >> 8) % uint32_t(colours)) + 1;
      image.Set(c, y,
                {uint8_t(k % 32 * 2 + 1), uint8_t(k / 32 % 32 * 2 + 1), uint8_t(k / 1024 * 2 + 1)});
    }
  }
  return image;
}

std::function<void(const fs::path&)> ColourPicture(const char* name, builder::RgbImage image) {
  return [name, image](const fs::path& dir) { builder::WritePng((dir / name).string(), image); };
}

// The song's bytes as they stand in the file, and the places of its instruments and patterns.
std::function<void(const fs::path&)> SongBytes(std::function<void(std::vector<uint8_t>&)> edit) {
  return [edit](const fs::path& dir) {
    std::vector<uint8_t> song = ReadBytes(dir / "song.s3m");
    edit(song);
    WriteBytes(dir / "song.s3m", song);
  };
}

size_t U16(const std::vector<uint8_t>& f, size_t at) {
  return size_t(f[at] | f[at + 1] << 8);
}
// The orders start at 0x60 and their number is at 0x20; the instrument pointers follow directly,
// two bytes each. A pointer counts in units of 16 bytes, hence the factor.
size_t InstrumentAt(const std::vector<uint8_t>& f, size_t i) {
  return 16 * U16(f, 0x60 + U16(f, 0x20) + 2 * i);
}
// This gives the place of the pointer, not of the pattern, so that an edit can point it elsewhere.
// The pattern pointers follow those of the instruments, whose number is at 0x22. With the folder's
// 4 orders and 2 instruments, the pointer of pattern 3 is at 96 + 4 + 2 * (2 + 3) = 110.
size_t PatternPointerAt(const std::vector<uint8_t>& f, size_t p) {
  return 0x60 + U16(f, 0x20) + 2 * (U16(f, 0x22) + p);
}

// The song as our loader reads it, changed and written again.
std::function<void(const fs::path&)> Song(std::function<void(s3m::Module&)> edit) {
  return [edit](const fs::path& dir) {
    s3m::Module m;
    std::string error;
    ASSERT_TRUE(s3m::ReadModule(ReadBytes(dir / "song.s3m"), m, error)) << error;
    edit(m);
    std::vector<uint8_t> bytes;
    // The file is laid out anew from the module, so the number of orders can change here without
    // the pointers being adjusted by hand.
    ASSERT_TRUE(s3m::WriteModule(m, bytes, error)) << error;
    WriteBytes(dir / "song.s3m", bytes);
  };
}

// A song with a volume slide in its main part, and its header changed.
std::function<void(const fs::path&)> VolumeSlideWith(
    std::function<void(std::vector<uint8_t>&)> header) {
  return [header](const fs::path& dir) {
    // The slide goes in first and the header bytes last, because Song writes the whole file again
    // and could undo a header edit made before it. Row 20 and channel 1 count from 0.
    Song([](s3m::Module& m) {
      m.patterns[3].at(20, 1).command = s3m::Command('D');
      m.patterns[3].at(20, 1).info = 0x04;
    })(dir);
    SongBytes(header)(dir);
  };
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

class UserContent : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(user_content::Write(dir.path())) << "no shared module"; }
  testing_support::TempDir dir;
};

TEST_F(UserContent, BuildsAsItsFilesSay) {
  const builder::FolderBuild b = builder::BuildFolder(dir.path(), {});
  ASSERT_EQ(b.problems, std::vector<std::string>{});
  ASSERT_FALSE(b.dataFile.empty());
  const builder::ShownContent shown = builder::ReadShownContent(b.blocks);
  // The colour files laid onto their entries, the palette files as they are.
  EXPECT_EQ(shown.zoom.width, 120);
  EXPECT_EQ(shown.quarters[2].pixels, std::vector<uint8_t>(16000, 3));
  EXPECT_EQ(shown.splitPalette[3], (builder::Rgb{7, 0, 26}));
  EXPECT_EQ(shown.reveal.at(0, 0), 128);
  EXPECT_EQ(shown.topBand.at(5, 69), 80);
  // Screen column 4 of the band's row 5 is source column 0; screen column 0 the last four
  // columns of the row before.
  EXPECT_EQ(shown.bottomBand.at(0, 105), 97);
  EXPECT_EQ(shown.bottomBand.at(316, 104), 97);
  EXPECT_EQ(shown.bottomBand.at(315, 104), 0);
  EXPECT_EQ(shown.endPicture.at(0, 399), 50);
  EXPECT_EQ(b.invitation->pages, user_content::Pages());
  EXPECT_NE(b.report.find("zoom scene 13.33 s"), std::string::npos) << b.report;
}

TEST_F(UserContent, LinesFitByTheirGlyphsNotTheirLength) {
  // 60 full stops fit the screen; 40 capital Ms do not.
  Text([](Pages& p) { p[3][2] = std::string(60, '.'); })(dir.path());
  EXPECT_EQ(builder::BuildFolder(dir.path(), {}).problems, std::vector<std::string>{});
  Text([](Pages& p) { p[3][2] = std::string(40, 'M'); })(dir.path());
  const auto problems = builder::BuildFolder(dir.path(), {}).problems;
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("invitation.txt, line 29: \"MMMM"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("past the screen's 0 to 319: shorten it by"), std::string::npos);
}

TEST_F(UserContent, TooManyColoursAreQuantisedOnRequestAndShown) {
  ColourPicture("end.png", Blocks(320, 400))(dir.path());
  testing_support::TempDir shown;
  builder::PictureChoices choices;
  choices.shownDir = shown.path().string();
  // Without quantize the build is refused, but with shownDir set it still writes the quantised
  // picture there, so the organiser can judge the result before asking for it.
  const auto refused = builder::BuildFolder(dir.path(), choices);
  ASSERT_EQ(refused.problems.size(), 1u);
  EXPECT_NE(refused.problems[0].find("end.png: 2000 colours, more than the 255 palette entries "
                                     "1-255 that it owns"),
            std::string::npos)
      << refused.problems[0];
  EXPECT_TRUE(fs::exists(shown.path() / "end.png")) << "the quantised picture is shown";

  choices.quantize = true;
  const auto taken = builder::BuildFolder(dir.path(), choices);
  EXPECT_FALSE(taken.dataFile.empty()) << Joined(taken.problems);
  EXPECT_NE(Joined(taken.notes)
                .find("end.png: 2000 colours for the 255 palette entries 1-255: "
                      "quantised to"),
            std::string::npos)
      << Joined(taken.notes);
}

// The what field names the test and shows in its output, breakIt spoils a freshly written folder,
// and message is a piece of text that the problems must contain, not the whole of them.
struct Refusal {
  const char* what;
  std::function<void(const fs::path&)> breakIt;
  const char* message;
};

// GoogleTest finds this function by its name and the argument's namespace, and so prints a case as
// its words; without it the struct would be dumped as bytes.
void PrintTo(const Refusal& r, std::ostream* os) {
  *os << r.what;
}

class Refuses : public ::testing::TestWithParam<Refusal> {};

// The folder is written whole, broken by the case and built with the default choices. A refusal
// means both an empty data file and the expected words among the problems; further problems beside
// them are allowed.
TEST_P(Refuses, NamingTheFileAndWhatToChange) {
  testing_support::TempDir dir;
  ASSERT_TRUE(user_content::Write(dir.path()));
  GetParam().breakIt(dir.path());
  const builder::FolderBuild b = builder::BuildFolder(dir.path(), {});
  EXPECT_TRUE(b.dataFile.empty());
  const std::string problems = Joined(b.problems);
  EXPECT_NE(problems.find(GetParam().message), std::string::npos) << problems;
}

Picture Flat(uint16_t w, uint16_t h, uint8_t c) {
  return Picture(w, h, c);
}

// The indices run from first to first + count - 1, so first + count may not pass 256: 80 and 60
// give 80 to 139. The 320 x 55 = 17600 pixels of such noise have few equal neighbours, so
// run-length coding cannot bring them down to the 10020 bytes that the top band's block holds.
Picture IndexedNoise(uint16_t w, uint16_t h, int first, int count) {
  Picture p(w, h);
  uint32_t x = 7;
  for (uint8_t& v : p.pixels) {
    x = x * 1664525u + 1013904223u;
    v = uint8_t(first + int((x >> 16) % uint32_t(count)));
  }
  return p;
}

std::string Lines(int n, const std::string& line) {
  std::string out;
  for (int i = 0; i < n; ++i) out += line + "\n";
  return out;
}

const Refusal kRefusals[] = {
    // The text.
    {"text of 17 pages", Text([](Pages& p) { p.erase(p.begin() + 4); }),
     "invitation.txt: 17 pages; the writer's text has 18"},
    {"page of 10 lines", Text([](Pages& p) { p[1].insert(p[1].begin() + 2, 3, "more"); }),
     "invitation.txt, page 2 (from line 10): 10 lines; a page has 7 to 9 lines"},
    {"page of 6 lines", Text([](Pages& p) { p[0].erase(p[0].begin() + 1); }),
     "invitation.txt, page 1 (from line 2): 6 lines"},
    {"line wider than the screen in the font",
     Text([](Pages& p) { p[2][2] = std::string(40, 'W'); }), "invitation.txt, line 21: \"WWWW"},
    {"accented letter", Text([](Pages& p) { p[0][2] = "Caf\xc3\xa9 at the lake"; }),
     "invitation.txt, line 5, column 4: byte 195 (not plain ASCII"},
    {"character past 'z'", Text([](Pages& p) { p[0][2] = "{lake}"; }),
     "invitation.txt, line 5, column 1: '{' (code 123) is not in the font, which has the codes "
     "32 to 122"},
    {"tab", Text([](Pages& p) { p[5][2] = "\tindented"; }), "column 1: a tab"},
    {"separator one dash short", Text([](Pages& p) { p[6][0] = std::string(33, '-'); }),
     "invitation.txt, line 51: a line of 33 '-': a separator has exactly 34"},
    {"page without its closing separator", Text([](Pages& p) { p[7][6] = "the end"; }),
     "invitation.txt, page 8 (from line 58): 1 separator lines; every page has two"},
    {"empty line after the closing separator", Text([](Pages& p) {
       p[8][5] = kRule;
       p[8][6] = "";
     }),
     "invitation.txt, line 73: the last line of a page is its closing separator (remove the "
     "empty line after it)"},
    {"three empty lines before the first separator",
     Text([](Pages& p) { p[9] = {"", "", "", kRule, "words", "", kRule}; }),
     "invitation.txt, page 10 (from line 74): a page starts with its first separator, after at "
     "most two empty lines"},
    {"last page without its loop line", Text([](Pages& p) { p[17][4] = "Loop again"; }),
     "invitation.txt, page 18 (from line 138): the last page holds the line \"Now Looping "
     "Writer\" between two empty lines"},
    {"text larger than the programs hold", Text([](Pages& p) {
       // Each new page takes 2 * 34 + 5 * 30 = 218 characters, 7 bytes for its lines and 1 for the
       // page, together 226. Seventeen of them make 3842; the last page adds 94 and the end 1,
       // which gives 3937. The last page is left alone because it has to keep its loop line.
       for (int i = 0; i < 17; ++i)
         p[i] = {kRule,
                 std::string(30, 'a'),
                 std::string(30, 'b'),
                 std::string(30, 'c'),
                 std::string(30, 'd'),
                 std::string(30, 'e'),
                 kRule};
     }),
     "invitation.txt: the text takes 3937 bytes (every character, one more for each line and "
     "page, one for the end), 1606 more than the 2331 the programs hold: shorten it"},
    {"text of no pages", [](const fs::path& dir) { WriteText(dir / "invitation.txt", "notes\n"); },
     "invitation.txt: 0 pages"},
    // The font.
    {"glyph too narrow for the planes", Glyph(105, "code 105 width 3\n" + Lines(12, "111")),
     "font.txt: glyph 105 ('i') is 3 columns wide: plane 3 gets a count of 0"},
    {"glyph taller than the line pitch", Glyph(65, "code 65 width 6\n" + Lines(23, "1111")),
     "font.txt: glyph 65 ('A') has 23 rows; 1 to 22 fit the line pitch"},
    {"glyph records past the bytes read",
     [](const fs::path& dir) {
       // A glyph record is 8 bytes of width, height and counts and one byte for each pixel: 8 + 20
       // * 8 = 168. The 91 glyphs take 15288 bytes, 916 more than 14372. The pixels are counted by
       // the 8 columns drawn, not by the width of 6.
       std::string font;
       for (int c = 32; c <= 122; ++c)
         font += "code " + std::to_string(c) + " width 6\n" + Lines(20, "11111111");
       WriteText(dir / "font.txt", font);
     },
     "font.txt: the 91 glyph records take 15288 bytes, more than the 14372 read after the 5 "
     "leading bytes, by 916"},
    {"pixel that is no colour of the letters", Glyph(66, "code 66 width 5\n11x1\n"),
     "font source, line"},
    // The pictures.
    {"missing picture", [](const fs::path& dir) { fs::remove(dir / "reveal.png"); },
     "reveal.png: cannot open it"},
    {"picture that is no PNG", [](const fs::path& dir) { WriteText(dir / "zoom.png", "GIF89a"); },
     "zoom.png: not a PNG file"},
    {"quarter of another size", IndexedPicture("quarter_bottom_left.png", Flat(100, 100, 1)),
     "quarter_bottom_left.png: 100 x 100, must be 160 x 100"},
    {"top band of another size", IndexedPicture("top_band.png", Flat(320, 54, 90)),
     "top_band.png: 320 x 54, must be 320 x 55 (screen rows 0-54)"},
    {"end picture of another size", IndexedPicture("end.png", Flat(320, 200, 9)),
     "end.png: 320 x 200, must be 320 x 400 (the whole screen)"},
    {"zoom over its budget", IndexedPicture("zoom.png", Flat(244, 138, 5)),
     "zoom.png: 244 x 138 = 33672 pixels, over its budget of 33592 by 80: make it smaller"},
    {"zoom 512 wide", IndexedPicture("zoom.png", Flat(512, 10, 5)),
     "zoom.png: width 512, must be below 512"},
    {"zoom too wide for its last frame", IndexedPicture("zoom.png", Flat(240, 100, 5)),
     "zoom.png: its last frame is 326 pixels wide from column -3, off the 320 columns (aspect "
     "240:100): make it narrower for its height"},
    {"curtain over its budget", IndexedPicture("curtain.png", Flat(320, 35, 5)),
     "curtain.png: 320 x 35 = 11200 pixels, over its budget of 10881 by 319"},
    {"reveal off the screen", IndexedPicture("reveal.png", Flat(301, 10, 130)),
     "reveal.png: 301 x 10 drawn at column 20, row 301 passes column 320 or row 400: at most "
     "300 x 99"},
    {"reveal with too many colours", ColourPicture("reveal.png", Noise(200, 30, 300)),
     "reveal.png: 300 colours, more than the 128 palette entries 128-255 that it owns: use at "
     "most 128 colours, or build with --quantize"},
    {"quarters with too many colours together",
     [](const fs::path& dir) {
       // The colours of the first picture are all among those of the second, so the two together
       // have 127, which would still fit. The bottom quarters bring the other 2 of the 129, so the
       // refusal depends on the four being counted together.
       builder::WritePng((dir / "quarter_top_left.png").string(), Noise(160, 100, 126));
       builder::WritePng((dir / "quarter_top_right.png").string(), Noise(160, 100, 127));
     },
     "quarter_top_left.png, quarter_top_right.png, quarter_bottom_left.png and "
     "quarter_bottom_right.png: 129 colours, more than the 127 palette entries 1-127 that they "
     "share"},
    {"end picture whose runs do not fit", IndexedPicture("end.png", IndexedNoise(320, 400, 1, 200)),
     "end.png: its run-length data takes"},
    {"top band whose runs do not fit",
     IndexedPicture("top_band.png", IndexedNoise(320, 55, 80, 60)),
     "top_band.png: its run-length data takes 19336 bytes, 9316 more than the 10020 its block "
     "of 10917 bytes holds: use fewer colours, or larger areas of one colour"},
    {"bottom band where it is never drawn",
     EditIndexed("bottom_band.png", [](Picture& p) { p.at(2, 0) = 90; }),
     "bottom_band.png: pixel (2,0) is (21,42,20), but the band's first row starts at column 4: "
     "make columns 0-3 of its first row black (index 0)"},
    // The song: what the loader needs.
    {"song over its room", SongBytes([](std::vector<uint8_t>& s) { s.resize(182785); }),
     "song.s3m: 182785 bytes, more than the 182784 bytes before the reveal picture"},
    {"song that is no S3M", SongBytes([](std::vector<uint8_t>& s) { s[0x2C] = 'X'; }),
     "song.s3m: not an S3M module"},
    {"song without orders", SongBytes([](std::vector<uint8_t>& s) { s[0x20] = s[0x21] = 0; }),
     "song.s3m: 0 orders, 2 instruments and 4 patterns; each must be 1 to 255"},
    {"song without an enabled channel", SongBytes([](std::vector<uint8_t>& s) {
       // The 32 channel settings are at 0x40 to 0x5F, and 0xFF marks a channel as unused.
       std::fill(s.begin() + 0x40, s.begin() + 0x60, 0xFF);
     }),
     "song.s3m: no enabled channel"},
    {"song cut inside its parapointers", SongBytes([](std::vector<uint8_t>& s) { s.resize(0x62); }),
     "song.s3m: its parapointers end at byte 112, past its 98 bytes"},
    {"instrument header past the end", SongBytes([](std::vector<uint8_t>& s) {
       const size_t at = 0x60 + U16(s, 0x20);
       s[at] = 0xFF, s[at + 1] = 0x7F;
     }),
     "song.s3m: instrument 1's header at byte 524272 ends past"},
    {"sample longer than the loader takes",
     SongBytes([](std::vector<uint8_t>& s) { s[InstrumentAt(s, 0) + 0x12] = 1; }),
     "song.s3m: instrument 1's sample of 68689 bytes is longer than the loader's 65,535"},
    {"sample past the end", SongBytes([](std::vector<uint8_t>& s) { s.resize(s.size() - 1); }),
     "song.s3m: instrument 2's sample ends at byte"},
    {"pattern past the end", SongBytes([](std::vector<uint8_t>& s) {
       const size_t at = PatternPointerAt(s, 3);
       // The pattern is made to start 8 to 23 bytes before the end of the file. Its start is still
       // inside, but its 64 rows need at least a byte each, so the fault shows only when the
       // pattern's data is followed.
       const size_t p = (s.size() - 8) / 16;
       s[at] = uint8_t(p), s[at + 1] = uint8_t(p >> 8);
     }),
     "song.s3m: pattern 3 runs past its"},
    // The song: what our player would play otherwise.
    {"AdLib instrument", SongBytes([](std::vector<uint8_t>& s) { s[InstrumentAt(s, 0)] = 2; }),
     "song.s3m: instrument 1 is an AdLib instrument: our player plays samples only"},
    {"AdLib channel", SongBytes([](std::vector<uint8_t>& s) { s[0x41] = 20; }),
     "song.s3m: channel 2 is an AdLib channel (setting 20)"},
    {"packed sample", SongBytes([](std::vector<uint8_t>& s) { s[InstrumentAt(s, 0) + 0x1E] = 1; }),
     "song.s3m: instrument 1 is packed (ADPCM): save the song with unpacked samples"},
    {"Amiga limits", SongBytes([](std::vector<uint8_t>& s) { s[0x26] |= 16; }),
     "song.s3m: its header asks for Amiga limits (flag 16)"},
    {"fast volume slides in use", VolumeSlideWith([](std::vector<uint8_t>& s) { s[0x26] |= 64; }),
     "song.s3m: its header asks for fast volume slides (flag 64)"},
    {"Scream Tracker 3.00's volume slides",
     VolumeSlideWith([](std::vector<uint8_t>& s) { s[0x28] = 0x00, s[0x29] = 0x13; }),
     "fast volume slides (saved by Scream Tracker 3.00)"},
    {"order naming a marker", SongBytes([](std::vector<uint8_t>& s) { s[0x61] = 120; }),
     "song.s3m: order 1 names pattern 120, which our player takes for a marker"},
    {"order naming no pattern", SongBytes([](std::vector<uint8_t>& s) { s[0x62] = 50; }),
     "song.s3m: order 2 names pattern 50, and the song has 4 patterns"},
    {"tempo the card cannot make", SongBytes([](std::vector<uint8_t>& s) { s[0x32] = 20; }),
     "song.s3m: initial tempo 20, below 33"},
    {"sample at a rate the player cannot take", SongBytes([](std::vector<uint8_t>& s) {
       // The rate is four bytes, low byte first: 0xE8 + 3 * 256 = 1000 Hz, below the 3496 that the
       // player needs.
       const size_t at = InstrumentAt(s, 0) + 0x20;
       s[at] = 0xE8, s[at + 1] = 0x03, s[at + 2] = s[at + 3] = 0;
     }),
     "song.s3m: instrument 1 plays C at 1000 Hz; our player's periods need 3496 to 65535 Hz"},
    // The song: the intro's timing.
    {"wait that never ends", Song([](s3m::Module& m) {
       // Without an order 2 the song loops over the first two orders, and the wait for order 2
       // cannot be met.
       m.orders = {0, 1};
     }),
     "song.s3m: the wait for order 2 row 31 (the reveal) begins at 16.46 s, after the fade, the "
     "split-screen scene's set-up, the slide and the flash and would never end: the song never "
     "gets to order 2 row 30 or further after it"},
    {"wait that ends late", Song([](s3m::Module& m) { m.initialSpeed = 3; }),
     "song.s3m: the wait for order 1 row 49 (the first fade) begins at 7.28 s, after the zoom, "
     "its hold and the curtain and would end late: the song plays order 1 row 48 at 6.67 s, 0.61 "
     "s before the wait begins; it would pass at order 1 row 58 at 7.28 s. Let order 1 row 48 "
     "come at 7.28 s or later"},
    {"wait that passes on another row", Song([](s3m::Module& m) {
       // The break on row 40 leads to row 0 of the next order, so rows 41 to 63 of order 1 are not
       // played. The first row 48 that comes after the wait begins is then in order 2.
       m.patterns[1].at(40, 1).command = s3m::Command('C');
       m.patterns[1].at(40, 1).info = 0;
     }),
     "song.s3m: the wait for order 1 row 49 (the first fade) begins at 9.06 s, after the zoom, "
     "its hold and the curtain, but the song never plays order 1 row 48: the wait would pass at "
     "order 2 row 48 at 18.21 s, on another row"},
    {"no main part", Song([](s3m::Module& m) {
       // The first three orders are enough for the intro's waits, but without an order 3 the song
       // starts over at order 0 where the main part is expected.
       m.orders = {0, 1, 2};
     }),
     "song.s3m: after the main scene's wait the song goes on at order 0 row 0: the main scene "
     "plays the song from order 3 on"},
    {"jump out of the order list", Song([](s3m::Module& m) { m.patterns[3].at(63, 1).info = 9; }),
     "song.s3m: the show cannot follow it: a jump leaves the order list"},
};

INSTANTIATE_TEST_SUITE_P(Builder, Refuses, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                           // GoogleTest wants test names that differ and hold only letters, digits
                           // and underscores. The words in what have spaces and quotes, so they go
                           // through TestName together with the index.
                           return testing_support::TestName(info.param.what, info.index);
                         });

}  // namespace

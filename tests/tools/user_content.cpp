/*
 * Makes a complete content folder out of code, with only the music and the font read from disk.
 * Write is the entry point: it takes the song first, then the text from Pages and InvitationText,
 * then draws the pictures with palettes from Ramp. A module that cannot be read travels as an
 * empty vector from SharedModule through Song to Write, which then returns false before it writes
 * any file. Later failures are gathered into one result.
 */
#include "user_content.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tools/builder/image.h"
#include "tools/builder/png.h"
#include "tools/s3m/reader.h"
#include "tools/s3m/writer.h"

namespace user_content {

namespace {

namespace fs = std::filesystem;
using builder::Palette;
using builder::Picture;

// Opens or closes a page. The builder wants a page's last line to be this separator, and
// user_show_test compares the program's first 34 characters with it.
const std::string kRule(34, '-');

bool WriteText(const fs::path& path, const std::string& text) {
  // Binary mode keeps each line end a single byte on every platform.
  std::ofstream out(path, std::ios::binary);
  out << text;
  return bool(out);
}

bool WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

// Colours laid out from entry `first` on: a ramp from one colour to another.
Palette Ramp(int first, int count, builder::Rgb from, builder::Rgb to) {
  Palette p{};
  for (int i = 0; i < count; ++i) {
    // Integer steps that reach both ends exactly: from 20 to 0 over 4 entries gives 20, 14, 7, 0.
    // The max keeps a ramp of one colour from dividing by zero.
    auto mix = [&](int a, int b) { return uint8_t(a + (b - a) * i / std::max(1, count - 1)); };
    p[first + i] = {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b)};
  }
  return p;
}

// A colour picture: horizontal stripes of the palette's colours, as RGB.
builder::RgbImage Stripes(int w, int h, const Palette& palette, int first, int count) {
  builder::RgbImage image(w, h);
  for (int y = 0; y < h; ++y) {
    // The row scaled to a stripe, always below count: with 69 rows and 40 colours, row 68 gives
    // 2720 / 69 = 39.
    for (int x = 0; x < w; ++x) image.Set(x, y, palette[first + (y * count / h)]);
  }
  return image;
}

}  // namespace

std::vector<std::vector<std::string>> Pages() {
  std::vector<std::vector<std::string>> pages;
  pages.push_back({kRule, "", "Welcome to the", "", "LAKESIDE JAM 97", "", kRule});
  for (int p = 2; p <= 17; ++p) {
    pages.push_back(
        {kRule, "", "Lakeside page " + std::to_string(p), "", "bring your disks", "", kRule});
  }
  // The closing page has a blank line above its rule but is seven lines high like the others.
  pages.push_back({"", kRule, "", "", "Now Looping Writer", "", kRule});
  return pages;
}

std::string InvitationText(const std::vector<std::vector<std::string>>& pages) {
  std::string text = "Our own invitation.\n";
  for (size_t p = 0; p < pages.size(); ++p) {
    text += "~~~ page " + std::to_string(p + 1) + "\n";
    for (const std::string& line : pages[p]) text += line + "\n";
  }
  return text;
}

std::vector<uint8_t> SharedModule(const std::string& name) {
  const char* env = std::getenv("ZORVA_S3M_DIR");
  // A variable that is set but empty counts as not set. A file that does not open simply yields no
  // bytes.
  const fs::path dir = env && *env ? fs::path(env) : fs::path(ZORVA_DEFAULT_S3M_DIR);
  std::ifstream in(dir / name, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

std::vector<uint8_t> Song() {
  s3m::Module m;
  std::string error;
  if (!s3m::ReadModule(SharedModule("RetrigAfterNoteCut.s3m"), m, error)) return {};
  // A copy, not a reference, because the pattern list is cleared below.
  const s3m::Pattern base = m.patterns.at(0);
  s3m::Cell hit;
  hit.note = s3m::Note(4, 0);
  hit.instrument = 1;
  // The intro waits for rows 31, 49, 31 and 60 of orders 0, 1 and 2: the rows before sound.
  const std::vector<std::vector<int>> hits = {{30}, {48}, {30, 59}, {}};
  m.patterns.clear();
  for (const auto& rows : hits) {
    // Each order starts from a fresh copy, so the hits of one do not carry over into the next. The
    // last list is empty and adds none.
    s3m::Pattern p = base;
    for (int row : rows) p.at(row, 0) = hit;
    m.patterns.push_back(p);
  }
  s3m::Cell jump;
  // Command B jumps to the order in its info byte. Order 3 names itself here, so the music repeats
  // its last pattern and never returns to the intro's hits.
  jump.command = s3m::Command('B');
  jump.info = 3;
  m.patterns[3].at(63, 1) = jump;
  m.orders = {0, 1, 2, 3};
  m.name = "lakeside";
  std::vector<uint8_t> bytes;
  if (!s3m::WriteModule(m, bytes, error)) return {};
  return bytes;
}

bool Write(const fs::path& dir) {
  fs::create_directories(dir);
  const std::vector<uint8_t> song = Song();
  if (song.empty()) return false;
  std::ifstream font(fs::path(ZORVA_CONTENT_DIR) / "font.txt", std::ios::binary);
  // The extra parentheses keep this from being parsed as the declaration of a function.
  const std::string fontText((std::istreambuf_iterator<char>(font)),
                             std::istreambuf_iterator<char>());
  // The first text or song file that fails stops this chain, while the pictures below are
  // attempted in any case.
  bool ok = WriteText(dir / "invitation.txt", InvitationText(Pages())) &&
            WriteText(dir / "font.txt", fontText) && WriteBytes(dir / "song.s3m", song);

  // The first scene: a colour logo and a palette curtain, laid onto one palette by the builder.
  const Palette logo = Ramp(1, 40, {10, 30, 63}, {63, 63, 20});
  ok &= builder::WritePng((dir / "zoom.png").string(), Stripes(120, 69, logo, 1, 40));
  Picture curtain(320, 20, 0);
  // Entry 7 lies within the logo's ramp of 1 to 40; the rest of the picture stays 0.
  for (int x = 40; x < 280; ++x) curtain.at(x, 10) = 7;
  ok &= builder::WriteIndexedPng((dir / "curtain.png").string(), curtain, logo);

  // The quarters: one flat colour each, on the quarters' palette entries.
  const Palette quarters = Ramp(1, 4, {20, 0, 0}, {0, 0, 40});
  const char* const names[4] = {"quarter_top_left.png", "quarter_top_right.png",
                                "quarter_bottom_left.png", "quarter_bottom_right.png"};
  for (int q = 0; q < 4; ++q) {
    // Quarter q is filled with entry 1 + q, in the order of the names, and the four sizes together
    // cover 320 by 200.
    ok &= builder::WriteIndexedPng((dir / names[q]).string(), Picture(160, 100, uint8_t(1 + q)),
                                   quarters);
  }
  ok &= builder::WritePng((dir / "reveal.png").string(),
                          Stripes(200, 30, Ramp(0, 8, {63, 40, 0}, {63, 0, 40}), 0, 8));

  // The bands on the main palette's free entries, and the end picture.
  const Palette bands = Ramp(80, 20, {0, 20, 10}, {40, 63, 30});
  Picture top(320, 55, 0), bottom(320, 49, 0);
  for (int y = 0; y < 54; ++y) {
    // Row 0 gets entry 80 and row 53 gets 80 + 1060 / 54 = 99, the last of the 20 entries. Row 54
    // stays 0.
    for (int x = 0; x < 320; ++x) top.at(x, y) = uint8_t(80 + y * 20 / 54);
  }
  for (int y = 5; y < 49; ++y) {
    // The same entries the other way round: row 5 gets 99 - 100 / 49 = 97 and row 48 gets 99 - 960
    // / 49 = 80. Rows 0 to 4 stay 0.
    for (int x = 0; x < 320; ++x) bottom.at(x, y) = uint8_t(99 - y * 20 / 49);
  }
  ok &= builder::WriteIndexedPng((dir / "top_band.png").string(), top, bands);
  ok &= builder::WriteIndexedPng((dir / "bottom_band.png").string(), bottom, bands);
  ok &= builder::WritePng((dir / "end.png").string(),
                          Stripes(320, 400, Ramp(0, 50, {0, 0, 20}, {63, 20, 0}), 0, 50));
  return ok;
}

}  // namespace user_content

// The text screen of the emulated PC: DOS's string output through the BIOS teletype into video
// memory at 0xB8000 (CR, LF, wrapping, scrolling, the cursor), its scanout, and keys from the
// keyboard port to the BIOS key wait.
#include <gtest/gtest.h>

#include <string>

#include "app/show_host.h"
#include "platform/host/bios.h"
#include "platform/hw.h"
#include "support/test_machine.h"

namespace {

using testing_support::TestMachine;

// The text of row `row` of the 80 x 25 screen, trailing blanks dropped.
std::string ScreenRow(host::Machine& m, int row) {
  std::string text;
  for (int c = 0; c < 80; ++c) text += char(m.MemRead8(0xB8000 + (row * 80 + c) * 2));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

uint16_t CrtcCursor(host::Machine& m) {
  return uint16_t(m.vga().Crtc(0x0E) << 8 | m.vga().Crtc(0x0F));
}

struct TeletypeCase {
  const char* name;
  std::string text;  // printed with "$" added
  std::string row0, row1, row2;
  int column, row;  // of the cursor afterwards
};

class TeletypeTest : public ::testing::TestWithParam<TeletypeCase> {};

TEST_P(TeletypeTest, WritesVideoMemoryAndMovesTheCursor) {
  const TeletypeCase& c = GetParam();
  TestMachine pc;
  const std::string dollar = c.text + "$";
  pc.Run([&] { hw::DosPrint(dollar.c_str()); });
  host::Machine& m = pc.machine();
  EXPECT_EQ(ScreenRow(m, 0), c.row0);
  EXPECT_EQ(ScreenRow(m, 1), c.row1);
  EXPECT_EQ(ScreenRow(m, 2), c.row2);
  EXPECT_EQ(m.bios().cursorColumn(), c.column);
  EXPECT_EQ(m.bios().cursorRow(), c.row);
  EXPECT_EQ(CrtcCursor(m), c.row * 80 + c.column);
  EXPECT_EQ(pc.host().console, c.text);  // the host hears the same bytes
  // The attribute bytes are untouched: light grey on black.
  EXPECT_EQ(m.MemRead8(0xB8001), 0x07);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TeletypeTest,
    ::testing::Values(TeletypeCase{"CrLf", "AB\r\nC", "AB", "C", "", 1, 1},
                      TeletypeCase{"LfCr", "Nemlo\n\r  x", "Nemlo", "  x", "", 3, 1},
                      TeletypeCase{"LfAlone", "ab\ncd", "ab", "  cd", "", 4, 1},
                      TeletypeCase{"CrOverwrites", "abc\rX", "Xbc", "", "", 1, 0},
                      TeletypeCase{"BackspaceAndBell", "ab\b\x07Z", "aZ", "", "", 2, 0},
                      TeletypeCase{"WrapsAtColumn80", std::string(80, '=') + "x",
                                   std::string(80, '='), "x", "", 1, 1},
                      TeletypeCase{"EndsOfLineOnly", "\r\n\r\n\n\r", "", "", "", 0, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Teletype, ScrollsUpPastTheLastRow) {
  TestMachine pc;
  pc.Run([] {
    for (int i = 0; i < 27; ++i) {
      char line[16];
      line[0] = 'L';
      line[1] = char('A' + i);
      line[2] = '\r';
      line[3] = '\n';
      line[4] = '$';
      hw::DosPrint(line);
    }
    hw::DosPrint("end$");
  });
  host::Machine& m = pc.machine();
  // 28 lines on 25 rows: the first three scrolled away, the cursor stays on the last row.
  EXPECT_EQ(ScreenRow(m, 0), "LD");
  EXPECT_EQ(ScreenRow(m, 23), "L[");
  EXPECT_EQ(ScreenRow(m, 24), "end");
  EXPECT_EQ(m.bios().cursorRow(), 24);
  EXPECT_EQ(m.bios().cursorColumn(), 3);
  EXPECT_EQ(m.MemRead8(0xB8000 + (24 * 80 + 10) * 2 + 1), 0x07);  // blank row, same colours
}

TEST(Teletype, GraphicsModesAreLeftAlone) {
  TestMachine pc;
  pc.Run([] {
    hw::BiosSetVideoMode(0x13);
    hw::DosPrint("abc$");
    hw::BiosSetVideoMode(0x03);
  });
  EXPECT_EQ(ScreenRow(pc.machine(), 0), "");
  EXPECT_EQ(pc.host().console, "abc");
}

// The scanout of the text screen draws the font from plane 2 and the blinking cursor.
TEST(TextScanout, DrawsGlyphsAndTheCursor) {
  host::MachineConfig config;
  config.textFont.assign(256 * 16, 0);
  for (int r = 0; r < 16; ++r) config.textFont['#' * 16 + r] = 0xFF;  // a solid glyph
  TestMachine pc(config);
  pc.host().keepFrames = true;
  pc.Run([] {
    hw::DosPrint("#\r\n #$");
    for (int i = 0; i < 10; ++i) {
      while (!(hw::In8(0x3DA) & 8)) {
      }
      while (hw::In8(0x3DA) & 8) {
      }
    }
  });
  const auto& frames = pc.host().frames;
  ASSERT_GE(frames.size(), 10u);
  const host::Frame& f = frames[1];  // cursor on during frames 0-7
  ASSERT_TRUE(f.text);
  ASSERT_EQ(f.width, 720);
  auto at = [&](int x, int y) { return f.pixels[size_t(y) * f.width + x]; };
  EXPECT_EQ(at(0, 0), 7);  // the glyph in the foreground colour, 8 dots of a 9-dot cell
  EXPECT_EQ(at(7, 15), 7);
  EXPECT_EQ(at(8, 15), 0);
  EXPECT_EQ(at(0, 16), 0);  // row 1: a blank, then the glyph
  EXPECT_EQ(at(9, 16), 7);
  // The cursor sits at row 1, column 2, on the cell's lines 13 and 14.
  EXPECT_EQ(at(18 + 2, 16 + 12), 0);
  EXPECT_EQ(at(18 + 2, 16 + 13), 7);
  EXPECT_EQ(at(18 + 8, 16 + 14), 7);
  EXPECT_EQ(at(18 + 2, 16 + 15), 0);
  const host::Frame& off = frames[9];  // frames 8-15 without it
  EXPECT_EQ(off.pixels[size_t(16 + 13) * off.width + 20], 0);
}

// A host that types on the emulated keyboard, as the window and the recorder do.
class KeyboardHost : public testing_support::TestHost {
 public:
  host::KeyInput keyInput() override { return host::KeyInput::kKeyboard; }
};

struct KeyboardRun {
  std::string typed;
  host::Time endTime = 0;
  uint8_t port60 = 0;
};

// Types the codes; the program waits until `start`, then asks the BIOS for `keys` keys.
KeyboardRun TypeCodes(std::vector<app::ScheduledCode> codes, int keys, host::Time start = 0) {
  KeyboardHost host;
  host::Machine machine({}, host);
  app::KeyScript script(std::move(codes), machine.keyboard());
  machine.AttachTimed(&script);
  KeyboardRun run;
  machine.Run([&] {
    while (machine.Now() < start) hw::Halt();
    for (int i = 0; i < keys; ++i) run.typed += char(hw::BiosWaitKey());
    run.endTime = machine.Now();
    run.port60 = hw::In8(0x60);
  });
  return run;
}

constexpr host::Time kS = host::kSecond;
constexpr host::Time kMs = host::kMillisecond;

TEST(KeyPath, ScanCodesReachTheBiosKeyWaitThroughItsBuffer) {
  const auto run = TypeCodes({{1 * kS, 0x02},  // 1
                              {1 * kS + 50 * kMs, 0x82},
                              {2 * kS, 0x2A},  // shift down, a, shift up
                              {2 * kS + 10 * kMs, 0x1E},
                              {2 * kS + 20 * kMs, 0x9E},
                              {2 * kS + 30 * kMs, 0xAA},
                              {3 * kS, 0x1E},             // a again: lower case
                              {3 * kS + 10 * kMs, 0x4F},  // keypad 1, Num Lock on
                              {3 * kS + 20 * kMs, 0x01},  // Esc
                              {3 * kS + 30 * kMs, 0x81}},
                             5);
  EXPECT_EQ(run.typed, "1Aa1\x1b");
  // Time went on while the BIOS waited: the last key came at 3.02 s.
  EXPECT_GE(run.endTime, 3 * kS + 20 * kMs);
  EXPECT_LT(run.endTime, 3 * kS + 30 * kMs);
}

TEST(KeyPath, KeysTypedAheadWaitInTheBuffer) {
  // Both keys come before the program asks; the port keeps the last code, the break of 3.
  const auto run = TypeCodes(
      {{10 * kMs, 0x03}, {20 * kMs, 0x83}, {30 * kMs, 0x04}, {40 * kMs, 0x84}}, 2, 100 * kMs);
  EXPECT_EQ(run.typed, "23");
  EXPECT_LT(run.endTime, 110 * kMs);  // no waiting: both were in the buffer
  EXPECT_EQ(run.port60, 0x84);
}

TEST(KeyPath, WaitWithoutKeysEndsAtTheTimeLimit) {
  KeyboardHost host;
  host::MachineConfig config;
  config.timeLimit = 2 * kS;
  host::Machine machine(config, host);
  bool returned = false;
  machine.Run([&] {
    hw::BiosWaitKey();
    returned = true;
  });
  EXPECT_FALSE(returned);
  EXPECT_EQ(machine.stopReason(), host::StopReason::kTimeLimit);
  EXPECT_EQ(machine.Now(), 2 * kS);
}

}  // namespace

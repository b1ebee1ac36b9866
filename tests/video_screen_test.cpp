// The planar mode, the retrace wait, the page flip, the pixel plot and the split screen, as the
// emulated VGA shows them.
#include <gtest/gtest.h>

#include "platform/hw.h"
#include "support/test_machine.h"
#include "video/screen.h"
#include "video/vga_regs.h"

namespace {

using testing_support::TestMachine;

TEST(PlanarModeTest, RegistersAndClearedMemory) {
  TestMachine pc;
  host::Vga& vga = pc.machine().vga();
  // Text mode leaves characters in plane 0 that the BIOS's chained clear does not reach.
  ASSERT_NE(vga.PlaneByte(0, 2), 0);
  pc.Run([] { SetPlanarMode(); });
  EXPECT_EQ(vga.Sequencer(4) & 0x0C, 0x04);  // chain 4 off, odd/even off
  EXPECT_EQ(vga.Graphics(5) & 0x10, 0);
  EXPECT_EQ(vga.Graphics(6) & 0x02, 0);
  EXPECT_EQ(vga.Crtc(9), 0x40);  // one scan line per row, line compare bit 9 kept
  EXPECT_EQ(vga.Crtc(0x14) & 0x40, 0);
  EXPECT_EQ(vga.Crtc(0x17) & 0x40, 0x40);
  EXPECT_EQ(vga.Crtc(0x13), 40);  // 80-byte lines in byte mode
  for (int p = 0; p < 4; ++p) {
    for (uint32_t i = 0; i < host::Vga::kPlaneSize; ++i) {
      ASSERT_EQ(vga.PlaneByte(p, i), 0) << "plane " << p << " byte " << i;
    }
  }
  const host::Frame frame = vga.Scanout();
  EXPECT_EQ(frame.width, 320);
  EXPECT_EQ(frame.height, 400);
  EXPECT_EQ(vga.StartAddress(), 0);
  EXPECT_EQ(vga.LineCompare(), 1023);
}

TEST(PlanarModeTest, EachRowIsItsOwnScanLine) {
  TestMachine pc;
  pc.Run([] {
    SetPlanarMode();
    vga::SetMapMask(0x0F);
    for (uint16_t row = 0; row < 400; ++row) {
      for (uint16_t b = 0; b < 80; ++b) hw::Write8(hw::FarPtr(0xA000, row * 80 + b), row & 0xFF);
    }
  });
  const host::Frame frame = pc.machine().vga().Scanout();
  for (int y = 0; y < 400; ++y) ASSERT_EQ(frame.pixels[y * 320 + 17], y & 0xFF) << y;
}

TEST(RetraceTest, WaitReturnsAtTheStartOfEachRetrace) {
  TestMachine pc;
  host::Machine& m = pc.machine();
  std::vector<host::Time> returns;
  bool inRetrace = true;
  pc.Run([&] {
    SetPlanarMode();
    for (int i = 0; i < 4; ++i) {
      WaitRetrace();
      returns.push_back(m.Now());
      inRetrace = inRetrace && m.vga().InVerticalRetrace(m.Now());
    }
  });
  EXPECT_TRUE(inRetrace);
  const host::Time period = m.vga().FramePeriod();
  EXPECT_NEAR(double(period), 1e12 * 800 * 449 / 25175000, 2.0);
  for (size_t i = 1; i < returns.size(); ++i) {
    EXPECT_NEAR(double(returns[i] - returns[i - 1]), double(period), 5e6);  // within 5 us
  }
}

TEST(RetraceTest, AWaitCostsAHandfulOfReads) {
  TestMachine pc;
  auto& accesses = pc.TapPorts();
  pc.Run([] { WaitRetrace(); });
  size_t reads = 0;
  for (const auto& a : accesses) reads += (a.port == 0x3DA);
  EXPECT_LT(reads, 2000u);  // the bus skips ahead on a polled status; no frame-long spin
}

TEST(FlipPageTest, ShowsThePageDrawnAndSwapsDrawPage) {
  TestMachine pc;
  host::Vga& vga = pc.machine().vga();
  uint16_t startAfterFirst = 1, startAfterSecond = 0;
  VideoPage drawAfterFirst{}, drawAfterSecond{};
  pc.Run([&] {
    SetPlanarMode();
    FlipPage();
    startAfterFirst = vga.StartAddress();
    drawAfterFirst = Video.DrawPage;
    FlipPage();
    startAfterSecond = vga.StartAddress();
    drawAfterSecond = Video.DrawPage;
  });
  EXPECT_EQ(startAfterFirst, 0);
  EXPECT_EQ(drawAfterFirst.address, 32768);
  EXPECT_EQ(drawAfterFirst.segmentOffset, 0x800);
  EXPECT_EQ(startAfterSecond, 32768);
  EXPECT_EQ(drawAfterSecond.address, 0);
  EXPECT_EQ(drawAfterSecond.segmentOffset, 0);
}

// The flip's retrace ends the last frame of the page shown before; the display takes the new
// page there, for the frame after it.
TEST(FlipPageTest, TheFrameAfterTheFlipShowsTheNewPage) {
  TestMachine pc;
  pc.host().keepFrames = true;
  pc.Run([] {
    SetPlanarMode();
    vga::SetMapMask(0x0F);
    hw::Write8(hw::FarPtr(0xA000, 0x8000), 0x55);  // page 1, top-left pixels
    FlipPage();                                    // shows page 0
    FlipPage();                                    // shows page 1
    WaitRetrace();
  });
  const auto& frames = pc.host().frames;
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames[frames.size() - 2].pixels[0], 0);
  EXPECT_EQ(frames.back().pixels[0], 0x55);
}

TEST(PlotPixelTest, WritesOnePlaneThroughLineOffsets) {
  TestMachine pc;
  pc.Run([] {
    SetPlanarMode();
    FillLineOffsets();
    PlotPixel(5, 3, 7);
    PlotPixel(319, 399, 9);
  });
  host::Vga& vga = pc.machine().vga();
  EXPECT_EQ(vga.PlaneByte(1, 3 * 80 + 1), 7);
  for (int p : {0, 2, 3}) EXPECT_EQ(vga.PlaneByte(p, 3 * 80 + 1), 0);
  EXPECT_EQ(vga.PlaneByte(3, 399 * 80 + 79), 9);
}

// Memory row r holds colour r mod 251, so each scan line tells which row it shows.
void FillRows() {
  vga::SetMapMask(0x0F);
  for (uint32_t row = 0; row < 819; ++row) {
    for (uint32_t b = 0; b < 80; ++b) {
      hw::Write8(hw::FarPtr(0xA000, uint16_t(row * 80 + b)), uint8_t(row % 251));
    }
  }
}

struct SplitCase {
  uint16_t start;
  uint16_t line;
  // Memory row shown on scan line y.
  int (*rowAt)(int y);
};

class SplitScreenTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitScreenTest, ScanLinesShowTheirRows) {
  const SplitCase c = GetParam();
  TestMachine pc;
  pc.Run([&] {
    SetPlanarMode();
    FillRows();
    SetSplitScreen(c.start, c.line);
    WaitRetrace();  // where the display takes the start address
  });
  const host::Frame frame = pc.machine().vga().Scanout();
  for (int y = 0; y < 400; ++y) {
    ASSERT_EQ(frame.pixels[y * 320 + 100], c.rowAt(y) % 251) << "scan line " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Splits, SplitScreenTest,
    ::testing::Values(SplitCase{32000, 400, [](int y) { return 400 + y; }},
                      SplitCase{16000, 200, [](int y) { return y <= 200 ? 200 + y : y - 201; }},
                      SplitCase{0, 1023, [](int y) { return y; }}));

// The display takes the start address at the start of each vertical retrace; the line compare
// acts as it stands. Written in the middle of a frame, the split's line moves in that very frame,
// its start address in the next.
TEST(SplitScreenTest, AStartAddressWrittenMidFrameShowsFromTheNextFrame) {
  TestMachine pc;
  pc.host().keepFrames = true;
  host::Machine& m = pc.machine();
  uint64_t written = 0;
  pc.Run([&] {
    SetPlanarMode();
    FillRows();
    WaitRetrace();
    m.AdvanceTo(m.Now() + m.vga().FramePeriod() / 2);  // the beam on line 190 or so
    written = m.vga().framesStarted();
    SetSplitScreen(100 * 80, 300);
    WaitRetrace();
    WaitRetrace();
  });
  const auto& frames = pc.host().frames;
  auto rowsOf = [&](uint64_t number) {
    std::vector<int> rows;
    for (const host::Frame& f : frames) {
      if (f.number != number) continue;
      for (int y = 0; y < 400; ++y) rows.push_back(f.pixels[y * 320 + 7]);
    }
    return rows;
  };
  auto expected = [](int firstRow) {
    std::vector<int> rows;
    for (int y = 0; y < 400; ++y) rows.push_back((y <= 300 ? firstRow + y : y - 301) % 251);
    return rows;
  };
  EXPECT_EQ(rowsOf(written), expected(0));
  EXPECT_EQ(rowsOf(written + 1), expected(100));
}

TEST(SplitScreenTest, UnlocksAndSetsTheLineCompareBits) {
  TestMachine pc;
  host::Vga& vga = pc.machine().vga();
  pc.Run([] {
    SetPlanarMode();
    SetSplitScreen(32000, 300);
  });
  EXPECT_EQ(vga.LineCompare(), 300);
  EXPECT_EQ(vga.StartAddress(), 32000);
  EXPECT_EQ(vga.Crtc(0x11) & 0x80, 0);
}

}  // namespace

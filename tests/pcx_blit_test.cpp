// PCX decoding and the planar blits, observed in the emulated VGA's planes, its map-mask writes
// and the retraces that pass.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/hw.h"
#include "services/dos_memory.h"
#include "services/shared_constants.h"
#include "support/data_file.h"
#include "support/test_machine.h"
#include "video/palette.h"
#include "video/pcx.h"
#include "video/planar_blit.h"
#include "video/screen.h"

namespace {

using testing_support::DataFileBuilder;
using testing_support::Picture;
using testing_support::TestMachine;

// Copies bytes into a new DOS block and returns it.
hw::FarPtr ToFarMemory(const std::vector<uint8_t>& bytes) {
  hw::FarPtr block;
  if (!AllocateParagraphs(uint16_t((bytes.size() + 15) / 16), &block)) return {};
  for (size_t i = 0; i < bytes.size(); i += 32768) {
    // The copy length is 16 bits wide, so a block goes over in pieces of at most 32,768 bytes; a
    // picture of 128,000 bytes takes four.
    const size_t n = std::min<size_t>(32768, bytes.size() - i);
    hw::CopyFromNear(block + uint32_t(i), bytes.data() + i, uint16_t(n));
  }
  return block;
}

std::vector<uint8_t> FromFarMemory(hw::FarPtr block, size_t count) {
  std::vector<uint8_t> out(count);
  for (size_t i = 0; i < count; ++i) out[i] = hw::Read8(block + uint32_t(i));
  return out;
}

// A PCX file: header, the given run data, padding and a palette of 4 x the entry index.
std::vector<uint8_t> PcxWithRuns(const std::vector<uint8_t>& runs, size_t length) {
  // The result is exactly length bytes long: short run data is padded with zeros, and the resize
  // cuts long data off before the palette. The length must be at least 896, the header and palette
  // together. The header stays zero, so the picture's size has to come from DecodePcx's size
  // argument.
  std::vector<uint8_t> file(std::max(length - 768, 128 + runs.size()), 0);
  std::copy(runs.begin(), runs.end(), file.begin() + 128);
  file.resize(length - 768);
  // The two low bits are set so that a conversion to six bits must drop them: index 5 is stored as
  // 23, and 23 >> 2 is 5 again.
  for (int i = 0; i < 768; ++i) file.push_back(uint8_t((i % 64) << 2 | 3));
  return file;
}

std::vector<uint8_t> Decode(const std::vector<uint8_t>& file, uint32_t size, size_t keep) {
  TestMachine pc;
  std::vector<uint8_t> out;
  pc.Run([&] {
    hw::FarPtr picture;
    // ASSERT_TRUE leaves just this lambda, so after a failed decode the returned vector is empty.
    // The file size is passed in 16 bits, which limits the test files to less than 64 KB.
    ASSERT_TRUE(DecodePcx(ToFarMemory(file), uint16_t(file.size()), size, &picture));
    out = FromFarMemory(picture, keep);
  });
  return out;
}

TEST(PcxTest, RunBytesAndLiterals) {
  // 0xC1 = one pixel, 0xFF = 63 pixels, a lone 0xC0 is one pixel of colour 0xC0.
  std::vector<uint8_t> runs = {0x05, 0xC1, 0x07, 0xFF, 0x09, 0xC0, 0xC3, 0x11};
  runs.resize(runs.size() + 70000, 0);  // more literal zeros than the picture needs
  const auto out = Decode(PcxWithRuns(runs, 30000), 64000, 70);
  EXPECT_EQ(out[0], 0x05);
  EXPECT_EQ(out[1], 0x07);
  for (int i = 2; i < 65; ++i) ASSERT_EQ(out[i], 0x09) << i;
  // The lone 0xC0 must not take the next byte as its colour. If it did, 0xC3 would be used up and
  // 0x11 would come out once as a literal instead of three times.
  EXPECT_EQ(out[65], 0xC0);
  EXPECT_EQ(out[66], 0x11);
  EXPECT_EQ(out[67], 0x11);
  EXPECT_EQ(out[68], 0x11);
  EXPECT_EQ(out[69], 0x00);
}

TEST(PcxTest, LiteralStartDecodesLikeARunStart) {
  auto fill = [](uint8_t first) {
    std::vector<uint8_t> runs = {first, 0x2A};
    // The runs stand for 69,300 pixels, more than the 64,000 asked for. After the two leading
    // pixels the 1,016th run crosses the end of the picture, so the decoder also has to stop in
    // the middle of a run.
    for (int i = 0; i < 1100; ++i) runs.insert(runs.end(), {0xFF, 0x01});
    return runs;
  };
  const auto literal = Decode(PcxWithRuns(fill(0x2A), 9000), 64000, 64000);
  auto runFirst = fill(0xC2);
  runFirst.erase(runFirst.begin() + 1);
  runFirst.insert(runFirst.begin() + 1, 0x2A);
  const auto run = Decode(PcxWithRuns(runFirst, 9000), 64000, 64000);
  EXPECT_EQ(literal[0], 0x2A);
  EXPECT_EQ(run[0], 0x2A);
  EXPECT_EQ(run[1], 0x2A);
}

TEST(PcxTest, PaletteComesFromTheLastBytesInSixBits) {
  // The run bytes are 1,016 pairs of 0xFF 0xFF, each 63 pixels of colour 255, which makes 64,008
  // and fills the picture. TargetPalette is a global, so it can be read once Decode's machine is
  // gone.
  const auto file = PcxWithRuns(std::vector<uint8_t>(64000 / 63 * 2 + 2, 0xFF), 4000);
  Decode(file, 64000, 1);
  for (int i = 0; i < 768; ++i) ASSERT_EQ(TargetPalette[i], i % 64) << i;
}

TEST(PcxTest, RunDataThatStopsShortLeavesTheRestBlack) {
  // Ten pixels of colour 3 and nothing else before the palette: the palette is not drawn.
  const auto out = Decode(PcxWithRuns({0xCA, 0x03}, 1000), 64000, 64000);
  // Of the 1,000 bytes, 104 are left for run data: two for the run and 102 zeros, which decode as
  // black. Pixels from 112 on therefore test the stop at the palette, whose first bytes 3, 7 and
  // 11 would otherwise show as colours.
  EXPECT_TRUE(std::all_of(out.begin(), out.begin() + 10, [](uint8_t v) { return v == 3; }));
  EXPECT_TRUE(std::all_of(out.begin() + 10, out.end(), [](uint8_t v) { return v == 0; }));
}

TEST(PcxTest, AFullPictureCrossesSegmentsInOrder) {
  // The pattern differs at any two places 65,536 bytes apart, so a segment step that wraps or
  // repeats shows up in the comparison.
  Picture p = Picture::Filled(320, 400, [](int x, int y) { return uint8_t((x / 10 + y) % 191); });
  testing_support::Palette palette{};
  const auto file = DataFileBuilder::EncodePcx(p, palette, 38408);
  const auto out = Decode(file, 128000, 128000);
  EXPECT_EQ(out, p.pixels);
}

TEST(PcxTest, FreesItsInputAndFailsCleanlyWithoutMemory) {
  host::MachineConfig config;
  config.freeParagraphsAfterShrink = 4100;  // the input fits, the 64 KB picture does not
  TestMachine pc(config);
  bool decoded = true;
  uint16_t largestAfter = 0;
  pc.Run([&] {
    // Shrinking the program's own block is what leaves the 4,100 paragraphs free. The input takes
    // 125 of them, so at most 3,975 remain, too few for the 4,000 that 64,000 bytes need.
    hw::DosResize(hw::ProgramSegmentPrefix().segment, program::kParagraphs);
    const auto file = PcxWithRuns({0xCA, 0x03}, 2000);
    hw::FarPtr picture;
    decoded = DecodePcx(ToFarMemory(file), uint16_t(file.size()), 64000, &picture);
    uint16_t s;
    // No block of 0xFFFF paragraphs can be had, so the request fails and DOS reports the largest
    // free one. It would be back at 4,100 had the failed decode released the input.
    hw::DosAllocate(0xFFFF, &s, &largestAfter);
  });
  EXPECT_FALSE(decoded);
  EXPECT_LT(largestAfter, 4100);  // the input is still there for its owner to free
}

// Blits: a machine in the planar mode with a picture in DOS memory.
struct BlitRun {
  std::vector<host::Machine::PortAccess> mapMaskWrites;
  uint64_t retraces = 0;
};

template <typename Body>
BlitRun RunBlit(TestMachine& pc, Body body) {
  BlitRun result;
  pc.Run([&] {
    SetPlanarMode();
    WaitRetrace();
    // The tap is set after the mode change, so the map-mask writes counted later are the blit's
    // own.
    pc.TapPorts();
    const uint64_t before = pc.host().frameCount;
    body();
    result.retraces = pc.host().frameCount - before;
  });
  for (const auto& a : pc.accesses()) {
    // A word written to 0x3C4 puts its low byte in the sequencer's index and its high byte in the
    // register chosen: 0x2202 selects the map mask and writes 0x22. Separate byte writes are not
    // counted.
    if (a.write && a.wide && a.port == 0x3C4 && (a.value & 0xFF) == 0x02) {
      result.mapMaskWrites.push_back(a);
    }
  }
  return result;
}

// The layout RawPicture expects here: width and height as little-endian words, then the pixels by
// rows. A width of 320 is stored as 0x40, 0x01. BlitBand and CopyToPlanar are given bare pixels
// instead.
std::vector<uint8_t> RawBytes(const Picture& p) {
  std::vector<uint8_t> raw(4 + p.pixels.size());
  raw[0] = uint8_t(p.width), raw[1] = uint8_t(p.width >> 8);
  raw[2] = uint8_t(p.height), raw[3] = uint8_t(p.height >> 8);
  std::copy(p.pixels.begin(), p.pixels.end(), raw.begin() + 4);
  return raw;
}

// Four neighbouring pixels share one address, one in each plane: x 13, y 40 is plane 1, byte 40 *
// 80 + 3 = 3203.
uint8_t ScreenPixel(host::Machine& m, int x, int y, uint32_t page = 0) {
  return m.vga().PlaneByte(x & 3, page + uint32_t(y) * 80 + uint32_t(x) / 4);
}

TEST(BlitTest, TransparentBlitSkipsZeroAndWritesTheMaskOncePerColumn) {
  TestMachine pc;
  const Picture p = Picture::Filled(7, 3, [](int x, int y) { return (x + y) % 3 ? 10 + x : 0; });
  const BlitRun run = RunBlit(
      pc, [&] { BlitTransparent(13, 40, RawPicture{ToFarMemory(RawBytes(p))}, PageBase(kPage0)); });
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 7; ++x) EXPECT_EQ(ScreenPixel(pc.machine(), 13 + x, 40 + y), p.At(x, y));
  }
  // Drawing goes down the columns, so the mask changes 7 times and not once for each of the 21
  // pixels; it is moved on after the last column too.
  ASSERT_EQ(run.mapMaskWrites.size(), 8u);           // the first plane, then one per column
  EXPECT_EQ(run.mapMaskWrites[0].value >> 8, 0x22);  // column 13 is in plane 1
  EXPECT_EQ(run.retraces, 0u);
}

TEST(BlitTest, AllZeroPictureLeavesTheScreenUnchanged) {
  TestMachine pc;
  const Picture p = Picture::Filled(40, 20, [](int, int) { return 0; });
  RunBlit(pc,
          [&] { BlitTransparent(0, 0, RawPicture{ToFarMemory(RawBytes(p))}, PageBase(kPage0)); });
  for (int p2 = 0; p2 < 4; ++p2) {
    for (uint32_t i = 0; i < 65536; ++i) ASSERT_EQ(pc.machine().vga().PlaneByte(p2, i), 0);
  }
}

// The wait comes when a group of four columns is complete. Columns five and six make no full
// group, so the blit returns without waiting for them.
TEST(BlitTest, RevealWaitsAfterEveryFourthColumnOnly) {
  TestMachine pc;
  const Picture six = Picture::Filled(6, 2, [](int x, int) { return uint8_t(1 + x); });
  EXPECT_EQ(
      RunBlit(
          pc,
          [&] { RevealPicture(20, 100, RawPicture{ToFarMemory(RawBytes(six))}, PageBase(kPage0)); })
          .retraces,
      1u);
}

TEST(BlitTest, RevealShowsFourMoreColumnsEachFrame) {
  TestMachine pc;
  const Picture p = Picture::Filled(16, 4, [](int, int) { return 9; });
  std::vector<int> columnsShown;
  bool revealing = false;
  pc.host().onFrame = [&](const host::Frame& f) {
    // The flag keeps out frames from the mode set and from copying the picture, so the list starts
    // with the first frame of the reveal itself.
    if (!revealing) return;
    int n = 0;
    while (n < 16 && f.pixels[100 * 320 + 20 + n] == 9) ++n;
    columnsShown.push_back(n);
  };
  RunBlit(pc, [&] {
    const RawPicture picture{ToFarMemory(RawBytes(p))};
    revealing = true;
    RevealPicture(20, 100, picture, PageBase(kPage0));
  });
  EXPECT_EQ(columnsShown, (std::vector<int>{4, 8, 12, 16}));
}

TEST(BlitTest, CurtainDrawsRowsWithEveryIndexAndWaitsEverySecondRow) {
  TestMachine pc;
  const Picture p = Picture::Filled(5, 5, [](int x, int y) { return uint8_t(x * y); });
  const BlitRun run = RunBlit(
      pc, [&] { CurtainBlit(2, 250, RawPicture{ToFarMemory(RawBytes(p))}, PageBase(kPage0)); });
  // Rows 2 and 4 each end in a wait; the odd fifth row returns without one.
  EXPECT_EQ(run.retraces, 2u);
  // The mask: once at the start, after every pixel, and again at every row start.
  EXPECT_EQ(run.mapMaskWrites.size(), 1u + 25u + 5u);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(ScreenPixel(pc.machine(), 2 + x, 250 + y), x * y);
  }
}

TEST(BlitTest, CurtainUnrollsTwoRowsPerFrame) {
  TestMachine pc;
  const Picture p = Picture::Filled(320, 8, [](int, int) { return 5; });
  std::vector<int> rowsShown;
  bool unrolling = false;
  pc.host().onFrame = [&](const host::Frame& f) {
    if (!unrolling) return;
    int n = 0;
    while (n < 8 && f.pixels[(250 + n) * 320 + 319] == 5) ++n;
    rowsShown.push_back(n);
  };
  RunBlit(pc, [&] {
    const RawPicture picture{ToFarMemory(RawBytes(p))};
    unrolling = true;
    CurtainBlit(0, 250, picture, PageBase(kPage0));
  });
  EXPECT_EQ(rowsShown, (std::vector<int>{2, 4, 6, 8}));
}

TEST(BlitTest, ZoomOfOnePixelDrawsTheTopLeftPixel) {
  TestMachine pc;
  // The colours run from 1 to 100 without a repeat, so the one drawn pixel tells which source
  // pixel it came from.
  const Picture p = Picture::Filled(10, 10, [](int x, int y) { return uint8_t(1 + x + 10 * y); });
  RunBlit(pc, [&] {
    ZoomBlit(160, 120, RawPicture{ToFarMemory(RawBytes(p))}, 1, 1, PageBase(kPage0));
  });
  EXPECT_EQ(ScreenPixel(pc.machine(), 160, 120), 1);
  EXPECT_EQ(ScreenPixel(pc.machine(), 161, 120), 0);
  EXPECT_EQ(ScreenPixel(pc.machine(), 160, 121), 0);
}

TEST(BlitTest, ZoomSamplesNearestInEightEightFixedPoint) {
  TestMachine pc;
  const Picture p = Picture::Filled(4, 2, [](int x, int y) { return uint8_t(1 + x + 4 * y); });
  RunBlit(pc,
          [&] { ZoomBlit(9, 30, RawPicture{ToFarMemory(RawBytes(p))}, 10, 3, PageBase(kPage0)); });
  // The steps are cut to 102 and 170, in 1/256 pixel. Column 9 samples 918 >> 8 = 3, the last
  // source column, and row 2 samples 340 >> 8 = 1; cutting the steps down keeps the samples inside
  // the picture.
  const int sx = 4 * 256 / 10, sy = 2 * 256 / 3;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 10; ++c) {
      EXPECT_EQ(ScreenPixel(pc.machine(), 9 + c, 30 + r), p.At((c * sx) >> 8, (r * sy) >> 8));
    }
  }
}

TEST(BlitTest, BandRunsOnIntoTheNextLine) {
  TestMachine pc;
  const Picture p =
      Picture::Filled(320, 200, [](int x, int y) { return uint8_t(1 + (x + y) % 200); });
  std::vector<uint8_t> raw = p.pixels;
  // Source offset 32,000 is 100 rows of 320 pixels, so the two rows drawn are 100 and 101. The
  // destination counts bytes of one plane, 80 to a line.
  RunBlit(pc, [&] { BlitBand(ToFarMemory(raw), 32000, 2, 28081, PageBase(kPage0)); });
  // Destination byte 28,081 is row 351, column 4: columns 316-319 land at the start of row 352.
  EXPECT_EQ(ScreenPixel(pc.machine(), 4, 351), p.At(0, 100));
  EXPECT_EQ(ScreenPixel(pc.machine(), 319, 351), p.At(315, 100));
  EXPECT_EQ(ScreenPixel(pc.machine(), 0, 352), p.At(316, 100));
  EXPECT_EQ(ScreenPixel(pc.machine(), 3, 352), p.At(319, 100));
  EXPECT_EQ(ScreenPixel(pc.machine(), 4, 352), p.At(0, 101));
}

TEST(BlitTest, CopyToPlanarFillsAWholePage) {
  TestMachine pc;
  std::vector<uint8_t> picture(128000);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint8_t(i * 7 % 253);
  RunBlit(pc, [&] { CopyToPlanar(ToFarMemory(picture), PageBase(kPage1)); });
  for (size_t i = 0; i < picture.size(); ++i) {
    // Pixel 5, for example, belongs in plane 1 at byte 32,769. The values repeat every 253 pixels,
    // which does not divide 65,536, so a source that wraps at a segment's end gives wrong values.
    ASSERT_EQ(pc.machine().vga().PlaneByte(int(i % 4), 32768 + uint32_t(i / 4)), picture[i]) << i;
  }
}

}  // namespace

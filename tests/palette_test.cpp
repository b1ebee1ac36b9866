// Palettes: the ramps, the fade steps and their frame counts, and what reaches the DAC.
#include "video/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "support/test_machine.h"
#include "video/screen.h"

namespace {

using testing_support::TestMachine;
using Rgb = std::array<uint8_t, 3>;

// Reads one entry back as red, green, blue; entry 8, for example, is bytes 24, 25 and 26 of the
// flat array.
Rgb Entry(int i) {
  return {TargetPalette[i * 3], TargetPalette[i * 3 + 1], TargetPalette[i * 3 + 2]};
}

// The two ends span eight steps, and fractions are cut off: at entry 1 red is 15 * 1 / 8 = 1 and
// blue is 15 + 48 * 1 / 8 = 21. The fill of 7 shows which entries were written, so the ramp covers
// 1 to 8 and leaves both 0 and 9 alone.
TEST(GradientTest, BarsRampFromDarkBlueToViolet) {
  std::fill(std::begin(TargetPalette), std::end(TargetPalette), 7);
  BuildGradient(0, 0, 0, 15, 8, 15, 0, 63);
  EXPECT_EQ(Entry(0), (Rgb{7, 7, 7}));  // the first entry keeps its colour
  EXPECT_EQ(Entry(1), (Rgb{1, 0, 21}));
  EXPECT_EQ(Entry(2), (Rgb{3, 0, 27}));
  EXPECT_EQ(Entry(8), (Rgb{15, 0, 63}));
  EXPECT_EQ(Entry(9), (Rgb{7, 7, 7}));
}

// On a falling ramp the distance from the first colour is what gets cut, not the result: red at
// 152 is 63 - 55 * 1 / 4 = 63 - 13 = 50, where flooring 49.25 would give 49.
TEST(GradientTest, LettersRampFromWhiteToDarkPurple) {
  BuildGradient(151, 63, 63, 63, 155, 8, 0, 16);
  EXPECT_EQ(Entry(152), (Rgb{50, 48, 52}));
  EXPECT_EQ(Entry(153), (Rgb{36, 32, 40}));
  EXPECT_EQ(Entry(154), (Rgb{22, 16, 28}));
  EXPECT_EQ(Entry(155), (Rgb{8, 0, 16}));
}

// The far end, 256, lies one past the last palette entry and serves as a target to aim at. Entry
// 255 is step 32 of 33, so red is 48 * 32 / 33 = 46 and never reaches 48.
TEST(GradientTest, StarsRampStopsAtTheLastEntry) {
  BuildGradient(223, 0, 0, 0, 256, 48, 31, 63);
  EXPECT_EQ(Entry(224), (Rgb{1, 0, 1}));
  EXPECT_EQ(Entry(255), (Rgb{46, 30, 61}));
}

TEST(GradientTest, EndsInEitherOrderGiveTheSameRamp) {
  BuildGradient(0, 0, 0, 15, 8, 15, 0, 63);
  std::array<uint8_t, 768> forward;
  std::copy(std::begin(TargetPalette), std::end(TargetPalette), forward.begin());
  std::fill(std::begin(TargetPalette), std::end(TargetPalette), 0);
  BuildGradient(8, 15, 0, 63, 0, 0, 0, 15);
  EXPECT_TRUE(std::equal(forward.begin(), forward.end(), std::begin(TargetPalette)));
}

// With both ends at 10 the span is zero, which must not be used as a divisor; even entry 10 keeps
// its 9.
TEST(GradientTest, EqualEndsWriteNothing) {
  std::fill(std::begin(TargetPalette), std::end(TargetPalette), 9);
  BuildGradient(10, 0, 0, 0, 10, 63, 63, 63);
  EXPECT_TRUE(std::all_of(std::begin(TargetPalette), std::end(TargetPalette),
                          [](uint8_t v) { return v == 9; }));
}

TEST(FadeTest, WorkPaletteStartsWhiteAndTargetBlack) {
  EXPECT_TRUE(std::all_of(std::begin(WorkPalette), std::end(WorkPalette),
                          [](uint8_t v) { return v == 63; }));
  EXPECT_TRUE(std::all_of(std::begin(TargetPalette), std::end(TargetPalette),
                          [](uint8_t v) { return v == 0; }));
}

TEST(FadeTest, StepWorkDownAtTheTargetChangesNothing) {
  std::fill(std::begin(TargetPalette), std::end(TargetPalette), 63);
  TestMachine pc;
  uint16_t changed = 1;
  pc.Run([&] { changed = StepWorkDown(); });
  EXPECT_EQ(changed, 0);
}

// Frames taken by a fade: retraces that began while it ran.
template <typename Body>
uint64_t FramesOf(TestMachine& pc, Body body) {
  // Counting starts after a retrace, so the mode set and the first wait are left out and the body
  // begins at the start of a frame.
  uint64_t frames = 0;
  pc.Run([&] {
    SetPlanarMode();
    WaitRetrace();
    const uint64_t before = pc.host().frameCount;
    body();
    frames = pc.host().frameCount - before;
  });
  return frames;
}

TEST(FadeTest, FadeToBlackOfBlackTakesOneFrame) {
  TestMachine pc;
  EXPECT_EQ(FramesOf(pc, [] { FadeToBlack(); }), 1u);
}

// The 63 lowers component 100 in 63 steps, and one more step finds nothing left to change, which
// ends the fade: 64 frames. The 20 reaches zero earlier and adds no time.
TEST(FadeTest, FadeToBlackTakesOneFrameMoreThanTheLargestComponent) {
  TestMachine pc;
  TargetPalette[100] = 63;
  TargetPalette[5] = 20;
  EXPECT_EQ(FramesOf(pc, [] { FadeToBlack(); }), 64u);
  EXPECT_TRUE(std::all_of(std::begin(TargetPalette), std::end(TargetPalette),
                          [](uint8_t v) { return v == 0; }));
  const auto& dac = pc.machine().vga().Dac();
  EXPECT_TRUE(std::all_of(dac.begin(), dac.end(), [](uint8_t v) { return v == 0; }));
}

TEST(FadeTest, FadeInEndsAtTheTargetOnTheDac) {
  TestMachine pc;
  for (int i = 0; i < 768; ++i) TargetPalette[i] = uint8_t(i % 41);
  EXPECT_EQ(FramesOf(pc, [] { FadeInFromBlack(); }), 41u);
  EXPECT_TRUE(
      std::equal(std::begin(WorkPalette), std::end(WorkPalette), std::begin(TargetPalette)));
  const auto& dac = pc.machine().vga().Dac();
  EXPECT_TRUE(std::equal(dac.begin(), dac.end(), std::begin(TargetPalette)));
}

// StepWorkDown itself takes the frame, as the loop has no wait of its own. The lowest target, 10,
// decides the length: 53 steps that change something and a last one that returns 0.
TEST(FadeTest, WhiteFlashFadesDownToTheTarget) {
  TestMachine pc;
  for (int i = 0; i < 768; ++i) TargetPalette[i] = uint8_t(10 + i % 30);
  const uint64_t frames = FramesOf(pc, [] {
    SetWorkPalette(63);
    while (StepWorkDown() != 0) {
    }
  });
  EXPECT_EQ(frames, 63u - 10u + 1u);
  const auto& dac = pc.machine().vga().Dac();
  EXPECT_TRUE(std::equal(dac.begin(), dac.end(), std::begin(TargetPalette)));
}

TEST(FadeTest, StepTargetDownUploadsTheTargetAtOnce) {
  TestMachine pc;
  TargetPalette[0] = 5;
  WorkPalette[0] = 2;
  uint16_t changed = 0;
  const uint64_t frames = FramesOf(pc, [&] { changed = StepTargetDown(); });
  EXPECT_EQ(changed, 1);  // the rest of the target already lies below the work palette
  EXPECT_EQ(frames, 0u);
  // The DAC holds 4, the lowered target, and not the work palette's 2; this step also waits for no
  // retrace, so its caller sets the pace.
  EXPECT_EQ(pc.machine().vga().Dac()[0], 4);
}

}  // namespace

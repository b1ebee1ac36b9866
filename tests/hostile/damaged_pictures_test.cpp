// Raw pictures whose headers claim more than their blocks hold: each keeps the rows that its
// buffer holds, so no blit runs for longer than its buffer lasts (a quarter of 4 billion pixels
// took hours; an empty curtain of 65,535 rows, 32,767 frames), and the blits that wait for the
// retrace draw only what the screen shows. And a file that ends before the
// zoom picture's header gives a picture of length 0, whatever was on the stack.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/host/dos.h"
#include "platform/hw.h"
#include "scenes/intro.h"
#include "services/data_file.h"
#include "services/dos_memory.h"
#include "support/data_file.h"
#include "support/show_fixture.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"
#include "video/planar_blit.h"

namespace {

using testing_support::ShowPictures;
using testing_support::TempDir;
using testing_support::TestMachine;

struct Fit {
  const char* name;
  uint16_t at;  // the header's offset in its buffer
  uint16_t end;
  uint16_t width, height;
  uint16_t fittedWidth, fittedHeight;
};

class FitPictureTest : public ::testing::TestWithParam<Fit> {};

TEST_P(FitPictureTest, KeepsTheRowsThatTheBufferHolds) {
  const Fit& f = GetParam();
  TestMachine pc;
  uint16_t width = 0, height = 0;
  pc.Run([&] {
    const hw::FarPtr buffer = AllocateOrLeave(4096);
    const RawPicture picture{buffer.At(f.at)};
    hw::Write16(picture.header, f.width);
    hw::Write16(picture.header.At(2), f.height);
    FitPicture(picture, f.end);
    width = picture.Width();
    height = picture.Height();
  });
  EXPECT_EQ(width, f.fittedWidth);
  EXPECT_EQ(height, f.fittedHeight);
}

const Fit kFits[] = {
    {"AWholeQuarterStays", 4, 64020, 160, 100, 160, 100},
    {"TheLastQuarterFillsTheBlockExactly", 48016, 64020, 160, 100, 160, 100},
    {"OneRowTooManyIsCut", 48016, 64020, 160, 101, 160, 100},
    {"FourBillionPixelsKeepTheirRows", 4, 64020, 65535, 65535, 0, 0},
    {"ARowWiderThanTheBufferLeavesNothing", 1, 10886, 11000, 1, 0, 0},
    {"NoColumnsMeansNoRows", 1, 10886, 0, 65535, 0, 0},
    {"NoRowsMeansNoColumns", 4, 10184, 65535, 0, 0, 0},
    {"AHeaderAtTheEndHoldsNothing", 64020, 64020, 2, 2, 0, 0},
    {"AHeaderPastTheEndHoldsNothing", 65000, 64020, 2, 2, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Pictures, FitPictureTest, ::testing::ValuesIn(kFits),
                         [](const auto& info) { return std::string(info.param.name); });

// The show's pictures with one header damaged, in a directory of their own.
class DamagedPictureTest : public ::testing::Test {
 protected:
  void Damage(size_t offset, uint16_t width, uint16_t height) {
    bytes_[offset] = uint8_t(width);
    bytes_[offset + 1] = uint8_t(width >> 8);
    bytes_[offset + 2] = uint8_t(height);
    bytes_[offset + 3] = uint8_t(height >> 8);
  }
  // Runs body on a machine with the file, and counts the frames that body waits for.
  uint64_t FramesOf(const std::function<void()>& setUp, const std::function<void()>& body) {
    dir_.Write("zorva.dat", bytes_);
    host::MachineConfig config;
    config.dosDirectory = dir_.path();
    config.timeLimit = 600 * host::kSecond;
    pc_.emplace(config);
    uint64_t frames = 0;
    pc_->Run([&] {
      hw::DosOpenRead(datafile::kName, &DataFile);
      setUp();
      const uint64_t before = pc_->host().frameCount;
      body();
      frames = pc_->host().frameCount - before;
    });
    EXPECT_EQ(pc_->machine().stopReason(), host::StopReason::kExited);
    return frames;
  }

  std::vector<uint8_t> bytes_ = ShowPictures().DataFile();
  TempDir dir_;
  std::optional<TestMachine> pc_;
};

TEST_F(DamagedPictureTest, ACurtainOfNoColumnsAndAllRowsTakesNoFrames) {
  Damage(datafile::kCurtainPicture + 4 + 1, 0, 65535);
  EXPECT_EQ(FramesOf(&SetupZoomScene, &ShowCurtain), 0u);
}

TEST_F(DamagedPictureTest, ARevealOfAllColumnsAndNoRowsTakesNoFrames) {
  Damage(datafile::kRevealPicture + 4, 65535, 0);
  EXPECT_EQ(FramesOf(&SetupSplitScene, &ShowReveal), 0u);
}

// The blits that wait for the retrace as they go draw what the screen can show, so a damaged
// header costs no more frames than a picture that fills the screen: the curtain unrolls the 150
// rows below its row 250 at two a frame, the reveal the 300 columns right of its column 20 at
// four a frame. Without that bound a curtain of one column and 10,881 rows kept the intro busy
// for 77 seconds, and a reveal of one row and 10,176 columns for 36.
struct Unroll {
  const char* name;
  bool curtain;  // or the reveal
  uint16_t width, height;
  uint64_t frames;
};

class PictureOnScreenTest : public DamagedPictureTest,
                            public ::testing::WithParamInterface<Unroll> {};

TEST_P(PictureOnScreenTest, TakesTheFramesOfWhatTheScreenShows) {
  const Unroll& u = GetParam();
  if (u.curtain) {
    Damage(datafile::kCurtainPicture + 4 + 1, u.width, u.height);
    EXPECT_EQ(FramesOf(&SetupZoomScene, &ShowCurtain), u.frames);
  } else {
    Damage(datafile::kRevealPicture + 4, u.width, u.height);
    EXPECT_EQ(FramesOf(&SetupSplitScene, &ShowReveal), u.frames);
  }
}

const Unroll kUnrolls[] = {
    {"ACurtainOfTheShow", true, 320, 34, 17},
    {"ACurtainDownToTheScreensLastRow", true, 72, 150, 75},
    {"ACurtainTallerThanTheScreen", true, 1, 65535, 75},
    {"ARevealOfTheShow", false, 160, 60, 40},
    {"ARevealUpToTheScreensLastColumn", false, 300, 33, 75},
    {"ARevealWiderThanTheScreen", false, 10176, 1, 75},
};

INSTANTIATE_TEST_SUITE_P(Pictures, PictureOnScreenTest, ::testing::ValuesIn(kUnrolls),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DamagedPictureTest, AQuarterOfFourBillionPixelsIsSetUpAtOnce) {
  Damage(datafile::kQuarterPictures + 4, 65535, 65535);
  uint16_t width = 1;
  // The set-up waits for one retrace in its first slide step, and the blits for none.
  EXPECT_EQ(FramesOf([] {},
                     [&] {
                       SetupSplitScene();
                       width = RawPicture{Intro.QuarterBuffer.At(4)}.Width();
                     }),
            1u);
  EXPECT_EQ(width, 0);
}

// Fills the stack below the caller with a pattern, where the next call's locals will lie.
[[gnu::noinline]] void DirtyTheStack() {
  volatile uint8_t junk[4096];
  for (auto& b : junk) b = 0xAB;
}

TEST(ShortDataFileTest, EndingBeforeTheZoomPictureGivesItLengthZero) {
  std::vector<uint8_t> bytes = ShowPictures().DataFile();
  bytes.resize(datafile::kZoomPicture);
  TempDir dir;
  dir.Write("zorva.dat", bytes);
  host::MachineConfig config;
  config.dosDirectory = dir.path();
  TestMachine pc(config);
  uint16_t zoomParagraphs = 0;
  pc.Run([&] {
    hw::DosOpenRead(datafile::kName, &DataFile);
    DirtyTheStack();
    SetupZoomScene();
    for (const auto& [segment, paragraphs] : pc.machine().dos().ProgramBlocks()) {
      if (segment == Intro.ZoomBuffer.segment) zoomParagraphs = paragraphs;
    }
  });
  EXPECT_EQ(zoomParagraphs, 1);  // (0 div 16) + 1
  EXPECT_EQ(Intro.ZoomSpeedX, 0);
}

}  // namespace

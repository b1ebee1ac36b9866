// The show's timeline through the intro: frame counts without sound, the song waits against a song
// position that the test moves, the way out of a song that never moves, and Esc.
#include "control/timeline.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "control/entry.h"
#include "control/song_wait.h"
#include "platform/hw.h"
#include "services/data_file.h"
#include "sound/gus.h"
#include "sound/shared_state.h"
#include "support/show_fixture.h"

namespace {

using testing_support::ShowMachine;

// What a run of the show left on the bus and the screen, with times.
struct Record {
  std::vector<host::Time> frames;
  std::vector<host::Time> uploads;     // palette uploads (DAC write index 0)
  std::vector<host::Time> maskWrites;  // map mask writes
  std::vector<uint8_t> modes;
  std::vector<host::Time> modeTimes;
  int exitCode = 0;

  uint64_t FramesBetween(host::Time from, host::Time to) const {
    return uint64_t(std::count_if(frames.begin(), frames.end(),
                                  [&](host::Time t) { return t > from && t <= to; }));
  }
  host::Time FirstMaskWriteAfter(host::Time t) const {
    return *std::find_if(maskWrites.begin(), maskWrites.end(), [&](host::Time m) { return m > t; });
  }
  host::Time UploadAfter(host::Time t) const {
    return *std::find_if(uploads.begin(), uploads.end(), [&](host::Time u) { return u > t; });
  }
};

// The main scene runs from about frame 1,130 of these shows until Esc.
constexpr size_t kMainSceneFrame = 1300;

// Runs the show. `body` runs as the program; `onFrame` sees every frame by its index. Esc in the
// main scene ends the show unless the test ends it earlier.
template <typename Body>
Record RunShowOn(ShowMachine& show, Body body,
                 std::function<void(host::Machine&, size_t frame)> onFrame = {}) {
  Record r;
  auto& pc = show.pc();
  pc.host().onFrame = [&](const host::Frame& f) {
    r.frames.push_back(f.time);
    if (onFrame) onFrame(show.machine(), r.frames.size() - 1);
    if (r.frames.size() == kMainSceneFrame) show.machine().SendScanCode(0x01);
  };
  pc.machine().SetPortTap([&](const host::Machine::PortAccess& a) {
    if (!a.write) return;
    if (a.port == 0x3C8 && !a.wide && a.value == 0) r.uploads.push_back(a.time);
    if (a.port == 0x3C4 && a.wide && (a.value & 0xFF) == 2) r.maskWrites.push_back(a.time);
  });
  r.exitCode = pc.Run(body);
  r.modes = pc.host().modes;
  r.modeTimes = pc.host().modeTimes;
  return r;
}

void RunWithSound() {
  hw::DosOpenRead("zorva.dat", &DataFile);
  Driver.SoundEnabled = 1;
  RunShow();
}

TEST(TimelineTest, WithoutSoundTheIntroRunsOnItsFrameCounts) {
  ShowMachine show;
  show.pc().host().keys = {'2'};
  const Record r = RunShowOn(show, [] { ZorvaMain(); });
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_GE(r.uploads.size(), 3u);
  const host::Time setupEnd = r.uploads[0];   // the zoom picture's palette
  const host::Time fadeStart = r.uploads[1];  // the first step of the fade to black
  // Zoom, hold, a 34-row curtain and the wait, then the fade's own first retrace.
  EXPECT_EQ(r.FramesBetween(setupEnd, fadeStart), 275u + 100u + 17u + 200u + 1u);
  // The zoom starts right after the set-up: no retrace before its first blit.
  EXPECT_EQ(r.FramesBetween(setupEnd, r.FirstMaskWriteAfter(setupEnd)), 0u);
  // Then: fade, split scene, slide, flash, 20 frames, reveal, 120 frames, fade, main scene.
  EXPECT_EQ(r.modes, (std::vector<uint8_t>{0x13, 0x13, 0x13, 0x03}));
}

TEST(TimelineTest, WithoutSoundTheSecondSceneRunsOnItsFrameCounts) {
  ShowMachine show;
  show.pc().host().keys = {'2'};
  const Record r = RunShowOn(show, [] { ZorvaMain(); });
  // Uploads: zoom palette, 64 fade steps (the zoom palette holds a 63), the quarter palette,
  // the flash's steps, the last fade's steps.
  ASSERT_GT(r.uploads.size(), 66u);
  const host::Time quarterPalette = r.uploads[65];
  const host::Time flashStart = r.UploadAfter(quarterPalette);
  // The set-up's own slide step, the 55 of the slide, and the flash's first retrace.
  EXPECT_EQ(r.FramesBetween(quarterPalette, flashStart), 1u + 55u + 1u);
  // The flash lasts one frame more than the largest drop from 63 (every palette here has a 0).
  const size_t flashIndex =
      size_t(std::find(r.uploads.begin(), r.uploads.end(), flashStart) - r.uploads.begin());
  const host::Time flashEnd = r.uploads[flashIndex + 63];
  const host::Time finalFade = r.uploads[flashIndex + 64];
  // 20 frames, the reveal's 70 frames (280 columns), 120 frames, and the fade's first retrace.
  EXPECT_EQ(r.FramesBetween(flashEnd, finalFade), 20u + 70u + 120u + 1u);
  EXPECT_EQ(r.modeTimes.size(), 4u);
}

TEST(TimelineTest, EscDuringTheZoomLeavesAtOnceWithoutAFade) {
  ShowMachine show;
  show.pc().host().keys = {'2'};
  const Record r = RunShowOn(
      show, [] { ZorvaMain(); },
      [](host::Machine& m, size_t frame) {
        if (frame == 100) m.SendScanCode(0x01);
      });
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.modes, (std::vector<uint8_t>{0x13, 0x03}));
  EXPECT_EQ(r.uploads.size(), 1u);  // only the zoom's palette: no fade
  EXPECT_LE(r.FramesBetween(r.frames[100], r.modeTimes.back()), 1u);
}

TEST(TimelineTest, EscDuringTheSlideLeavesAtOnceWithoutAFade) {
  ShowMachine show;
  show.pc().host().keys = {'2'};
  size_t splitFrame = 0;
  const Record r = RunShowOn(
      show, [] { ZorvaMain(); },
      [&](host::Machine& m, size_t frame) {
        // The second mode set starts the split scene; press Esc a few frames into its slide.
        if (!splitFrame && show.pc().host().modes.size() == 2) splitFrame = frame;
        if (splitFrame && frame == splitFrame + 10) m.SendScanCode(0x01);
      });
  EXPECT_EQ(r.modes, (std::vector<uint8_t>{0x13, 0x13, 0x03}));
  EXPECT_EQ(r.uploads.size(), 1u + 64u + 1u);  // zoom palette, first fade, quarter palette
  EXPECT_LE(r.FramesBetween(r.frames[splitFrame + 10], r.modeTimes.back()), 1u);
}

TEST(TimelineTest, ABreakCodeChangesNothing) {
  ShowMachine show;
  show.pc().host().keys = {'2'};
  const Record r = RunShowOn(
      show, [] { ZorvaMain(); },
      [](host::Machine& m, size_t frame) {
        if (frame == 100) m.SendScanCode(0x81);  // Esc released
      });
  EXPECT_EQ(r.modes, (std::vector<uint8_t>{0x13, 0x13, 0x13, 0x03}));
}

TEST(SongWaitTest, ARowAlreadyPassedStartsTheZoomAtOnce) {
  ShowMachine show;
  const Record r = RunShowOn(
      show,
      [] {
        SongPosition.order = 0;
        SongPosition.row = 40;
        RunWithSound();
      },
      [](host::Machine& m, size_t frame) {
        if (frame == 420) m.SendScanCode(0x01);  // leave during the next wait
      });
  const host::Time setupEnd = r.uploads[0];
  EXPECT_EQ(r.FramesBetween(setupEnd, r.FirstMaskWriteAfter(setupEnd)), 0u);
}

TEST(SongWaitTest, TheZoomWaitsForRow31OfTheFirstOrder) {
  ShowMachine show;
  const Record r = RunShowOn(show, RunWithSound, [&](host::Machine& m, size_t frame) {
    if (frame == 30) SongPosition.row = 30;
    if (frame == 60) SongPosition.row = 31;
    if (frame == 200) m.SendScanCode(0x01);
  });
  const host::Time setupEnd = r.uploads[0];
  const host::Time zoomStart = r.FirstMaskWriteAfter(setupEnd);
  EXPECT_GT(zoomStart, r.frames[60]);
  EXPECT_LE(r.FramesBetween(r.frames[60], zoomStart), 4u);  // the next timer tick at the latest
}

TEST(SongWaitTest, ALateOrderWaitsForTheRowOfWhateverPatternPlays) {
  // The song is in order 3 at row 10 when the wait for the split scene's end (order 2, row 60)
  // begins: it waits until row 60 of order 3.
  ShowMachine show;
  host::Time rowSixty = 0;
  const Record r = RunShowOn(show, RunWithSound, [&](host::Machine& m, size_t frame) {
    struct Step {
      size_t frame;
      uint16_t order, row;
    };
    // The zoom's start, the zoom scene's end and the reveal's start, then on into order 3.
    static constexpr Step kSong[] = {{5, 0, 31},   {420, 1, 49}, {640, 2, 31},
                                     {660, 3, 10}, {800, 3, 59}, {900, 3, 60}};
    for (const Step& s : kSong) {
      if (frame == s.frame) {
        SongPosition.order = s.order;
        SongPosition.row = s.row;
        if (s.row == 60) rowSixty = m.Now();
      }
    }
  });
  ASSERT_NE(rowSixty, 0u);
  // The split scene's fade starts after row 60, within one timer tick; nothing was uploaded in
  // between.
  const host::Time lastFade = r.UploadAfter(rowSixty);
  EXPECT_LE(r.FramesBetween(rowSixty, lastFade), 5u);
  EXPECT_EQ(r.modes.size(), 4u);
  EXPECT_GT(r.modeTimes[2], lastFade);  // the main scene's set-up follows the fade
}

TEST(SongWaitTest, EscLeavesASongWait) {
  ShowMachine show;
  const Record r = RunShowOn(show, RunWithSound, [](host::Machine& m, size_t frame) {
    if (frame == 30) m.SendScanCode(0x01);
  });
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.modes, (std::vector<uint8_t>{0x13, 0x03}));
  // Nothing of the zoom was drawn, and the restore came within a timer tick of the key.
  EXPECT_EQ(std::count_if(r.maskWrites.begin(), r.maskWrites.end(),
                          [&](host::Time t) { return t > r.uploads[0]; }),
            0);
  EXPECT_LE(r.FramesBetween(r.frames[30], r.modeTimes.back()), 5u);
}

TEST(SongWaitTest, ASongThatNeverMovesFinishesOnFrameCounts) {
  ShowMachine show;
  const Record r = RunShowOn(show, RunWithSound);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(Timeline.SongStalled, 1);
  const host::Time setupEnd = r.uploads[0];
  const host::Time zoomStart = r.FirstMaskWriteAfter(setupEnd);
  // Two seconds of a still song (37 BIOS ticks), then the zoom.
  const double waited = double(zoomStart - setupEnd) / 1e12;
  EXPECT_GT(waited, 2.0);
  EXPECT_LT(waited, 2.1);
  // From there on, the frame counts of the show without sound.
  EXPECT_EQ(r.FramesBetween(zoomStart, r.uploads[1]), 275u + 100u + 17u + 200u + 1u);
  EXPECT_EQ(r.modes, (std::vector<uint8_t>{0x13, 0x13, 0x13, 0x03}));
}

}  // namespace

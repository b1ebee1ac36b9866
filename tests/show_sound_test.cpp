// The show with the song on the emulated card, on the built data file: every scene change lands
// on the song position it waits for, and the bars follow the notes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "control/entry.h"
#include "control/song_wait.h"
#include "sound/shared_state.h"
#include "support/sound_machine.h"

namespace {

using testing_support::SoundMachine;

std::vector<uint8_t> BuiltDataFile() {
  std::ifstream in(ZORVA_BUILT_DATA_FILE, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct Position {
  uint16_t order = 0xFFFF, row = 0xFFFF;
};

TEST(ShowWithSoundTest, SceneChangesLandOnTheirSongPositionsAndTheBarsDance) {
  const std::vector<uint8_t> data = BuiltDataFile();
  if (data.empty()) GTEST_SKIP() << "no built data file";
  SoundMachine pc(data);
  host::Machine& m = pc.machine();
  pc.test().host().keys = {'1', '4', '3'};  // the card at 240h, IRQ 5

  // Scene events, seen on the bus: palette uploads and map-mask writes.
  int uploads = 0;
  bool zoomStarted = false, revealStarted = false;
  int uploadsAtQuarterPalette = -1;
  Position atZoomStart, atZoomSceneEnd, atRevealStart, atSplitSceneEnd;
  uint64_t mainFrame = 0;
  std::array<int, 8> barRaises{};
  std::array<int32_t, 8> lastLevel{};
  m.SetPortTap([&](const host::Machine::PortAccess& a) {
    if (!a.write) return;
    const Position now{SongPosition.order, SongPosition.row};
    const auto& modes = pc.test().host().modes;
    if (a.port == 0x3C8 && !a.wide && a.value == 0) {
      ++uploads;
      if (uploads == 2) atZoomSceneEnd = now;  // the zoom scene's fade begins with its first step
      if (modes.size() == 2 && uploadsAtQuarterPalette < 0) uploadsAtQuarterPalette = uploads;
      if (revealStarted && atSplitSceneEnd.order == 0xFFFF) atSplitSceneEnd = now;  // its fade
    }
    if (a.port == 0x3C4 && a.wide && (a.value & 0xFF) == 2) {
      if (uploads == 1 && modes.size() == 1 && !zoomStarted) {
        zoomStarted = true;
        atZoomStart = now;
      }
      // After the flash (the uploads past the quarter palette), the next blit is the reveal.
      if (uploadsAtQuarterPalette > 0 && uploads > uploadsAtQuarterPalette + 1 && !revealStarted &&
          modes.size() == 2) {
        revealStarted = true;
        atRevealStart = now;
      }
    }
  });
  pc.test().host().onFrame = [&](const host::Frame& f) {
    if (pc.test().host().modes.size() == 3 && !mainFrame) mainFrame = f.number;
    if (!mainFrame) return;
    for (int b = 0; b < 8; ++b) {
      if (BarLevels[b] > lastLevel[b]) ++barRaises[b];
      lastLevel[b] = BarLevels[b];
    }
    if (f.number == mainFrame + 64 + 768 + 20 * 70) m.SendScanCode(0x01);  // 20 s of main scene
  };
  pc.Run([] { ZorvaMain(); });

  EXPECT_EQ(Timeline.SongStalled, 0);
  // Each wait ends on the very row it waits for: the song arrives after the scene is ready. The
  // zoom's start, the zoom scene's end, the reveal's start and the split scene's end:
  EXPECT_EQ(atZoomStart.order, 0);
  EXPECT_EQ(atZoomStart.row, 31);
  EXPECT_EQ(atZoomSceneEnd.order, 1);
  EXPECT_EQ(atZoomSceneEnd.row, 49);
  EXPECT_EQ(atRevealStart.order, 2);
  EXPECT_EQ(atRevealStart.row, 31);
  EXPECT_EQ(atSplitSceneEnd.order, 2);
  EXPECT_EQ(atSplitSceneEnd.row, 60);
  // In the main scene every bar rises again and again with its channel's notes.
  for (int b = 0; b < 8; ++b) EXPECT_GT(barRaises[b], 10) << "bar " << b;
  EXPECT_EQ(pc.test().host().modes.back(), 0x03);
}

TEST(ShowWithSoundTest, ACardAtAnotherPortGivesASilentShowThatStillRunsAndLeaves) {
  const std::vector<uint8_t> data = BuiltDataFile();
  if (data.empty()) GTEST_SKIP() << "no built data file";
  SoundMachine pc(data);  // the card sits at 240h
  host::Machine& m = pc.machine();
  pc.test().host().keys = {'1', '2', '3'};  // the menu says 220h
  uint64_t mainFrame = 0;
  pc.test().host().onFrame = [&](const host::Frame& f) {
    if (pc.test().host().modes.size() == 3 && !mainFrame) mainFrame = f.number;
    if (mainFrame && f.number == mainFrame + 200) m.SendScanCode(0x01);
  };
  EXPECT_EQ(pc.Run([] { ZorvaMain(); }), 0);
  EXPECT_EQ(Timeline.SongStalled, 1);  // the song never moved: the show ran on its frame counts
  EXPECT_EQ(pc.test().host().modes, (std::vector<uint8_t>{0x13, 0x13, 0x13, 0x03}));
  const auto& audio = pc.audio();
  EXPECT_TRUE(std::all_of(audio.begin(), audio.end(), [](int16_t v) { return v == 0; }));
}

// The built data file with its song changed, and how the show goes on it with sound: where the
// song stands when the zoom scene's fade begins, when the main scene begins, and whether the show
// gave up on the song. Esc 100 frames into the main scene.
struct ShowOnSong {
  Position atZoomSceneEnd;
  double mainSceneSeconds = 0;
  int exitCode = -1;
  uint8_t stalled = 0;
};

ShowOnSong RunOnSong(const std::function<void(std::vector<uint8_t>&)>& change) {
  std::vector<uint8_t> data = BuiltDataFile();
  change(data);
  SoundMachine pc(data);
  host::Machine& m = pc.machine();
  pc.test().host().keys = {'1', '4', '3'};
  ShowOnSong run;
  int uploads = 0;
  m.SetPortTap([&](const host::Machine::PortAccess& a) {
    if (a.write && a.port == 0x3C8 && !a.wide && a.value == 0 && ++uploads == 2) {
      run.atZoomSceneEnd = {SongPosition.order, SongPosition.row};
    }
  });
  uint64_t mainFrame = 0;
  pc.test().host().onFrame = [&](const host::Frame& f) {
    if (pc.test().host().modes.size() == 3 && !mainFrame) {
      mainFrame = f.number;
      run.mainSceneSeconds = double(m.Now()) / double(host::kSecond);
    }
    if (mainFrame && f.number == mainFrame + 100) m.SendScanCode(0x01);
  };
  run.exitCode = pc.Run([] { ZorvaMain(); });
  run.stalled = Timeline.SongStalled;
  return run;
}

// The song's order list and header, at their places in the file.
constexpr size_t kOrderCount = 0x20, kTempo = 0x32, kOrders = 0x60;

TEST(ShowWithSoundTest, ASongThatNeverReachesItsOrderIsGivenUpAndTheShowGoesOn) {
  if (BuiltDataFile().empty()) GTEST_SKIP() << "no built data file";
  // One order: the first pattern, then the song's end over and over. It reaches row 31 for the
  // zoom, but never order 1 for the zoom scene's fade.
  const ShowOnSong run = RunOnSong([](std::vector<uint8_t>& d) {
    const size_t orders = d[kOrderCount] | d[kOrderCount + 1] << 8;
    std::fill(d.begin() + kOrders + 1, d.begin() + kOrders + orders, 255);
  });
  EXPECT_EQ(run.stalled, 1);
  EXPECT_EQ(run.atZoomSceneEnd.order, 0);
  EXPECT_EQ(run.exitCode, 0);
  // The zoom starts on row 31 (3.7 s in), the zoom, its hold and the curtain take 5.6 s; the
  // wait gives the song 18.5 s before the show goes on by its frame counts, about 6 s to the
  // main scene.
  EXPECT_GT(run.mainSceneSeconds, 30);
  EXPECT_LT(run.mainSceneSeconds, 40);
}

TEST(ShowWithSoundTest, ASongAtHalfItsTempoIsLateButStillLeadsTheShow) {
  if (BuiltDataFile().empty()) GTEST_SKIP() << "no built data file";
  // Every wait takes longer, the longest (the zoom scene's fade) about 13 s: within what the
  // show allows.
  const ShowOnSong run =
      RunOnSong([](std::vector<uint8_t>& d) { d[kTempo] = uint8_t(d[kTempo] / 2); });
  EXPECT_EQ(run.stalled, 0);
  EXPECT_EQ(run.atZoomSceneEnd.order, 1);
  EXPECT_EQ(run.atZoomSceneEnd.row, 49);
  EXPECT_EQ(run.exitCode, 0);
}

}  // namespace

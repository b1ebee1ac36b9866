#include "control/timeline.h"

#include "control/frame_meter.h"
#include "control/shutdown.h"
#include "control/song_wait.h"
#include "platform/hw.h"
#include "scenes/intro.h"
#include "scenes/main_scene.h"
#include "scenes/main_setup.h"
#include "sound/gus.h"
#include "video/palette.h"
#include "video/screen.h"

namespace {

constexpr uint16_t kKeyboardData = 0x60;
constexpr uint8_t kEscMake = 0x01;
constexpr uint16_t kZoomFrames = 275;
constexpr uint16_t kHoldFrames = 100;
constexpr uint16_t kSlideSteps = 55;
constexpr uint16_t kSlideInFrames = 768;
constexpr int32_t kBarsStartShift = -192 * 65536;  // -192.0
constexpr int32_t kBarsShiftStep = 65536 / 4;      // 0.25

void FrameWait(uint16_t frames) {
  for (; frames != 0; --frames) WaitRetrace();
}

// The intro's key check: Esc leaves at once, without a fade.
void IntroKeyCheck() {
  if (hw::In8(kKeyboardData) == kEscMake) ShutdownRestore();
}

// The main scene's key check, after each frame's flip: Esc fades out; any key that is down asks
// the writer for its next page (a held key's repeats do so on every frame).
void MainKeyCheck() {
  const uint8_t code = hw::In8(kKeyboardData);
  if (code == kEscMake || MeterShowDone()) ShutdownFadeOut();
  if (!(code & 0x80)) MainScene.NextPageRequest = 1;
}

// One step of the show that waits for the song with sound and for frames without it.
void Wait(uint16_t order, uint16_t row, uint16_t framesWithoutSound) {
  if (Driver.SoundEnabled && !Timeline.SongStalled) {
    SongWait(order, row);
    MeterResume();
  } else {
    FrameWait(framesWithoutSound);
  }
}

}  // namespace

void RunShow() {
  // Each scene tells the measuring build's frame meter where its frames begin.
  MeterSetUp();
  SetupZoomScene();  // 1
  if (Driver.SoundEnabled && !Timeline.SongStalled)
    SongWait(0, 31);  // 2: without sound the zoom starts at once
  MeterEnter(MeterScene::kZoom);
  for (uint16_t i = 0; i < kZoomFrames; ++i) {  // 3
    ZoomStep();
    WaitRetrace();
    IntroKeyCheck();
  }
  FrameWait(kHoldFrames);  // 4

  MeterEnter(MeterScene::kCurtain);
  ShowCurtain();     // 5
  Wait(1, 49, 200);  // 6
  FadeToBlack();     // 7

  MeterSetUp();
  SetupSplitScene();  // 8
  MeterEnter(MeterScene::kSplit);
  for (uint16_t i = 0; i < kSlideSteps; ++i) {  // 9
    SplitSlideStep();
    IntroKeyCheck();
  }
  SetWorkPalette(63);  // 10: the white flash fades down into the pictures' colours
  while (StepWorkDown() != 0) {
  }
  Wait(2, 31, 20);  // 11

  MeterEnter(MeterScene::kReveal);
  ShowReveal();      // 12
  Wait(2, 60, 120);  // 13
  FadeToBlack();     // 14

  MeterSetUp();
  SetupMainScene();  // 15
  MeterEnter(MeterScene::kMain);
  FadeInFromBlack();                       // 16
  MainScene.BarsShiftX = kBarsStartShift;  // 17: the bars slide in from the left
  for (uint16_t i = 0; i < kSlideInFrames; ++i) {
    MainSceneFrame();
    MainScene.BarsShiftX += kBarsShiftStep;
    MainKeyCheck();
  }
  for (;;) {  // 18
    MainSceneFrame();
    MainKeyCheck();
  }
}

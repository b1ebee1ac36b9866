#include "control/timeline.h"

#include "control/song_wait.h"
#include "platform/hw.h"
#include "scenes/intro.h"
#include "scenes/main_scene.h"
#include "scenes/main_setup.h"
#include "scenes/writer.h"
#include "services/frame_meter.h"
#include "services/way_out.h"
#include "sound/gus.h"
#include "video/palette.h"
#include "video/screen.h"

namespace {

constexpr uint16_t kKeyboardData = 0x60;
constexpr uint8_t kEscMake = 0x01;
constexpr uint8_t kBreakBit = 0x80;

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
  if (code == kEscMake || MeterShowDone(Writer.PageStart)) ShutdownFadeOut();
  if (!(code & kBreakBit)) MainScene.NextPageRequest = 1;
}

// A wait for the song with sound, for frames without it (and once the song has stalled).
void Wait(const SyncPoint& point) {
  if (Driver.SoundEnabled && !Timeline.SongStalled) {
    SongWait(point.order, point.row);
    MeterResume();
  } else {
    FrameWait(point.framesWithoutSound);
  }
}

// The zoom, a frame a step, Esc leaving.
void Zoom() {
  for (uint16_t i = 0; i < zoom::kFrames; ++i) {
    ZoomStep();
    WaitRetrace();
    IntroKeyCheck();
  }
}

// The split picture slides together, a frame a step (each step waits for the retrace).
void Slide() {
  for (uint16_t i = 0; i < split::kSlideSteps; ++i) {
    SplitSlideStep();
    IntroKeyCheck();
  }
}

// The white flash fades down into the pictures' colours.
void Flash() {
  SetWorkPalette(kWhite);
  while (StepWorkDown() != 0) {
  }
}

// The bars slide in from the left while the main scene runs.
void BarsSlideIn() {
  MainScene.BarsShiftX = kBarsStartShift;
  for (uint16_t i = 0; i < kBarsSlideInFrames; ++i) {
    MainSceneFrame();
    MainScene.BarsShiftX += kBarsShiftStep;
    MainKeyCheck();
  }
}

}  // namespace

void RunShow() {
  // Each scene tells the measuring build's frame meter where its frames begin.
  MeterSetUp();
  SetupZoomScene();
  Wait(show::kZoomStart);
  MeterEnter(MeterScene::kZoom);
  Zoom();
  FrameWait(zoom::kHoldFrames);
  MeterEnter(MeterScene::kCurtain);
  ShowCurtain();
  Wait(show::kZoomSceneEnd);
  FadeToBlack();

  MeterSetUp();
  SetupSplitScene();
  MeterEnter(MeterScene::kSplit);
  Slide();
  Flash();
  Wait(show::kRevealStart);
  MeterEnter(MeterScene::kReveal);
  ShowReveal();
  Wait(show::kSplitSceneEnd);
  FadeToBlack();

  MeterSetUp();
  SetupMainScene();
  MeterEnter(MeterScene::kMain);
  FadeInFromBlack();
  BarsSlideIn();
  for (;;) {
    MainSceneFrame();
    MainKeyCheck();
  }
}

// The picture readers and blits of the intro scenes, the main scene's set-up and the end picture
// on fuzzed picture blocks: the bytes of zorva.dat from the reveal picture's offset on.
#include <cstddef>
#include <cstdint>

#include "fuzz_pc.h"
#include "scenes/intro.h"
#include "scenes/main_setup.h"
#include "services/data_file.h"
#include "video/palette.h"

namespace {

constexpr int kFirstZoomSteps = 4;
constexpr int kLastZoomStep = 274;
constexpr int kSlideSteps = 55;

void ShowThePictures() {
  fuzz::StartProgram();
  SetupZoomScene();
  for (int i = 0; i < kFirstZoomSteps; ++i) ZoomStep();
  // The zoom's last steps, at the sizes (16-bit, wrapped as they grow) that the timeline reaches.
  Intro.ZoomScaleX =
      uint16_t(Intro.ZoomScaleX + 8 * Intro.ZoomSpeedX * (kLastZoomStep - 1 - kFirstZoomSteps));
  Intro.ZoomScaleY =
      uint16_t(Intro.ZoomScaleY + 8 * Intro.ZoomSpeedY * (kLastZoomStep - 1 - kFirstZoomSteps));
  ZoomStep();
  ZoomStep();
  ShowCurtain();
  FadeToBlack();
  SetupSplitScene();
  for (int i = 0; i < kSlideSteps; ++i) SplitSlideStep();
  ShowReveal();
  FadeToBlack();
  SetupMainScene();
  FadeInFromBlack();
  ShowEndPicture();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::BeginInput();
  fuzz::WriteDataFileFrom(datafile::kRevealPicture, data, size);
  fuzz::Pc pc({});
  pc.RunOrAbort(&ShowThePictures);
  return 0;
}

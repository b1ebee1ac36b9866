#include "scenes/main_scene.h"

#include "platform/hw.h"
#include "scenes/angle_tables.h"
#include "scenes/bars.h"
#include "scenes/starfield.h"
#include "scenes/writer.h"
#include "sound/gus.h"
#include "video/screen.h"
#include "video/vga_regs.h"

constinit MainSceneState MainScene;

namespace {

constexpr uint8_t kAllPlanes = 0x0F;
// Four pixels a byte, four bytes a store.
constexpr uint16_t kClearDwords = mainscene::kWindowRows * kBytesPerLine / 4;

}  // namespace

void MainSceneFrame() {
  vga::SetMapMask(kAllPlanes);
  hw::Fill32(PageBase(Video.DrawPage).At(mainscene::kWindowTop * kBytesPerLine), 0, kClearDwords);

  if (!MainScene.NoStars) DrawStars();
  // Without sound the levels never rise: the bars are left out and their levels untouched.
  if (Driver.SoundEnabled && !MainScene.No3D) BarsFrame(MainScene.SpinAngle, MainScene.BarsShiftX);
  WriterFrame();

  FlipPage();
  if (++MainScene.SpinAngle == kAngleSteps) MainScene.SpinAngle = 0;
  if (!MainScene.NoStars) MoveStars();
}

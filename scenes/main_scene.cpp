#include "scenes/main_scene.h"

#include "control/switches.h"
#include "platform/hw.h"
#include "scenes/angle_tables.h"
#include "scenes/bars.h"
#include "scenes/starfield.h"
#include "scenes/writer.h"
#include "sound/gus.h"
#include "video/screen.h"
#include "video/vga_regs.h"

uint16_t SpinAngle = 0;
int32_t BarsShiftX = 0;
uint8_t NextPageRequest = 0;

namespace {

constexpr uint8_t kAllPlanes = 0x0F;
// Four pixels a byte, four bytes a store.
constexpr uint16_t kClearDwords = kSceneWindowRows * kBytesPerLine / 4;

}  // namespace

void MainSceneFrame() {
  vga::SetMapMask(kAllPlanes);
  hw::Fill32(PageBase(DrawPage).At(kSceneWindowTop * kBytesPerLine), 0, kClearDwords);

  if (NoStars != 1) DrawStars();
  // Without sound the levels never rise: the bars are left out and their levels untouched.
  if (Driver.SoundEnabled != 0 && No3D != 1) BarsFrame(SpinAngle, BarsShiftX);
  WriterFrame();

  FlipPage();
  if (++SpinAngle == kAngleSteps) SpinAngle = 0;
  if (NoStars != 1) MoveStars();
}

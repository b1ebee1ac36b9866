// The zoom scene: the logo grows from one pixel around (160, 120), keeping its proportions; then
// the banner unrolls beneath it.
#include "control/datafile.h"
#include "control/dos_memory.h"
#include "scenes/intro.h"
#include "video/palette.h"
#include "video/planar_blit.h"
#include "video/screen.h"

namespace {

constexpr uint16_t kCurtainParagraphs = 729;
constexpr uint16_t kZoomCentreX = 160;
constexpr uint16_t kZoomCentreY = 120;
constexpr uint16_t kCurtainRow = 250;

// The zoom and curtain buffers keep one unused byte before the picture's header.
RawPicture PaddedPicture(hw::FarPtr buffer) {
  return RawPicture{buffer.At(1)};
}

}  // namespace

void SetupZoomScene() {
  SetPlanarMode();

  // A file that ends early leaves the header as it was: zeros, a picture of length 0.
  uint8_t header[datafile::kZoomHeaderBytes] = {};
  SeekDataFile(datafile::kCurtainPicture);
  hw::DosReadNear(DataFile, header, datafile::kCurtainHeaderBytes);
  Intro.CurtainBuffer = AllocateOrLeave(kCurtainParagraphs);
  hw::DosRead(DataFile, Intro.CurtainBuffer, datafile::kCurtainPictureBytes);
  FitPicture(PaddedPicture(Intro.CurtainBuffer), datafile::kCurtainPictureBytes);

  SeekDataFile(datafile::kZoomPicture);
  hw::DosReadNear(DataFile, header, datafile::kZoomHeaderBytes);
  const uint16_t length = uint16_t(header[0] | header[1] << 8);
  const uint16_t paragraphs = uint16_t((length >> 4) + 1);
  Intro.ZoomBuffer = AllocateOrLeave(paragraphs);
  // S + 1 - 768 bytes of picture. A length too short for its own palette reads no picture, and
  // nothing is ever read past the end of the buffer.
  const int32_t wanted = int32_t(length) + 1 - int32_t(datafile::kPaletteBytes);
  const uint32_t room = uint32_t(paragraphs) * 16;
  const uint16_t pictureBytes =
      uint16_t(wanted < 0 ? 0 : (uint32_t(wanted) > room ? room : uint32_t(wanted)));
  hw::DosRead(DataFile, Intro.ZoomBuffer, pictureBytes);
  hw::DosReadNear(DataFile, TargetPalette, datafile::kPaletteBytes);
  UploadPalette(TargetPalette);

  const RawPicture zoom = PaddedPicture(Intro.ZoomBuffer);
  const uint16_t w = zoom.Width();
  const uint16_t h = zoom.Height();
  // The width's step follows the picture's aspect; a picture of no height does not grow.
  Intro.ZoomSpeedX = h == 0 ? 0 : uint16_t(uint16_t(uint16_t(w * 128) / h) / 16);
  Intro.ZoomSpeedY = 8;
}

void ZoomStep() {
  const uint16_t y = uint16_t(kZoomCentreY - (Intro.ZoomScaleY >> 8));
  const uint16_t x = uint16_t(kZoomCentreX - (Intro.ZoomScaleX >> 8));
  const uint16_t w = (Intro.ZoomScaleX >> 7) ? uint16_t(Intro.ZoomScaleX >> 7) : 1;
  const uint16_t h = (Intro.ZoomScaleY >> 7) ? uint16_t(Intro.ZoomScaleY >> 7) : 1;
  ZoomBlit(x, y, PaddedPicture(Intro.ZoomBuffer), w, h, PageBase(kPage0));
  Intro.ZoomScaleX = uint16_t(Intro.ZoomScaleX + 8 * Intro.ZoomSpeedX);
  Intro.ZoomScaleY = uint16_t(Intro.ZoomScaleY + 8 * Intro.ZoomSpeedY);
}

void ShowCurtain() {
  CurtainBlit(0, kCurtainRow, PaddedPicture(Intro.CurtainBuffer), PageBase(kPage0));
}

// The zoom scene: the logo grows from one pixel around its centre, keeping its proportions; then
// the banner unrolls beneath it.
#include "scenes/intro.h"
#include "services/data_file.h"
#include "services/dos_memory.h"
#include "video/palette.h"
#include "video/planar_blit.h"
#include "video/screen.h"

namespace {

constexpr uint16_t kCurtainParagraphs = 729;

RawPicture PaddedPicture(hw::FarPtr buffer) {
  return RawPicture{buffer.At(datafile::kPaddedPictureAt)};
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
  const int32_t wanted = int32_t(length) + 1 - int32_t(kPaletteBytes);
  const uint32_t room = uint32_t(paragraphs) * 16;
  const uint16_t pictureBytes =
      uint16_t(wanted < 0 ? 0 : (uint32_t(wanted) > room ? room : uint32_t(wanted)));
  hw::DosRead(DataFile, Intro.ZoomBuffer, pictureBytes);
  hw::DosReadNear(DataFile, TargetPalette, kPaletteBytes);
  UploadPalette(TargetPalette);

  const RawPicture zoom = PaddedPicture(Intro.ZoomBuffer);
  const uint16_t w = zoom.Width();
  const uint16_t h = zoom.Height();
  Intro.ZoomSpeedX = zoom::SpeedX(w, h);
  Intro.ZoomSpeedY = zoom::kSpeedY;
}

void ZoomStep() {
  const uint16_t x = zoom::Edge(zoom::kCentreX, Intro.ZoomScaleX);
  const uint16_t y = zoom::Edge(zoom::kCentreY, Intro.ZoomScaleY);
  ZoomBlit(x, y, PaddedPicture(Intro.ZoomBuffer), zoom::Size(Intro.ZoomScaleX),
           zoom::Size(Intro.ZoomScaleY), PageBase(kPage0));
  Intro.ZoomScaleX = zoom::Grown(Intro.ZoomScaleX, Intro.ZoomSpeedX);
  Intro.ZoomScaleY = zoom::Grown(Intro.ZoomScaleY, Intro.ZoomSpeedY);
}

void ShowCurtain() {
  CurtainBlit(0, curtain::kRow, PaddedPicture(Intro.CurtainBuffer), PageBase(kPage0));
}

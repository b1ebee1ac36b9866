#include "control/system_reset.h"

#include "control/datafile.h"
#include "control/song_wait.h"
#include "control/switches.h"
#include "scenes/bar_model.h"
#include "scenes/bars.h"
#include "scenes/font.h"
#include "scenes/intro.h"
#include "scenes/main_scene.h"
#include "scenes/polygon_filler.h"
#include "scenes/starfield.h"
#include "scenes/writer.h"
#include "sound/channel.h"
#include "sound/gus.h"
#include "sound/module.h"
#include "sound/sequencer.h"
#include "sound/shared_state.h"
#include "sound/wave_random.h"
#include "video/palette.h"
#include "video/screen.h"

namespace {

// A table back to its start values.
template <typename T, size_t N>
void Reset(T (&table)[N], const T& start = T{}) {
  for (T& entry : table) entry = start;
}

}  // namespace

void ResetSystemState() {
  // Program control.
  DataFile = 0;
  No3D = 0;
  NoStars = 0;
  SongStalled = 0;

  // Sound.
  Driver = DriverState{};
  Module = ModuleState{};
  Sequencer = SequencerState{};
  Reset(Channels);
  SongPosition.order = 0;
  SongPosition.row = 0;
  for (volatile int32_t& level : BarLevels) level = 0;
  GlobalVolume = 63;
  WaveSeed = WaveSeedState{18514, 42064};
  CurrentCell = kEmptyCell;

  // Video.
  DrawPage = kPage0;
  Reset(LineOffsets);
  Reset(WorkPalette, uint8_t(63));
  Reset(TargetPalette);

  // Scenes.
  ZoomScaleX = 128;
  ZoomScaleY = 128;
  ZoomSpeedX = 0;
  ZoomSpeedY = 0;
  SplitStart = 32000;
  SplitLine = 400;
  CurtainBuffer = {};
  ZoomBuffer = {};
  QuarterBuffer = {};
  RevealBuffer = {};
  SpinAngle = 0;
  BarsShiftX = 0;
  NextPageRequest = 0;
  WriterDelay = kWriterStartDelay;
  TypedCount = 1;
  PageStart = 0;
  PageTop = kPageTopRow;
  HoldCount = kPageHoldFrames;
  PageScrolling = 0;
  Reset(GlyphTable);
  BarVertices = StartBarVertices;
  Reset(FaceOrder);
  Reset(CameraVertices);
  Reset(RotationMatrix);
  Reset(EdgeTableA);
  Reset(EdgeTableB);
  Reset(Stars);
  RandomSeed = StarSeed{0, 0};
}

/*
 * Gives the shared state of services, sound, video and scenes its start values: structs are
 * assigned a fresh object, tables are filled entry by entry through one helper, and a few items
 * start from named constants. State that is added to the program needs a line here as well, or its
 * last value carries over into the next run in the same process.
 */
#include "control/system_reset.h"

#include "control/song_wait.h"
#include "scenes/bar_model.h"
#include "scenes/bars.h"
#include "scenes/font.h"
#include "scenes/intro.h"
#include "scenes/main_scene.h"
#include "scenes/polygon_filler.h"
#include "scenes/starfield.h"
#include "scenes/writer.h"
#include "scenes/writer_text.h"
#include "services/data_file.h"
#include "services/timer_clock.h"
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
  // The array comes in by reference, so its size is deduced and the loop covers the whole table.
  for (T& entry : table) entry = start;
}

}  // namespace

void ResetSystemState() {
  // Services and program control. (The frame meter of the measuring build runs on DOS only.)
  DataFile = 0;
  Timeline = TimelineState{};
  TimerClock = TimerClockState{};

  // Sound.
  Driver = DriverState{};
  Module = ModuleState{};
  Sequencer = SequencerState{};
  Reset(Channels);
  SongPosition.order = 0;
  SongPosition.row = 0;
  for (volatile int32_t& level : BarLevels) level = 0;
  GlobalVolume = kFullGlobalVolume;
  WaveSeed = WaveSeedState{};

  // Video.
  Video = VideoState{};
  // White is passed explicitly here; tables reset without a second argument get T{}.
  Reset(WorkPalette, kWhite);
  Reset(TargetPalette);

  // Scenes.
  Intro = IntroState{};
  MainScene = MainSceneState{};
  Writer = WriterState{};
  WriterText = BuiltInWriterText;
  Reset(GlyphTable);
  BarVertices = StartBarVertices;
  Reset(FaceOrder);
  Reset(CameraVertices);
  Reset(RotationMatrix);
  Reset(EdgeTableA);
  Reset(EdgeTableB);
  Reset(Stars);
  RandomSeed = StarSeed{};
}

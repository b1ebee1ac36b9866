// The recorder: what a viewer would have seen and heard, from the machine's virtual time. The
// VGA's frames are put on the video's constant-rate grid, scaled to 4:3 and handed to the
// output; the card's sound goes with them on the same clock. Nothing here waits on the wall
// clock: the run goes as fast as the machine allows, and the same inputs make the same frames
// and samples.
//
// Scaling, conversion, encoding and writing run on threads of their own (video_chunks.h,
// media_file.h), so the emulated PC goes on with the next frames meanwhile.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/frame_grid.h"
#include "app/progress_bar.h"
#include "app/sound_sink.h"
#include "app/video_sink.h"
#include "platform/host/vga.h"

namespace app {

struct RecordSettings {
  std::filesystem::path path;
  int width = 960;
  int height = 720;
  host::Time expectedLength = 0;  // for the progress bar
  bool withSound = true;
  bool overwrite = false;  // a folder of frames that holds files already
};

class Recorder {
 public:
  // Checks the output and starts it; nothing, with a message, when it cannot be had.
  static std::unique_ptr<Recorder> Create(const RecordSettings& settings, std::string* error);
  ~Recorder();

  // Where the card's output goes (16-bit stereo at the card's rate); taken once, closed before
  // Finish.
  std::unique_ptr<SoundSink> TakeSound() { return sink_->TakeSound(); }
  // A frame at the start of a retrace. False when the output has failed.
  bool OnFrame(const host::Frame& frame);
  // The end of the run at `end`: the frames up to it, then the output completed.
  bool Finish(host::Time end, std::string* error);
  uint64_t framesWritten() const { return sink_->framesWritten(); }

 private:
  Recorder(const RecordSettings& settings, std::unique_ptr<VideoSink> sink);

  RecordSettings settings_;
  std::unique_ptr<VideoSink> sink_;
  FrameGrid grid_;
  ProgressBar progress_;
  VideoSink::Picture picture_;  // the monitor's picture now
  bool failed_ = false;
};

}  // namespace app

// The recorder: what a viewer would have seen and heard, from the machine's virtual time. The
// VGA's frames are put on the video's constant-rate grid, scaled to 4:3 and handed to the
// output; the card's sound is written as a WAV file on the same clock and joins the pictures at
// the end. Nothing here waits on the wall clock: the run goes as fast as the machine allows, and
// the same inputs make the same frames and samples.
//
// Scaling, conversion and writing run on a thread of their own, in the frames' order, so the
// emulated PC goes on with the next frame meanwhile.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/frame_grid.h"
#include "app/frame_scaler.h"
#include "app/progress_bar.h"
#include "app/video_sink.h"
#include "platform/host/vga.h"

namespace app {

struct RecordSettings {
  std::filesystem::path path;
  int width = 960;
  int height = 720;
  host::Time expectedLength = 0;  // for the progress bar
  bool withSound = true;
};

class Recorder {
 public:
  static std::unique_ptr<Recorder> Create(const RecordSettings& settings, std::string* error);
  ~Recorder();

  // Where the card's sound is to be written (a WAV file at 44,100 Hz).
  std::filesystem::path audioPath() const { return sink_->audioPath(); }

  // A frame at the start of a retrace. False when the output has failed.
  bool OnFrame(const host::Frame& frame);
  // The end of the run at `end`: the frames up to it, then the sound joins the pictures.
  bool Finish(host::Time end, std::string* error);
  uint64_t framesWritten() const { return sink_->framesWritten(); }

 private:
  using Picture = std::shared_ptr<const host::Frame>;
  struct Job {
    Picture picture;  // nothing: the end
    uint64_t count;
  };

  Recorder(const RecordSettings& settings, std::unique_ptr<VideoSink> sink);
  void Queue(Job job);
  void Work();

  RecordSettings settings_;
  std::unique_ptr<VideoSink> sink_;
  FrameGrid grid_;
  ProgressBar progress_;
  Picture picture_;  // the monitor's picture now

  // The writer thread and its queue.
  FrameScaler scaler_;
  const std::vector<uint8_t>* rgb_ = nullptr;  // the scaler's output
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  std::atomic<bool> failed_{false};
  std::thread worker_;
  bool finished_ = false;
};

}  // namespace app

#include "app/recorder.h"

#include <algorithm>

namespace app {

namespace {

constexpr size_t kQueueLength = 4;  // pictures on their way: enough to keep both sides busy

bool SamePicture(const host::Frame& a, const host::Frame& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels && a.dac == b.dac;
}

}  // namespace

std::unique_ptr<Recorder> Recorder::Create(const RecordSettings& settings, std::string* error) {
  if (settings.width < 16 || settings.height < 16 || settings.width > 7680 ||
      settings.height > 4320 || (settings.width | settings.height) & 1) {
    *error = "the video size must be even, from 16x16 to 7680x4320";
    return nullptr;
  }
  auto sink = OpenVideoSink(settings.path, VideoKindFor(settings.path), settings.width,
                            settings.height, error);
  if (!sink) return nullptr;
  return std::unique_ptr<Recorder>(new Recorder(settings, std::move(sink)));
}

Recorder::Recorder(const RecordSettings& settings, std::unique_ptr<VideoSink> sink)
    : settings_(settings),
      sink_(std::move(sink)),
      progress_(settings.expectedLength, stderr),
      scaler_(settings.width, settings.height) {
  // Before the first retrace the screen is black.
  auto black = std::make_shared<host::Frame>();
  black->width = black->height = 1;
  black->pixels.assign(1, 0);
  picture_ = std::move(black);
  worker_ = std::thread([this] { Work(); });
}

Recorder::~Recorder() {
  if (!finished_) {
    Queue({nullptr, 0});
    worker_.join();
  }
}

void Recorder::Queue(Job job) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return jobs_.size() < kQueueLength; });
  jobs_.push_back(std::move(job));
  changed_.notify_all();
}

void Recorder::Work() {
  const host::Frame* scaled = nullptr;  // the picture the scaler's output shows
  Picture keep;
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !jobs_.empty(); });
      job = std::move(jobs_.front());
      jobs_.pop_front();
      changed_.notify_all();
    }
    if (!job.picture) return;
    if (failed_) continue;
    bool again = job.picture.get() == scaled;
    if (!again) {
      scaler_.Scale(*job.picture);
      rgb_ = &scaler_.rgb();
      scaled = job.picture.get();
      keep = job.picture;  // so that its address is not taken by another picture meanwhile
    }
    for (uint64_t i = 0; i < job.count; ++i, again = true) {
      if (!sink_->Write(*rgb_, again)) {
        failed_ = true;
        break;
      }
    }
  }
}

bool Recorder::OnFrame(const host::Frame& frame) {
  if (failed_) return false;
  if (const uint64_t owed = grid_.Arrive(frame.time)) Queue({picture_, owed});
  if (!SamePicture(frame, *picture_)) picture_ = std::make_shared<host::Frame>(frame);
  progress_.Update(frame.time);
  return true;
}

bool Recorder::Finish(host::Time end, std::string* error) {
  if (const uint64_t owed = grid_.Finish(end)) Queue({picture_, owed});
  Queue({nullptr, 0});
  worker_.join();
  finished_ = true;
  if (failed_) {
    *error = "could not write the frames of " + settings_.path.string();
    return false;
  }
  progress_.Finish(end);
  std::optional<std::filesystem::path> audio;
  if (settings_.withSound) audio = sink_->audioPath();
  return sink_->Finish(audio, error);
}

}  // namespace app

/*
 * Turns frames that arrive at uneven times into repeated pictures for a video sink. Create checks
 * the settings and opens the sink, OnFrame passes on the picture shown until now, and Finish pays
 * out the rest and closes the sink.
 */
#include "app/recorder.h"

namespace app {

namespace {

// Time and number are left out, so a repeated image counts as the same picture.
bool SamePicture(const host::Frame& a, const host::Frame& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels && a.dac == b.dac;
}

}  // namespace

std::unique_ptr<Recorder> Recorder::Create(const RecordSettings& settings, std::string* error) {
  // The low bit of the OR is set if either side is odd: 961x720 is refused.
  if (settings.width < 16 || settings.height < 16 || settings.width > 7680 ||
      settings.height > 4320 || (settings.width | settings.height) & 1) {
    *error = "the video size must be even, from 16x16 to 7680x4320";
    return nullptr;
  }
  const auto kind = VideoKindFor(settings.path);
  if (!kind) {
    *error = "cannot record into " + settings.path.string() + ": " +
             settings.path.extension().string() +
             " is not a kind of video that can be recorded (.mp4, .m4v or .mov for H.264, .mkv "
             "for FFV1, or a folder's name for PNG frames)";
    return nullptr;
  }
  SinkSettings sink;
  sink.path = settings.path;
  sink.kind = *kind;
  sink.width = settings.width;
  sink.height = settings.height;
  sink.withSound = settings.withSound;
  sink.overwrite = settings.overwrite;
  auto output = OpenVideoSink(sink, error);
  if (!output) return nullptr;
  return std::unique_ptr<Recorder>(new Recorder(settings, std::move(output)));
}

Recorder::Recorder(const RecordSettings& settings, std::unique_ptr<VideoSink> sink)
    : settings_(settings), sink_(std::move(sink)), progress_(settings.expectedLength, stderr) {
  // Before the first retrace the screen is black.
  auto black = std::make_shared<host::Frame>();
  black->width = black->height = 1;
  black->pixels.assign(1, 0);
  picture_ = std::move(black);
}

Recorder::~Recorder() = default;

bool Recorder::OnFrame(const host::Frame& frame) {
  if (failed_) return false;
  // The order matters: the owed grid frames lie before this frame's time, so they must show the
  // old picture, not the new one.
  if (const uint64_t owed = grid_.Arrive(frame.time)) failed_ = !sink_->Add(picture_, owed);
  // A change makes a new Frame instead of writing into the old one, which the sink may still
  // share.
  if (!SamePicture(frame, *picture_)) picture_ = std::make_shared<host::Frame>(frame);
  progress_.Update(frame.time);
  return !failed_;
}

bool Recorder::Finish(host::Time end, std::string* error) {
  if (const uint64_t owed = grid_.Finish(end); owed && !failed_) {
    failed_ = !sink_->Add(picture_, owed);
  }
  // The sink is finished even after an earlier failure, and it supplies the error text.
  if (!sink_->Finish(error)) return false;
  progress_.Finish(end);
  return true;
}

}  // namespace app

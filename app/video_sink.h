// Where a recording goes: a video file made here with ffmpeg's libraries (H.264 with AAC sound
// in MP4, FFV1 with FLAC sound in Matroska), or PNG files in a folder beside a WAV file.
//
// A video file is written under a name of its own beside the one asked for and takes that name
// only when it is complete: an existing file of that name survives any failure. A folder's
// frames go in as frame-NNNNNN.png; a folder that holds anything already is refused unless
// `overwrite`, and then only the files of the names the recorder writes are removed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/sound_sink.h"
#include "app/video_encoding.h"
#include "platform/host/vga.h"

namespace app {

class VideoSink {
 public:
  using Picture = std::shared_ptr<const host::Frame>;

  virtual ~VideoSink() = default;
  // count frames of picture, after those before. Waits while the frames on their way are over
  // their budget. False once the output has failed.
  virtual bool Add(Picture picture, uint64_t count) = 0;
  // Where the card's output goes: the file's sound, or the folder's WAV file. Taken once; it
  // must be closed before Finish.
  virtual std::unique_ptr<SoundSink> TakeSound() = 0;
  // The end: every frame written and the output complete under its name. False, with a message
  // that names the output as the user gave it, when it could not be completed.
  virtual bool Finish(std::string* error) = 0;
  virtual uint64_t framesWritten() const = 0;
};

// The kind a name asks for: .mp4, .m4v, .mov for H.264; .mkv for FFV1; a name without an
// extension, or a folder that exists, for PNG frames. Nothing for any other name.
std::optional<VideoKind> VideoKindFor(const std::filesystem::path& path);

struct SinkSettings {
  std::filesystem::path path;
  VideoKind kind = VideoKind::kH264;
  int width = 960;
  int height = 720;
  bool withSound = true;
  bool overwrite = false;  // a folder that holds files already
};

// Checks the output and starts it, before the show: nothing, with a message that names the
// output, when it cannot be had.
std::unique_ptr<VideoSink> OpenVideoSink(const SinkSettings& settings, std::string* error);

}  // namespace app

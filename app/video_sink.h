// Where a recording's frames go: a video file made by Debian's ffmpeg program (H.264 with AAC
// sound in MP4, FFV1 with FLAC sound in Matroska), or PNG files in a folder beside a WAV file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

class VideoSink {
 public:
  virtual ~VideoSink() = default;
  // One frame of width x height RGB triplets; `again` when it is the same picture as the frame
  // before. False when it could not be written.
  virtual bool Write(const std::vector<uint8_t>& rgb, bool again) = 0;
  // The end: the sound from `audio` (a WAV file, or none) joins the pictures. False, with a
  // message, when the output could not be completed.
  virtual bool Finish(const std::optional<std::filesystem::path>& audio, std::string* error) = 0;
  // Where the sound is to be written for Finish.
  virtual std::filesystem::path audioPath() const = 0;
  uint64_t framesWritten() const { return frames_; }

 protected:
  uint64_t frames_ = 0;
};

enum class VideoKind {
  kH264,   // MP4: H.264 (4:2:0, for every player) and AAC
  kFfv1,   // Matroska: lossless FFV1 (RGB) and FLAC
  kFrames  // a folder of PNG files and a WAV file
};

// The kind a file name asks for: .mp4, .m4v, .mov for H.264; .mkv for FFV1; anything else is a
// folder of frames.
VideoKind VideoKindFor(const std::filesystem::path& path);

// Starts the output; nothing, with a message, when it cannot be started.
std::unique_ptr<VideoSink> OpenVideoSink(const std::filesystem::path& path, VideoKind kind,
                                         int width, int height, std::string* error);

}  // namespace app

// A recording's file: the video chunks' packets and the sound, encoded as it comes, put into the
// container by a thread of its own. The two streams are interleaved by their times in a fixed
// order (the earlier packet first, the picture first on a tie), so the file's bytes depend on the
// pictures and the sound alone, never on which thread was quicker.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/video_chunks.h"
#include "app/video_encoding.h"

struct AVFormatContext;
struct AVFrame;

namespace app {

class MediaFile {
 public:
  static constexpr int kSoundRate = 44100;

  // Writes the container's header to path; the streams are the chunks' video and, withSound,
  // the sound at kSoundRate. Nothing, with a message, when the file cannot be started.
  static std::unique_ptr<MediaFile> Create(const std::filesystem::path& path,
                                           const VideoEncoding& encoding, VideoChunks& video,
                                           bool withSound, std::string* error);
  ~MediaFile();

  // Interleaved 16-bit stereo at kSoundRate, from the machine's thread.
  void AddSound(const int16_t* frames, size_t count);
  // No more sound.
  void EndSound();
  // Once the video's chunks are closed and the sound has ended: the rest of the packets and the
  // container's index. False, with a message, when the file could not be written.
  bool Finish(std::string* error);

 private:
  MediaFile(VideoChunks& video, const VideoEncoding& encoding);
  void Mux();
  Packet NextSound();
  bool EncodeSound(bool flush);
  bool Write(Packet packet, int stream);

  VideoChunks& video_;
  const VideoEncoding encoding_;
  AVFormatContext* format_ = nullptr;
  CodecContext sound_;
  AVFrame* soundFrame_ = nullptr;
  int64_t soundPts_ = 0;
  std::vector<Packet> soundPackets_;  // encoded, in order
  size_t soundNext_ = 0;
  bool soundFlushed_ = false;

  std::mutex mutex_;
  std::condition_variable soundArrived_;
  std::deque<int16_t> samples_;  // waiting for the sound encoder
  bool soundEnded_ = false;

  bool failed_ = false;  // the mux thread's, read after it has ended
  std::string error_;
  std::thread thread_;
};

}  // namespace app

// How a recording is encoded, as one table: the container, the codecs and their settings. The
// recorder opens its encoders from it, and anyone who wants to encode the same frames the same
// way (a benchmark's peer, say) reads it too: ffmpeg's command line takes the same names.
//
// The pictures are encoded in chunks of a fixed number of frames, each by an encoder opened
// afresh and starting with a key frame, on as many threads as the machine has: the bytes then
// depend on the pictures alone, never on the number of threads or on which one was quicker. An
// encoding of key frames only needs no fresh encoder: each of its frames stands alone, and a
// picture shown for several frames is encoded once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/pixel_formats.h"

struct AVCodecContext;

namespace app {

enum class VideoKind {
  kH264,   // MP4: H.264 (4:2:0, for every player) and AAC
  kFfv1,   // Matroska: lossless FFV1 (RGB) and FLAC
  kFrames  // a folder of PNG files and a WAV file
};

struct CodecOption {
  const char* name;
  const char* value;
};

struct VideoEncoding {
  const char* container;   // libavformat's name for it
  const char* videoCodec;  // libavcodec's encoder
  PlaneLayout layout;
  int chunkFrames;  // frames per encoder, from a key frame on (also the key frame interval)
  bool keyFramesOnly;
  std::vector<CodecOption> videoOptions;
  // What one encoder costs in memory, in pictures (see PictureBytes): its frames and buffers.
  int heldFrames;
  // For frames so large that one encoder would hold more than kEncoderMemory: options added to
  // videoOptions, and what the encoder then holds.
  std::vector<CodecOption> leanOptions;
  int leanHeldFrames;
  const char* audioCodec;
  int audioBitRate;  // 0: the codec's own (lossless)
  std::vector<CodecOption> audioOptions;
  std::vector<CodecOption> containerOptions;
};

// What the encoders at work may hold together at least: their number follows from it.
inline constexpr size_t kEncoderMemory = size_t(1200) << 20;

inline constexpr size_t kEncoderMemoryMost = size_t(2000) << 20;

// What they may hold together on this machine: an eighth of its memory, from kEncoderMemory to
// kEncoderMemoryMost (FFV1 keeps some 110 MB an encoder at 960 x 720, so a machine of 16 GB and
// more keeps an encoder on each of 15 processors).
size_t EncoderMemoryBudget();

// How many encoders run side by side: one a processor, as many as the budget allows.
int EncoderWorkers(const VideoEncoding& encoding, int width, int height);

// The settings for kind at width x height.
VideoEncoding EncodingFor(VideoKind kind, int width, int height);

// The bytes of one picture in the encoding's layout at width x height.
size_t PictureBytes(const VideoEncoding& encoding, int width, int height);

// A video encoder opened with the encoding's settings at width x height, one thread, at the
// VGA's frame rate (one unit of time per frame); nothing, with a message, when it cannot be had.
struct CodecContextFree {
  void operator()(AVCodecContext* context) const;
};
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFree>;
CodecContext OpenVideoEncoder(const VideoEncoding& encoding, int width, int height,
                              std::string* error);
// The audio encoder for 16-bit stereo at rate, or nothing with a message.
CodecContext OpenAudioEncoder(const VideoEncoding& encoding, int rate, std::string* error);

// libavcodec's message for an error code.
std::string AvError(int code);

}  // namespace app

// The recording's pictures through its video encoder, in chunks side by side: frame k belongs to
// chunk k / chunkFrames, and each chunk is converted (pixel_formats.h) and encoded by an encoder
// opened afresh for it, on one of several worker threads. The packets come out in the frames'
// order, and their bytes depend on the pictures alone (see video_encoding.h).
//
// The pictures waiting for a worker are bounded by their bytes, not by their number: the side
// that adds them waits while they are over the budget; so are the packets waiting for the muxer.
// How many chunks are encoded at once is bounded by what an encoder holds at the frame size, so
// that a large frame size takes more time, not more memory.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/video_encoding.h"
#include "platform/host/vga.h"

struct AVPacket;
struct AVCodecParameters;

namespace app {

struct PacketFree {
  void operator()(AVPacket* packet) const;
};
using Packet = std::unique_ptr<AVPacket, PacketFree>;

class VideoChunks {
 public:
  using Picture = std::shared_ptr<const host::Frame>;

  struct Limits {
    int workers = 0;          // 0: EncoderWorkers(): one per processor, as the memory allows
    size_t pictureBytes = 0;  // pictures waiting; 0: the default
  };

  // Opens one encoder to learn its parameters (and that it can be had at all) before any frame.
  static std::unique_ptr<VideoChunks> Create(const VideoEncoding& encoding, int width, int height,
                                             const Limits& limits, std::string* error);
  ~VideoChunks();

  // The stream's parameters for the container, from that first encoder.
  const AVCodecParameters* parameters() const { return parameters_; }
  int workers() const { return workers_; }

  // count frames of picture, after those added before. Waits while the pictures not yet taken
  // are over the budget. False once encoding has failed.
  bool Add(Picture picture, uint64_t count);
  // No more frames: the last chunk is complete.
  void Close();
  // The next packet in the frames' order, with its times in frames; nothing at the end (or when
  // encoding failed). Waits for the chunk whose turn it is.
  Packet Next();
  // Stops everything: Add and Next give up at once.
  void Abort(const std::string& why);
  bool failed() const;
  std::string error() const;
  uint64_t framesAdded() const { return framesAdded_; }

 private:
  struct Run {
    Picture picture;
    uint64_t count;
    size_t bytes;
  };
  struct Chunk {
    uint64_t firstFrame = 0;
    uint64_t frames = 0;  // added so far
    std::deque<Run> runs;
    bool closed = false;  // no more runs
    bool taken = false;   // by a worker
    std::deque<Packet> packets;
    bool done = false;  // every packet is in packets
  };

  VideoChunks(const VideoEncoding& encoding, int width, int height, size_t pictureBytes);
  void Work();
  CodecContext OpenEncoder(std::string* error) const;
  bool EncodeChunk(Chunk& chunk, CodecContext& encoder, std::unique_lock<std::mutex>& lock);
  void Fail(const std::string& why);

  const VideoEncoding encoding_;
  int width_, height_;
  size_t pictureBudget_;
  int workers_ = 1;
  AVCodecParameters* parameters_ = nullptr;

  mutable std::mutex mutex_;
  std::condition_variable work_;               // a chunk or a run to take
  std::condition_variable room_;               // the pictures waiting went under the budget
  std::condition_variable packets_;            // a packet or the end of a chunk
  std::deque<std::unique_ptr<Chunk>> chunks_;  // in order; the front one is the muxer's
  size_t waitingBytes_ = 0;                    // pictures not yet taken
  size_t packetBytes_ = 0;                     // packets not yet taken by the muxer
  uint64_t framesAdded_ = 0;
  bool closed_ = false;
  bool stop_ = false;
  bool failed_ = false;
  std::string error_;
  std::vector<std::thread> threads_;
};

}  // namespace app

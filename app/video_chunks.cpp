#include "app/video_chunks.h"

#include <algorithm>
#include <cstring>

#include "app/libav.h"
#include "services/shared_constants.h"

namespace app {

namespace {

// Pictures waiting for the encoders: room for a whole chunk of the show's pictures (320 x 400
// bytes) for each worker, so that every worker has a chunk to take while the others still hold
// theirs (with less, the program waits for room and workers stand idle: a quarter of them, with
// fifteen encoding H.264), from kPictureBudget to kPictureBudgetMost.
constexpr size_t kPictureBudget = 96u << 20;
constexpr size_t kPictureBudgetMost = 384u << 20;
constexpr size_t kShowPictureBytes = sizeof(host::Frame) + size_t(kScreenWidth) * kScreenHeight;
// Packets done but not yet in the file.
constexpr size_t kPacketBudget = 64u << 20;

struct FrameFree {
  void operator()(AVFrame* frame) const { Av().av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

bool AllocatePlanes(AVFrame* frame, const AVCodecContext* context) {
  Av().av_frame_unref(frame);
  frame->format = context->pix_fmt;
  frame->width = context->width;
  frame->height = context->height;
  return Av().av_frame_get_buffer(frame, 0) >= 0;
}

// What the encoder has ready, into out; false on an error.
bool Drain(AVCodecContext* context, std::vector<Packet>* out) {
  for (;;) {
    Packet packet(Av().av_packet_alloc());
    if (!packet) return false;
    const int rc = Av().avcodec_receive_packet(context, packet.get());
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
    if (rc < 0) return false;
    out->push_back(std::move(packet));
  }
}

}  // namespace

void PacketFree::operator()(AVPacket* packet) const {
  Av().av_packet_free(&packet);
}

std::unique_ptr<VideoChunks> VideoChunks::Create(const VideoEncoding& encoding, int width,
                                                 int height, const Limits& limits,
                                                 std::string* error) {
  CodecContext probe = OpenVideoEncoder(encoding, width, height, error);
  if (!probe) return nullptr;
  int workers = limits.workers;
  if (workers <= 0) workers = EncoderWorkers(encoding, width, height);
  const size_t pictureBudget =
      limits.pictureBytes
          ? limits.pictureBytes
          : std::clamp(size_t(workers) * size_t(encoding.chunkFrames) * kShowPictureBytes,
                       kPictureBudget, kPictureBudgetMost);
  std::unique_ptr<VideoChunks> chunks(new VideoChunks(encoding, width, height, pictureBudget));
  chunks->parameters_ = Av().avcodec_parameters_alloc();
  if (!chunks->parameters_ ||
      Av().avcodec_parameters_from_context(chunks->parameters_, probe.get()) < 0) {
    *error = "out of memory";
    return nullptr;
  }
  chunks->workers_ = workers;
  for (int i = 0; i < workers; ++i)
    chunks->threads_.emplace_back([c = chunks.get()] { c->Work(); });
  return chunks;
}

VideoChunks::VideoChunks(const VideoEncoding& encoding, int width, int height, size_t pictureBytes)
    : encoding_(encoding), width_(width), height_(height), pictureBudget_(pictureBytes) {}

VideoChunks::~VideoChunks() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    closed_ = true;
  }
  work_.notify_all();
  room_.notify_all();
  packets_.notify_all();
  for (auto& t : threads_) t.join();
  Av().avcodec_parameters_free(&parameters_);
}

void VideoChunks::Fail(const std::string& why) {
  if (!failed_) error_ = why;
  failed_ = true;
  work_.notify_all();
  room_.notify_all();
  packets_.notify_all();
}

void VideoChunks::Abort(const std::string& why) {
  std::lock_guard lock(mutex_);
  Fail(why);
}

bool VideoChunks::failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

std::string VideoChunks::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

bool VideoChunks::Add(Picture picture, uint64_t count) {
  const size_t bytes = sizeof(host::Frame) + picture->pixels.size();
  std::unique_lock lock(mutex_);
  while (count > 0) {
    room_.wait(lock, [&] {
      return failed_ || waitingBytes_ == 0 || waitingBytes_ + bytes <= pictureBudget_;
    });
    if (failed_) return false;
    if (chunks_.empty() || chunks_.back()->closed) {
      auto chunk = std::make_unique<Chunk>();
      chunk->firstFrame = framesAdded_;
      chunks_.push_back(std::move(chunk));
    }
    Chunk& chunk = *chunks_.back();
    const uint64_t n = std::min<uint64_t>(count, uint64_t(encoding_.chunkFrames) - chunk.frames);
    chunk.runs.push_back({picture, n, bytes});
    waitingBytes_ += bytes;
    chunk.frames += n;
    framesAdded_ += n;
    count -= n;
    if (chunk.frames == uint64_t(encoding_.chunkFrames)) chunk.closed = true;
    work_.notify_all();
  }
  return true;
}

void VideoChunks::Close() {
  {
    std::lock_guard lock(mutex_);
    if (!chunks_.empty()) chunks_.back()->closed = true;
    closed_ = true;
  }
  work_.notify_all();
  packets_.notify_all();
}

Packet VideoChunks::Next() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (failed_) return nullptr;
    if (chunks_.empty()) {
      if (closed_) return nullptr;
    } else if (Chunk& chunk = *chunks_.front(); !chunk.packets.empty()) {
      Packet packet = std::move(chunk.packets.front());
      chunk.packets.pop_front();
      packetBytes_ -= size_t(packet->size);
      work_.notify_all();  // packets went under their budget, perhaps
      return packet;
    } else if (chunk.done) {
      chunks_.pop_front();
      work_.notify_all();  // one more chunk may be taken
      continue;
    }
    packets_.wait(lock);
  }
}

void VideoChunks::Work() {
  CodecContext encoder;  // kept from chunk to chunk when every frame is a key frame
  std::unique_lock lock(mutex_);
  for (;;) {
    // The next chunk nobody has taken; a chunk after the muxer's only while the packets waiting
    // for it are under their budget.
    Chunk* next = nullptr;
    work_.wait(lock, [&] {
      next = nullptr;
      for (size_t i = 0; i < chunks_.size(); ++i) {
        if (i > 0 && packetBytes_ >= kPacketBudget) break;
        if (!chunks_[i]->taken) {
          next = chunks_[i].get();
          break;
        }
      }
      return stop_ || failed_ || next || (closed_ && chunks_.empty());
    });
    if (stop_ || failed_ || !next) return;
    next->taken = true;
    if (!EncodeChunk(*next, encoder, lock)) return;
  }
}

CodecContext VideoChunks::OpenEncoder(std::string* error) const {
  CodecContext encoder = OpenVideoEncoder(encoding_, width_, height_, error);
  // Every chunk's encoder must make the stream that the container's header describes.
  if (encoder && (encoder->extradata_size != parameters_->extradata_size ||
                  std::memcmp(encoder->extradata, parameters_->extradata,
                              size_t(encoder->extradata_size)) != 0)) {
    *error = "the video encoder's set-up changed between chunks";
    return nullptr;
  }
  return encoder;
}

// With the lock held on entry and on return; it is let go while converting and encoding.
bool VideoChunks::EncodeChunk(Chunk& chunk, CodecContext& encoder,
                              std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  std::string error;
  if (!encoding_.keyFramesOnly) encoder.reset();
  if (!encoder) encoder = OpenEncoder(&error);
  FramePtr frame(Av().av_frame_alloc());
  if (encoder && (!frame || !AllocatePlanes(frame.get(), encoder.get()))) {
    encoder.reset();
    error = "out of memory";
  }
  if (!encoder) {
    lock.lock();
    Fail(error);
    return false;
  }
  PlanarScaler scaler(encoding_.layout, width_, height_);
  Picture shown;  // the picture in the planes
  Packet last;    // its packet, when every frame is a key frame
  bool planesHoldLast = false;
  int64_t pts = 0;
  std::vector<Packet> made;
  // With the lock held: the packets made so far to the muxer, and the run's picture let go.
  auto hand = [&](size_t bytes) {
    for (Packet& p : made) {
      p->pts += int64_t(chunk.firstFrame);
      p->dts += int64_t(chunk.firstFrame);
      if (p->duration == 0) p->duration = 1;
      packetBytes_ += size_t(p->size);
      chunk.packets.push_back(std::move(p));
    }
    made.clear();
    waitingBytes_ -= bytes;
    packets_.notify_all();
    room_.notify_all();
  };
  lock.lock();
  for (;;) {
    work_.wait(lock, [&] { return failed_ || stop_ || !chunk.runs.empty() || chunk.closed; });
    if (failed_ || stop_) return false;
    if (chunk.runs.empty()) break;
    Run run = std::move(chunk.runs.front());
    chunk.runs.pop_front();
    lock.unlock();
    bool ok = true;
    if (run.picture != shown) {
      // The planes are ours to write again unless the encoder kept a reference to them.
      if (!Av().av_frame_is_writable(frame.get())) {
        ok = AllocatePlanes(frame.get(), encoder.get());
        planesHoldLast = false;
      }
      if (ok) {
        scaler.Scale(*run.picture, frame->data, frame->linesize, planesHoldLast);
        planesHoldLast = true;
        shown = run.picture;
        last.reset();
      }
    }
    for (uint64_t i = 0; ok && i < run.count; ++i) {
      if (last) {
        // The same picture again, standing alone: the same packet, a frame later (bytes of its
        // own: no buffer is shared between this thread and the muxer's).
        Packet again(Av().av_packet_clone(last.get()));
        ok = again != nullptr && Av().av_packet_make_writable(again.get()) >= 0;
        if (ok) {
          again->pts = again->dts = pts++;
          made.push_back(std::move(again));
        }
        continue;
      }
      const size_t before = made.size();
      frame->pts = pts++;
      ok = Av().avcodec_send_frame(encoder.get(), frame.get()) >= 0 && Drain(encoder.get(), &made);
      if (ok && encoding_.keyFramesOnly) {
        // A frame that stands alone comes out at once.
        ok = made.size() == before + 1;
        if (ok) last.reset(Av().av_packet_clone(made.back().get()));
        ok = ok && last && Av().av_packet_make_writable(last.get()) >= 0;
      }
    }
    lock.lock();
    hand(run.bytes);
    if (!ok) {
      Fail("the video encoder failed");
      return false;
    }
  }
  if (!encoding_.keyFramesOnly) {
    lock.unlock();
    const bool flushed =
        Av().avcodec_send_frame(encoder.get(), nullptr) >= 0 && Drain(encoder.get(), &made);
    lock.lock();
    hand(0);
    if (!flushed) {
      Fail("the video encoder failed");
      return false;
    }
  }
  chunk.done = true;
  packets_.notify_all();
  return true;
}

}  // namespace app

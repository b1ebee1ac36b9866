/*
 * Builds a recording's container file in three stages: the container and its streams are set up
 * and the header written, then a thread merges encoded pictures with sound, and at the end the
 * trailer is written and the file closed. Raw samples cross from the caller to that thread through
 * a queue under a mutex with a condition variable. The sound encoder, its packets, the container
 * and the error state have no lock of their own, so other code may use them only before the thread
 * starts or after it is joined.
 */
#include "app/media_file.h"

#include <algorithm>

#include "app/frame_grid.h"
#include "app/libav.h"

namespace app {

namespace {

constexpr AVRational kFrameTime = {int(FrameGrid::kRateDenominator),
                                   int(FrameGrid::kRateNumerator)};
constexpr AVRational kFrameRate = {int(FrameGrid::kRateNumerator),
                                   int(FrameGrid::kRateDenominator)};
// These indexes must match the order in which Create adds the streams: pictures first, then sound.
// Write uses them both as the packet's stream index and to look up the stream's time base.
constexpr int kVideoStream = 0;
constexpr int kSoundStream = 1;

}  // namespace

std::unique_ptr<MediaFile> MediaFile::Create(const std::filesystem::path& path,
                                             const VideoEncoding& encoding, VideoChunks& video,
                                             bool withSound, std::string* error) {
  std::unique_ptr<MediaFile> file(new MediaFile(video, encoding));
  auto fail = [&](const std::string& why) {
    *error = why;
    return nullptr;
  };
  if (Av().avformat_alloc_output_context2(&file->format_, nullptr, encoding.container,
                                          path.c_str()) < 0) {
    return fail(std::string("this ffmpeg (libavformat) cannot write ") + encoding.container);
  }
  AVFormatContext* format = file->format_;
  // No version strings, no random identifiers: the same recording gives the same bytes.
  format->flags |= AVFMT_FLAG_BITEXACT;
  AVStream* pictures = Av().avformat_new_stream(format, nullptr);
  if (!pictures || Av().avcodec_parameters_copy(pictures->codecpar, video.parameters()) < 0) {
    return fail("out of memory");
  }
  pictures->time_base = kFrameTime;
  pictures->avg_frame_rate = kFrameRate;
  pictures->r_frame_rate = kFrameRate;
  if (withSound) {
    file->sound_ = OpenAudioEncoder(encoding, kSoundRate, error);
    if (!file->sound_) return nullptr;
    AVStream* sound = Av().avformat_new_stream(format, nullptr);
    if (!sound || Av().avcodec_parameters_from_context(sound->codecpar, file->sound_.get()) < 0) {
      return fail("out of memory");
    }
    sound->time_base = file->sound_->time_base;
    AVFrame* frame = file->soundFrame_ = Av().av_frame_alloc();
    if (!frame) return fail("out of memory");
    frame->format = file->sound_->sample_fmt;
    // A frame size of 0 means that the encoder takes frames of any length, so 4096 is used;
    // NextSound and EncodeSound repeat this choice and must agree with it.
    frame->nb_samples = file->sound_->frame_size > 0 ? file->sound_->frame_size : 4096;
    frame->sample_rate = kSoundRate;
    if (Av().av_channel_layout_copy(&frame->ch_layout, &file->sound_->ch_layout) < 0 ||
        Av().av_frame_get_buffer(frame, 0) < 0) {
      return fail("out of memory");
    }
  }
  if (const int rc = Av().avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE); rc < 0) {
    return fail(AvError(rc));
  }
  AVDictionary* options = nullptr;
  for (const CodecOption& o : encoding.containerOptions)
    Av().av_dict_set(&options, o.name, o.value, 0);
  const int rc = Av().avformat_write_header(format, &options);
  Av().av_dict_free(&options);
  if (rc < 0) return fail(AvError(rc));
  // The thread starts last, because Mux needs the header written and the sound encoder open. A
  // failure before this point leaves no thread, and the destructor then frees only what was made.
  file->thread_ = std::thread([f = file.get()] { f->Mux(); });
  return file;
}

MediaFile::MediaFile(VideoChunks& video, const VideoEncoding& encoding)
    : video_(video), encoding_(encoding) {}

MediaFile::~MediaFile() {
  // Still joinable means that Finish was not called. The thread may be asleep in NextSound waiting
  // for samples, so both inputs are ended before the join, which could otherwise block for ever.
  if (thread_.joinable()) {
    video_.Abort("the recording was given up");
    EndSound();
    thread_.join();
  }
  Av().av_frame_free(&soundFrame_);
  if (format_) {
    if (format_->pb) Av().avio_closep(&format_->pb);
    Av().avformat_free_context(format_);
  }
}

void MediaFile::AddSound(const int16_t* frames, size_t count) {
  {
    std::lock_guard lock(mutex_);
    if (soundEnded_) return;
    // One count is a left and right pair, so two values are stored for each.
    samples_.insert(samples_.end(), frames, frames + count * 2);
  }
  soundArrived_.notify_one();
}

void MediaFile::EndSound() {
  {
    std::lock_guard lock(mutex_);
    soundEnded_ = true;
  }
  soundArrived_.notify_one();
}

// The sound encoder's next frame of samples (the last one may be short), or its last packets.
bool MediaFile::EncodeSound(bool flush) {
  if (!flush) {
    AVFrame* frame = soundFrame_;
    const int size = sound_->frame_size > 0 ? sound_->frame_size : 4096;
    // The frame before may have been cut short. The full size is restored first because making the
    // frame writable can allocate a new buffer of nb_samples, needed when the encoder still holds
    // the old one.
    frame->nb_samples = size;
    if (Av().av_frame_make_writable(frame) < 0) return false;
    int n = 0;
    {
      std::lock_guard lock(mutex_);
      // With a size of 1024 and 2500 values queued there are 1250 pairs: n is 1024, 2048 values
      // leave the queue and 452 stay for the next frame.
      n = int(std::min<size_t>(size_t(size), samples_.size() / 2));
      auto from = samples_.begin();
      if (frame->format == AV_SAMPLE_FMT_S16) {
        std::copy(from, from + 2 * n, reinterpret_cast<int16_t*>(frame->data[0]));
      } else {
        auto* left = reinterpret_cast<float*>(frame->data[0]);
        auto* right = reinterpret_cast<float*>(frame->data[1]);
        for (int i = 0; i < n; ++i) {
          left[i] = float(from[2 * i]) / 32768.0f;
          right[i] = float(from[2 * i + 1]) / 32768.0f;
        }
      }
      samples_.erase(from, from + 2 * n);
    }
    frame->nb_samples = n;
    // The time stamp is the number of sample pairs sent before this frame, so full frames of 1024
    // get 0, 1024, 2048.
    frame->pts = soundPts_;
    soundPts_ += n;
    // One frame may give no packet or several, so the loop below drains the encoder until it asks
    // for more input (EAGAIN) or, after the null frame of a flush, reports its end.
    if (Av().avcodec_send_frame(sound_.get(), frame) < 0) return false;
  } else if (Av().avcodec_send_frame(sound_.get(), nullptr) < 0) {
    return false;
  }
  for (;;) {
    Packet packet(Av().av_packet_alloc());
    if (!packet) return false;
    const int rc = Av().avcodec_receive_packet(sound_.get(), packet.get());
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
    if (rc < 0) return false;
    soundPackets_.push_back(std::move(packet));
  }
}

Packet MediaFile::NextSound() {
  for (;;) {
    if (soundNext_ < soundPackets_.size()) return std::move(soundPackets_[soundNext_++]);
    soundPackets_.clear();
    soundNext_ = 0;
    if (soundFlushed_) return nullptr;
    const size_t size = size_t(sound_->frame_size > 0 ? sound_->frame_size : 4096);
    bool more = false;
    {
      std::unique_lock lock(mutex_);
      // Waiting for a whole frame keeps the frame boundaries independent of how AddSound's calls
      // were sized. After the end, 2500 leftover pairs at size 1024 go out as 1024, 1024 and 452;
      // the empty queue then leads to the flush.
      soundArrived_.wait(lock, [&] { return samples_.size() >= size * 2 || soundEnded_; });
      more = !samples_.empty();
    }
    const bool flush = !more;
    if (!EncodeSound(flush)) {
      failed_ = true;
      error_ = "the sound encoder failed";
      soundFlushed_ = true;
      return nullptr;
    }
    if (flush) soundFlushed_ = true;
  }
}

bool MediaFile::Write(Packet packet, int stream) {
  // Writing the header may have changed the time base that Create asked for, so the stream's
  // present one is read here.
  Av().av_packet_rescale_ts(packet.get(), stream == kVideoStream ? kFrameTime : sound_->time_base,
                            format_->streams[stream]->time_base);
  packet->stream_index = stream;
  if (const int rc = Av().av_interleaved_write_frame(format_, packet.get()); rc < 0) {
    failed_ = true;
    error_ = AvError(rc);
    return false;
  }
  return true;
}

void MediaFile::Mux() {
  Packet picture = video_.Next();
  Packet sound = sound_ ? NextSound() : nullptr;
  while (picture || sound) {
    const bool pictureFirst =
        picture && (!sound || Av().av_compare_ts(picture->dts, kFrameTime, sound->dts,
                                                 sound_->time_base) <= 0);
    if (pictureFirst) {
      if (!Write(std::move(picture), kVideoStream)) break;
      picture = video_.Next();
    } else {
      if (!Write(std::move(sound), kSoundStream)) break;
      sound = NextSound();
    }
  }
  if (failed_) {
    // Nothing more can be written: the pictures on their way are given up, and so is the sound.
    video_.Abort(error_);
    // From here on AddSound drops what it is given, so samples that nobody will encode do not pile
    // up.
    std::lock_guard lock(mutex_);
    soundEnded_ = true;
    samples_.clear();
  }
}

bool MediaFile::Finish(std::string* error) {
  // The join comes first: failed_, error_ and the container belong to the thread until it has
  // ended.
  thread_.join();
  if (!failed_ && video_.failed()) {
    failed_ = true;
    error_ = video_.error();
  }
  if (!failed_) {
    if (const int rc = Av().av_write_trailer(format_); rc < 0) {
      failed_ = true;
      error_ = AvError(rc);
    }
  }
  if (format_->pb) {
    // The error of earlier buffered writes is read before the close frees the context. Closing
    // flushes and can fail too; the first error is the one reported.
    if (format_->pb->error < 0 && !failed_) {
      failed_ = true;
      error_ = AvError(format_->pb->error);
    }
    if (const int rc = Av().avio_closep(&format_->pb); rc < 0 && !failed_) {
      failed_ = true;
      error_ = AvError(rc);
    }
  }
  if (failed_) *error = error_;
  return !failed_;
}

}  // namespace app

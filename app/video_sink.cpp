/*
 * Turns pictures and the card's sound into a finished recording, through one of two sinks chosen
 * by kind. The encoded sink hands pictures to chunk encoders and sound to a container written
 * under a temporary path, which takes its final name as the last step. The folder sink queues each
 * picture as a job for a pool of threads that write PNG files, while the sound goes to a WAV
 * writer. In both, the caller adds pictures, closes the sound it took, and then calls Finish.
 */
#include "app/video_sink.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

#include "app/audio_resampler.h"
#include "app/audio_wav.h"
#include "app/frame_scaler.h"
#include "app/media_file.h"
#include "app/png_writer.h"
#include "app/temporary_file.h"
#include "app/video_chunks.h"

namespace app {

namespace {

// The card's output as the file's sound: 16-bit stereo at the file's rate, converted when the
// card runs at another rate, as the WAV writer converts it.
class SoundTrack : public SoundSink {
 public:
  explicit SoundTrack(MediaFile& file) : file_(file) {}
  // Ends the sound even when the track is dropped without Close. This touches the media file, so
  // the track must be destroyed before the sink that gave it out.
  ~SoundTrack() override { file_.EndSound(); }

  void Write(const int16_t* frames, size_t count, double rate) override {
    if (rate == MediaFile::kSoundRate) {
      file_.AddSound(frames, count);
      return;
    }
    converted_.clear();
    resampler_.Convert(frames, count, rate, &converted_);
    AddConverted();
  }
  bool Close() override {
    converted_.clear();
    // The resampler's last samples come out only here, so they must be added before the sound is
    // ended.
    resampler_.Finish(&converted_);
    AddConverted();
    file_.EndSound();
    return true;
  }

 private:
  void AddConverted() {
    samples_.resize(converted_.size());
    for (size_t i = 0; i < converted_.size(); ++i) {
      // Full scale is 32768, one more than int16_t holds: 1.0 becomes 32768 and is clamped to
      // 32767, while -1.0 fits as -32768.
      samples_[i] = int16_t(std::clamp(std::lrint(converted_[i] * 32768.0f), -32768L, 32767L));
    }
    // The samples are interleaved left and right, so 960 of them are 480 frames.
    file_.AddSound(samples_.data(), samples_.size() / 2);
  }

  MediaFile& file_;
  Resampler resampler_{MediaFile::kSoundRate, Resampler::Quality::kGood};
  std::vector<float> converted_;
  std::vector<int16_t> samples_;
};

// Members are destroyed in reverse order: the media file goes first, then the chunks it reads
// from, then the temporary file it writes to.
class EncodedSink : public VideoSink {
 public:
  static std::unique_ptr<EncodedSink> Open(const SinkSettings& settings, std::string* error) {
    const std::string name = settings.path.string();
    std::error_code ec;
    if (std::filesystem::is_directory(settings.path, ec)) {
      *error = "cannot write " + name + ": it is a folder";
      return nullptr;
    }
    std::unique_ptr<EncodedSink> sink(new EncodedSink(settings));
    sink->file_ = TemporaryFile::Create(settings.path, error);
    if (!sink->file_) return nullptr;
    const VideoEncoding encoding = EncodingFor(settings.kind, settings.width, settings.height);
    std::string why;
    sink->chunks_ = VideoChunks::Create(encoding, settings.width, settings.height, {}, &why);
    if (sink->chunks_) {
      sink->media_ = MediaFile::Create(sink->file_->path(), encoding, *sink->chunks_,
                                       settings.withSound, &why);
    }
    // Catches both failures: without chunks the media file was never tried and is still null, and
    // why holds the message of whichever step failed.
    if (!sink->media_) {
      *error = "cannot write " + name + ": " + why;
      return nullptr;
    }
    return sink;
  }

  bool Add(Picture picture, uint64_t count) override {
    return chunks_->Add(std::move(picture), count);
  }
  std::unique_ptr<SoundSink> TakeSound() override { return std::make_unique<SoundTrack>(*media_); }
  bool Finish(std::string* error) override {
    chunks_->Close();
    // With no sound track to end the sound, it is ended here, before the media file is finished.
    if (!settings_.withSound) media_->EndSound();
    std::string why;
    if (!media_->Finish(&why)) {
      *error = "cannot write " + settings_.path.string() + ": " + why;
      return false;
    }
    // Comes last, so that only a completed container takes the name asked for.
    return file_->Commit(error);
  }
  uint64_t framesWritten() const override { return chunks_->framesAdded(); }

 private:
  explicit EncodedSink(const SinkSettings& settings) : settings_(settings) {}

  SinkSettings settings_;
  std::unique_ptr<TemporaryFile> file_;
  std::unique_ptr<VideoChunks> chunks_;  // before media_, which uses it
  std::unique_ptr<MediaFile> media_;
};

// The names a folder recording writes.
bool IsRecordedName(const std::string& name) {
  // Six digits or more, because FramePath pads to six and grows beyond them: frame-000042.png and
  // frame-1000000.png match, frame-42.png does not.
  static const std::regex kFrame("frame-[0-9]{6,}\\.png");
  return name == "sound.wav" || std::regex_match(name, kFrame);
}

// PNG frames, written by as many threads as there are processors (each frame is a file of its
// own); a picture shown for several frames is scaled and compressed once.
class FramesSink : public VideoSink {
 public:
  static constexpr size_t kPictureBudget = 32u << 20;

  static std::unique_ptr<FramesSink> Open(const SinkSettings& settings, std::string* error) {
    const std::filesystem::path& dir = settings.path;
    const std::string name = dir.string();
    std::error_code ec;
    if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec)) {
      *error = "cannot record into " + name + ": it is not a folder";
      return nullptr;
    }
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
      *error = "cannot make the folder " + name + (ec ? ": " + ec.message() : "");
      return nullptr;
    }
    std::vector<std::filesystem::path> ours;
    bool others = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      if (IsRecordedName(entry.path().filename().string())) {
        ours.push_back(entry.path());
      } else {
        others = true;
      }
    }
    // A folder that cannot be opened gives an empty loop; without this check it would pass for an
    // empty folder.
    if (ec) {
      *error = "cannot read the folder " + name + ": " + ec.message();
      return nullptr;
    }
    if ((others || !ours.empty()) && !settings.overwrite) {
      *error = "the folder " + name +
               " is not empty (--overwrite records into it, replacing the frames of a recording "
               "before)";
      return nullptr;
    }
    // Old frames must go even though new ones reuse their names: after 100 frames, a recording of
    // 60 would leave 60 to 99 behind. Other files stay.
    for (const auto& p : ours) {
      if (!std::filesystem::remove(p, ec) && ec) {
        *error = "cannot remove " + p.string() + ": " + ec.message();
        return nullptr;
      }
    }
    std::unique_ptr<FramesSink> sink(new FramesSink(settings));
    if (settings.withSound) {
      sink->sound_ = WavWriter::Create(dir / "sound.wav", error);
      if (!sink->sound_) return nullptr;
    }
    // hardware_concurrency may return 0 when the number is unknown, hence the least of one; eight
    // is the most.
    const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    for (unsigned i = 0; i < n; ++i) sink->threads_.emplace_back([s = sink.get()] { s->Work(); });
    return sink;
  }

  ~FramesSink() override { Stop(); }

  bool Add(Picture picture, uint64_t count) override {
    const size_t bytes = sizeof(host::Frame) + picture->pixels.size();
    std::unique_lock lock(mutex_);
    // The budget is tested before this picture is counted, so a single picture may take the total
    // past it, and one larger than the whole budget still gets in. A failure also ends the wait.
    room_.wait(lock,
               [&] { return failed_ || waitingBytes_ == 0 || waitingBytes_ < kPictureBudget; });
    if (failed_) return false;
    jobs_.push_back({std::move(picture), next_, count, bytes});
    next_ += count;
    waitingBytes_ += bytes;
    work_.notify_one();
    return true;
  }
  std::unique_ptr<SoundSink> TakeSound() override { return std::move(sound_); }
  bool Finish(std::string* error) override {
    // Joins the workers first, so failed_ and failedFile_ are final when read below.
    Stop();
    if (failed_) *error = "cannot write " + failedFile_.string();
    return !failed_;
  }
  // Counts the frames accepted by Add, including those still in the queue.
  uint64_t framesWritten() const override { return next_; }

 private:
  // One picture for the frames first to first + count - 1: with first 12 and count 3, frame 12 is
  // compressed, and 13 and 14 are copies of its file.
  struct Job {
    Picture picture;
    uint64_t first, count;
    size_t bytes;
  };

  explicit FramesSink(const SinkSettings& settings) : settings_(settings) {}

  // Lets the workers empty the queue, then joins them. Finish and the destructor both call it; the
  // second time there are no threads left to join.
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    work_.notify_all();
    for (auto& t : threads_) t.join();
    threads_.clear();
  }

  std::filesystem::path FramePath(uint64_t number) const {
    // Room for the longest name: 6 characters, 20 digits of a 64-bit number, 4 for the extension
    // and the closing zero make 31.
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06llu.png", (unsigned long long)number);
    return settings_.path / name;
  }

  // Each worker has its own scaler and holds the lock only to take a job and to account for it, so
  // scaling and writing run side by side.
  void Work() {
    FrameScaler scaler(settings_.width, settings_.height);
    std::unique_lock lock(mutex_);
    for (;;) {
      work_.wait(lock, [&] { return !jobs_.empty() || done_; });
      // Reached with an empty queue only once done_ is set, so jobs queued before Stop are still
      // handled.
      if (jobs_.empty()) return;
      Job job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      std::filesystem::path failed;
      // After a failure the remaining jobs are only taken off and accounted for, which lets Stop
      // finish soon.
      if (!failed_) {
        scaler.Scale(*job.picture);
        const auto first = FramePath(job.first);
        if (!WritePng(first, settings_.width, settings_.height, scaler.rgb())) failed = first;
        std::error_code ec;
        for (uint64_t i = 1; failed.empty() && i < job.count; ++i) {
          if (!std::filesystem::copy_file(first, FramePath(job.first + i), ec)) {
            failed = FramePath(job.first + i);
          }
        }
      }
      // Lets go of the picture before its bytes are given back, and outside the lock, since this
      // may free it.
      job.picture.reset();
      lock.lock();
      // Only the first failure is kept, as the file that Finish names.
      if (!failed.empty() && !failed_) {
        failed_ = true;
        failedFile_ = failed;
      }
      // Bytes count until the job is done, not just until it leaves the queue, so the budget
      // covers pictures being written too.
      waitingBytes_ -= job.bytes;
      room_.notify_all();
    }
  }

  SinkSettings settings_;
  std::unique_ptr<WavWriter> sound_;
  std::mutex mutex_;
  std::condition_variable work_, room_;
  std::deque<Job> jobs_;
  size_t waitingBytes_ = 0;
  uint64_t next_ = 0;
  bool done_ = false;
  std::atomic<bool> failed_{false};
  std::filesystem::path failedFile_;
  std::vector<std::thread> threads_;
};

}  // namespace

std::optional<VideoKind> VideoKindFor(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  // The cast matters: tolower is undefined for negative values, which a plain char may hold in a
  // non-ASCII name.
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".mp4" || ext == ".m4v" || ext == ".mov") return VideoKind::kH264;
  if (ext == ".mkv") return VideoKind::kFfv1;
  std::error_code ec;
  // Known extensions were decided above, so this concerns the others: a name like takes.v2 means
  // PNG frames if that folder exists, and nothing if it does not.
  if (ext.empty() || std::filesystem::is_directory(path, ec)) return VideoKind::kFrames;
  return std::nullopt;
}

std::unique_ptr<VideoSink> OpenVideoSink(const SinkSettings& settings, std::string* error) {
  if (settings.kind == VideoKind::kFrames) return FramesSink::Open(settings, error);
  return EncodedSink::Open(settings, error);
}

}  // namespace app

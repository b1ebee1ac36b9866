#include "app/video_sink.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/frame_grid.h"
#include "app/pixel_formats.h"
#include "app/png_writer.h"

extern char** environ;

namespace app {

namespace {

// Runs ffmpeg with args; its standard input is `input` (or /dev/null), its messages go to our
// standard error. Returns the child's id, or -1.
pid_t SpawnFfmpeg(const std::vector<std::string>& args, int input, std::string* error) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>("ffmpeg"));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input >= 0) {
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // A group of its own: Ctrl+C at the terminal stops this program, which then finishes the
  // file, rather than ffmpeg in the middle of it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, "ffmpeg", &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    *error = std::string("cannot run ffmpeg (Debian package ffmpeg): ") + std::strerror(rc);
    return -1;
  }
  return pid;
}

bool WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Options that make ffmpeg's output depend on nothing but its input.
const std::vector<std::string> kBitExact = {"-fflags",   "+bitexact", "-flags:v",
                                            "+bitexact", "-flags:a",  "+bitexact"};

class FfmpegSink : public VideoSink {
 public:
  FfmpegSink(std::filesystem::path path, VideoKind kind) : path_(std::move(path)), kind_(kind) {
    pictures_ = path_;
    pictures_ += ".pictures" + path_.extension().string();
    audio_ = path_;
    audio_ += ".sound.wav";
  }
  ~FfmpegSink() override {
    if (pipe_ >= 0) ::close(pipe_);
    if (pid_ > 0) WaitFor(pid_);
    std::error_code ec;
    std::filesystem::remove(pictures_, ec);
    std::filesystem::remove(audio_, ec);
  }

  bool Start(int width, int height, std::string* error) {
    width_ = width;
    height_ = height;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      *error = std::string("cannot make a pipe: ") + std::strerror(errno);
      return false;
    }
    // The pictures alone first; the sound joins them once the run is over.
    std::vector<std::string> args = {"-hide_banner",
                                     "-nostats",
                                     "-loglevel",
                                     "error",
                                     "-y",
                                     "-f",
                                     "rawvideo",
                                     "-pix_fmt",
                                     kind_ == VideoKind::kH264 ? "yuv420p" : "gbrp",
                                     "-video_size",
                                     std::to_string(width) + "x" + std::to_string(height),
                                     "-framerate",
                                     std::to_string(FrameGrid::kRateNumerator) + "/" +
                                         std::to_string(FrameGrid::kRateDenominator),
                                     "-i",
                                     "pipe:0"};
    if (kind_ == VideoKind::kH264) {
      // A fixed thread count keeps x264's output the same on every machine.
      // x264's veryfast preset halves its work against fast for a file some 10 % larger.
      const std::vector<std::string> h264 = {
          "-c:v", "libx264", "-preset", "veryfast", "-crf", "16", "-tune", "animation", "-g", "140",
          "-threads", "4",
          // The colours as they were converted: BT.709, limited range.
          "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
          "-color_range", "tv"};
      args.insert(args.end(), h264.begin(), h264.end());
    } else {
      args.insert(args.end(), {"-c:v", "ffv1", "-level", "3", "-slices", "4", "-slicecrc", "1",
                               "-g", "70", "-threads", "4"});
    }
    args.insert(args.end(), kBitExact.begin(), kBitExact.end());
    args.push_back(pictures_.string());
    pid_ = SpawnFfmpeg(args, fds[0], error);
    ::close(fds[0]);
    if (pid_ < 0) {
      ::close(fds[1]);
      return false;
    }
    pipe_ = fds[1];
    // A pipe that holds a whole frame or more: ffmpeg then reads it in few large pieces.
    const int frameBytes = width * height * 3;
    for (int size = 4 << 20; size >= 64 << 10; size /= 2) {
      if (size < frameBytes / 2 || ::fcntl(pipe_, F_SETPIPE_SZ, size) >= 0) break;
    }
    return true;
  }

  bool Write(const std::vector<uint8_t>& rgb, bool again) override {
    if (pipe_ < 0) return false;
    if (!again || converted_.empty()) {
      if (kind_ == VideoKind::kH264) {
        RgbToYuv420(rgb, width_, height_, &converted_);
      } else {
        RgbToGbrPlanes(rgb, width_, height_, &converted_);
      }
    }
    const uint8_t* p = converted_.data();
    size_t left = converted_.size();
    while (left > 0) {
      const ssize_t n = ::write(pipe_, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;  // ffmpeg has gone
      p += n;
      left -= size_t(n);
    }
    ++frames_;
    return true;
  }

  bool Finish(const std::optional<std::filesystem::path>& audio, std::string* error) override {
    ::close(pipe_);
    pipe_ = -1;
    const bool encoded = WaitFor(pid_);
    pid_ = -1;
    if (!encoded) {
      *error = "ffmpeg could not encode the pictures";
      return false;
    }
    std::error_code ec;
    if (!audio) {
      std::filesystem::rename(pictures_, path_, ec);
      if (ec) *error = "cannot write " + path_.string() + ": " + ec.message();
      return !ec;
    }
    std::vector<std::string> args = {"-hide_banner", "-nostats",
                                     "-nostdin",     "-loglevel",
                                     "error",        "-y",
                                     "-i",           pictures_.string(),
                                     "-i",           audio->string(),
                                     "-map",         "0:v",
                                     "-map",         "1:a",
                                     "-c:v",         "copy"};
    if (kind_ == VideoKind::kH264) {
      args.insert(args.end(), {"-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart"});
    } else {
      args.insert(args.end(), {"-c:a", "flac"});
    }
    args.insert(args.end(), kBitExact.begin(), kBitExact.end());
    args.push_back(path_.string());
    const pid_t mux = SpawnFfmpeg(args, -1, error);
    if (mux < 0) return false;
    if (!WaitFor(mux)) {
      *error = "ffmpeg could not put the sound to the pictures";
      return false;
    }
    return true;
  }

  std::filesystem::path audioPath() const override { return audio_; }

 private:
  std::filesystem::path path_, pictures_, audio_;
  VideoKind kind_;
  int width_ = 0, height_ = 0;
  int pipe_ = -1;
  pid_t pid_ = -1;
  std::vector<uint8_t> converted_;
};

class FramesSink : public VideoSink {
 public:
  FramesSink(std::filesystem::path dir, int width, int height)
      : dir_(std::move(dir)), width_(width), height_(height) {}

  bool Write(const std::vector<uint8_t>& rgb, bool) override {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06llu.png", (unsigned long long)frames_);
    if (!WritePng(dir_ / name, width_, height_, rgb)) return false;
    ++frames_;
    return true;
  }
  bool Finish(const std::optional<std::filesystem::path>&, std::string*) override { return true; }
  std::filesystem::path audioPath() const override { return dir_ / "sound.wav"; }

 private:
  std::filesystem::path dir_;
  int width_, height_;
};

}  // namespace

VideoKind VideoKindFor(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".mp4" || ext == ".m4v" || ext == ".mov") return VideoKind::kH264;
  if (ext == ".mkv") return VideoKind::kFfv1;
  return VideoKind::kFrames;
}

std::unique_ptr<VideoSink> OpenVideoSink(const std::filesystem::path& path, VideoKind kind,
                                         int width, int height, std::string* error) {
  if (kind == VideoKind::kFrames) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec || !std::filesystem::is_directory(path)) {
      *error = "cannot make the folder " + path.string() + (ec ? ": " + ec.message() : "");
      return nullptr;
    }
    return std::make_unique<FramesSink>(path, width, height);
  }
  // A reader that goes away must give a write error, not end this program.
  ::signal(SIGPIPE, SIG_IGN);
  auto sink = std::make_unique<FfmpegSink>(path, kind);
  if (!sink->Start(width, height, error)) return nullptr;
  return sink;
}

}  // namespace app

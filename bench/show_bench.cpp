// zorva-bench: how fast the emulated PC runs the show, and what the interactive program costs.
//
//   headless: the intro and two minutes of the main scene with the card playing the song, run as
//             fast as the machine allows, without and with the VGA's frame scanout, and as a
//             recording into an H.264 video; each as a multiple of real time.
//   window:   the interactive program playing the show under X (Xvfb started here when there is
//             no display), its CPU use as a share of one core, with SDL's default renderer and
//             with its software renderer.
//
// Usage: zorva-bench [--data=DIR] [--window-seconds=N] [--no-window] [--no-record]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/audio_pump.h"
#include "control/entry.h"
#include "platform/host/gf1_attach.h"
#include "platform/host/machine.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The main scene starts some 24 s into the show; Esc two minutes later, then the end picture.
constexpr host::Time kEscape = (24 + 120) * host::kSecond;

class BenchHost : public host::MachineHost {
 public:
  void ConsoleOutput(std::string_view) override {}
  std::optional<uint8_t> WaitKey() override {
    if (next_ >= sizeof kKeys - 1) return std::nullopt;
    return uint8_t(kKeys[next_++]);
  }
  void OnFrame(const host::Frame& frame) override { pixels_ += frame.pixels.size(); }
  uint64_t pixels() const { return pixels_; }

 private:
  static constexpr char kKeys[] = "143";  // the card at 240h, IRQ 5
  size_t next_ = 0;
  uint64_t pixels_ = 0;
};

// Esc at its time, as the window would send it.
class EscapeAt : public host::TimedDevice {
 public:
  explicit EscapeAt(host::KeyboardController& keyboard) : keyboard_(keyboard) {}
  host::Time NextEvent() const override {
    return sent_ == 0 ? kEscape : sent_ == 1 ? kEscape + 100 * host::kMillisecond : host::kNever;
  }
  void RunUntil(host::Time) override { keyboard_.Send(sent_++ == 0 ? 0x01 : 0x81); }

 private:
  host::KeyboardController& keyboard_;
  int sent_ = 0;
};

struct Headless {
  double virtualSeconds = 0, wallSeconds = 0;
  int exitCode = -1;
};

Headless RunHeadless(const std::filesystem::path& data, bool scanout) {
  BenchHost host;
  host::MachineConfig config;
  config.dosDirectory = data;
  config.timeLimit = kEscape + 60 * host::kSecond;
  host::Machine machine(config, host);
  if (!scanout) machine.vga().SetFrameSink(nullptr);
  EscapeAt escape(machine.keyboard());
  machine.AttachTimed(&escape);
  auto card = host::AttachGf1(machine, {0x240, 5});
  // The card's output is rendered every 2 ms of virtual time, as the front end has it, and
  // dropped.
  app::AudioPump pump(*card, nullptr, nullptr);
  machine.AttachTimed(&pump);
  const auto start = Clock::now();
  Headless result;
  result.exitCode = machine.Run([] { ZorvaMain(); });
  pump.Finish(machine.Now());
  result.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  result.virtualSeconds = double(machine.Now()) / double(host::kSecond);
  return result;
}

struct Child {
  double wallSeconds = 0, cpuSeconds = 0;
  int status = -1;
};

Child RunChild(const std::vector<std::string>& args, const std::vector<std::string>& env,
               const std::string& errors = "/dev/null") {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) envStrings.push_back(*e);
  envStrings.insert(envStrings.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (const auto& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Child child;
  pid_t pid;
  const auto start = Clock::now();
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return child;
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  child.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  child.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  child.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return child;
}

// An X server of our own when there is no display.
class Display {
 public:
  Display() {
    if (std::getenv("DISPLAY")) {
      name_ = std::getenv("DISPLAY");
      return;
    }
    for (int n = 90; n < 110 && name_.empty(); ++n) {
      if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) continue;
      std::string display = ":";
      display += std::to_string(n);  // (GCC 12 at -O3 warns falsely about ":" + string)
      std::vector<char*> argv = {
          const_cast<char*>("Xvfb"),         const_cast<char*>(display.c_str()),
          const_cast<char*>("-screen"),      const_cast<char*>("0"),
          const_cast<char*>("1280x1024x24"), const_cast<char*>("-nolisten"),
          const_cast<char*>("tcp"),          nullptr};
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
      const bool started =
          posix_spawnp(&xvfb_, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
      posix_spawn_file_actions_destroy(&actions);
      if (!started) return;
      for (int i = 0; i < 50; ++i) {
        if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
          name_ = display;
          break;
        }
        usleep(100000);
      }
    }
  }
  ~Display() {
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      waitpid(xvfb_, nullptr, 0);
    }
  }
  const std::string& name() const { return name_; }
  bool ours() const { return xvfb_ > 0; }

 private:
  std::string name_;
  pid_t xvfb_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is measured
  std::filesystem::path data = ZORVA_BUILD_DIR;
  int windowSeconds = 40;
  bool window = true, record = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--data=", 0) == 0) {
      data = a.substr(7);
    } else if (a.rfind("--window-seconds=", 0) == 0) {
      windowSeconds = std::max(5, std::atoi(a.c_str() + 17));
    } else if (a == "--no-window") {
      window = false;
    } else if (a == "--no-record") {
      record = false;
    } else {
      std::fprintf(stderr,
                   "usage: %s [--data=DIR] [--window-seconds=N] [--no-window] [--no-record]\n",
                   argv[0]);
      return 2;
    }
  }
  if (!std::filesystem::exists(data / "zorva.dat")) {
    std::fprintf(stderr, "zorva-bench: no zorva.dat in %s (see --data)\n", data.c_str());
    return 1;
  }
  std::printf("The show, intro and two minutes of the main scene with the song on the card:\n");
  for (const bool scanout : {false, true}) {
    const Headless r = RunHeadless(data, scanout);
    std::printf("  headless, %-22s %6.1f s of show in %5.2f s: %6.1f x real time%s\n",
                scanout ? "with frame scanout:" : "without frame scanout:", r.virtualSeconds,
                r.wallSeconds, r.virtualSeconds / r.wallSeconds,
                r.exitCode == 0 ? "" : "  (the show did not end by itself)");
  }
  if (record) {
    const auto base =
        std::filesystem::temp_directory_path() / ("zorva-bench-" + std::to_string(getpid()));
    const auto out = base.string() + ".mp4", log = base.string() + ".log";
    const Child c = RunChild({ZORVA_PROGRAM, "--dir=" + data.string(), "--record=" + out,
                              "--menu=143", "--key=144s:esc"},
                             {}, log);
    // The recorder says how many frames it wrote: the show's length at the VGA's rate.
    unsigned long long frames = 0;
    if (FILE* f = std::fopen(log.c_str(), "r")) {
      char line[512];
      while (std::fgets(line, sizeof line, f)) std::sscanf(line, "zorva: recorded %llu", &frames);
      std::fclose(f);
    }
    std::error_code ec;
    std::filesystem::remove(out, ec);
    std::filesystem::remove(log, ec);
    if (c.status == 0 && frames > 0) {
      const double show = double(frames) * 359200 / 25175000;
      std::printf(
          "  recorded into H.264 at 960x720:    %6.1f s of show in %5.2f s: %6.1f x real "
          "time (%.1f cores busy)\n",
          show, c.wallSeconds, show / c.wallSeconds, c.cpuSeconds / c.wallSeconds);
    } else {
      std::printf("  recording: could not run (is ffmpeg there?)\n");
    }
  }
  if (window) {
    Display display;
    if (display.name().empty()) {
      std::printf("The window: no display and no Xvfb, skipped\n");
      return 0;
    }
    std::printf("The interactive program for %d s of the show (display %s%s), CPU use:\n",
                windowSeconds, display.name().c_str(), display.ours() ? ", Xvfb" : "");
    for (const char* renderer : {"", "software"}) {
      std::vector<std::string> env = {"DISPLAY=" + display.name(), "SDL_AUDIODRIVER=dummy"};
      if (*renderer) env.push_back(std::string("SDL_RENDER_DRIVER=") + renderer);
      const Child c = RunChild({ZORVA_PROGRAM, "--dir=" + data.string(), "--menu=143",
                                "--time-limit=" + std::to_string(windowSeconds) + "s"},
                               env);
      std::printf("  %-28s %5.1f %% of one core (%.1f s of CPU in %.1f s)%s\n",
                  *renderer ? "SDL's software renderer:" : "SDL's default renderer:",
                  100 * c.cpuSeconds / c.wallSeconds, c.cpuSeconds, c.wallSeconds,
                  c.status == 124 ? "" : "  (did not run to its time limit)");
    }
  }
  return 0;
}

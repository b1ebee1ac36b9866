// The soak: the whole show with sound, headless, for a day of virtual time, with a key every few
// minutes, and Esc at the end. Every virtual hour it checks that the host's memory stays flat, that
// the program's DOS memory is as it was, that the frames and the card's output keep pace with the
// clock, that the song goes on at the rate of its first hour and that the screen still shows the
// main scene; at the end, that the show ends through its own way out.
//
//   zorva_soak [--hours=24] [--data=zorva.dat] [--key-every=SECONDS]
//
// Prints one line per virtual hour and a verdict; exit code 0 when every check held.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control/entry.h"
#include "platform/host/dos.h"
#include "platform/host/gf1_attach.h"
#include "platform/host/machine.h"
#include "sound/shared_state.h"

namespace {

constexpr host::Time kHour = 3600 * host::kSecond;
constexpr host::Time kSample = 5 * host::kMillisecond;  // well under a row of any tempo
constexpr host::Time kKeyHold = 100 * host::kMillisecond;
constexpr uint8_t kSpace = 0x39;
constexpr uint8_t kEsc = 0x01;
constexpr uint8_t kReleased = 0x80;
// The host's memory may move by allocator noise, not by what an hour of show adds.
constexpr long kRssSlackKb = 1024;
// Rows per hour, against the first full hour: the song loops, so only a part of a loop differs.
constexpr double kRowsSlack = 0.02;

struct Options {
  double hours = 24;
  std::filesystem::path data = ZORVA_BUILT_DATA_FILE;
  double keyEvery = 180;
};

bool Parse(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    char* end = nullptr;
    if (a.starts_with("--hours=")) {
      o->hours = std::strtod(a.c_str() + 8, &end);
      if (*end || !(o->hours >= 1.0 / 60) || o->hours > 1000) return false;
    } else if (a.starts_with("--data=")) {
      o->data = a.substr(7);
    } else if (a.starts_with("--key-every=")) {
      o->keyEvery = std::strtod(a.c_str() + 12, &end);
      if (*end || !(o->keyEvery >= 1) || o->keyEvery > 86400) return false;
    } else {
      return false;
    }
  }
  return true;
}

long RssKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class QuietHost : public host::MachineHost {
 public:
  void ConsoleOutput(std::string_view bytes) override { console.append(bytes); }
  std::optional<uint8_t> WaitKey() override {
    if (menu >= sizeof kMenu - 1) return std::nullopt;
    return uint8_t(kMenu[menu++]);
  }
  std::string console;

 private:
  static constexpr char kMenu[] = "143";  // the card at 240h, IRQ 5
  size_t menu = 0;
};

// A space every so often, Esc at the end.
class Keys : public host::TimedDevice {
 public:
  Keys(host::KeyboardController& keyboard, host::Time every, host::Time end)
      : keyboard_(keyboard), every_(every), end_(end), next_(every) {}
  host::Time NextEvent() const override { return next_; }
  void RunUntil(host::Time now) override {
    while (next_ <= now) {
      if (next_ >= end_) {
        keyboard_.Send(kEsc);  // held: the main scene's next key check sees it
        next_ = host::kNever;
        return;
      }
      const bool down = !released_;
      keyboard_.Send(down ? kSpace : uint8_t(kSpace | kReleased));
      released_ = down;
      next_ = down ? next_ + kKeyHold : next_ - kKeyHold + every_;
      if (next_ > end_) next_ = end_;
      ++presses_;
    }
  }
  uint64_t presses() const { return presses_ / 2; }

 private:
  host::KeyboardController& keyboard_;
  host::Time every_, end_, next_;
  bool released_ = false;
  uint64_t presses_ = 0;
};

struct Hour {
  double wall = 0;
  long rssKb = 0;
  uint16_t dosLargestFree = 0;
  size_t dosBlocks = 0;
  uint64_t frames = 0, expectedFrames = 0;
  uint64_t audioFrames = 0, expectedAudioFrames = 0;
  uint64_t rows = 0;
  double audioLevel = 0;  // RMS of the hour's output
  bool mainScene = false;
};

// Watches the song every few milliseconds and takes stock every hour.
class Monitor : public host::TimedDevice {
 public:
  Monitor(host::Machine& machine, host::Gf1& card, host::Time end)
      : machine_(machine), card_(card), end_(end), started_(std::chrono::steady_clock::now()) {
    card_.SetAudioSink([this](const int16_t* frames, size_t count, double) {
      audioFrames_ += count;
      for (size_t i = 0; i < 2 * count; ++i) energy_ += double(frames[i]) * frames[i];
    });
  }
  host::Time NextEvent() const override { return next_; }
  void RunUntil(host::Time now) override {
    while (next_ <= now) {
      if (SongPosition.order != order_ || SongPosition.row != row_) {
        order_ = SongPosition.order;
        row_ = SongPosition.row;
        ++rows_;
      }
      if (next_ % kHour == 0 && next_ <= end_) TakeStock(next_);
      next_ += kSample;
    }
  }
  const std::vector<Hour>& hours() const { return hours_; }

 private:
  void TakeStock(host::Time at) {
    card_.RenderUntil(at);
    card_.Flush();
    Hour h;
    h.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    h.rssKb = RssKb();
    host::Dos& dos = machine_.dos();
    h.dosLargestFree = dos.LargestFree();
    h.dosBlocks = dos.ProgramBlocks().size();
    // This hour's counts: the screen mode and the card's voices only change in the first.
    const uint64_t frames = machine_.vga().framesStarted();
    h.frames = frames - framesAtLastHour_;
    framesAtLastHour_ = frames;
    h.expectedFrames = host::PeriodsIn(kHour, 800 * 449, 25175000);  // the 400-line 70 Hz mode
    h.audioFrames = audioFrames_ - audioAtLastHour_;
    audioAtLastHour_ = audioFrames_;
    h.expectedAudioFrames = uint64_t(3600 * card_.outputRate());
    h.rows = rows_ - rowsAtLastHour_;
    rowsAtLastHour_ = rows_;
    h.audioLevel = h.audioFrames ? std::sqrt(energy_ / double(2 * h.audioFrames)) : 0;
    energy_ = 0;
    h.mainScene = ShowsMainScene(machine_.vga().Scanout());
    hours_.push_back(h);
    std::printf(
        "hour %3zu  wall %7.1f s  rss %7ld KB  dos free %5u in %zu blocks  frames %llu (%+lld)  "
        "audio frames %llu (%+lld), rms %.0f  rows %llu  %s\n",
        hours_.size(), h.wall, h.rssKb, h.dosLargestFree, h.dosBlocks, (unsigned long long)h.frames,
        (long long)(h.frames - h.expectedFrames), (unsigned long long)h.audioFrames,
        (long long)(h.audioFrames - h.expectedAudioFrames), h.audioLevel,
        (unsigned long long)h.rows, h.mainScene ? "main scene" : "NOT THE MAIN SCENE");
    std::fflush(stdout);
  }

  // The main scene's frame: the separator line of colour 128 across row 346, the top band above.
  static bool ShowsMainScene(const host::Frame& f) {
    if (f.width != 320 || f.height != 400) return false;
    int line = 0, band = 0;
    for (int x = 0; x < 320; ++x) {
      line += f.pixels[346 * 320 + x] == 128;
      for (int y = 0; y < 54; ++y) band += f.pixels[size_t(y) * 320 + x] != 0;
    }
    return line == 320 && band > 1000;
  }

  host::Machine& machine_;
  host::Gf1& card_;
  host::Time end_;
  host::Time next_ = kSample;
  std::chrono::steady_clock::time_point started_;
  uint16_t order_ = 0, row_ = 0;
  uint64_t rows_ = 0, rowsAtLastHour_ = 0;
  uint64_t framesAtLastHour_ = 0;
  uint64_t audioFrames_ = 0, audioAtLastHour_ = 0;
  double energy_ = 0;
  std::vector<Hour> hours_;
};

void RunZorva() {
  ZorvaMain();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, &options)) {
    std::fprintf(stderr, "usage: zorva_soak [--hours=24] [--data=zorva.dat] [--key-every=180]\n");
    return 2;
  }
  std::error_code error;
  std::string dir = (std::filesystem::temp_directory_path() / "zorva-soak-XXXXXX").string();
  if (!mkdtemp(dir.data()) ||
      !std::filesystem::copy_file(options.data, std::filesystem::path(dir) / "zorva.dat", error)) {
    std::fprintf(stderr, "zorva_soak: cannot use %s\n", options.data.c_str());
    return 2;
  }
  const host::Time end = host::Time(options.hours * double(kHour));

  host::MachineConfig config;
  config.dosDirectory = dir;
  config.timeLimit = end + 10 * 60 * host::kSecond;  // the way out takes seconds, not minutes
  QuietHost quiet;
  host::Machine machine(config, quiet);
  machine.vga().SetFrameSink(nullptr);  // the monitor looks at the screen itself, once an hour
  auto card = host::AttachGf1(machine, {0x240, 5});
  Keys keys(machine.keyboard(), host::Time(options.keyEvery * double(host::kSecond)), end);
  Monitor monitor(machine, *card, end);
  machine.AttachTimed(card.get());
  machine.AttachTimed(&keys);
  machine.AttachTimed(&monitor);

  std::printf("soak: %.2f virtual hours, a key every %.0f s, Esc at the end\n", options.hours,
              options.keyEvery);
  const int code = machine.Run(&RunZorva);
  std::filesystem::remove_all(dir, error);

  // The verdict.
  int failures = 0;
  auto fail = [&](const std::string& why) {
    std::printf("FAIL: %s\n", why.c_str());
    ++failures;
  };
  if (machine.stopReason() != host::StopReason::kExited || code != 0) {
    fail("the show did not end through its own way out (" + machine.stopMessage() + ")");
  }
  const auto& hours = monitor.hours();
  if (hours.size() < size_t(options.hours)) fail("not every hour was reached");
  for (size_t i = 0; i < hours.size(); ++i) {
    const Hour& h = hours[i];
    const std::string at = "hour " + std::to_string(i + 1) + ": ";
    if (!h.mainScene) fail(at + "the screen does not show the main scene");
    if (h.audioLevel < 1) fail(at + "the hour was silent");
    // The first hour holds the start-up and the intro; from the second on all is the main scene.
    if (i == 0) continue;
    if (h.frames + 1 < h.expectedFrames || h.frames > h.expectedFrames + 1) {
      fail(at + "the frames do not keep pace with the clock");
    }
    if (h.audioFrames + 1 < h.expectedAudioFrames || h.audioFrames > h.expectedAudioFrames + 1) {
      fail(at + "the card's output does not keep pace with the clock");
    }
    const Hour& first = hours[std::min<size_t>(1, hours.size() - 1)];
    if (i >= 2 && (h.dosLargestFree != first.dosLargestFree || h.dosBlocks != first.dosBlocks)) {
      fail(at + "the program's DOS memory changed");
    }
    if (i >= 2 && h.rssKb > first.rssKb + kRssSlackKb) fail(at + "the host's memory grew");
    if (i >= 2 && std::abs(double(h.rows) - double(first.rows)) > kRowsSlack * first.rows) {
      fail(at + "the song's pace changed");
    }
  }
  std::printf("soak: %s after %zu hours, %llu keys, exit code %d\n", failures ? "FAILED" : "passed",
              hours.size(), (unsigned long long)keys.presses(), code);
  return failures ? 1 : 0;
}

// zorva-bench: the native program's speed, each figure a ratio to a peer measured beside it in
// the same round, with the least, the median and the largest over interleaved rounds.
//
//   headless  the whole show headless with sound (zorva --headless, to 170 s of the show), as a
//             multiple of real time, against libopenmpt rendering the same length of the show's
//             song (linear interpolation); both by processor time
//   player    the song alone: our player with the emulated GF1 against libopenmpt, 120 s
//   window    the interactive program in the main scene (Xvfb, SDL's dummy sound): its share of a
//             core, against DOSBox 0.74 running ZORVA.COM at a fixed speed in the same scene,
//             both from their /proc times over the same stretch of the show
//   record    --record to .mp4 and to .mkv, as multiples of real time, against ffmpeg encoding
//             frames of the same recording with the recorder's own settings
//   latency   the interactive program's worst audio latency and its underruns over a long run,
//             as the program reports them (--sound-report)
//
// Usage: zorva-bench [--data=DIR] [--program=ZORVA] [--com=ZORVA.COM] [--rounds=N]
//                    [--only=FIGURE,...] [--window-seconds=N] [--latency-seconds=N] [--cycles=N]
// (--program: another build of the native program, for the figures that run it)
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/video_encoding.h"
#include "bench/child.h"
#include "bench/display.h"
#include "bench/dosbox.h"
#include "bench/song_speed.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrameRate = 25175000.0 / 359200;  // the VGA's frames a second

struct Options {
  fs::path data = ZORVA_BUILD_DIR;
  std::string program = ZORVA_PROGRAM;
  std::string com = ZORVA_COM;
  int rounds = 3;
  std::set<std::string> only;
  double windowSeconds = 30;
  double latencySeconds = 600;
  int cycles = 24000;

  bool Wants(const std::string& figure) const { return only.empty() || only.count(figure); }
};

// The least, the median and the largest of a figure's rounds.
struct Spread {
  double least = 0, median = 0, most = 0;
};
Spread SpreadOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {values.front(), median, values.back()};
}

double Median(const std::vector<double>& values) {
  return SpreadOf(values).median;
}

void PrintRatio(const char* figure, const std::vector<double>& ratios, const char* target,
                const std::string& detail) {
  const Spread s = SpreadOf(ratios);
  std::printf("  %-46s %7.3f %7.3f %7.3f   %-8s %s\n", figure, s.least, s.median, s.most, target,
              detail.c_str());
}

std::string Format(const char* format, double a, double b = 0, double c = 0) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A folder of the benchmark's own for its files, gone at the end.
struct Scratch {
  fs::path path;
  Scratch() {
    std::string name = (fs::temp_directory_path() / "zorva-bench-XXXXXX").string();
    if (mkdtemp(name.data())) path = name;
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// ---------------------------------------------------------------------------------------------
// headless and player

constexpr double kHeadlessShow = 170;  // seconds of the show: the main scene, Esc at 167 s

void Headless(const Options& o, const std::vector<char>& song, const Scratch& scratch) {
  std::vector<double> ratios, ours, theirs;
  for (int r = 0; r < o.rounds; ++r) {
    const fs::path log = scratch.path / "headless.log";
    const bench::Finished run =
        bench::RunToEnd({o.program, "--headless", "--dir=" + o.data.string(), "--menu=143",
                         "--key=167s:esc", "--time-limit=" + Format("%.0fs", kHeadlessShow)},
                        {}, log.string());
    if (run.status != 124) {  // the time limit ends it
      std::printf("  headless show: the program ended with %d (see its output below)\n%s\n",
                  run.status, ReadFile(log).c_str());
      return;
    }
    std::string error;
    const bench::SongRender mpt = bench::RenderWithOpenMpt(song, kHeadlessShow, &error);
    if (!error.empty()) {
      std::printf("  headless show: %s\n", error.c_str());
      return;
    }
    ours.push_back(kHeadlessShow / run.cpuSeconds);
    theirs.push_back(mpt.RealTime());
    ratios.push_back(ours.back() / theirs.back());
  }
  PrintRatio("headless show with sound / libopenmpt", ratios, ">= 0.35",
             Format("(%.0fx and %.0fx real time)", Median(ours), Median(theirs)));
}

void Player(const Options& o, const std::vector<char>& song) {
  std::vector<double> ratios, ours, theirs;
  for (int r = 0; r < o.rounds; ++r) {
    std::string error;
    const bench::SongRender card = bench::RenderOnTheCard(song, 120, &error);
    const bench::SongRender mpt =
        error.empty() ? bench::RenderWithOpenMpt(song, 120, &error) : bench::SongRender{};
    if (!error.empty()) {
      std::printf("  player: %s\n", error.c_str());
      return;
    }
    ours.push_back(card.RealTime());
    theirs.push_back(mpt.RealTime());
    ratios.push_back(ours.back() / theirs.back());
  }
  PrintRatio("player + emulated GF1 / libopenmpt (linear)", ratios, ">= 2.0",
             Format("(%.0fx and %.0fx real time)", Median(ours), Median(theirs)));
}

// ---------------------------------------------------------------------------------------------
// window

// The stretch of the show measured: well into the main scene, which starts some 25 s in.
constexpr double kMainSceneFrom = 40;

// A running program's share of a core over [from, from + seconds] after `start` (Now()), from
// its /proc times; -1 if it ended before.
double ShareOfACore(const bench::Child& child, double start, double from, double seconds) {
  bench::SleepUntil(start + from);
  if (!child.Running()) return -1;
  const double cpu0 = child.CpuSeconds(), wall0 = bench::Now();
  bench::SleepUntil(start + from + seconds);
  if (!child.Running()) return -1;
  return (child.CpuSeconds() - cpu0) / (bench::Now() - wall0);
}

void Window(const Options& o, const Scratch& scratch) {
  bench::Display display;
  if (display.name().empty()) {
    std::printf("  interactive: no display and no Xvfb: not measured\n");
    return;
  }
  const bool dosbox = fs::exists(o.com) && bench::RunToEnd({"dosbox", "-version"}).status != 127;
  std::vector<double> shares, dosboxShares, ratios;
  for (int r = 0; r < o.rounds; ++r) {
    auto zorva = bench::Child::Start({o.program, "--dir=" + o.data.string(), "--menu=143"},
                                     {"DISPLAY=" + display.name(), "SDL_AUDIODRIVER=dummy"},
                                     (scratch.path / "window.log").string());
    if (!zorva) {
      std::printf("  interactive: cannot start %s\n", o.program.c_str());
      return;
    }
    const double share =
        ShareOfACore(*zorva, bench::Now() - zorva->WallSeconds(), kMainSceneFrom, o.windowSeconds);
    zorva->Signal(SIGTERM);
    zorva->Wait();
    if (share < 0) {
      std::printf("  interactive: the program ended early:\n%s\n",
                  ReadFile(scratch.path / "window.log").c_str());
      return;
    }
    shares.push_back(share);
    if (!dosbox) continue;
    std::string error;
    auto show = bench::StartDosboxShow(o.com, (o.data / "zorva.dat").string(), display.name(),
                                       o.cycles, (scratch.path / "dosbox").string(), &error);
    if (!show) {
      std::printf("  DOSBox: %s\n", error.c_str());
      return;
    }
    const double theirs =
        ShareOfACore(show->dosbox, show->answered, kMainSceneFrom, o.windowSeconds);
    show->dosbox.Signal(SIGTERM);
    show->dosbox.Wait();
    if (theirs <= 0) {
      std::printf("  DOSBox ended early\n");
      return;
    }
    dosboxShares.push_back(theirs);
    ratios.push_back(share / theirs);
  }
  std::vector<double> percent;
  for (double s : shares) percent.push_back(100 * s);
  PrintRatio("interactive, main scene: % of one core", percent, "<= 4",
             Format("(%.0f s of the main scene)", o.windowSeconds));
  if (!dosbox) {
    std::printf("  interactive / DOSBox: no DOSBox or no ZORVA.COM (%s): not measured\n",
                o.com.c_str());
    return;
  }
  PrintRatio("interactive / DOSBox 0.74 (share of a core)", ratios, "<= 0.12",
             Format("(DOSBox at cycles=fixed %.0f: %.1f %% of a core)", o.cycles,
                    100 * Median(dosboxShares)));
}

// ---------------------------------------------------------------------------------------------
// record

// ffmpeg's options for the recorder's own settings.
std::vector<std::string> EncoderOptions(const app::VideoEncoding& e) {
  std::vector<std::string> args = {"-c:v", e.videoCodec};
  for (const app::CodecOption& option : e.videoOptions) {
    args.push_back(std::string("-") + option.name);
    args.push_back(option.value);
  }
  args.push_back("-g");
  args.push_back(std::to_string(e.keyFramesOnly ? 1 : e.chunkFrames));
  return args;
}

const char* PixelFormat(const app::VideoEncoding& e) {
  return e.layout == app::PlaneLayout::kYuv420 ? "yuv420p" : "bgr0";
}

struct Recording {
  double realTime = 0;  // show seconds per second
  double seconds = 0;   // of the show
};

std::optional<Recording> Record(const Options& o, const fs::path& file, const fs::path& log) {
  const bench::Finished run = bench::RunToEnd(
      {o.program, "--dir=" + o.data.string(), "--record=" + file.string()}, {}, log.string());
  const std::string text = ReadFile(log);
  std::smatch match;
  if (run.status != 0 || !std::regex_search(text, match, std::regex("recorded ([0-9]+) frames"))) {
    std::printf("  recording into %s failed (%d):\n%s\n", file.extension().c_str(), run.status,
                text.c_str());
    return std::nullopt;
  }
  const double seconds = std::stod(match[1]) / kFrameRate;
  return Recording{seconds / run.wallSeconds, seconds};
}

// Frames of a recording, as raw pictures in the encoder's own layout: a stretch of one chunk's
// frames (what one of the recorder's encoders takes) every 3,000 frames of the show.
std::optional<double> SampleFrames(const fs::path& recording, const fs::path& raw,
                                   const app::VideoEncoding& e, int width, int height,
                                   const fs::path& log) {
  const std::string select = "select=lt(mod(n\\,3000)\\," + std::to_string(e.chunkFrames) + ")";
  const bench::Finished run = bench::RunToEnd(
      {"ffmpeg", "-v", "error", "-y", "-i", recording.string(), "-vf", select, "-fps_mode",
       "passthrough", "-an", "-f", "rawvideo", "-pix_fmt", PixelFormat(e), raw.string()},
      {}, log.string());
  std::error_code ec;
  const double bytes = double(fs::file_size(raw, ec));
  const double picture = double(app::PictureBytes(e, width, height));
  if (run.status != 0 || ec || bytes < picture) return std::nullopt;
  return bytes / picture;
}

// The encoder alone as the recorder runs it: as many encoders as the recorder's workers, one
// thread each, all at once, each on the sampled frames. Frames a second, as a multiple of the
// VGA's rate.
std::optional<double> EncodeAlone(const app::VideoEncoding& e, const fs::path& raw, double frames,
                                  int width, int height, const fs::path& log) {
  std::vector<std::string> args = {"ffmpeg",
                                   "-v",
                                   "error",
                                   "-f",
                                   "rawvideo",
                                   "-pix_fmt",
                                   PixelFormat(e),
                                   "-s",
                                   std::to_string(width) + "x" + std::to_string(height),
                                   "-r",
                                   "25175000/359200",
                                   "-i",
                                   raw.string(),
                                   "-threads",
                                   "1"};
  for (const std::string& a : EncoderOptions(e)) args.push_back(a);
  args.insert(args.end(), {"-f", "null", "-"});
  const int workers = app::EncoderWorkers(e, width, height);
  const double start = bench::Now();
  std::vector<bench::Child> encoders;
  for (int i = 0; i < workers; ++i) {
    auto child = bench::Child::Start(args, {}, log.string() + std::to_string(i));
    if (!child) return std::nullopt;
    encoders.push_back(std::move(*child));
  }
  bool ok = true;
  for (bench::Child& child : encoders) ok = child.Wait().status == 0 && ok;
  if (!ok) return std::nullopt;
  return workers * frames / (bench::Now() - start) / kFrameRate;
}

void RecordFigure(const Options& o, const Scratch& scratch, app::VideoKind kind) {
  constexpr int kWidth = 960, kHeight = 720;
  const bool mp4 = kind == app::VideoKind::kH264;
  const fs::path file = scratch.path / (mp4 ? "show.mp4" : "show.mkv");
  const fs::path raw = scratch.path / "frames.raw", log = scratch.path / "record.log";
  const app::VideoEncoding encoding = app::EncodingFor(kind, kWidth, kHeight);
  std::vector<double> ratios, ours, theirs;
  std::optional<double> frames;
  for (int r = 0; r < o.rounds; ++r) {
    const auto recording = Record(o, file, log);
    if (!recording) return;
    if (!frames) {
      frames = SampleFrames(file, raw, encoding, kWidth, kHeight, log);
      if (!frames) {
        std::printf("  ffmpeg could not decode the recording:\n%s\n", ReadFile(log).c_str());
        return;
      }
    }
    const auto alone = EncodeAlone(encoding, raw, *frames, kWidth, kHeight, log);
    if (!alone) {
      std::printf("  ffmpeg could not encode the frames alone:\n%s\n", ReadFile(log).c_str());
      return;
    }
    ours.push_back(recording->realTime);
    theirs.push_back(*alone);
    ratios.push_back(ours.back() / theirs.back());
  }
  std::error_code ec;
  fs::remove(raw, ec);
  fs::remove(file, ec);
  PrintRatio(mp4 ? "--record=show.mp4 / x264 alone (same frames)"
                 : "--record=show.mkv / FFV1 alone (same frames)",
             ratios, ">= 0.9",
             Format("(%.1fx and %.1fx real time, %.0f encoders)", Median(ours), Median(theirs),
                    app::EncoderWorkers(encoding, kWidth, kHeight)));
  PrintRatio(mp4 ? "--record=show.mp4: x real time" : "--record=show.mkv: x real time", ours,
             mp4 ? ">= 12" : ">= 10", Format("(%.0f x %.0f)", kWidth, kHeight));
}

// ---------------------------------------------------------------------------------------------
// latency

void Latency(const Options& o, const Scratch& scratch) {
  const fs::path help = scratch.path / "help.txt";
  bench::RunToEnd({o.program, "--help"}, {}, help.string());
  if (ReadFile(help).find("--sound-report") == std::string::npos) {
    std::printf("  audio latency: this program has no --sound-report: not measured\n");
    return;
  }
  bench::Display display;
  if (display.name().empty()) {
    std::printf("  audio latency: no display and no Xvfb: not measured\n");
    return;
  }
  const fs::path log = scratch.path / "latency.log";
  bench::RunToEnd({o.program, "--dir=" + o.data.string(), "--menu=143", "--sound-report",
                   "--time-limit=" + Format("%.0fs", o.latencySeconds)},
                  {"DISPLAY=" + display.name(), "SDL_AUDIODRIVER=dummy"}, log.string());
  const std::string text = ReadFile(log);
  std::smatch match;
  if (!std::regex_search(text, match,
                         std::regex("latency at most ([0-9.]+) ms, ran dry ([0-9]+) times"))) {
    std::printf("  audio latency: no report in the program's output:\n%s\n", text.c_str());
    return;
  }
  std::printf("  %-46s %7s %7s %7s   %-8s (%s underruns in %.0f s)\n", "audio latency, worst, ms",
              "", match[1].str().c_str(), "", "<= 30", match[2].str().c_str(), o.latencySeconds);
}

int Usage(const char* name) {
  std::fprintf(stderr,
               "usage: %s [--data=DIR] [--program=ZORVA] [--com=ZORVA.COM] [--rounds=N]\n"
               "          [--only=headless,player,window,record,latency] [--window-seconds=N]\n"
               "          [--latency-seconds=N] [--cycles=N]\n",
               name);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is measured
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* prefix) -> const char* {
      return a.rfind(prefix, 0) == 0 ? argv[i] + std::strlen(prefix) : nullptr;
    };
    if (const char* v = value("--data=")) {
      o.data = v;
    } else if (const char* v = value("--program=")) {
      o.program = v;
    } else if (const char* v = value("--com=")) {
      o.com = v;
    } else if (const char* v = value("--rounds=")) {
      o.rounds = std::max(1, std::atoi(v));
    } else if (const char* v = value("--only=")) {
      std::stringstream list(v);
      for (std::string figure; std::getline(list, figure, ',');) o.only.insert(figure);
    } else if (const char* v = value("--window-seconds=")) {
      o.windowSeconds = std::max(5.0, std::atof(v));
    } else if (const char* v = value("--latency-seconds=")) {
      o.latencySeconds = std::max(10.0, std::atof(v));
    } else if (const char* v = value("--cycles=")) {
      o.cycles = std::max(1000, std::atoi(v));
    } else {
      return Usage(argv[0]);
    }
  }
  const std::string song = ReadFile(o.data / "zorva.dat");
  if (song.empty()) {
    std::fprintf(stderr, "zorva-bench: no zorva.dat in %s (see --data)\n", o.data.c_str());
    return 1;
  }
  const std::vector<char> module(song.begin(), song.end());
  Scratch scratch;
  if (scratch.path.empty()) {
    std::fprintf(stderr, "zorva-bench: cannot make a temporary folder\n");
    return 1;
  }
  std::printf(
      "zorva-bench: %d interleaved rounds, each figure against its peer in the same round\n",
      o.rounds);
  std::printf("  %-46s %7s %7s %7s   %-8s\n", "figure", "least", "median", "most", "target");
  if (o.Wants("headless")) Headless(o, module, scratch);
  if (o.Wants("player")) Player(o, module);
  if (o.Wants("window")) Window(o, scratch);
  if (o.Wants("record")) {
    RecordFigure(o, scratch, app::VideoKind::kH264);
    RecordFigure(o, scratch, app::VideoKind::kFfv1);
  }
  if (o.Wants("latency")) Latency(o, scratch);
  return 0;
}

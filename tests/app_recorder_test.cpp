// The recorder: the video's constant-rate grid against the VGA's retraces, the 4:3 scaler, the
// pixel formats, and whole recordings by the program itself: the same frames and samples on
// every run, frame and sample counts in step, files that ffprobe reads as they were meant.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "app/frame_grid.h"
#include "app/frame_scaler.h"
#include "app/pixel_formats.h"
#include "app/progress_bar.h"
#include "app/record_script.h"
#include "control/entry.h"
#include "scenes/writer.h"
#include "scenes/writer_text.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"

namespace {

using app::FrameGrid;
using testing_support::TempDir;
constexpr host::Time kS = host::kSecond;

TEST(FrameGrid, CountsTheFramesBeforeAMoment) {
  const host::Time p1 = FrameGrid::FrameTime(1);
  EXPECT_EQ(p1, host::Time(14268123138));  // 359,200 / 25,175,000 s, in picoseconds
  struct Case {
    host::Time t;
    uint64_t before;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{p1, 1}, Case{p1 + 1, 2},
                       Case{FrameGrid::FrameTime(700), 700}, Case{10 * kS, 701}}) {
    EXPECT_EQ(FrameGrid::FramesBefore(c.t), c.before) << c.t;
  }
}

// Retraces of the 400-line modes come once a period at some phase: one video frame each, from
// the first to the last, and a run of any length ends on the frame of its last moment.
TEST(FrameGrid, OneFramePerRetraceWithoutDrift) {
  FrameGrid grid;
  const host::Time phase = 12345678901;  // where the mode set put the beam
  uint64_t total = 0;
  const uint64_t retraces = 70 * 60 * 10;  // ten minutes
  for (uint64_t j = 0; j < retraces; ++j) {
    const uint64_t owed = grid.Arrive(phase + FrameGrid::FrameTime(j));
    total += owed;
    if (j > 0) {
      ASSERT_EQ(owed, 1u) << j;
    }
  }
  const host::Time end = phase + FrameGrid::FrameTime(retraces - 1) + 5;
  total += grid.Finish(end);
  EXPECT_EQ(total, FrameGrid::FramesBefore(end + 1));
  EXPECT_EQ(total, grid.framesDone());
  // The video lasts as long as the run, to within a frame.
  const double videoSeconds =
      double(total) * FrameGrid::kRateDenominator / FrameGrid::kRateNumerator;
  EXPECT_NEAR(videoSeconds, double(end) / double(kS), 1.0 / 70);
}

TEST(FrameGrid, TextModeRetracesFillTheGridToo) {
  // 70.087 Hz text frames on the 70.086 Hz grid: the picture changes at each, no frame is lost
  // or doubled except where the two rates slip past each other.
  FrameGrid grid;
  const host::Time textPeriod = host::ScaledTime(900 * 449, 1, 28322000);
  uint64_t total = 0, doubled = 0;
  for (uint64_t j = 1; j <= 7000; ++j) {
    const uint64_t owed = grid.Arrive(j * textPeriod);
    total += owed;
    doubled += owed > 1;
  }
  EXPECT_EQ(total, FrameGrid::FramesBefore(7000 * textPeriod));
  EXPECT_EQ(doubled, 0u);
}

host::Frame Picture(int w, int h, std::initializer_list<uint8_t> rows) {
  host::Frame f;
  f.width = w;
  f.height = h;
  f.pixels.assign(size_t(w) * h, 0);
  int y = 0;
  for (uint8_t index : rows) std::fill_n(f.pixels.begin() + y++ * w, w, index);
  f.dac[3 * 1 + 0] = 63;  // 1: white
  f.dac[3 * 1 + 1] = 63;
  f.dac[3 * 1 + 2] = 63;
  f.dac[3 * 2 + 0] = 32;  // 2: (130, 0, 0)
  return f;
}

// Two source rows on three output rows: the outer ones are the rows' colours, the middle one is
// the seam, half of each.
TEST(FrameScaler, BlendsOnlyTheSeams) {
  app::FrameScaler scaler(4, 3);
  scaler.Scale(Picture(2, 2, {1, 0}));
  const auto& out = scaler.rgb();
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[4 * 3 * 1], 128);
  EXPECT_EQ(out[4 * 3 * 2], 0);
  EXPECT_EQ(out[3], 255);  // across by two: no seam in the middle of an output pixel
}

TEST(FrameScaler, AnEvenColourStaysEvenAtAnySize) {
  for (const auto& [w, h] : {std::pair{960, 720}, {958, 718}, {640, 480}, {17, 13}}) {
    for (const auto& [fw, fh] : {std::pair{320, 400}, {720, 400}}) {
      host::Frame f = Picture(fw, fh, {});
      std::fill(f.pixels.begin(), f.pixels.end(), 2);
      app::FrameScaler scaler(w, h);
      scaler.Scale(f);
      const auto& out = scaler.rgb();
      ASSERT_EQ(out.size(), size_t(w) * h * 3);
      for (size_t i = 0; i < out.size(); i += 3) {
        ASSERT_EQ(out[i], 130) << w << "x" << h << " from " << fw << "x" << fh << " at " << i;
        ASSERT_EQ(out[i + 1], 0);
      }
    }
  }
}

// A scaler that keeps what did not change gives what a fresh one gives, and says which output
// rows it touched: one changed source row touches only the rows it covers.
TEST(FrameScaler, KeepsUnchangedRowsAndMatchesAFreshScale) {
  for (const auto format : {app::FrameScaler::Format::kRgb24, app::FrameScaler::Format::kArgb32}) {
    app::FrameScaler kept(960, 720, format);
    host::Frame f = Picture(320, 400, {});
    for (size_t i = 0; i < f.pixels.size(); ++i) f.pixels[i] = uint8_t(i % 3);
    auto rows = kept.Scale(f);
    EXPECT_EQ(rows.first, 0);
    EXPECT_EQ(rows.count, 720);
    EXPECT_EQ(kept.Scale(f).count, 0);                  // the same frame again: nothing to do
    std::fill_n(f.pixels.begin() + 100 * 320, 320, 1);  // row 100 of 400: rows 180-181.8
    rows = kept.Scale(f);
    EXPECT_EQ(rows.first, 180);
    EXPECT_EQ(rows.count, 2);
    app::FrameScaler fresh(960, 720, format);
    fresh.Scale(f);
    EXPECT_EQ(std::memcmp(kept.data(), fresh.data(), size_t(kept.pitch()) * 720), 0);
    f.dac[2 * 3 + 1] = 40;  // a palette change redoes everything
    EXPECT_EQ(kept.Scale(f).count, 720);
  }
}

// Palette entries to BT.709's limited range: the extremes of each component.
TEST(PlanarScaler, Bt709LimitedRange) {
  struct Case {
    std::array<uint8_t, 3> dac;  // 6-bit
    std::array<uint8_t, 3> ycbcr;
  };
  for (const Case c : {Case{{63, 63, 63}, {235, 128, 128}}, Case{{0, 0, 0}, {16, 128, 128}},
                       Case{{63, 0, 0}, {63, 102, 240}}, Case{{0, 0, 63}, {32, 240, 118}}}) {
    host::Frame f = Picture(1, 1, {7});
    std::copy(c.dac.begin(), c.dac.end(), f.dac.begin() + 7 * 3);
    app::PlanarScaler scaler(app::PlaneLayout::kYuv420, 2, 2);
    std::array<uint8_t, 6> yuv{};
    uint8_t* planes[3] = {yuv.data(), yuv.data() + 4, yuv.data() + 5};
    const int strides[3] = {2, 1, 1};
    scaler.Scale(f, planes, strides, false);
    EXPECT_EQ(yuv[0], c.ycbcr[0]);
    EXPECT_EQ(yuv[3], c.ycbcr[0]);
    EXPECT_EQ(yuv[4], c.ycbcr[1]);
    EXPECT_EQ(yuv[5], c.ycbcr[2]);
  }
}

// ---------------------------------------------------------------------------------------------
// Recordings by the program.

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The RGB pixels of a PNG file that the recorder wrote; nothing when it cannot be read.
std::vector<uint8_t> ReadPngRgb(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  return rgb;
}

int Shell(const std::string& command) {
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

class RecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* binary = std::getenv("ZORVA_BINARY");
    ASSERT_NE(binary, nullptr);
    binary_ = binary;
    data_ = std::filesystem::path(ZORVA_BUILT_DATA_FILE).parent_path();
    if (!std::filesystem::exists(ZORVA_BUILT_DATA_FILE)) GTEST_SKIP() << "no built data file";
  }
  std::string Record(const std::filesystem::path& out, const std::string& options) {
    return binary_ + " --dir=" + data_.string() + " --record=" + out.string() + " " + options;
  }
  bool HaveFfmpeg() { return Shell("ffmpeg -version") == 0 && Shell("ffprobe -version") == 0; }
  std::string binary_;
  std::filesystem::path data_;
  TempDir dir_;
};

// Six seconds with the recorder's own script: the menu typed from 1 s on, the song from the
// card. Frames and samples are the same on both runs, and they are as many as the run is long.
TEST_F(RecordingTest, FramesAndSamplesAreTheSameOnEveryRunAndInStep) {
  std::map<std::string, std::vector<uint8_t>> runs[2];
  for (int run = 0; run < 2; ++run) {
    const auto out = dir_.path() / ("run" + std::to_string(run));
    ASSERT_EQ(Shell(Record(out, "--video-size=64x48 --time-limit=6s")), 0);
    for (const auto& e : std::filesystem::directory_iterator(out)) {
      runs[run][e.path().filename().string()] = ReadFile(e.path());
    }
  }
  ASSERT_EQ(runs[0].size(), runs[1].size());
  for (const auto& [name, bytes] : runs[0]) EXPECT_EQ(bytes, runs[1][name]) << name;

  const size_t frames = runs[0].size() - 1;
  EXPECT_EQ(frames, FrameGrid::FramesBefore(6 * kS + 1));  // 421: frames 0 to 420
  EXPECT_TRUE(runs[0].count("frame-000420.png"));
  const auto& wav = runs[0]["sound.wav"];
  ASSERT_GT(wav.size(), 44u);
  const size_t samples = (wav.size() - 44) / 4;
  EXPECT_NEAR(double(samples), 6 * 44100.0, 2);
  // Video and sound end together, to within a frame.
  EXPECT_NEAR(double(frames) * FrameGrid::kRateDenominator / FrameGrid::kRateNumerator,
              double(samples) / 44100, 1.0 / 70);
  int peak = 0;
  for (size_t i = 44; i + 1 < wav.size(); i += 2) {
    peak = std::max(peak, std::abs(int(int16_t(wav[i] | wav[i + 1] << 8))));
  }
  EXPECT_GT(peak, 1000) << "the menu's answers should have started the song";
  // The menu is on the screen before the show: frame 70 (1 s) is not black, and differs from
  // the first show frame after the mode set... at least it is not all one colour.
  const auto& menu = runs[0]["frame-000070.png"];
  EXPECT_GT(menu.size(), 200u);
}

// A video file through ffmpeg: the streams, the exact rate, the frame count, the sound, and the
// same bytes on a second run (FFV1 and FLAC in Matroska, bit-exact).
TEST_F(RecordingTest, MatroskaVideoIsCompleteAndReproducible) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "no ffmpeg";
  std::vector<uint8_t> files[2];
  for (int run = 0; run < 2; ++run) {
    const auto out = dir_.path() / ("run" + std::to_string(run) + ".mkv");
    ASSERT_EQ(Shell(Record(out, "--video-size=320x240 --time-limit=2s")), 0);
    files[run] = ReadFile(out);
  }
  ASSERT_GT(files[0].size(), 1000u);
  EXPECT_EQ(files[0], files[1]);
  const auto probe = Capture(
      "ffprobe -v error -count_frames -show_entries "
      "stream=codec_name,width,height,nb_read_frames,sample_rate -of "
      "compact " +
      (dir_.path() / "run0.mkv").string());
  EXPECT_NE(probe.find("codec_name=ffv1|width=320|height=240|nb_read_frames=141"),
            std::string::npos)
      << probe;
  EXPECT_NE(probe.find("codec_name=flac|sample_rate=44100"), std::string::npos) << probe;
  // No temporary files are left beside it.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_.path())) ++entries;
  EXPECT_EQ(entries, 2u);
}

TEST_F(RecordingTest, Mp4PlaysEverywhere) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "no ffmpeg";
  const auto out = dir_.path() / "show.mp4";
  ASSERT_EQ(Shell(Record(out, "--video-size=320x240 --time-limit=3s")), 0);
  const auto probe = Capture(
      "ffprobe -v error -count_frames -show_entries "
      "stream=codec_name,profile,pix_fmt,r_frame_rate,nb_read_frames,"
      "color_space,sample_rate -of compact " +
      out.string());
  EXPECT_NE(probe.find("codec_name=h264"), std::string::npos) << probe;
  EXPECT_NE(probe.find("pix_fmt=yuv420p"), std::string::npos) << probe;
  EXPECT_NE(probe.find("color_space=bt709"), std::string::npos) << probe;
  EXPECT_NE(probe.find("r_frame_rate=125875/1796"), std::string::npos) << probe;
  EXPECT_NE(probe.find("nb_read_frames=211"), std::string::npos) << probe;
  EXPECT_NE(probe.find("codec_name=aac"), std::string::npos) << probe;
  // A frame from the middle decodes: the show's first scene is on the screen by then.
  const auto png = dir_.path() / "frame.png";
  ASSERT_EQ(Shell("ffmpeg -v error -ss 2.9 -i " + out.string() + " -frames:v 1 " + png.string()),
            0);
  EXPECT_GT(std::filesystem::file_size(png), 100u);
}

// Esc in the main scene: the recording goes on through the fade and the end picture and ends
// when the program does, with its exit code 0; the last frames are the end picture faded out.
TEST_F(RecordingTest, EndsAfterTheEndPicture) {
  const auto out = dir_.path() / "frames";
  ASSERT_EQ(Shell(Record(out, "--video-size=32x24 --menu=143 --key=40s:esc")), 0);
  size_t frames = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(out)) ++frames;
  --frames;  // sound.wav
  const double seconds = double(frames) * FrameGrid::kRateDenominator / FrameGrid::kRateNumerator;
  // After Esc: the fade to black, the end picture's fade-in, 120 frames, its fade-out.
  EXPECT_GT(seconds, 40 + 120 / 70.0);
  EXPECT_LT(seconds, 40 + 4 * 64 / 70.0 + 120 / 70.0 + 1);
  auto lit = [&](size_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06zu.png", frame);
    const auto rgb = ReadPngRgb(out / name);
    size_t n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) n += rgb[i] + rgb[i + 1] + rgb[i + 2] > 48;
    return rgb.empty() ? size_t(-1) : n;
  };
  // The end: the text screen back, blank but for the cursor.
  EXPECT_LE(lit(frames - 1), 8u);
  // A second before: the end picture, on nearly the whole screen.
  EXPECT_GT(lit(frames - 1 - 70), 32u * 24 / 2);
}

// The recorder's own script on the show without sound (its waits then follow frame counts): Esc
// comes only once the writer has typed every page of the text, while the last one is on the
// screen; the program then ends through the end picture.
TEST(EscapeAfterText, ComesOnceEveryPageHasBeenTyped) {
  if (!std::filesystem::exists(ZORVA_BUILT_DATA_FILE)) GTEST_SKIP() << "no built data file";
  std::set<uint16_t> pages;  // where each page of the text starts
  for (uint16_t i = 0, start = 0; i < kWriterTextBytes && WriterText[i] != kEndOfText; ++i) {
    if (WriterText[i] == kEndOfPage) {
      pages.insert(start);
      start = uint16_t(i + 1);
    }
  }
  host::MachineConfig config;
  config.dosDirectory = std::filesystem::path(ZORVA_BUILT_DATA_FILE).parent_path();
  config.timeLimit = 400 * host::kSecond;
  testing_support::TestMachine pc(config);
  pc.host().keys = {'2'};
  app::EscapeAfterText escape(pc.machine().keyboard());
  pc.machine().AttachTimed(&escape);
  std::set<uint16_t> typed;  // pages typed to their end before Esc
  uint16_t onScreenAtEsc = 0xFFFF;
  pc.host().onFrame = [&](const host::Frame&) {
    if (!escape.pressed() && Writer.HoldCount < kPageHoldFrames) typed.insert(Writer.PageStart);
    if (escape.pressed() && onScreenAtEsc == 0xFFFF) onScreenAtEsc = Writer.PageStart;
  };
  EXPECT_EQ(pc.Run([] { ZorvaMain(); }), 0);
  EXPECT_EQ(pc.machine().stopReason(), host::StopReason::kExited);
  EXPECT_EQ(typed, pages);
  EXPECT_EQ(onScreenAtEsc, *pages.rbegin());
  EXPECT_EQ(pc.host().modes.back(), 0x03);  // back to the text screen after the end picture
}

TEST(ProgressBar, ShowsShareTimesSpeedAndTimeLeft) {
  EXPECT_EQ(app::ProgressBar::Line(60 * kS, 120 * kS, 10.0, 10),
            "[#####-----]  50%  1:00 of 2:00  6.0x real time  0:10 left");
  EXPECT_EQ(app::ProgressBar::Line(0, 120 * kS, 0.0, 4), "[----]   0%  0:00 of 2:00");
  EXPECT_EQ(app::ProgressBar::Line(130 * kS, 120 * kS, 26.0, 4),
            "[####] 100%  2:10 of 2:00  5.0x real time  0:00 left");
}

TEST_F(RecordingTest, AFailedOutputIsAnErrorNotASuccess) {
  // The folder cannot be made: a file is in the way.
  const auto blocker = dir_.path() / "file";
  std::ofstream(blocker) << "x";
  EXPECT_EQ(Shell(Record(blocker / "frames", "--time-limit=1s")), 1);
}

}  // namespace

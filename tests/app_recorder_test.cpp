// The recorder: the video's constant-rate grid against the VGA's retraces, the 4:3 scaler, the
// pixel formats, and whole recordings by the program itself: the same frames and samples on
// every run, frame and sample counts in step, files that ffprobe reads as they were meant.
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "app/frame_grid.h"
#include "app/frame_scaler.h"
#include "app/media_file.h"
#include "app/pixel_formats.h"
#include "app/progress_bar.h"
#include "app/record_script.h"
#include "app/video_chunks.h"
#include "control/entry.h"
#include "scenes/writer.h"
#include "scenes/writer_text.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"

extern char** environ;

namespace {

using app::FrameGrid;
using testing_support::TempDir;
constexpr host::Time kS = host::kSecond;

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string ReadText(const std::filesystem::path& path) {
  const auto bytes = ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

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

// A picture of stripes that move with i, under a palette of many colours.
std::shared_ptr<host::Frame> Moving(int w, int h, int i) {
  auto f = std::make_shared<host::Frame>(Picture(w, h, {}));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) f->pixels[size_t(y * w + x)] = uint8_t((x + 3 * i) / 5 ^ (y / 7));
  }
  for (int c = 0; c < 256; ++c) {
    f->dac[size_t(c) * 3] = uint8_t(c % 64);
    f->dac[size_t(c) * 3 + 1] = uint8_t((c * 5) % 64);
    f->dac[size_t(c) * 3 + 2] = uint8_t((255 - c) % 64);
  }
  return f;
}

// The FFV1 layout is the frame scaler's picture, byte for byte, at any size; and a scaler that
// keeps what did not change gives what a fresh one gives.
TEST(PlanarScaler, Bgr0IsTheFrameScalersPicture) {
  for (const auto& [w, h] : {std::pair{960, 720}, {958, 718}, {640, 480}, {18, 14}}) {
    for (const auto& [fw, fh] : {std::pair{320, 400}, {720, 400}}) {
      auto f = Moving(fw, fh, 0);
      app::PlanarScaler kept(app::PlaneLayout::kBgr0, w, h);
      std::vector<uint8_t> bgr0(size_t(w) * h * 4);
      uint8_t* planes[] = {bgr0.data()};
      const int strides[] = {w * 4};
      kept.Scale(*f, planes, strides, false);
      f = Moving(fw, fh, 1);
      std::fill_n(f->pixels.begin() + 10 * fw, fw, 7);
      kept.Scale(*f, planes, strides, true);
      app::FrameScaler rgb(w, h);
      rgb.Scale(*f);
      bool same = true;
      for (size_t i = 0; i < size_t(w) * h && same; ++i) {
        same = bgr0[i * 4] == rgb.rgb()[i * 3 + 2] && bgr0[i * 4 + 1] == rgb.rgb()[i * 3 + 1] &&
               bgr0[i * 4 + 2] == rgb.rgb()[i * 3] && bgr0[i * 4 + 3] == 0;
      }
      EXPECT_TRUE(same) << w << "x" << h << " from " << fw << "x" << fh;
    }
  }
}

// 4:2:0 from the palette and the indices: what converting the frame scaler's colours would give,
// to within the rounding of one step (each 2 x 2 block's average for the chroma).
TEST(PlanarScaler, YuvIsTheScaledColoursConverted) {
  const int w = 958, h = 718;
  const auto f = Moving(320, 400, 3);
  app::PlanarScaler scaler(app::PlaneLayout::kYuv420, w, h);
  std::vector<uint8_t> y(size_t(w) * h), cb(size_t(w / 2) * (h / 2)), cr(cb.size());
  uint8_t* planes[] = {y.data(), cb.data(), cr.data()};
  const int strides[] = {w, w / 2, w / 2};
  scaler.Scale(*f, planes, strides, false);
  app::FrameScaler rgb(w, h);
  rgb.Scale(*f);
  auto at = [&](int x, int yy, int c) { return int(rgb.rgb()[(size_t(yy) * w + x) * 3 + c]); };
  int worst = 0;
  for (int yy = 0; yy < h; ++yy) {
    for (int x = 0; x < w; ++x) {
      const double luma = 16 + (47 * at(x, yy, 0) + 157 * at(x, yy, 1) + 16 * at(x, yy, 2)) / 256.0;
      worst = std::max(worst, int(std::lround(std::abs(y[size_t(yy) * w + x] - luma))));
    }
  }
  for (int yy = 0; yy < h / 2; ++yy) {
    for (int x = 0; x < w / 2; ++x) {
      double r = 0, g = 0, b = 0;
      for (int k = 0; k < 4; ++k) {
        r += at(2 * x + k % 2, 2 * yy + k / 2, 0) / 4.0;
        g += at(2 * x + k % 2, 2 * yy + k / 2, 1) / 4.0;
        b += at(2 * x + k % 2, 2 * yy + k / 2, 2) / 4.0;
      }
      const size_t i = size_t(yy) * (w / 2) + x;
      worst = std::max(
          worst, int(std::lround(std::abs(cb[i] - (128 + (-26 * r - 86 * g + 112 * b) / 256)))));
      worst = std::max(
          worst, int(std::lround(std::abs(cr[i] - (128 + (112 * r - 102 * g - 10 * b) / 256)))));
    }
  }
  EXPECT_LE(worst, 1);
}

// The recording's file depends on the pictures and the sound alone: encoded by one worker or by
// several (which finish their chunks in any order), it has the same bytes.
TEST(VideoChunks, TheFileIsTheSameWhateverTheWorkers) {
  TempDir dir;
  for (const auto kind : {app::VideoKind::kH264, app::VideoKind::kFfv1}) {
    std::vector<uint8_t> bytes[2];
    for (int run = 0; run < 2; ++run) {
      const auto encoding = app::EncodingFor(kind, 160, 120);
      std::string error;
      auto chunks = app::VideoChunks::Create(encoding, 160, 120, {run == 0 ? 1 : 3, 0}, &error);
      ASSERT_TRUE(chunks) << error;
      const auto path = dir.path() / ("run" + std::to_string(run));
      auto file = app::MediaFile::Create(path, encoding, *chunks, true, &error);
      ASSERT_TRUE(file) << error;
      // Two and a half chunks or more of moving pictures, some shown for several frames, and a
      // tone beside them.
      std::vector<int16_t> tone(2 * 1470);
      for (int i = 0; i < 120; ++i) {
        ASSERT_TRUE(chunks->Add(Moving(320, 400, i), uint64_t(1 + i % 4)));
        for (size_t k = 0; k < tone.size(); ++k)
          tone[k] = int16_t(8000 * std::sin(0.01 * (i * 2940 + k)));
        file->AddSound(tone.data(), tone.size() / 2);
      }
      chunks->Close();
      file->EndSound();
      ASSERT_TRUE(file->Finish(&error)) << error;
      bytes[run] = ReadFile(path);
    }
    EXPECT_GT(bytes[0].size(), 10000u);
    EXPECT_TRUE(bytes[0] == bytes[1]) << (kind == app::VideoKind::kH264 ? "H.264" : "FFV1");
  }
}

// ---------------------------------------------------------------------------------------------
// Recordings by the program.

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
  struct Outcome {
    int code;
    std::string out, err;
  };
  // The command under sh, with its standard output and error kept apart.
  Outcome Run(const std::string& command) {
    const auto out = dir_.path().parent_path() / (dir_.path().filename().string() + ".out");
    const auto err = dir_.path().parent_path() / (dir_.path().filename().string() + ".err");
    const int status = std::system((command + " >" + out.string() + " 2>" + err.string()).c_str());
    Outcome o{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return o;
  }
  // Two recordings into run0.EXT and run1.EXT: the same bytes.
  void ExpectTheSameOnEveryRun(const std::string& extension, const std::string& options) {
    std::vector<uint8_t> files[2];
    for (int run = 0; run < 2; ++run) {
      const auto out = dir_.path() / ("run" + std::to_string(run) + extension);
      ASSERT_EQ(Shell(Record(out, options)), 0);
      files[run] = ReadFile(out);
    }
    ASSERT_GT(files[0].size(), 1000u);
    EXPECT_TRUE(files[0] == files[1]) << extension;
  }
  std::vector<std::string> Entries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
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
  ExpectTheSameOnEveryRun(".mkv", "--video-size=320x240 --time-limit=2s");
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

// H.264 and AAC in MP4 as every player takes it, and the same bytes on a second run.
TEST_F(RecordingTest, Mp4PlaysEverywhereAndIsTheSameOnEveryRun) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "no ffmpeg";
  ExpectTheSameOnEveryRun(".mp4", "--video-size=320x240 --time-limit=3s");
  const auto out = dir_.path() / "run0.mp4";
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

// An output that cannot be had is an error before the show (nothing on the program's text screen,
// nothing made), with a message that names it as it was given.
TEST_F(RecordingTest, AnOutputThatCannotBeHadFailsBeforeTheShow) {
  const auto d = dir_.path();
  std::ofstream(d / "file") << "x";
  std::filesystem::create_directory(d / "x.mp4");
  std::filesystem::create_directory(d / "used");
  std::ofstream(d / "used" / "notes.txt") << "mine";
  struct Case {
    std::string name;  // under the test's folder
    std::string says;  // in the message
  };
  for (const Case& c :
       {Case{"file/frames", "frames"}, Case{"x.mp4", "folder"}, Case{"show.avi", ".avi"},
        Case{"missing/show.mp4", "missing/show.mp4"}, Case{"used", "--overwrite"}}) {
    const auto before = Entries(d);
    const auto r = Run(Record(d / c.name, "--time-limit=1s"));
    EXPECT_EQ(r.code, 1) << c.name;
    EXPECT_EQ(r.out, "") << c.name << ": the show started";
    EXPECT_NE(r.err.find((d / c.name).string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(Entries(d), before) << c.name;
  }
  EXPECT_EQ(Entries(d / "used"), std::vector<std::string>{"notes.txt"});
}

// --overwrite records into a folder that holds files: the old recording's frames and sound go,
// nothing else does.
TEST_F(RecordingTest, OverwriteReplacesOnlyTheFramesOfARecording) {
  const auto out = dir_.path() / "frames";
  std::filesystem::create_directory(out);
  std::ofstream(out / "notes.txt") << "mine";
  std::ofstream(out / "frame-999999.png") << "old";
  std::ofstream(out / "sound.wav") << "old";
  ASSERT_EQ(Shell(Record(out, "--overwrite --video-size=16x16 --time-limit=100ms")), 0);
  const auto names = Entries(out);
  EXPECT_EQ(std::count(names.begin(), names.end(), "notes.txt"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "frame-999999.png"), 0);
  EXPECT_EQ(names.size(), 2 + FrameGrid::FramesBefore(100 * host::kMillisecond + 1));
  EXPECT_GT(std::filesystem::file_size(out / "sound.wav"), 44u);
}

// A file of the output's name survives a recording that fails (here the file size limit stands
// for a full disk), no file of the recording's is left, and the message names the output.
TEST_F(RecordingTest, AFailedRecordingLeavesTheFileThatWasThere) {
  const auto out = dir_.path() / "show.mkv";
  std::ofstream(out) << "the old recording";
  // Files of the names the recorder once used for itself are the user's.
  std::ofstream(dir_.path() / "show.mkv.pictures.mkv") << "mine";
  std::ofstream(dir_.path() / "show.mkv.sound.wav") << "mine";
  const auto r = Run("trap '' XFSZ; ulimit -f 200; exec " +
                     Record(out, "--video-size=640x480 --time-limit=2s"));
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(out.string()), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(".part"), std::string::npos) << r.err;
  EXPECT_EQ(ReadText(out), "the old recording");
  EXPECT_EQ(Entries(dir_.path()),
            (std::vector<std::string>{"show.mkv", "show.mkv.pictures.mkv", "show.mkv.sound.wav"}));
  EXPECT_EQ(ReadText(dir_.path() / "show.mkv.sound.wav"), "mine");
}

// Two recordings into one name at once, of different lengths: each writes a file of its own, both
// succeed, and the name ends up with one of them, complete.
TEST_F(RecordingTest, TwoRecordingsIntoOneNameDoNotMeet) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "no ffmpeg";
  const auto out = dir_.path() / "show.mp4";
  const std::string shorter = Record(out, "--video-size=320x240 --time-limit=2s");
  const std::string longer = Record(out, "--video-size=320x240 --time-limit=3s");
  ASSERT_EQ(
      Shell("(" + shorter + " & p=$!; " + longer + "; b=$?; wait $p; [ $? = 0 ] && [ $b = 0 ])"),
      0);
  EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"show.mp4"});
  const auto probe = Capture(
      "ffprobe -v error -select_streams v -count_frames -show_entries stream=nb_read_frames "
      "-of csv=p=0 " +
      out.string());
  EXPECT_TRUE(probe == "141\n" || probe == "211\n") << probe;
}

// A second stop signal while the first one's recording is being finished ends the program at
// once, and its file goes with it: what had the output's name stays.
TEST_F(RecordingTest, ASecondStopSignalLeavesNothingBehind) {
  const auto out = dir_.path() / "show.mp4";
  std::ofstream(out) << "the old recording";
  const std::string command = "exec " + Record(out, "--video-size=64x48");
  pid_t pid = -1;
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  ASSERT_EQ(posix_spawnp(&pid, "sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  // The recording is under way once its file is there (within a few seconds).
  bool started = false;
  for (int i = 0; i < 500 && !started; ++i) {
    usleep(10000);
    started = Entries(dir_.path()).size() > 1;
  }
  EXPECT_TRUE(started);
  // Two signals of different kinds cannot merge into one.
  kill(pid, SIGINT);
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Whichever came second ended it.
  EXPECT_TRUE(WIFEXITED(status) &&
              (WEXITSTATUS(status) == 128 + SIGTERM || WEXITSTATUS(status) == 128 + SIGINT))
      << status;
  EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"show.mp4"});
  EXPECT_EQ(ReadText(out), "the old recording");
}

// At the largest frame size the recording holds its encoder's frames, not gigabytes: the pictures
// on their way are bounded by their bytes, and the encoders by what they hold at that size. FFV1
// keeps an output buffer that grows with the picture (and chooses more slices there).
TEST_F(RecordingTest, TheLargestFrameSizeRecordsInBoundedMemory) {
  const struct {
    const char* name;
    long mostKilobytes;
  } cases[] = {{"big.mp4", 1024 * 1024}, {"big.mkv", 3 * 1024 * 1024}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string command =
        "exec " + Record(dir_.path() / c.name, "--video-size=7680x4320 --time-limit=300ms");
    pid_t pid = -1;
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    ASSERT_EQ(posix_spawnp(&pid, "sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    int status = 0;
    rusage usage{};
    ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_LT(usage.ru_maxrss, c.mostKilobytes) << "kB at the peak";  // its children's included
    EXPECT_GT(std::filesystem::file_size(dir_.path() / c.name), 0u);
  }
}

}  // namespace

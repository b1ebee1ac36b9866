// zorva-song-review: listening and measuring aids for the song.
//   samples DIR        every instrument as DIR/NN-name.wav, at its C-4 rate
//   render-card MODULE WAV  the module through our player on the emulated card, one pass of the
//                      song and a few seconds more, with the peak and RMS of every order
//   render MODULE WAV  the module through libopenmpt (linear interpolation, no volume ramping,
//                      like the card), one pass and the jump back into the loop
//   levels MODULE      peak and RMS of each order of the libopenmpt render
//   sync MODULE CONTENT  when the show's four song waits begin and pass, on our player's
//                      timing, with the pictures of the content folder CONTENT
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <map>
#include <string>
#include <vector>

#include "tools/builder/intro_timing.h"
#include "tools/s3m/reader.h"
#include "tools/song/instruments.h"
#include "tools/song/review/card_render.h"
#include "tools/song/review/wav.h"
#include "tools/song/show_sync.h"
#include "tools/song/song.h"
#include "tools/song/timing.h"

namespace {

constexpr int kRate = 44100;

// Doubles as a listing: one line per instrument, numbered from 1 as in the patterns. Stops with
// status 1 at the first WAV that cannot be written.
int Samples(const std::string& dir) {
  const std::vector<s3m::Instrument> all = song::BuildInstruments();
  for (size_t i = 0; i < all.size(); ++i) {
    std::vector<int16_t> pcm;
    // Unsigned 8-bit to signed 16-bit around 128: 128 becomes 0, 0 becomes -32768 and 255 becomes
    // 32512.
    for (uint8_t b : all[i].data) pcm.push_back(static_cast<int16_t>((b - 128) * 256));
    char name[256];
    std::snprintf(name, sizeof name, "%s/%02zu-%s.wav", dir.c_str(), i + 1, all[i].name.c_str());
    for (char* p = name + dir.size() + 1; *p; ++p)
      if (*p == ' ') *p = '_';
    if (!review::WriteWav(name, pcm, 1, static_cast<int>(all[i].c2Speed))) return 1;
    std::printf("%2zu %-12s %6zu bytes  c2 %5u  vol %2u  %s\n", i + 1, all[i].name.c_str(),
                all[i].data.size(), all[i].c2Speed, all[i].volume,
                all[i].looped ? "looped" : "once");
  }
  return 0;
}

// A file that cannot be opened gives an empty vector rather than an error; in RenderCard,
// ReadModule then fails on the header.
std::vector<char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One pass of a module as libopenmpt plays it, plus the tail after the jump back. Entry b of
// orderOfFrame covers the floats from 2 * kBlock * b on, which is how Levels matches sound to
// orders.
struct Render {
  std::vector<float> stereo;
  std::vector<int> orderOfFrame;  // per block of kBlock frames
};
// 10 ms at kRate, and so the precision with which a change of order is noticed.
constexpr int kBlock = 441;

Render RenderModule(const std::string& path) {
  const std::vector<char> bytes = ReadFile(path);
  openmpt::module mod(bytes);
  mod.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 2);
  mod.set_render_param(openmpt::module::RENDER_VOLUMERAMPING_STRENGTH, 0);
  mod.set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT, 100);
  // One repeat after the first pass; without it playback could end at the loop point and the tail
  // below would be missing.
  mod.set_repeat_count(1);
  Render r;
  std::vector<float> block(2 * kBlock);
  int lastOrder = -1, passes = 0;
  for (;;) {
    // Read before rendering, so a block belongs to the order it starts in, even if the next order
    // begins within it.
    const int order = mod.get_current_order();
    // Any step to a lower order counts as the jump back. lastOrder starts at -1, so the first
    // block cannot trigger it.
    if (order < lastOrder && ++passes == 1) {
      // Back in the loop: keep a few seconds of it, then stop.
      for (int i = 0; i < 8 * kRate / kBlock; ++i) {
        if (mod.read_interleaved_stereo(kRate, kBlock, block.data()) == 0) break;
        r.stereo.insert(r.stereo.end(), block.begin(), block.end());
        // -1 marks the tail, up to 800 blocks or 8 s, so that Levels reports it on a line of its
        // own instead of adding it to the orders it repeats.
        r.orderOfFrame.push_back(-1);
      }
      break;
    }
    lastOrder = order;
    const size_t n = mod.read_interleaved_stereo(kRate, kBlock, block.data());
    if (n == 0) break;
    // The final block may be short: n frames are 2 * n floats.
    r.stereo.insert(r.stereo.end(), block.begin(), block.begin() + 2 * n);
    r.orderOfFrame.push_back(order);
  }
  return r;
}

int RenderToWav(const std::string& module, const std::string& wav) {
  const Render r = RenderModule(module);
  std::vector<int16_t> pcm;
  // Clamping comes before the scaling because libopenmpt's floats can exceed 1.0: 1.2 is stored as
  // 32767 instead of overflowing int16_t.
  for (float v : r.stereo)
    pcm.push_back(static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767)));
  std::printf("%.1f s\n", r.stereo.size() / 2.0 / kRate);
  return review::WriteWav(wav, pcm, 2, kRate) ? 0 : 1;
}

// Amplitude to decibels: 0.5 gives about -6.0. Silence gets a floor of -120, as the logarithm of 0
// is not finite.
double Db(double v) {
  return v > 0 ? 20 * std::log10(v) : -120;
}

int Levels(const std::string& module) {
  const Render r = RenderModule(module);
  std::map<int, std::pair<double, double>> byOrder;  // peak, sum of squares
  std::map<int, size_t> count;
  for (size_t b = 0; b < r.orderOfFrame.size(); ++b) {
    auto& [peak, sum] = byOrder[r.orderOfFrame[b]];
    for (size_t i = 2 * kBlock * b; i < std::min(r.stereo.size(), 2 * kBlock * (b + 1)); ++i) {
      peak = std::max(peak, static_cast<double>(std::fabs(r.stereo[i])));
      sum += r.stereo[i] * r.stereo[i];
      // Counts floats, left and right alike, so the RMS is over both channels together.
      ++count[r.orderOfFrame[b]];
    }
  }
  std::printf("order  peak dBFS  RMS dBFS\n");
  for (const auto& [order, v] : byOrder)
    std::printf("%5d  %9.1f  %8.1f\n", order, Db(v.first), Db(std::sqrt(v.second / count[order])));
  return 0;
}

}  // namespace

int RenderCard(const std::string& module, const std::string& wav) {
  const std::vector<char> raw = ReadFile(module);
  const std::vector<uint8_t> bytes(raw.begin(), raw.end());
  s3m::Module m;
  std::string error;
  if (!s3m::ReadModule(bytes, m, error)) {
    std::fprintf(stderr, "zorva-song-review: %s\n", error.c_str());
    return 1;
  }
  // One pass: the intro, the main section, and into the loop again.
  const std::vector<song::RowStart> rows = song::WalkSong(m, 64 * 64);
  double seconds = 0;
  // The first arrival at row 63 of the last order stands for the end of the pass; the search stops
  // there because the walk may come round again. With no such row, seconds stays 0 and 12 s are
  // rendered.
  for (const song::RowStart& r : rows)
    if (r.order == static_cast<int>(m.orders.size()) - 1 && r.row == 63) {
      seconds = r.seconds;
      break;
    }
  const review::CardRender r = review::RenderOnCard(bytes, seconds + 12);
  if (!r.error.empty()) {
    std::fprintf(stderr, "zorva-song-review: %s\n", r.error.c_str());
    return 1;
  }
  std::printf("order  peak dBFS  RMS dBFS  (our player, emulated card, %.0f Hz)\n", r.rate);
  for (size_t k = 0; k < r.orders.size(); ++k) {
    // Each mark runs to the next one, the last to the end of the recording. Frames are doubled to
    // index interleaved samples. An order played again after the loop gets a second line.
    const size_t from = 2 * r.orders[k].frame;
    const size_t to = k + 1 < r.orders.size() ? 2 * r.orders[k + 1].frame : r.stereo.size();
    double peak = 0, sum = 0;
    for (size_t i = from; i < to; ++i) {
      peak = std::max(peak, std::fabs(r.stereo[i] / 32768.0));
      sum += (r.stereo[i] / 32768.0) * (r.stereo[i] / 32768.0);
    }
    // Two marks may share a frame; the 1 then avoids dividing by zero.
    std::printf("%5d  %9.1f  %8.1f\n", r.orders[k].order, Db(peak),
                Db(std::sqrt(sum / std::max<size_t>(1, to - from))));
  }
  return review::WriteWav(wav, r.stereo, 2, static_cast<int>(std::lround(r.rate))) ? 0 : 1;
}

int Sync(const std::string& path, const std::string& content) {
  std::vector<std::string> problems;
  const auto frames = builder::FramesOfFolder(content, &problems);
  if (!frames) {
    for (const std::string& p : problems)
      std::fprintf(stderr, "zorva-song-review: %s\n", p.c_str());
    return 1;
  }
  s3m::Module m;
  std::string error;
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  if (!s3m::ReadModule(bytes, m, error)) {
    std::fprintf(stderr, "zorva-song-review: %s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  std::printf("wait                    order row  begins    passes    margin  sounding\n");
  for (const song::SyncEvent& e : song::PlanSync(m, *frames))
    std::printf("%-22s  %5d %3d  %6.2f s  %6.2f s  %5.2f s  order %d row %d\n", e.scene, e.order,
                e.row, e.waitStarts, e.eventAt, e.margin(), e.playedOrder, e.playedRow);
  const std::vector<song::RowStart> rows = song::WalkSong(m, 64 * 64);
  // -1 means order 3 has not begun yet: its first row 0 sets the start and the second gives the
  // length. If the walk meets that row only once, nothing is printed.
  double mainStart = -1;
  for (const song::RowStart& r : rows)
    if (r.order == 3 && r.row == 0) {
      if (mainStart < 0) {
        mainStart = r.seconds;
      } else {
        std::printf("main section: %.1f s from order 3 back to order 3\n", r.seconds - mainStart);
        break;
      }
    }
  return 0;
}

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // A known word with the wrong number of arguments also falls through to the usage text and
  // status 2.
  if (args.size() == 2 && args[0] == "samples") return Samples(args[1]);
  if (args.size() == 3 && args[0] == "render") return RenderToWav(args[1], args[2]);
  if (args.size() == 3 && args[0] == "render-card") return RenderCard(args[1], args[2]);
  if (args.size() == 2 && args[0] == "levels") return Levels(args[1]);
  if (args.size() == 3 && args[0] == "sync") return Sync(args[1], args[2]);
  std::fprintf(stderr,
               "usage: zorva-song-review samples DIR | render-card MODULE WAV | render MODULE WAV |"
               " levels MODULE | sync MODULE CONTENT\n");
  return 2;
}

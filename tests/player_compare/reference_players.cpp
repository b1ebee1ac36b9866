#include "player_compare/reference_players.h"

#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt_ext.h>
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "player_compare/row_sound.h"
#include "support/s3m_builder.h"

namespace compare {

namespace {

constexpr int kRate = 44100;

// ---------------------------------------------------------------------------------------------
// libxmp

struct XmpScale {
  int noteOfC4 = 48;    // libxmp numbers notes from its own origin
  double periodHz = 0;  // frequency = periodHz / period (Amiga-style periods)
};

// C of octave 4 at 8363 Hz tells where libxmp's notes and periods stand.
XmpScale XmpScaleOf() {
  testing_support::S3mModule module;
  module.Channels(1);
  module.instruments = {{.sample = std::vector<uint8_t>(2000, 0x90)}};
  module.patterns = {testing_support::S3mPattern{
      .entries = {{.row = 0, .channel = 0, .note = testing_support::Note(4, 0), .instrument = 1}}}};
  const std::vector<uint8_t> file = module.Build();
  XmpScale scale;
  xmp_context ctx = xmp_create_context();
  if (xmp_load_module_from_memory(ctx, file.data(), long(file.size())) == 0) {
    xmp_start_player(ctx, kRate, 0);
    xmp_play_frame(ctx);
    xmp_frame_info fi;
    xmp_get_frame_info(ctx, &fi);
    scale.noteOfC4 = fi.channel_info[0].note;
    scale.periodHz = 8363.0 * fi.channel_info[0].period;
    xmp_end_player(ctx);
    xmp_release_module(ctx);
  }
  xmp_free_context(ctx);
  return scale;
}

// A later tick of the row may start a note only through a note delay or a retrigger.
bool MayStartLater(const xmp_event& e) {
  constexpr int kExtended = 0x0E, kRetrigger = 0x1B;
  return (e.fxt == kExtended && (e.fxp >> 4) == 0x0D) || e.fxt == kRetrigger;
}

// Plays the song on libxmp, tick by tick, for at most the given time; each tick is handed to
// the visitor with the frame's information. Channels not in solo (when solo >= 0) are muted.
template <typename Visit>
bool PlayXmp(const std::vector<char>& song, double seconds, int solo, Visit visit) {
  xmp_context ctx = xmp_create_context();
  if (xmp_load_module_from_memory(ctx, song.data(), long(song.size())) != 0) {
    xmp_free_context(ctx);
    return false;
  }
  xmp_module_info info;
  xmp_get_module_info(ctx, &info);
  xmp_start_player(ctx, kRate, 0);
  xmp_set_player(ctx, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
  if (solo >= 0) {
    for (int c = 0; c < info.mod->chn; ++c) xmp_channel_mute(ctx, c, c == solo ? 0 : 1);
  }
  double elapsed = 0;
  while (elapsed < seconds) {
    if (xmp_play_frame(ctx) != 0) break;
    xmp_frame_info fi;
    xmp_get_frame_info(ctx, &fi);
    if (fi.loop_count > 0) break;
    elapsed += fi.frame_time / 1e6;
    visit(*info.mod, fi, elapsed);
  }
  xmp_end_player(ctx);
  xmp_release_module(ctx);
  xmp_free_context(ctx);
  return true;
}

// ---------------------------------------------------------------------------------------------
// libopenmpt

struct OpenMpt {
  openmpt_module_ext* ext = nullptr;
  openmpt_module* mod = nullptr;

  // Probes are read with the cubic interpolator, which gives a ramp's value between two of its
  // samples (to the sample format's resolution); the linear setting holds each sample.
  OpenMpt(const void* data, size_t size, int solo, int interpolation = 2) {
    ext = openmpt_module_ext_create_from_memory(data, size, openmpt_log_func_silent, nullptr,
                                                openmpt_error_func_ignore, nullptr, nullptr,
                                                nullptr, nullptr);
    if (!ext) return;
    mod = openmpt_module_ext_get_module(ext);
    openmpt_module_set_repeat_count(mod, 0);
    // No volume ramps where the library lets them go.
    openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH,
                                    interpolation);
    openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH, 0);
    if (solo >= 0) {
      openmpt_module_ext_interface_interactive interactive;
      if (openmpt_module_ext_get_interface(ext, LIBOPENMPT_EXT_C_INTERFACE_INTERACTIVE,
                                           &interactive, sizeof interactive)) {
        const int channels = openmpt_module_get_num_channels(mod);
        for (int c = 0; c < channels; ++c) interactive.set_channel_mute_status(ext, c, c != solo);
      }
    }
  }
  ~OpenMpt() {
    if (ext) openmpt_module_ext_destroy(ext);
  }
  OpenMpt(const OpenMpt&) = delete;
  OpenMpt& operator=(const OpenMpt&) = delete;

  std::vector<float> Render(size_t frames) {
    std::vector<float> out(frames);
    size_t done = 0;
    while (mod && done < frames) {
      const size_t n = openmpt_module_read_float_mono(
          mod, kRate, std::min<size_t>(4096, frames - done), out.data() + done);
      if (n == 0) break;
      done += n;
    }
    out.resize(done);
    return out;
  }
};

uint16_t Word(const std::vector<char>& b, size_t at) {
  return at + 1 < b.size() ? uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8) : 0;
}
uint32_t Dword(const std::vector<char>& b, size_t at) {
  return uint32_t(Word(b, at)) | uint32_t(Word(b, at + 2)) << 16;
}

// A constant at full scale; a ramp whose value is the sample's own position; and a ramp 64 times
// as steep, which wraps every 1,024 samples and tells the place within a sample to 1/64.
enum class Probe { kConstant, kRamp, kFineRamp };
constexpr double kFineSteps = 64;
constexpr double kFineWrap = 65536 / kFineSteps;

// The song with every sample replaced by a 16-bit probe appended to the file: a constant at full
// scale, or a ramp whose value is the sample's own position. Nothing that steers the player
// changes: lengths, loops, volumes and C2 speeds stay.
std::vector<char> ProbeSong(const std::vector<char>& song, Probe probe) {
  std::vector<char> out = song;
  if (out.size() < 0x60) return out;
  const uint16_t orders = Word(out, 0x20), instruments = Word(out, 0x22);
  out[0x2A] = 2;  // unsigned samples
  out[0x2B] = 0;
  for (uint16_t i = 0; i < instruments; ++i) {
    const size_t header = size_t(Word(out, 0x60 + orders + 2u * i)) * 16;
    if (header == 0 || header + 0x50 > out.size() || out[header] != 1) continue;
    const uint32_t length = std::min<uint32_t>(Dword(out, header + 0x10), 1u << 20);
    if (length == 0) continue;
    out.resize((out.size() + 15) & ~size_t(15));
    const size_t paragraph = out.size() / 16;
    out[header + 0x0D] = char(paragraph >> 16);
    out[header + 0x0E] = char(paragraph);
    out[header + 0x0F] = char(paragraph >> 8);
    out[header + 0x1E] = 0;                                             // not packed
    out[header + 0x1F] = char((uint8_t(out[header + 0x1F]) & ~2) | 4);  // mono, 16-bit
    for (uint32_t s = 0; s < length; ++s) {
      const uint16_t v = probe == Probe::kConstant ? 0xFFFF
                         : probe == Probe::kRamp   ? uint16_t(s)
                                                   : uint16_t(s * uint32_t(kFineSteps));
      out.push_back(char(v));
      out.push_back(char(v >> 8));
    }
  }
  return out;
}

double Median(std::vector<double>& values) {
  std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
  return values[values.size() / 2];
}

constexpr double kRampScale = 32767.0;
constexpr double kRampZero = 32768.0;

// The gain of channel c at channel volume 64 with song volume 64: a note of a constant sample on
// that channel alone, in a module with the song's channel settings and master volume.
double FullGain(const std::vector<char>& song, int c) {
  testing_support::S3mModule module;
  for (int k = 0; k < 32; ++k) module.channelSettings[k] = uint8_t(song[0x40 + k]);
  module.instruments = {{.sample = std::vector<uint8_t>(4000, 0xFF), .volume = 64}};
  module.patterns = {testing_support::S3mPattern{.entries = {{.row = 0,
                                                              .channel = uint8_t(c),
                                                              .note = testing_support::Note(4, 0),
                                                              .instrument = 1,
                                                              .volume = 64}}}};
  std::vector<uint8_t> file = module.Build();
  file[0x33] = uint8_t(song[0x33]);  // master volume
  OpenMpt player(file.data(), file.size(), c);
  const std::vector<float> out = player.Render(256);
  // The 8-bit constant is 127/128 of full scale.
  return out.size() > 128 ? out[128] * 128.0 / 127.0 : 0;
}

// Tick starts of libopenmpt in frames, from the frames on which its rows start and the ticks of
// each row at its speed (rows held by a pattern delay last a whole number of row times).
struct OpenMptTiming {
  std::vector<size_t> tickFrames;  // one more entry marks the end
  std::vector<Tick> ticks;
};

OpenMptTiming TimeOpenMpt(const std::vector<char>& song, double seconds) {
  OpenMptTiming timing;
  OpenMpt player(song.data(), song.size(), -1);
  if (!player.mod) return timing;
  struct RowAt {
    size_t frame;
    int order, row, speed, tempo;
  };
  std::vector<RowAt> rows;
  const size_t limit = size_t(seconds * kRate);
  float sample;
  int lastOrder = -1, lastRow = -1;
  size_t frame = 0;
  for (; frame < limit; ++frame) {
    if (openmpt_module_read_float_mono(player.mod, kRate, 1, &sample) == 0) break;
    const int order = openmpt_module_get_current_order(player.mod);
    const int row = openmpt_module_get_current_row(player.mod);
    if (order != lastOrder || row != lastRow) {
      rows.push_back({frame, order, row, openmpt_module_get_current_speed(player.mod),
                      openmpt_module_get_current_tempo(player.mod)});
      lastOrder = order;
      lastRow = row;
    }
  }
  for (size_t r = 0; r < rows.size(); ++r) {
    const double perTick = kRate * 2.5 / std::max(rows[r].tempo, 1);
    const size_t end = r + 1 < rows.size()
                           ? rows[r + 1].frame
                           : std::min(frame, rows[r].frame + size_t(perTick * rows[r].speed));
    const size_t length = end - rows[r].frame;
    const size_t ticks = std::max<size_t>(1, size_t(std::lround(double(length) / perTick)));
    for (size_t k = 0; k < ticks; ++k) {
      Tick tick;
      tick.rowStart = k == 0;
      tick.order = rows[r].order;
      tick.row = rows[r].row;
      timing.ticks.push_back(tick);
      timing.tickFrames.push_back(rows[r].frame + length * k / ticks);
    }
  }
  timing.tickFrames.push_back(frame);
  return timing;
}

}  // namespace

SongTrace TraceXmp(const std::vector<char>& song, double seconds) {
  SongTrace trace;
  trace.player = "libxmp";
  const XmpScale scale = XmpScaleOf();
  std::vector<unsigned> position(kChannels, 0);
  const bool loaded = PlayXmp(
      song, seconds, -1, [&](const xmp_module& mod, const xmp_frame_info& fi, double elapsed) {
        trace.channels = std::min(mod.chn, kChannels);
        Tick tick;
        tick.rowStart = fi.frame == 0;
        tick.order = fi.pos;
        tick.row = fi.row;
        for (int c = 0; c < trace.channels; ++c) {
          const xmp_channel_info& ch = fi.channel_info[c];
          // libxmp tells the position before it mixes the tick: a start shows as the sample at
          // exactly its beginning, or at its offset (a multiple of 256). A loop comes back near its
          // start too, but rarely exactly on it; and only ticks on which the row can start a note
          // count.
          const unsigned before = position[c];
          position[c] = ch.position;
          constexpr int kOffset = 0x09;  // libxmp numbers the effects as ProTracker does
          const bool hasNote = ch.event.note > 0 && ch.event.note < XMP_KEY_OFF;
          const bool atStart =
              ch.position == 0 || (ch.event.fxt == kOffset && ch.position % 256 == 0);
          const bool rowNote = tick.rowStart && (hasNote || ch.event.ins > 0) && atStart;
          const bool laterNote =
              !tick.rowStart && MayStartLater(ch.event) && atStart && before != 0;
          if (rowNote || laterNote) {
            tick.started[c] = true;
            tick.notes[c] = {ch.note - scale.noteOfC4 + 48, ch.instrument + 1,
                             std::min<int>(ch.volume, 63)};
          }
          VoiceTick& v = tick.voices[c];
          bool inSample = false;
          if (ch.sample < mod.smp) {
            const xmp_sample& s = mod.xxs[ch.sample];
            inSample = (s.flg & XMP_SAMPLE_LOOP) ? s.lpe > s.lps : int(ch.position) < s.len;
          }
          v.sounding = ch.period > 0 && ch.volume > 0 && inSample;
          v.frequency = ch.period > 0 ? float(scale.periodHz / ch.period) : 0;
          v.volume = ch.volume;
          v.position = float(ch.position);
        }
        tick.at = elapsed - fi.frame_time / 1e6;
        trace.ticks.push_back(tick);
      });
  if (!loaded) return trace;
  for (int c = 0; c < trace.channels; ++c) {
    std::vector<float> audio;
    std::vector<size_t> frames;
    PlayXmp(song, seconds, c, [&](const xmp_module&, const xmp_frame_info& fi, double) {
      frames.push_back(audio.size());
      const auto* pcm = static_cast<const int16_t*>(fi.buffer);
      for (int i = 0; i + 1 < fi.buffer_size / 2; i += 2) {
        audio.push_back(float((pcm[i] + pcm[i + 1]) / 65536.0));
      }
    });
    frames.push_back(audio.size());
    ListenRows(trace, c, audio, kRate, frames);
  }
  return trace;
}

SongTrace TraceOpenMpt(const std::vector<char>& song, double seconds) {
  SongTrace trace;
  trace.player = "libopenmpt";
  trace.notes = false;
  OpenMptTiming timing = TimeOpenMpt(song, seconds);
  if (timing.ticks.empty()) return trace;
  trace.ticks = std::move(timing.ticks);
  for (size_t t = 0; t < trace.ticks.size(); ++t) {
    trace.ticks[t].at = double(timing.tickFrames[t]) / kRate;
  }
  {
    OpenMpt player(song.data(), song.size(), -1);
    trace.channels = std::min(openmpt_module_get_num_channels(player.mod), kChannels);
  }
  const std::vector<char> constant = ProbeSong(song, Probe::kConstant);
  const std::vector<char> ramp = ProbeSong(song, Probe::kRamp);
  const std::vector<char> fine = ProbeSong(song, Probe::kFineRamp);
  const size_t frames = timing.tickFrames.back();
  const size_t ticks = trace.ticks.size();
  for (int c = 0; c < trace.channels; ++c) {
    const double full = FullGain(song, c);
    constexpr int kCubic = 4;
    OpenMpt gains(constant.data(), constant.size(), c, kCubic);
    OpenMpt places(ramp.data(), ramp.size(), c, kCubic), fines(fine.data(), fine.size(), c, kCubic);
    const std::vector<float> g = gains.Render(frames), r = places.Render(frames),
                             q = fines.Render(frames);
    // The place in the sample at frame f: the fine ramp within its wrap, the plain one to tell
    // which wrap.
    auto place = [&](size_t f) {
      const double coarse = r[f] / g[f] * kRampScale + kRampZero;
      const double within = (q[f] / g[f] * kRampScale + kRampZero) / kFineSteps;
      const double exact = within + kFineWrap * std::round((coarse - within) / kFineWrap);
      // Where the interpolator reaches across the fine ramp's wrap, the plain ramp holds.
      return std::abs(exact - coarse) <= 2 ? exact : coarse;
    };
    for (size_t t = 0; t < ticks; ++t) {
      const size_t from = timing.tickFrames[t];
      const size_t to = std::min({timing.tickFrames[t + 1], g.size(), r.size(), q.size()});
      if (from >= to) break;
      // The longest stretch of the tick on which the voice plays on without a jump back (a
      // loop's or a restart's). The voice sounds at the tick's start when such a stretch
      // begins there: a sample that has ended leaves a fading offset behind (libopenmpt takes
      // the click out), but its place stands still.
      size_t best = 0, bestFrom = from, start = from;
      for (size_t f = from; f < to; ++f) {
        const bool breaks = f + 1 >= to || g[f] <= 1e-6f || g[f + 1] <= 1e-6f ||
                            place(f + 1) < place(f) - 1.5 || place(f + 1) > place(f) + 64;
        if (!breaks) continue;
        if (f - start > best) {
          best = f - start;
          bestFrom = start;
        }
        start = f + 1;
      }
      VoiceTick& v = trace.ticks[t].voices[c];
      // Where the sample ends inside the stretch its place stands still from there on (and the
      // click offset fades): the stretch ends where its place last moved, a few frames before
      // the interpolator leans towards silence.
      size_t end = bestFrom + best;
      float loudest = 0;
      for (size_t f = bestFrom; f <= end; ++f) loudest = std::max(loudest, g[f]);
      while (end > bestFrom && g[end] < loudest / 2) --end;
      while (end >= bestFrom + 16 && place(end) - place(end - 16) < 0.5) --end;
      const bool ends = end < bestFrom + best;
      if (ends) end = end >= bestFrom + 4 ? end - 4 : bestFrom;
      v.volume = full > 0 ? float(64 * g[end] / full) : 0;
      v.sounding = end >= bestFrom + 32 && place(end) > place(bestFrom) + 0.5 && v.volume > 0.5f;
      if (!v.sounding) continue;
      // A change of volume glides over the tick (so the level is read at the stretch's end),
      // and a restart leaves the click offset of the voice before it for a few milliseconds (so
      // the rate is read from the stretch's later part, and the place where the tick began is
      // counted back at that rate).
      // Medians of 16-frame rises and of the places counted back, which a frame the fine
      // ramp's wrap spoils does not move.
      const size_t settled = bestFrom + (end - bestFrom) / 3;
      std::vector<double> rises, starts;
      for (size_t f = settled; f + 16 <= end; f += 8)
        rises.push_back((place(f + 16) - place(f)) / 16);
      if (rises.empty()) rises.push_back((place(end) - place(settled)) / double(end - settled));
      const double perFrame = Median(rises);
      for (size_t f = settled; f <= end; f += 8)
        starts.push_back(place(f) - perFrame * double(f - from));
      v.frequency = float(perFrame * kRate);
      v.position = float(Median(starts));
      // Where the sample ends within the tick, the level and rate read so close to its end are
      // not the tick's; after a voice that sounded, the click offset it leaves skews the place
      // for longer than a tick's start can tell. Neither is compared.
      if (ends) v.frequency = v.volume = -1;
      if (t > 0 && trace.ticks[t - 1].voices[c].sounding) v.position = -1;
    }
    OpenMpt alone(song.data(), song.size(), c);
    ListenRows(trace, c, alone.Render(frames), kRate, timing.tickFrames);
  }
  return trace;
}

}  // namespace compare

#include "player_compare/reference_players.h"

#include <libopenmpt/libopenmpt.h>
#include <xmp.h>

#include <cmath>
#include <cstdio>

#include "support/s3m_builder.h"

namespace compare {

namespace {

constexpr int kRate = 44100;

// libxmp numbers notes from its own origin: C of octave 4 in a module tells where that is.
int XmpNoteOfC4() {
  testing_support::S3mModule module;
  module.Channels(1);
  module.instruments = {{.sample = std::vector<uint8_t>(2000, 0x90)}};
  module.patterns = {testing_support::S3mPattern{
      .entries = {{.row = 0, .channel = 0, .note = testing_support::Note(4, 0), .instrument = 1}}}};
  const std::vector<uint8_t> file = module.Build();
  xmp_context ctx = xmp_create_context();
  int note = 48;
  if (xmp_load_module_from_memory(ctx, file.data(), long(file.size())) == 0) {
    xmp_start_player(ctx, kRate, 0);
    xmp_play_frame(ctx);
    xmp_frame_info fi;
    xmp_get_frame_info(ctx, &fi);
    note = fi.channel_info[0].note;
    xmp_end_player(ctx);
    xmp_release_module(ctx);
  }
  xmp_free_context(ctx);
  return note;
}

// A later tick of the row may start a note only through a note delay or a retrigger.
bool MayStartLater(const xmp_event& e) {
  constexpr int kExtended = 0x0E, kRetrigger = 0x1B;
  return (e.fxt == kExtended && (e.fxp >> 4) == 0x0D) || e.fxt == kRetrigger;
}

}  // namespace

SongTrace TraceXmp(const std::vector<char>& song, double seconds) {
  SongTrace trace;
  trace.player = "libxmp";
  const int c4 = XmpNoteOfC4();
  xmp_context ctx = xmp_create_context();
  if (xmp_load_module_from_memory(ctx, song.data(), long(song.size())) != 0) {
    xmp_free_context(ctx);
    return trace;
  }
  xmp_module_info info;
  xmp_get_module_info(ctx, &info);
  trace.channels = std::min(info.mod->chn, kChannels);
  xmp_start_player(ctx, kRate, 0);
  xmp_set_player(ctx, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
  std::array<unsigned, kChannels> position{};
  double elapsed = 0;
  while (elapsed < seconds) {
    if (xmp_play_frame(ctx) != 0) break;
    xmp_frame_info fi;
    xmp_get_frame_info(ctx, &fi);
    if (fi.loop_count > 0) break;
    elapsed += fi.frame_time / 1e6;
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
      const bool atStart = ch.position == 0 || (ch.event.fxt == kOffset && ch.position % 256 == 0);
      const bool rowNote = tick.rowStart && (hasNote || ch.event.ins > 0) && atStart;
      const bool laterNote = !tick.rowStart && MayStartLater(ch.event) && atStart && before != 0;
      if (rowNote || laterNote) {
        tick.started[c] = true;
        tick.notes[c] = {ch.note - c4 + 48, ch.instrument + 1, std::min<int>(ch.volume, 63)};
      }
    }
    trace.ticks.push_back(tick);
  }
  xmp_end_player(ctx);
  xmp_release_module(ctx);
  xmp_free_context(ctx);
  return trace;
}

SongTrace TraceOpenMpt(const std::vector<char>& song, double seconds) {
  SongTrace trace;
  trace.player = "libopenmpt";
  trace.notes = false;
  openmpt_module* mod = openmpt_module_create_from_memory2(
      song.data(), song.size(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (!mod) return trace;
  trace.channels = openmpt_module_get_num_channels(mod);
  openmpt_module_set_repeat_count(mod, 0);
  // Ticks are counted from the tempo in force: 2.5 / tempo seconds each.
  constexpr size_t kChunk = 8;
  int16_t buffer[2 * kChunk];
  double ticks = 0;
  int lastOrder = -1, lastRow = -1;
  size_t rendered = 0;
  while (double(rendered) / kRate < seconds) {
    const int order = openmpt_module_get_current_order(mod);
    const int row = openmpt_module_get_current_row(mod);
    const int tempo = openmpt_module_get_current_tempo(mod);
    if (order != lastOrder || row != lastRow) {
      const size_t at = size_t(std::lround(ticks));
      if (trace.ticks.size() <= at) trace.ticks.resize(at + 1);
      trace.ticks[at].rowStart = true;
      trace.ticks[at].order = order;
      trace.ticks[at].row = row;
      lastOrder = order;
      lastRow = row;
    }
    const size_t n = openmpt_module_read_interleaved_stereo(mod, kRate, kChunk, buffer);
    if (n == 0) break;
    rendered += n;
    ticks += double(n) / (kRate * 2.5 / std::max(tempo, 1));
  }
  openmpt_module_destroy(mod);
  return trace;
}

}  // namespace compare

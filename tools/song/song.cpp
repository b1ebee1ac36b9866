/*
 * Makes the song's module by two routes, from a text or from the composition in code, with the
 * same synthesised instruments in both.
 */
#include "tools/song/song.h"

#include "tools/song/instruments.h"
#include "tools/song/score/channels.h"
#include "tools/song/score/score.h"
#include "tools/song/song_text.h"

namespace song {

s3m::Module BuildSong(std::string_view text) {
  s3m::Module m = ModuleFromText(text);
  // Cells number instruments from 1 by their place in this list, so reordering it changes what an
  // existing text plays.
  m.instruments = BuildInstruments();
  return m;
}

s3m::Module ComposeSong() {
  s3m::Module m;
  m.name = "Velmora Party 96";
  m.globalVolume = 64;
  m.initialSpeed = 6;
  m.initialTempo = 125;
  m.masterVolume = 0x30;
  for (int c = 0; c < score::kChannelCount; ++c) m.channels[c] = score::kPans[c];
  m.instruments = BuildInstruments();
  score::Score s = score::Compose();
  m.patterns = std::move(s.patterns);
  m.orders = std::move(s.orders);
  return m;
}

}  // namespace song

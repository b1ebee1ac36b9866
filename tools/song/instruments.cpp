/*
 * Calls each sound's function once; position i in the list becomes instrument number i + 1.
 */
#include "tools/song/instruments.h"

namespace song {

std::vector<s3m::Instrument> BuildInstruments() {
  return {Kick(), Snare(), Clap(),      HatClosed(), HatOpen(), Crash(), Tom(),  Bass(),
          Lead(), Pluck(), StabMinor(), StabMajor(), Pad(),     Bell(),  Noise()};
}

}  // namespace song

// The song's instruments, numbered as the patterns name them.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/s3m/module.h"

namespace song {

enum Instrument : uint8_t {
  kKick = 1,
  kSnare,
  kClap,
  kHatClosed,
  kHatOpen,
  kCrash,
  kTom,
  kBass,
  kLead,
  kPluck,
  kStabMinor,
  kStabMajor,
  kPad,
  kBell,
  kNoise,
  kInstrumentCount = kNoise,
};

// Every instrument, synthesised afresh, in the order of the numbers above.
std::vector<s3m::Instrument> BuildInstruments();

// Each family of sounds lives in a file of its own.
s3m::Instrument Kick();
s3m::Instrument Snare();
s3m::Instrument Clap();
s3m::Instrument HatClosed();
s3m::Instrument HatOpen();
s3m::Instrument Crash();
s3m::Instrument Tom();
s3m::Instrument Bass();
s3m::Instrument Lead();
s3m::Instrument Pluck();
s3m::Instrument StabMinor();
s3m::Instrument StabMajor();
s3m::Instrument Pad();
s3m::Instrument Bell();
s3m::Instrument Noise();

}  // namespace song

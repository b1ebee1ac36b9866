/*
 * Parses an S3M file into a module while checking it, and gives back either the bytes to store or
 * nothing. The basic module check runs first; then the header, channels, orders, patterns and
 * instruments are read in that order, since cells need the channel map and instruments need to
 * know which of them the notes use. Refusals are collected rather than ending the parse, so one
 * run can report several. A conversion marks the module for writing anew; without one, the input
 * bytes are passed on unchanged.
 */
#include "tools/builder/song_check.h"

#include <algorithm>

#include "tools/builder/content_folder.h"
#include "tools/builder/module_check.h"
#include "tools/s3m/limits.h"
#include "tools/s3m/writer.h"

namespace builder {

namespace {

// Header fields that Scream Tracker 3 plays by and our player does not look at.
constexpr uint16_t kAmigaLimits = 16;
constexpr uint16_t kFastVolumeSlides = 64;
constexpr uint16_t kScreamTracker300 = 0x1300;  // fast volume slides whatever the flags say
constexpr uint16_t kSignedSamples = 1;
// Instrument fields.
constexpr uint8_t kSampleInstrument = 1;  // 2 and above: AdLib melody and drums
constexpr uint8_t kLooped = 1, kStereo = 2, k16Bit = 4;
constexpr uint8_t kFirstAdLibChannel = 16;

// Little-endian reads that give 0 past the end of the file, so following a pointer out of range
// yields zeros instead of a bad access. It keeps a reference: the vector must outlive it.
class Bytes {
 public:
  explicit Bytes(const std::vector<uint8_t>& f) : f_(f) {}
  uint8_t At8(size_t at) const { return at < f_.size() ? f_[at] : 0; }
  uint16_t At16(size_t at) const { return uint16_t(At8(at) | At8(at + 1) << 8); }
  uint32_t At32(size_t at) const { return At16(at) | uint32_t(At16(at + 2)) << 16; }
  std::string Text(size_t at, size_t n) const {
    std::string s;
    for (size_t i = 0; i < n && At8(at + i) != 0; ++i) s.push_back(char(At8(at + i)));
    return s;
  }
  size_t size() const { return f_.size(); }

 private:
  const std::vector<uint8_t>& f_;
};

std::string Str(size_t v) {
  return std::to_string(v);
}

std::string Song() {
  return std::string(folder::kSong) + ": ";
}

// Counts from 1, as the instrument numbers in the cells do.
std::string Named(size_t i, const std::string& name) {
  return "instrument " + Str(i + 1) + (name.empty() ? "" : " (\"" + name + "\")");
}

// One sample as 8-bit unsigned mono, from the file's layout: 16-bit words or bytes, signed or
// unsigned, the left channel's frames before the right's.
std::vector<uint8_t> MonoBytes(const Bytes& f, size_t at, uint32_t frames, bool wide, bool stereo,
                               bool isSigned) {
  const size_t width = wide ? 2 : 1;
  auto value = [&](size_t frame, size_t side) -> int {  // -32768 .. 32767
    // The right side starts `frames` values after the left: with 1000 frames of 16-bit words, 2000
    // bytes later.
    const size_t p = at + (side * frames + frame) * width;
    if (wide) {
      const int w = f.At16(p);
      return isSigned ? int16_t(w) : w - 32768;
    }
    const int b = f.At8(p);
    // Bytes are scaled to the 16-bit range so that both widths share the arithmetic below.
    return (isSigned ? int8_t(b) : b - 128) * 256;
  };
  std::vector<uint8_t> out(frames);
  for (uint32_t i = 0; i < frames; ++i) {
    // Stereo is averaged before the low byte is dropped. Unsigned bytes 200 and 101 become 18432
    // and -6912, their mean 5760, and the result 22 + 128 = 150. A mono unsigned byte comes out as
    // it went in.
    const int v = stereo ? (value(i, 0) + value(i, 1)) >> 1 : value(i, 0);
    out[i] = uint8_t((v >> 8) + 128);
  }
  return out;
}

}  // namespace

std::optional<CheckedSong> CheckSong(const std::vector<uint8_t>& file,
                                     std::vector<std::string>* problems,
                                     std::vector<std::string>* notes) {
  // Must come first: the order list is copied below through plain iterators and has to lie within
  // the file.
  if (const std::string broken = CheckModule(file); !broken.empty()) {
    problems->push_back(broken);
    return std::nullopt;
  }
  // The caller's list may already hold other problems, so only its growth during this call decides
  // the result.
  const size_t before = problems->size();
  auto refuse = [&](const std::string& why) { problems->push_back(Song() + why); };
  bool converted = false;
  auto convert = [&](const std::string& what) {
    notes->push_back(Song() + what);
    converted = true;
  };

  const Bytes f(file);
  CheckedSong out;
  s3m::Module& m = out.module;
  const size_t orders = f.At16(0x20), instruments = f.At16(0x22), patterns = f.At16(0x24);
  const uint16_t flags = f.At16(0x26), tracker = f.At16(0x28), format = f.At16(0x2A);
  m.name = f.Text(0, 27);
  m.globalVolume = f.At8(0x30);
  m.initialSpeed = f.At8(0x31);
  m.initialTempo = f.At8(0x32);
  // The top bit is the stereo flag, which the writer adds itself.
  m.masterVolume = f.At8(0x33) & 0x7F;
  if (m.globalVolume > 64) refuse("global volume " + Str(m.globalVolume) + ", above 64");
  if (m.initialSpeed == 0) refuse("initial speed 0: give it 1 or more");
  if (m.initialTempo < 33) {
    refuse("initial tempo " + Str(m.initialTempo) +
           ", below 33, which the card's timer cannot make");
  }

  // Channels: the enabled ones first, in their order, each with its pan.
  std::array<int, s3m::kMaxChannels> channelOf;
  // -1 marks a channel whose cells are dropped.
  channelOf.fill(-1);
  int enabled = 0;
  bool gap = false, disabledSeen = false;
  for (int c = 0; c < s3m::kMaxChannels; ++c) {
    const uint8_t setting = f.At8(0x40 + size_t(c));
    if (setting & 0x80) {
      disabledSeen = true;
      continue;
    }
    if (setting >= kFirstAdLibChannel) {
      refuse("channel " + Str(size_t(c) + 1) + " is an AdLib channel (setting " + Str(setting) +
             "): our player plays sample channels only; turn it off or make it a sample channel");
      continue;
    }
    // Only an enabled channel after a disabled one makes a gap; disabled channels at the end need
    // no move. With settings 0, 255, 8 the third channel becomes the second.
    gap |= disabledSeen;
    channelOf[size_t(c)] = enabled;
    m.channels[size_t(enabled++)] = setting;
  }
  if (gap) {
    convert("its " + Str(size_t(enabled)) +
            " enabled channels moved up to come first, with their pans: our player plays the "
            "first " +
            Str(size_t(enabled)) + " channels");
  }

  m.orders.assign(file.begin() + 0x60, file.begin() + 0x60 + long(orders));
  for (size_t i = 0; i < orders; ++i) {
    const uint8_t o = m.orders[i];
    // The two markers are let through before the range checks, which would refuse them as pattern
    // numbers.
    if (o == s3m::kOrderSkip || o == s3m::kOrderEnd) continue;
    if (o >= s3m::kFirstMarker) {
      refuse("order " + Str(i) + " names pattern " + Str(o) +
             ", which our player takes for a marker: patterns 0 to 100 only");
    } else if (o >= patterns) {
      refuse("order " + Str(i) + " names pattern " + Str(o) + ", and the song has " +
             Str(patterns) + " patterns");
    }
  }

  // Patterns: the cells of the enabled channels, moved to their places.
  const size_t pointers = 0x60 + orders;
  // Indexed by the cells' 1-based numbers; slot 0 takes the notes that name no instrument.
  std::vector<bool> instrumentUsed(instruments + 1, false);
  bool volumeSlides = false;
  for (size_t p = 0; p < patterns; ++p) {
    s3m::Pattern pattern;
    // Pointers count 16-byte units, and the patterns' come after the instruments'. The 2 skips the
    // packed-length word: pointer 0x0123 gives cells from 0x1232.
    size_t at = 16 * size_t(f.At16(pointers + 2 * (instruments + p))) + 2;
    for (int row = 0; row < s3m::kRows; ++row) {
      // A zero byte ends the row. Otherwise the low five bits are the channel and the top three
      // say which fields follow. Reads past the file give 0, so a cut-off pattern ends in empty
      // rows.
      for (uint8_t flag; (flag = f.At8(at++)) != 0;) {
        s3m::Cell cell;
        if (flag & 0x20) {
          cell.note = f.At8(at);
          cell.instrument = f.At8(at + 1);
          at += 2;
        }
        if (flag & 0x40) cell.volume = f.At8(at++);
        if (flag & 0x80) {
          cell.command = f.At8(at);
          cell.info = f.At8(at + 1);
          at += 2;
        }
        // Looked up only after the cell's fields are consumed, so that skipping a disabled channel
        // leaves `at` on the next cell.
        const int c = channelOf[flag & 31];
        if (c < 0) continue;  // a disabled channel: silent in Scream Tracker 3 too
        const std::string where = "pattern " + Str(p) + " row " + Str(size_t(row)) + " channel " +
                                  Str(size_t(flag & 31) + 1) + ": ";
        // The semitone may be 0 to 11 and the octave 0 to 7: 0x7B is the highest note, and 0x5C is
        // refused for its semitone 12.
        if (cell.note < s3m::kNoteOff && ((cell.note & 15) > 11 || (cell.note >> 4) > 7)) {
          refuse(where + "note byte " + Str(cell.note) + " is no note");
        }
        // This test also keeps the index into instrumentUsed within its size.
        if (cell.instrument > instruments) {
          refuse(where + "instrument " + Str(cell.instrument) + ", and the song has " +
                 Str(instruments));
        } else if (cell.note < s3m::kNoteOff) {
          instrumentUsed[cell.instrument] = true;
        }
        if (cell.volume != s3m::kNoVolume && cell.volume > 64) {
          refuse(where + "volume " + Str(cell.volume) + ", above 64");
        }
        if (cell.command > 26) refuse(where + "command number " + Str(cell.command) + ", above Z");
        // An info byte without a command is cleared in the module only; it does not count as a
        // conversion.
        if (cell.command == s3m::kNoCommand) cell.info = 0;
        volumeSlides |= cell.command == s3m::Command('D');
        pattern.at(row, c) = cell;
      }
    }
    m.patterns.push_back(pattern);
  }

  if (flags & kAmigaLimits) {
    refuse(
        "its header asks for Amiga limits (flag 16), which our player does not keep: clear "
        "the flag in the tracker");
  }
  // Tested after the patterns because only they tell whether an enabled channel has a D command;
  // without one the flag is let pass.
  if (volumeSlides && ((flags & kFastVolumeSlides) || tracker == kScreamTracker300)) {
    refuse(std::string("its header asks for fast volume slides (") +
           (tracker == kScreamTracker300 ? "saved by Scream Tracker 3.00" : "flag 64") +
           "), which slide on the first tick of a row too; our player slides from the second "
           "tick: clear the flag (or save it with a later tracker) and check its volume slides");
  }
  const bool isSigned = format == kSignedSamples;
  if (isSigned) convert("its samples are stored signed: turned into unsigned ones");

  // Instruments.
  for (size_t i = 0; i < instruments; ++i) {
    const size_t at = 16 * size_t(f.At16(pointers + 2 * i));
    s3m::Instrument ins;
    ins.fileName = f.Text(at + 1, 12);
    ins.name = f.Text(at + 0x30, 27);
    const std::string what = Named(i, ins.name);
    const bool used = instrumentUsed[i + 1];
    const uint8_t type = f.At8(at);
    const uint32_t frames = f.At32(at + 0x10);
    // An instrument that is not loaded is still pushed, here and in the branches below, so that
    // the later ones keep the numbers the cells use.
    if (type > kSampleInstrument) {
      if (used) {
        refuse(what +
               " is an AdLib instrument: our player plays samples only; replace it with "
               "a sampled one");
      } else {
        convert(what + " is an AdLib instrument that no note plays: left empty");
      }
      m.instruments.push_back(ins);
      continue;
    }
    // A leftover length sets `converted` without a note: the module is then written from `ins`,
    // whose data is empty.
    if (type != kSampleInstrument || frames == 0) {
      // Scream Tracker 3 plays nothing here; our loader would load any length it finds.
      converted |= frames != 0;
      m.instruments.push_back(ins);
      continue;
    }
    const uint8_t packing = f.At8(at + 0x1E), sampleFlags = f.At8(at + 0x1F);
    if (packing != 0) {
      refuse(what + " is packed (ADPCM): save the song with unpacked samples");
      m.instruments.push_back(ins);
      continue;
    }
    const bool wide = sampleFlags & k16Bit, stereo = sampleFlags & kStereo;
    const size_t bytes = size_t(frames) * (wide ? 2 : 1) * (stereo ? 2 : 1);
    // The sample's pointer has its high byte first, then a little-endian word, in 16-byte units:
    // 0x01 and 0x0203 give 0x102030.
    const size_t data = 16 * (size_t(f.At8(at + 0x0D)) << 16 | f.At16(at + 0x0E));
    if (data + bytes > file.size()) {
      refuse(what + "'s sample of " + Str(bytes) + " bytes ends past the file's " +
             Str(file.size()));
      m.instruments.push_back(ins);
      continue;
    }
    if (wide || stereo) {
      convert(what + "'s " + (wide ? "16-bit " : "") + (stereo ? "stereo " : "") +
              "sample turned into 8-bit mono");
    }
    // Frames are compared, not file bytes, because the converted sample takes one byte a frame:
    // 40,000 frames of 16-bit stereo fill 160,000 bytes in the file but 40,000 here.
    if (frames > s3m::kMaxSampleBytes) {
      refuse(what + "'s sample has " + Str(frames) + " bytes; our loader takes at most " +
             Str(s3m::kMaxSampleBytes) + ": shorten it or lower its rate");
    }
    ins.data = MonoBytes(f, data, frames, wide, stereo, isSigned);
    ins.volume = f.At8(at + 0x1C);
    if (ins.volume > 64) {
      convert(what + "'s default volume " + Str(ins.volume) +
              " taken as 64, as Scream Tracker 3 "
              "does");
      ins.volume = 64;
    }
    ins.c2Speed = f.At32(at + 0x20);
    if (ins.c2Speed < s3m::kMinC2Speed || ins.c2Speed > s3m::kMaxC2Speed) {
      if (used) {
        refuse(what + " plays C at " + Str(ins.c2Speed) + " Hz; our player's periods need " +
               Str(s3m::kMinC2Speed) + " to " + Str(s3m::kMaxC2Speed) + " Hz");
      } else {
        ins.c2Speed = 8363;
      }
    }
    ins.looped = sampleFlags & kLooped;
    ins.loopBegin = f.At32(at + 0x14);
    ins.loopEnd = f.At32(at + 0x18);
    // The end is clamped before the test for an empty loop, since clamping can empty it: in a
    // sample of 1000 frames, a loop of 1200 to 1500 becomes 1200 to 1000 and is dropped.
    if (ins.looped && ins.loopEnd > frames) {
      convert(what + "'s loop end " + Str(ins.loopEnd) + " taken as the sample's end, " +
              Str(frames) + ", as Scream Tracker 3 does");
      ins.loopEnd = frames;
    }
    if (ins.looped && ins.loopBegin >= ins.loopEnd) {
      convert(what + "'s loop of " + Str(ins.loopBegin) + " to " + Str(ins.loopEnd) +
              " is empty: the sample plays once, as in Scream Tracker 3");
      ins.looped = false;
    }
    if (!ins.looped) ins.loopBegin = ins.loopEnd = 0;
    // Width and stereo bits have been dealt with above, so only other bits count: 9 leaves 8 and
    // forces a rewrite. On a sample that does not loop they are ignored.
    if (ins.looped && (sampleFlags & ~(kLooped | kStereo | k16Bit))) {
      convert(what + "'s flags byte " + Str(sampleFlags) +
              " written as 1: our player loops a sample only on exactly 1");
    }
    m.instruments.push_back(std::move(ins));
  }
  if (problems->size() != before) return std::nullopt;

  // Passing the input through keeps whatever the file holds that Module has no field for.
  if (!converted) {
    out.bytes = file;
    return out;
  }
  std::string error;
  // The writer applies its own limits, so a converted song can still be refused here.
  if (!s3m::WriteModule(m, out.bytes, error)) {
    refuse("once converted: " + error);
    return std::nullopt;
  }
  return out;
}

}  // namespace builder

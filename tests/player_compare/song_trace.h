// What a player did with a song, tick by tick: which order and row each row start played, on
// which channels notes started with which note, instrument and volume, and what each channel's
// voice did on every tick (pitch, level, place in the sample); and, per row, how each channel
// sounded on its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace compare {

inline constexpr int kChannels = 32;

struct NoteStart {
  int note = -1;  // octave * 12 + semitone
  int instrument = 0;
  int volume = 0;  // 0..63
};

// A channel's voice at the start of a tick, once the tick's changes are made.
struct VoiceTick {
  bool sounding = false;  // playing, at a volume above 0
  // Each is below 0 where the player does not tell.
  float frequency = 0;  // source samples a second
  float volume = 0;     // as heard, on the channel volume scale 0..64
  float position = -1;  // samples into the sample
};

// How a channel sounds over one row when it plays alone.
struct RowSound {
  float level = -200;  // dB of full scale (RMS)
  float pitch = 0;     // Hz of the waveform's crossings; 0 where too few to tell
};

struct Tick {
  double at = 0;  // seconds from the song's start
  bool rowStart = false;
  int order = 0;
  int row = 0;
  std::array<bool, kChannels> started{};
  std::array<NoteStart, kChannels> notes{};  // where started
  std::array<VoiceTick, kChannels> voices{};
  std::array<RowSound, kChannels> sound{};  // on row starts: the row that begins here
  // The effect in force (command letter and parameter, as 'H' << 8 | 0x48), where the player
  // tells; 0 for none.
  std::array<uint16_t, kChannels> effect{};
};

struct SongTrace {
  std::string player;
  int channels = 0;
  std::vector<Tick> ticks;
  bool notes = true;      // false when the player tells nothing about note starts
  bool positions = true;  // false when it tells no sample positions
};

std::string NoteName(int note);

}  // namespace compare

// What a player did with a song, tick by tick: which order and row each row start played, and
// on which channels notes started with which note, instrument and volume.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace compare {

inline constexpr int kChannels = 32;

struct NoteStart {
  int note = -1;  // octave * 12 + semitone
  int instrument = 0;
  int volume = 0;  // 0..63
};

struct Tick {
  bool rowStart = false;
  int order = 0;
  int row = 0;
  std::array<bool, kChannels> started{};
  std::array<NoteStart, kChannels> notes{};  // where started
};

struct SongTrace {
  std::string player;
  int channels = 0;
  std::vector<Tick> ticks;
  bool notes = true;  // false when the player tells nothing about notes
};

std::string NoteName(int note);

}  // namespace compare

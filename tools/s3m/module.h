// An S3M module in memory, as the song tools build it: header values, order list, instruments
// with their 8-bit unsigned sample data, and 64-row patterns of cells.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace s3m {

inline constexpr int kRows = 64;
inline constexpr int kMaxChannels = 32;

// Cell field values that mean "nothing here".
inline constexpr uint8_t kNoNote = 0xFF;
inline constexpr uint8_t kNoteOff = 0xFE;
inline constexpr uint8_t kNoVolume = 0xFF;
inline constexpr uint8_t kNoCommand = 0;

// Order-list markers: 254 is skipped, 255 ends the song.
inline constexpr uint8_t kOrderSkip = 254;
inline constexpr uint8_t kOrderEnd = 255;

// Channel-settings byte of an unused channel.
inline constexpr uint8_t kChannelUnused = 0xFF;

// Note byte: octave in the high nibble, semitone 0..11 in the low one.
constexpr uint8_t Note(int octave, int semitone) {
  return static_cast<uint8_t>(octave * 16 + semitone);
}
// Command number of an effect letter: 'A' is 1, 'Z' is 26.
constexpr uint8_t Command(char letter) {
  return static_cast<uint8_t>(letter - 'A' + 1);
}

struct Cell {
  uint8_t note = kNoNote;
  uint8_t instrument = 0;  // 1-based; 0 = none
  uint8_t volume = kNoVolume;
  uint8_t command = kNoCommand;  // 1..26 for A..Z
  uint8_t info = 0;

  bool HasNoteField() const { return note != kNoNote || instrument != 0; }
  bool HasVolume() const { return volume != kNoVolume; }
  bool HasCommand() const { return command != kNoCommand; }
  bool Empty() const { return !HasNoteField() && !HasVolume() && !HasCommand(); }
  bool operator==(const Cell&) const = default;
};

struct Pattern {
  std::array<std::array<Cell, kMaxChannels>, kRows> rows{};

  Cell& at(int row, int channel) { return rows[row][channel]; }
  const Cell& at(int row, int channel) const { return rows[row][channel]; }
  bool operator==(const Pattern&) const = default;
};

struct Instrument {
  std::string name;           // up to 27 characters
  std::string fileName;       // up to 12 characters
  std::vector<uint8_t> data;  // 8-bit unsigned: 0x80 is silence
  bool looped = false;
  uint32_t loopBegin = 0;  // bytes; the loop plays loopBegin .. loopEnd - 1
  uint32_t loopEnd = 0;
  uint8_t volume = 64;      // default volume 0..64
  uint32_t c2Speed = 8363;  // sample rate at which C of octave 4 plays
  bool operator==(const Instrument&) const = default;
};

struct Module {
  std::string name;  // up to 27 characters
  uint8_t globalVolume = 64;
  uint8_t initialSpeed = 6;
  uint8_t initialTempo = 125;
  uint8_t masterVolume = 0x30;  // the stereo bit is added by the writer
  // Per channel: 0..7 left, 8..15 right (also the card's pan position), kChannelUnused when off.
  std::array<uint8_t, kMaxChannels> channels = [] {
    std::array<uint8_t, kMaxChannels> c{};
    c.fill(kChannelUnused);
    return c;
  }();
  std::vector<uint8_t> orders;
  std::vector<Instrument> instruments;
  std::vector<Pattern> patterns;
  bool operator==(const Module&) const = default;

  // Enabled channels: the player uses channels 0 .. EnabledChannels() - 1.
  int EnabledChannels() const {
    int n = 0;
    for (uint8_t c : channels) n += (c & 0x80) == 0;
    return n;
  }
};

}  // namespace s3m

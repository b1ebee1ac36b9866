/*
 * Builds a complete S3M module in memory and returns its bytes. The parts lie in file order:
 * header, order list, pointer table, instrument, packed patterns, sample data. The table is
 * reserved before its targets exist and filled in as each one is placed. S3M pointers count units
 * of 16 bytes, so AlignTo16 has to run before a part that is pointed to is appended.
 */
#include "tools/builder/placeholder_song.h"

#include <array>
#include <cstring>

namespace builder {

namespace {

constexpr int kCycle = 32;  // samples per period: C-4 at 8,363 Hz sounds at 261 Hz
constexpr int kSampleBytes = 4096;

// Low byte first, as S3M stores its numbers. The bytes must exist already: nothing here grows the
// vector, so callers resize first.
void Put16(std::vector<uint8_t>& m, size_t at, uint32_t v) {
  m[at] = uint8_t(v);
  m[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& m, size_t at, uint32_t v) {
  Put16(m, at, v & 0xFFFF);
  Put16(m, at + 2, v >> 16);
}
void AlignTo16(std::vector<uint8_t>& m) {
  m.resize((m.size() + 15) & ~size_t(15), 0);
}

// A soft organ-like tone from integer sine steps: fundamental and octave, looped on whole cycles.
std::vector<uint8_t> Sample() {
  // Sine of 32 steps, scaled to +-64.
  static constexpr std::array<int, kCycle> kSine = {
      0, 12,  24,  36,  45,  53,  59,  63,  64,  63,  59,  53,  45,  36,  24,  12,
      0, -12, -24, -36, -45, -53, -59, -63, -64, -63, -59, -53, -45, -36, -24, -12};
  std::vector<uint8_t> s(kSampleBytes);
  for (int i = 0; i < kSampleBytes; ++i) {
    // The peaks add up to at most 64 + 21 + 10 = 95, so 128 + v stays within 33 to 223 and cannot
    // wrap in the byte.
    const int v = kSine[i % kCycle] + kSine[(2 * i) % kCycle] / 3 + kSine[(3 * i) % kCycle] / 6;
    s[i] = uint8_t(128 + v);
  }
  return s;
}

uint8_t Note(int octave, int semitone) {
  return uint8_t(octave << 4 | semitone);
}

// One pattern: a chord per 16 rows, arpeggiated on channels 0 and 1, the root on channel 2.
std::vector<uint8_t> Pattern(const std::array<std::array<int, 3>, 4>& chords) {
  // Two bytes held for the packed length, which is known only at the end and counts these two as
  // well.
  std::vector<uint8_t> p = {0, 0};
  for (int row = 0; row < 64; ++row) {
    const auto& chord = chords[row / 16];
    const int step = row % 16;
    if (step % 2 == 0) {
      const int tone = chord[(step / 2) % 3];
      // The low bits of the first byte are the channel; 0x60 says that note, instrument and volume
      // follow. Tone 16 becomes octave 6, semitone 4, so the note byte is 0x64.
      p.insert(p.end(),
               {uint8_t(0x60), Note(5 + tone / 12, tone % 12), 1, uint8_t(step == 0 ? 48 : 32)});
    }
    if (step % 4 == 2) {
      const int tone = chord[(step / 4 + 1) % 3];
      p.insert(p.end(), {uint8_t(0x61), Note(4 + tone / 12, tone % 12), 1, 24});
    }
    if (step == 0) p.insert(p.end(), {uint8_t(0x62), Note(3, chord[0] % 12), 1, 56});
    // A zero byte ends the row, and stands alone for a row without notes.
    p.push_back(0);
  }
  Put16(p, 0, uint32_t(p.size()));
  return p;
}

}  // namespace

std::vector<uint8_t> PlaceholderSong() {
  constexpr int kOrders = 4, kInstruments = 1, kPatterns = 2;
  std::vector<uint8_t> m(96, 0);
  const char name[] = "Velmora night (placeholder)";
  std::memcpy(m.data(), name, sizeof name - 1);
  m[0x1C] = 0x1A;
  m[0x1D] = 16;
  Put16(m, 0x20, kOrders);
  Put16(m, 0x22, kInstruments);
  Put16(m, 0x24, kPatterns);
  Put16(m, 0x28, 0x1320);
  Put16(m, 0x2A, 2);  // unsigned samples
  std::memcpy(&m[0x2C], "SCRM", 4);
  m[0x30] = 64;   // global volume
  m[0x31] = 6;    // speed
  m[0x32] = 125;  // tempo
  m[0x33] = 0xB0;
  static constexpr uint8_t kChannels[4] = {0, 8, 1, 9};  // left, right, left, right
  for (int c = 0; c < 32; ++c) m[0x40 + c] = c < 4 ? kChannels[c] : 0xFF;
  m.insert(m.end(), {0, 1, 0, 1});
  // Kept as an offset, because later resizes may move the buffer.
  const size_t pointers = m.size();
  m.resize(pointers + 2 * (kInstruments + kPatterns), 0);
  AlignTo16(m);

  const size_t instrument = m.size();
  m.resize(instrument + 80, 0);
  Put16(m, pointers, uint32_t(instrument / 16));
  m[instrument] = 1;  // sampled instrument
  std::memcpy(&m[instrument + 1], "NIGHT.SMP", 9);
  Put32(m, instrument + 0x10, kSampleBytes);
  // The loop runs from 3840 to 4096, eight whole cycles, so its end meets its start without a
  // click.
  Put32(m, instrument + 0x14, kSampleBytes - 8 * kCycle);
  Put32(m, instrument + 0x18, kSampleBytes);
  m[instrument + 0x1C] = 64;
  m[instrument + 0x1F] = 1;  // loops
  Put32(m, instrument + 0x20, 8363);
  std::memcpy(&m[instrument + 0x30], "soft organ", 10);
  std::memcpy(&m[instrument + 0x4C], "SCRS", 4);

  // A minor, F, C, G; then D minor, F, A minor, E. Semitones above C.
  const std::array<std::array<std::array<int, 3>, 4>, kPatterns> chords = {{
      {{{9, 12, 16}, {5, 9, 12}, {0, 4, 7}, {7, 11, 14}}},
      {{{2, 5, 9}, {5, 9, 12}, {9, 12, 16}, {4, 8, 11}}},
  }};
  for (int p = 0; p < kPatterns; ++p) {
    AlignTo16(m);
    Put16(m, pointers + 2 * (kInstruments + p), uint32_t(m.size() / 16));
    const std::vector<uint8_t> pattern = Pattern(chords[p]);
    m.insert(m.end(), pattern.begin(), pattern.end());
  }
  AlignTo16(m);
  // The sample goes last, so its position is known only now.
  Put16(m, instrument + 0x0E, uint32_t(m.size() / 16));
  const std::vector<uint8_t> sample = Sample();
  m.insert(m.end(), sample.begin(), sample.end());
  return m;
}

}  // namespace builder

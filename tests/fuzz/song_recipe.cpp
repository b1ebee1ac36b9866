#include "song_recipe.h"

#include <map>
#include <utility>

#include "support/s3m_builder.h"

namespace fuzz {

namespace {

using testing_support::S3mEntry;
using testing_support::S3mInstrument;
using testing_support::S3mModule;
using testing_support::S3mPattern;

class Choices {
 public:
  Choices(const uint8_t* data, size_t size) : data_(data), left_(size) {}
  uint8_t Byte() {
    if (left_ == 0) return 0;
    --left_;
    return *data_++;
  }
  uint16_t Word() { return uint16_t(Byte() | Byte() << 8); }
  uint32_t Long() { return uint32_t(Word()) | uint32_t(Word()) << 16; }

 private:
  const uint8_t* data_;
  size_t left_;
};

constexpr int kMostPatterns = 48;  // 32 channels of them fill the memory that DOS leaves
constexpr int kMostInstruments = 99;
constexpr uint32_t kMostSampleBytes = 800000;  // the module stays within 16-bit parapointers

// The C2 speeds of real songs, and the ones that bend the period arithmetic.
constexpr uint32_t kC2Speeds[] = {8363, 8363,   0, 22050,      44100, 4000,   3000,
                                  1000, 100000, 1, 0xFFFFFFFF, 16726, 2000000};
// Loop flags: none, looped, looped with other bits, other bits alone.
constexpr uint8_t kFlags[] = {0, 1, 1, 1, 3, 2, 0x81, 5};

std::vector<uint8_t> SampleBytes(uint32_t length, uint8_t seed) {
  std::vector<uint8_t> out(length);
  uint32_t x = 0x9E3779B9u ^ seed;
  for (uint8_t& b : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = uint8_t(x >> 24);
  }
  return out;
}

uint8_t OrderEntry(uint8_t e, int patterns) {
  if (e < 192) return uint8_t(e % patterns);
  if (e < 208) return 255;  // the end of the song
  if (e < 220) return 254;  // a marker to skip
  if (e < 236) return uint8_t(101 + e % 153);
  return uint8_t(patterns + e % (101 - patterns));  // a pattern that the module lacks
}

uint8_t NoteByte(uint8_t n) {
  if (n < 200) return uint8_t((n % 8) << 4 | (n / 8) % 12);
  if (n < 215) return kNoteOff;
  if (n < 225) return kNoNote;
  return n;  // semitones 12 to 15 and the highest octaves
}

}  // namespace

Song SongFromRecipe(const uint8_t* data, size_t size) {
  Choices in(data, size);
  Song song;
  S3mModule module;

  song.channels = 1 + in.Byte() % 32;
  const uint8_t speed = in.Byte();
  module.initialSpeed = speed < 16 ? speed : uint8_t(1 + speed % 12);
  song.initialSpeed = module.initialSpeed;
  module.initialTempo = in.Byte();
  const uint8_t volume = in.Byte();
  module.globalVolume = volume < 192 ? 64 : volume;
  song.tickMicroseconds = 200 + (in.Byte() % 16) * 200u;
  module.Channels(song.channels);
  const uint8_t layout = in.Byte();
  if (song.channels < 32 && (layout & 1)) {
    // A disabled channel among the enabled ones: the count stays.
    module.channelSettings[layout / 2 % song.channels] = 0x80;
    module.channelSettings[song.channels] = uint8_t(layout & 15);
  }

  const int patterns = 1 + in.Byte() % kMostPatterns;
  const int instruments = in.Byte() % (kMostInstruments + 1);
  const int orders = 1 + in.Byte() % kMaxOrders;
  module.orders.clear();
  for (int i = 0; i < orders; ++i) module.orders.push_back(OrderEntry(in.Byte(), patterns));
  song.orders = module.orders;

  uint32_t sampleBytes = 0;
  for (int i = 0; i < instruments; ++i) {
    const uint8_t kind = in.Byte();
    SongSample s;
    s.present = kind != 255;
    s.type = kind >= 248 ? uint8_t(kind % 3) : 1;
    // Mostly short samples (the card takes them a byte at a time), now and then a longer one,
    // and rarely one longer than a read takes.
    uint32_t length = in.Word();
    length = kind % 8 == 7 ? length % 8193 : length % 513;
    if (kind % 97 == 96) length += 65536;
    if (sampleBytes + length > kMostSampleBytes) length %= 513;
    sampleBytes += length;
    s.flags = kFlags[in.Byte() % 8];
    s.loopBegin = in.Long() % (length + 9);
    s.loopEnd = in.Long() % (length + 17);
    S3mInstrument instrument;
    instrument.volume = in.Byte();
    const uint8_t c2 = in.Byte();
    instrument.c2Speed = c2 < 200 ? kC2Speeds[c2 % std::size(kC2Speeds)] : in.Word() * 8u;
    s.data = SampleBytes(length, in.Byte());
    instrument.sample = s.data;
    instrument.loopBegin = s.loopBegin;
    instrument.loopEnd = s.loopEnd;
    instrument.flags = s.flags;
    module.instruments.push_back(instrument);
    song.instruments.push_back(std::move(s));
  }

  module.patterns.clear();
  for (int p = 0; p < patterns; ++p) {
    auto& cells = song.patterns.emplace_back();
    for (auto& row : cells) row.fill(kEmptyCell);
    std::map<std::pair<int, int>, S3mEntry> entries;  // one entry a cell, as trackers save them
    const int count = in.Byte();
    for (int e = 0; e < count; ++e) {
      S3mEntry entry;
      entry.row = uint8_t(in.Byte() % 64);
      const uint8_t channel = in.Byte();
      entry.channel = uint8_t(channel & 0x80 ? channel % 32 : channel % song.channels);
      uint8_t what = in.Byte() & 7;
      if (what == 0) what = 4;
      if (what & 1) {
        entry.note = NoteByte(in.Byte());
        entry.instrument = uint8_t(in.Byte() % (instruments + 2));
      }
      if (what & 2) {
        const uint8_t v = in.Byte();
        entry.volume = v < 224 ? uint8_t(v % 65) : v;
      }
      if (what & 4) {
        const uint8_t c = in.Byte();
        entry.command = c < 240 ? uint8_t(1 + c % 26) : c;
        entry.info = in.Byte();
      }
      entries[{entry.row, entry.channel}] = entry;
    }
    S3mPattern& pattern = module.patterns.emplace_back();
    for (const auto& [at, entry] : entries) {
      pattern.entries.push_back(entry);
      PatternCell& cell = cells[entry.row][entry.channel];
      if (entry.note) {
        cell.note = *entry.note;
        cell.instrument = entry.instrument;
      }
      if (entry.volume) cell.volume = *entry.volume;
      if (entry.command) {
        cell.command = *entry.command;
        cell.info = entry.info;
      }
    }
  }

  song.file = module.Build();
  // What the builder cannot say: instruments that are not samples, and absent ones.
  const size_t pointers = 96 + module.orders.size();
  for (size_t i = 0; i < song.instruments.size(); ++i) {
    const size_t at = pointers + 2 * i;
    const size_t header = size_t(song.file[at] | song.file[at + 1] << 8) * 16;
    song.file[header] = song.instruments[i].type;
    if (!song.instruments[i].present) song.file[at] = song.file[at + 1] = 0;
  }
  return song;
}

}  // namespace fuzz

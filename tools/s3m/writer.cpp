/*
 * Checks a Module, then serialises it into one growing byte vector. CheckModule refuses what the
 * format or the player cannot hold, and the write functions rely on that rather than checking
 * again. Pointers are 16-bit counts of 16-byte paragraphs, so WriteModule first reserves the
 * pointer tables, sets each entry when its aligned block begins, and fills in the instrument
 * headers last, once the places of the samples are known. The result reaches the caller's vector
 * only after the size check at the end.
 */
#include "tools/s3m/writer.h"

#include <algorithm>
#include <cstring>

#include "tools/s3m/limits.h"

namespace s3m {
namespace {

constexpr uint16_t kTrackerVersion = 0x1320;  // Scream Tracker 3.20: players apply ST3's rules
constexpr uint16_t kUnsignedSamples = 2;
constexpr uint8_t kStereo = 0x80;
constexpr uint8_t kUltraClickGus = 16;     // what ST3 writes with the GUS driver loaded
constexpr uint8_t kPanTablePresent = 252;  // 32 pan bytes follow the parapointers
constexpr uint8_t kPanGiven = 0x20;
constexpr size_t kInstrumentHeaderBytes = 80;

// Appends little-endian values to a vector it does not own. It keeps no position of its own, so
// WriteModule may also resize or insert into that vector directly between calls.
class Bytes {
 public:
  explicit Bytes(std::vector<uint8_t>& out) : out_(out) {}
  size_t size() const { return out_.size(); }
  void Put8(uint32_t v) { out_.push_back(static_cast<uint8_t>(v)); }
  void Put16(uint32_t v) {
    Put8(v);
    Put8(v >> 8);
  }
  void Put32(uint32_t v) {
    Put16(v);
    Put16(v >> 16);
  }
  // A text field of exactly n bytes, zero-filled.
  void PutText(const std::string& text, size_t n) {
    for (size_t i = 0; i < n; ++i) Put8(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
  }
  void PutRaw(const char* text) {
    while (*text) Put8(static_cast<uint8_t>(*text++));
  }
  void Align16() {
    while (out_.size() % 16 != 0) Put8(0);
  }
  void Set16(size_t at, uint32_t v) {
    out_[at] = static_cast<uint8_t>(v);
    out_[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  // Exact only straight after Align16, since the division rounds down: 0x120 bytes give 0x12.
  // Above 65,535 paragraphs the cast would wrap, but a file that long fails WriteModule's size
  // limit.
  uint16_t Paragraph() const { return static_cast<uint16_t>(out_.size() / 16); }

 private:
  std::vector<uint8_t>& out_;
};

std::string Where(size_t pattern, int row, int channel) {
  return "pattern " + std::to_string(pattern) + " row " + std::to_string(row) + " channel " +
         std::to_string(channel);
}

// The enabled channels must form one run from channel 0, because the pattern writer stops at
// EnabledChannels().
std::string CheckChannels(const Module& m) {
  const int enabled = m.EnabledChannels();
  if (enabled == 0) return "no channel is enabled";
  for (int c = 0; c < kMaxChannels; ++c) {
    const bool on = (m.channels[c] & 0x80) == 0;
    if (on && c >= enabled)
      return "channel " + std::to_string(c) +
             " is enabled after a disabled one: the loader plays only the first " +
             std::to_string(enabled) + " channels";
    if (on && m.channels[c] > 15)
      return "channel " + std::to_string(c) + " setting " + std::to_string(m.channels[c]) +
             " is not a sample channel (0..15)";
  }
  return {};
}

std::string CheckOrders(const Module& m) {
  if (m.orders.empty()) return "the order list is empty";
  if (m.orders.size() > kMaxOrders)
    return "too many orders: " + std::to_string(m.orders.size()) + " (at most 255)";
  bool anyPattern = false;
  for (size_t i = 0; i < m.orders.size(); ++i) {
    const uint8_t o = m.orders[i];
    // Both markers have to be let through before the range test below, which would refuse them.
    if (o == kOrderSkip || o == kOrderEnd) continue;
    // Holds even when the module has more patterns: with 120 of them, pattern 110 can exist but no
    // order can name it.
    if (o >= kFirstMarker)
      return "order " + std::to_string(i) + " names pattern " + std::to_string(o) +
             ", which the player takes for a marker (patterns 0..100 only)";
    if (o >= m.patterns.size())
      return "order " + std::to_string(i) + " names pattern " + std::to_string(o) + " of " +
             std::to_string(m.patterns.size());
    anyPattern = true;
  }
  if (!anyPattern) return "the order list names no pattern";
  return {};
}

std::string CheckInstrument(const Instrument& ins, size_t index) {
  const std::string what = "instrument " + std::to_string(index + 1) + " (" + ins.name + ")";
  // 27 characters leave a closing zero in the 28-byte field, whereas a file name may fill all 12
  // bytes of its own.
  if (ins.name.size() > 27) return what + ": name longer than 27 characters";
  if (ins.fileName.size() > 12) return what + ": file name longer than 12 characters";
  if (ins.data.size() > kMaxSampleBytes)
    return what + ": sample of " + std::to_string(ins.data.size()) +
           " bytes (the loader takes at most 65,535)";
  if (ins.volume > 64) return what + ": default volume above 64";
  if (ins.c2Speed < kMinC2Speed || ins.c2Speed > kMaxC2Speed)
    return what + ": C2 speed " + std::to_string(ins.c2Speed) + " outside 3,496..65,535 Hz";
  // loopEnd is one past the last looped byte: a 100-byte sample takes 0..100 but not 100..100. A
  // looped instrument without data always fails here.
  if (ins.looped && (ins.loopBegin >= ins.loopEnd || ins.loopEnd > ins.data.size()))
    return what + ": loop " + std::to_string(ins.loopBegin) + ".." + std::to_string(ins.loopEnd) +
           " does not lie inside the " + std::to_string(ins.data.size()) + "-byte sample";
  return {};
}

std::string CheckCell(const Module& m, const Cell& cell, size_t p, int row, int channel) {
  if (cell.Empty()) return {};
  if (channel >= m.EnabledChannels())
    return Where(p, row, channel) + ": cell on a disabled channel (the loader drops it)";
  // The low four bits are the semitone and the high ones the octave, so 0x4B passes and 0x4C does
  // not.
  if (cell.note != kNoNote && cell.note != kNoteOff &&
      ((cell.note & 15) > 11 || (cell.note >> 4) > 7))
    return Where(p, row, channel) + ": note byte " + std::to_string(cell.note) + " is no note";
  // Numbers count from 1, so the size itself is valid, and 0 passes as no instrument.
  if (cell.instrument > m.instruments.size())
    return Where(p, row, channel) + ": instrument " + std::to_string(cell.instrument) +
           " does not exist";
  if (cell.volume != kNoVolume && cell.volume > 64)
    return Where(p, row, channel) + ": volume above 64";
  if (cell.command > 26) return Where(p, row, channel) + ": command number above 26 (Z)";
  // WritePattern stores info only beside a command, so a lone parameter would vanish from the
  // file.
  if (cell.command == kNoCommand && cell.info != 0)
    return Where(p, row, channel) + ": effect parameter without a command";
  return {};
}

// The order of the calls is the layout: SCRM must fall at byte 0x2C and the channel settings at
// 0x40, where ReadModule seeks. orderCount is the padded count, which may be one more than
// m.orders.size().
void WriteHeader(Bytes& b, const Module& m, size_t orderCount) {
  b.PutText(m.name, 28);
  b.Put8(0x1A);
  b.Put8(16);  // S3M module
  b.Put16(0);
  b.Put16(static_cast<uint32_t>(orderCount));
  b.Put16(static_cast<uint32_t>(m.instruments.size()));
  b.Put16(static_cast<uint32_t>(m.patterns.size()));
  b.Put16(0);  // flags
  b.Put16(kTrackerVersion);
  b.Put16(kUnsignedSamples);
  b.PutRaw("SCRM");
  b.Put8(m.globalVolume);
  b.Put8(m.initialSpeed);
  b.Put8(m.initialTempo);
  // The top bit is the stereo flag: a volume of 48 is stored as 0xB0, and ReadModule masks the bit
  // off again.
  b.Put8(kStereo | (m.masterVolume & 0x7F));
  b.Put8(kUltraClickGus);
  b.Put8(kPanTablePresent);
  for (int i = 0; i < 8; ++i) b.Put8(0);
  b.Put16(0);  // no special data
  for (uint8_t c : m.channels) b.Put8(c);
}

// Must produce exactly kInstrumentHeaderBytes, 80, because WriteModule copies the result over a
// gap of that size.
void WriteInstrumentHeader(Bytes& b, const Instrument& ins, uint16_t sampleParagraph,
                           uint32_t cardAddress) {
  b.Put8(ins.data.empty() ? 0 : 1);  // 1 = sample
  b.PutText(ins.fileName, 12);
  b.Put8(0);  // sample paragraph, high byte: the module lies below 1 MB
  b.Put16(sampleParagraph);
  b.Put32(static_cast<uint32_t>(ins.data.size()));
  b.Put32(ins.looped ? ins.loopBegin : 0);
  b.Put32(ins.looped ? ins.loopEnd : 0);
  b.Put8(ins.volume);
  b.Put8(0);
  b.Put8(0);  // not packed
  b.Put8(ins.looped ? 1 : 0);
  b.Put32(ins.c2Speed);
  b.Put32(0);
  // Where the sample lands in the card's memory, in ST3's 32-byte units, plus one so that a used
  // slot never reads 0 (as ST3 saved with its GUS driver loaded).
  b.Put16(ins.data.empty() ? 0 : (cardAddress >> 5) + 1);
  b.Put16(0);
  b.Put32(0);
  b.PutText(ins.name, 28);
  b.PutRaw("SCRS");
}

void WritePattern(Bytes& b, const Pattern& p, int channels) {
  const size_t start = b.size();
  b.Put16(0);  // length, set below
  for (int row = 0; row < kRows; ++row) {
    for (int c = 0; c < channels; ++c) {
      const Cell& cell = p.at(row, c);
      // Skipping is required, not just shorter: an empty cell on channel 0 would give flag 0,
      // which ends the row.
      if (cell.Empty()) continue;
      uint8_t flag = static_cast<uint8_t>(c);
      if (cell.HasNoteField()) flag |= 0x20;
      if (cell.HasVolume()) flag |= 0x40;
      if (cell.HasCommand()) flag |= 0x80;
      b.Put8(flag);
      if (cell.HasNoteField()) {
        b.Put8(cell.note);
        b.Put8(cell.instrument);
      }
      if (cell.HasVolume()) b.Put8(cell.volume);
      if (cell.HasCommand()) {
        b.Put8(cell.command);
        b.Put8(cell.info);
      }
    }
    // Written for empty rows too, so a pattern of 64 empty rows takes 2 + 64 = 66 bytes.
    b.Put8(0);
  }
  b.Set16(start, static_cast<uint32_t>(b.size() - start));  // the length word counts itself
}

}  // namespace

// Reports the first broken rule only. Channels are checked before cells, which rely on the enabled
// count, and the pattern count before the orders that name patterns.
std::string CheckModule(const Module& m) {
  if (m.name.size() > 27) return "song name longer than 27 characters";
  if (m.initialSpeed == 0) return "initial speed 0";
  if (m.initialTempo < 33) return "initial tempo below 33";
  if (m.globalVolume > 64) return "global volume above 64";
  if (std::string e = CheckChannels(m); !e.empty()) return e;
  if (m.instruments.empty()) return "no instrument";
  if (m.instruments.size() > kMaxInstruments)
    return "too many instruments: " + std::to_string(m.instruments.size()) + " (at most 255)";
  if (m.patterns.empty()) return "no pattern";
  if (m.patterns.size() > kMaxPatterns)
    return "too many patterns: " + std::to_string(m.patterns.size()) + " (at most 255)";
  if (std::string e = CheckOrders(m); !e.empty()) return e;
  for (size_t i = 0; i < m.instruments.size(); ++i)
    if (std::string e = CheckInstrument(m.instruments[i], i); !e.empty()) return e;
  for (size_t p = 0; p < m.patterns.size(); ++p)
    for (int row = 0; row < kRows; ++row)
      for (int c = 0; c < kMaxChannels; ++c)
        if (std::string e = CheckCell(m, m.patterns[p].at(row, c), p, row, c); !e.empty()) return e;
  return {};
}

bool WriteModule(const Module& m, std::vector<uint8_t>& out, std::string& error) {
  error = CheckModule(m);
  if (!error.empty()) return false;

  // ST3 keeps the order count even; the filler is an end marker.
  std::vector<uint8_t> orders = m.orders;
  if (orders.size() % 2 != 0) orders.push_back(kOrderEnd);
  // The limit is tested again after padding: 255 orders pass CheckModule but become 256 here.
  if (orders.size() > kMaxOrders) {
    error = "too many orders once padded to an even count: " + std::to_string(orders.size());
    return false;
  }

  std::vector<uint8_t> file;
  Bytes b(file);
  WriteHeader(b, m, orders.size());
  for (uint8_t o : orders) b.Put8(o);
  const size_t instrumentPointers = b.size();
  // Placeholders, filled in by Set16 as the paragraph of each block becomes known.
  for (size_t i = 0; i < m.instruments.size(); ++i) b.Put16(0);
  const size_t patternPointers = b.size();
  for (size_t i = 0; i < m.patterns.size(); ++i) b.Put16(0);
  const int channels = m.EnabledChannels();
  // The channel setting doubles as the pan position, so setting 12 gives 0x2C. CheckChannels keeps
  // it within 0..15, clear of the kPanGiven bit.
  for (int c = 0; c < kMaxChannels; ++c) b.Put8(c < channels ? kPanGiven | m.channels[c] : 0);
  b.Align16();

  // Instrument headers come first, but their sample pointers are known only at the end.
  std::vector<size_t> headerAt;
  for (size_t i = 0; i < m.instruments.size(); ++i) {
    b.Set16(instrumentPointers + 2 * i, b.Paragraph());
    headerAt.push_back(b.size());
    file.resize(file.size() + kInstrumentHeaderBytes);
    b.Align16();
  }
  for (size_t p = 0; p < m.patterns.size(); ++p) {
    b.Align16();
    b.Set16(patternPointers + 2 * p, b.Paragraph());
    WritePattern(b, m.patterns[p], channels);
  }

  uint32_t cardAddress = 0;  // the loader puts the samples back to back from card address 0
  // Each header is built in a vector of its own and copied into its gap. headerAt holds indexes
  // rather than iterators because file may move in memory as it grows.
  for (size_t i = 0; i < m.instruments.size(); ++i) {
    const Instrument& ins = m.instruments[i];
    b.Align16();
    // An empty instrument gets pointer 0 and adds nothing to the card address.
    const uint16_t paragraph = ins.data.empty() ? 0 : b.Paragraph();
    file.insert(file.end(), ins.data.begin(), ins.data.end());
    std::vector<uint8_t> header;
    Bytes h(header);
    WriteInstrumentHeader(h, ins, paragraph, cardAddress);
    std::copy(header.begin(), header.end(), file.begin() + headerAt[i]);
    cardAddress += static_cast<uint32_t>(ins.data.size());
  }

  if (file.size() > kMaxModuleBytes) {
    error = "module of " + std::to_string(file.size()) +
            " bytes does not fit the 182,784 bytes before the reveal picture";
    return false;
  }
  out = std::move(file);
  return true;
}

}  // namespace s3m

/*
 * Parses a whole file image, held in memory, into a Module. ReadModule walks the header, channel
 * settings, order list and parapointers in file order, then follows each pointer, a count of
 * 16-byte units, to an instrument or a pattern. Fields go through one Cursor, which checks bounds
 * byte by byte and stores a message naming the block that failed, so a false return from any depth
 * already carries its reason. Sample bytes are instead copied straight from the file after a check
 * of their own.
 */
#include "tools/s3m/reader.h"

namespace s3m {
namespace {

class Cursor {
 public:
  Cursor(const std::vector<uint8_t>& file, std::string& error) : file_(file), error_(error) {}

  bool Seek(size_t at, const std::string& what) {
    // Landing exactly on the end is allowed; the next Get8 then fails.
    if (at > file_.size()) return Fail(what + " lies beyond the end of the file");
    at_ = at;
    return true;
  }
  bool Get8(uint8_t& v, const std::string& what) {
    if (at_ >= file_.size()) return Fail(what + " runs past the end of the file");
    v = file_[at_++];
    return true;
  }
  bool Get16(uint16_t& v, const std::string& what) {
    uint8_t lo, hi;
    if (!Get8(lo, what) || !Get8(hi, what)) return false;
    v = static_cast<uint16_t>(lo | hi << 8);
    return true;
  }
  bool Get32(uint32_t& v, const std::string& what) {
    uint16_t lo, hi;
    if (!Get16(lo, what) || !Get16(hi, what)) return false;
    v = lo | static_cast<uint32_t>(hi) << 16;
    return true;
  }
  bool Text(std::string& s, size_t n, const std::string& what) {
    s.clear();
    bool ended = false;
    // Reads all n bytes even after a zero, so that the next field starts in the right place: "AB",
    // 0, "C" with n = 4 gives "AB" and moves on by 4.
    for (size_t i = 0; i < n; ++i) {
      uint8_t c;
      if (!Get8(c, what)) return false;
      ended |= c == 0;
      if (!ended) s.push_back(static_cast<char>(c));
    }
    return true;
  }
  bool Fail(const std::string& message) {
    error_ = message;
    return false;
  }

 private:
  // Both are references to the caller's objects, which must outlive the cursor.
  const std::vector<uint8_t>& file_;
  std::string& error_;
  size_t at_ = 0;
};

bool ReadInstrument(Cursor& in, const std::vector<uint8_t>& file, size_t at, Instrument& ins,
                    const std::string& what) {
  uint8_t flags, b;
  uint16_t paragraph;
  uint32_t length;
  // Starts at + 1, past the type byte, which goes unread. The fields up to the C2 speed are
  // contiguous, so each read into b only steps over a byte.
  if (!in.Seek(at + 1, what) || !in.Text(ins.fileName, 12, what) || !in.Get8(b, what) ||
      !in.Get16(paragraph, what) || !in.Get32(length, what) || !in.Get32(ins.loopBegin, what) ||
      !in.Get32(ins.loopEnd, what) || !in.Get8(ins.volume, what) || !in.Get8(b, what) ||
      !in.Get8(b, what) || !in.Get8(flags, what) || !in.Get32(ins.c2Speed, what) ||
      !in.Seek(at + 0x30, what) || !in.Text(ins.name, 28, what))
    return false;
  ins.looped = flags == 1;
  if (!ins.looped) ins.loopBegin = ins.loopEnd = 0;
  const size_t start = size_t{paragraph} * 16;
  // A length of 0x10005 yields 5 bytes, and 0x10000 yields none.
  const size_t bytes = length & 0xFFFF;
  if (length != 0 && start + bytes > file.size())
    return in.Fail(what + ": sample data runs past the end of the file");
  if (length != 0) ins.data.assign(file.begin() + start, file.begin() + start + bytes);
  return true;
}

bool ReadPattern(Cursor& in, Pattern& p, int channels, const std::string& what) {
  uint16_t ignored;
  // The length word is not needed, because a zero byte ends each row.
  if (!in.Get16(ignored, what)) return false;
  for (int row = 0; row < kRows; ++row) {
    for (;;) {
      uint8_t flag;
      if (!in.Get8(flag, what)) return false;
      if (flag == 0) break;
      // Flag 0x65, for example, is followed by note, instrument and volume, for channel 5.
      Cell cell;
      if ((flag & 0x20) && (!in.Get8(cell.note, what) || !in.Get8(cell.instrument, what)))
        return false;
      if ((flag & 0x40) && !in.Get8(cell.volume, what)) return false;
      if ((flag & 0x80) && (!in.Get8(cell.command, what) || !in.Get8(cell.info, what)))
        return false;
      const int channel = flag & 31;
      // Dropped only after its fields are read; otherwise they would be taken for the next flag
      // bytes.
      if (channel < channels) p.at(row, channel) = cell;
    }
  }
  return true;
}

}  // namespace

// m is reset first and filled as reading goes on, so after a false return it holds whatever was
// read up to then.
bool ReadModule(const std::vector<uint8_t>& file, Module& m, std::string& error) {
  m = Module{};
  Cursor in(file, error);
  uint16_t orders, instruments, patterns;
  if (!in.Text(m.name, 28, "header") || !in.Seek(0x20, "header") || !in.Get16(orders, "header") ||
      !in.Get16(instruments, "header") || !in.Get16(patterns, "header") ||
      !in.Seek(0x30, "header") || !in.Get8(m.globalVolume, "header") ||
      !in.Get8(m.initialSpeed, "header") || !in.Get8(m.initialTempo, "header") ||
      !in.Get8(m.masterVolume, "header") || !in.Seek(0x40, "header"))
    return false;
  m.masterVolume &= 0x7F;
  for (uint8_t& c : m.channels)
    if (!in.Get8(c, "channel settings")) return false;
  m.orders.resize(orders);
  for (uint8_t& o : m.orders)
    if (!in.Get8(o, "order list")) return false;
  std::vector<uint16_t> pointers(instruments + patterns);
  for (uint16_t& p : pointers)
    if (!in.Get16(p, "parapointers")) return false;

  m.instruments.resize(instruments);
  for (size_t i = 0; i < instruments; ++i)
    if (!ReadInstrument(in, file, size_t{pointers[i]} * 16, m.instruments[i],
                        "instrument " + std::to_string(i + 1)))
      return false;
  const int channels = m.EnabledChannels();
  m.patterns.resize(patterns);
  for (size_t p = 0; p < patterns; ++p) {
    const std::string what = "pattern " + std::to_string(p);
    if (!in.Seek(size_t{pointers[instruments + p]} * 16, what) ||
        !ReadPattern(in, m.patterns[p], channels, what))
      return false;
  }
  return true;
}

}  // namespace s3m

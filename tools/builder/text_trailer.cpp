/*
 * Writes and reads a text stored at the very end of a file, followed by a tail of its length, its
 * CRC-32 and a mark. Reading works backwards: the mark shows that there is a trailer, the length
 * finds the text's start, and the text must then match the checksum and the allowed characters. An
 * empty result with an empty error means no trailer; with a message, a damaged or unacceptable
 * one.
 */
#include "tools/builder/text_trailer.h"

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace text_trailer {

namespace {

uint32_t Crc(const std::vector<uint8_t>& bytes) {
  return uint32_t(crc32(crc32(0, nullptr, 0), bytes.data(), uInt(bytes.size())));
}

// The text that the tail (the file's last kTailBytes) follows, checked against it.
std::optional<std::vector<uint8_t>> Check(const uint8_t* tail, std::vector<uint8_t> text,
                                          size_t capacity, std::string* error) {
  const uint32_t crc = uint32_t(tail[2]) | uint32_t(tail[3]) << 8 | uint32_t(tail[4]) << 16 |
                       uint32_t(tail[5]) << 24;
  // Checked before the characters, so that changed bytes are reported as damage.
  if (Crc(text) != crc) {
    *error = "its invitation text is damaged (the checksum does not match)";
    return std::nullopt;
  }
  if (!IsWriterText(text, capacity)) {
    *error = "its invitation text is not one the writer can type";
    return std::nullopt;
  }
  return text;
}

size_t Length(const uint8_t* tail) {
  return size_t(tail[0]) | size_t(tail[1]) << 8;
}

bool Marked(const uint8_t* tail) {
  return std::memcmp(tail + 6, kMark, kMarkBytes) == 0;
}

}  // namespace

// The length field has 16 bits, so the text may have at most 65,535 bytes. An earlier trailer is
// not removed; Read finds the last one.
void Append(std::vector<uint8_t>& file, const std::vector<uint8_t>& text) {
  file.insert(file.end(), text.begin(), text.end());
  const uint32_t crc = Crc(text);
  const uint8_t tail[6] = {uint8_t(text.size()), uint8_t(text.size() >> 8), uint8_t(crc),
                           uint8_t(crc >> 8),    uint8_t(crc >> 16),        uint8_t(crc >> 24)};
  file.insert(file.end(), tail, tail + 6);
  file.insert(file.end(), kMark, kMark + kMarkBytes);
}

bool IsWriterText(const std::vector<uint8_t>& text, size_t capacity) {
  if (text.empty() || text.size() > capacity || text.back() != 254) return false;
  // Stops before the last byte: 254 is the end mark and may stand nowhere else. A lone 254 passes.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    const uint8_t c = text[i];
    if (!(c == 0 || c == 255 || (c >= 32 && c <= 122))) return false;
  }
  return true;
}

std::optional<std::vector<uint8_t>> Read(const std::vector<uint8_t>& file, size_t capacity,
                                         std::string* error) {
  error->clear();
  if (file.size() < kTailBytes) return std::nullopt;
  const uint8_t* tail = file.data() + file.size() - kTailBytes;
  if (!Marked(tail)) return std::nullopt;
  const size_t n = Length(tail);
  // The size test above keeps this subtraction from wrapping.
  if (n > file.size() - kTailBytes) {
    *error = "its invitation text is damaged (longer than the file)";
    return std::nullopt;
  }
  const auto at = file.end() - long(kTailBytes + n);
  return Check(tail, std::vector<uint8_t>(at, at + long(n)), capacity, error);
}

std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, size_t capacity,
                                             std::string* error) {
  error->clear();
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  // A file that cannot be opened reads as empty and so counts as having no trailer, without an
  // error.
  return Read(file, capacity, error);
}

}  // namespace text_trailer

// The invitation text that a data file carries for the native program: a trailer after the
// blocks, which no reader of the DOS program reaches (they all read at fixed offsets). ZORVA.COM
// has the same text in its image; the native program takes it from here before the program
// starts. The trailer is the text, its length (16 bits), the CRC-32 of the text and the mark
// "ZORVATXT", all at the very end of the file, little-endian.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace text_trailer {

inline constexpr char kMark[] = "ZORVATXT";
inline constexpr size_t kMarkBytes = 8;
inline constexpr size_t kTailBytes = 2 + 4 + kMarkBytes;  // after the text

// The file's bytes with the text appended as a trailer.
void Append(std::vector<uint8_t>& file, const std::vector<uint8_t>& text);

// Is this a text the writer can type safely: bytes 32-122, 0 and 255 up to one 254 at its end?
bool IsWriterText(const std::vector<uint8_t>& text, size_t capacity);

// The text of the file's trailer. Nothing, with an empty error, when the file has no trailer;
// nothing with the reason when it has a damaged one (a wrong length or checksum, a text longer
// than capacity or one the writer cannot type).
std::optional<std::vector<uint8_t>> Read(const std::vector<uint8_t>& file, size_t capacity,
                                         std::string* error);

// The same from a file on disk (a file that cannot be read has no trailer).
std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, size_t capacity,
                                             std::string* error);

}  // namespace text_trailer

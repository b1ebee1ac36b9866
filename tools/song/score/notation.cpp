/*
 * Turns score text into rows of cells, and a cell back into text. Parse cuts its text at spaces
 * and bar lines and hands each token to ParseToken, while Grid looks up each character in a drum
 * legend; both check their row count at bar lines. Text that is refused throws
 * std::invalid_argument through Fail or CheckBarLine, so the caller doesn't get half a line.
 * Transpose, Join and Repeat build new lines and leave their input as it was.
 */
#include "tools/song/score/notation.h"

#include <cctype>
#include <stdexcept>
#include <string>

namespace score {
namespace {

[[noreturn]] void Fail(std::string_view token, const char* why) {
  throw std::invalid_argument("score token \"" + std::string(token) + "\": " + why);
}

int Semitone(char letter) {
  switch (letter) {
    case 'C':
      return 0;
    case 'D':
      return 2;
    case 'E':
      return 4;
    case 'F':
      return 5;
    case 'G':
      return 7;
    case 'A':
      return 9;
    case 'B':
      return 11;
    default:
      return -1;
  }
}

// Reads exactly the given number of digits and leaves at behind them, so @5 is cut short where @05
// is right. In base 16, 48 gives 4 * 16 + 8 = 72.
int Number(std::string_view token, size_t& at, int digits, int base) {
  int v = 0;
  for (int i = 0; i < digits; ++i, ++at) {
    if (at >= token.size()) Fail(token, "number cut short");
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(token[at])));
    int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'A' + 10;
    if (d < 0 || d >= base) Fail(token, "bad digit");
    v = v * base + d;
  }
  return v;
}

// The token must not be empty, as its first character is read at once: ParseCell checks this, and
// Parse only cuts tokens of one character or more.
s3m::Cell ParseToken(std::string_view token) {
  s3m::Cell cell;
  size_t at = 0;
  if (token[0] == '.') {
    at = 1;
  } else if (token[0] == '^') {
    cell.note = s3m::kNoteOff;
    at = 1;
  } else if (token == "=") {
    cell.command = s3m::Command('D');
    cell.info = 0x0F;
    return cell;
  } else {
    const int semitone = Semitone(token[0]);
    if (semitone < 0 || token.size() < 3) Fail(token, "not a note");
    // A second character other than # or - adds -100 and so lands below 0. B# comes to 12 and is
    // refused too, since a cell's semitone stops at 11.
    int s = semitone + (token[1] == '#' ? 1 : token[1] == '-' ? 0 : -100);
    if (s < 0 || s > 11) Fail(token, "not a note");
    const int octave = token[2] - '0';
    if (octave < 0 || octave > 7) Fail(token, "octave outside 0..7");
    cell.note = s3m::Note(octave, s);
    at = 3;
  }
  // Suffixes may come in any order, each branch moving at past what it reads; a repeated one
  // overwrites the earlier.
  while (at < token.size()) {
    const char c = token[at++];
    if (c == '@') {
      cell.instrument = static_cast<uint8_t>(Number(token, at, 2, 10));
    } else if (c == 'v') {
      const int v = Number(token, at, 2, 10);
      if (v > 64) Fail(token, "volume above 64");
      cell.volume = static_cast<uint8_t>(v);
    } else if (c == ':') {
      if (at >= token.size() || token[at] < 'A' || token[at] > 'Z') Fail(token, "no effect letter");
      cell.command = s3m::Command(token[at++]);
      cell.info = static_cast<uint8_t>(Number(token, at, 2, 16));
    } else {
      Fail(token, "unexpected character");
    }
  }
  return cell;
}

// Bar lines stand every 16 rows: one elsewhere means a miscounted bar.
void CheckBarLine(size_t rows, std::string_view text) {
  // Zero rows pass, so a text may begin with a bar line.
  if (rows % 16 != 0)
    throw std::invalid_argument("score: bar line after " + std::to_string(rows) + " rows in \"" +
                                std::string(text) + "\"");
}

}  // namespace

s3m::Cell ParseCell(std::string_view token) {
  if (token.empty()) Fail(token, "empty");
  return ParseToken(token);
}

std::string CellText(const s3m::Cell& cell) {
  static constexpr const char* kNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                             "F#", "G-", "G#", "A-", "A#", "B-"};
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Appended piece by piece: GCC 12 at -O3 warns falsely about "text" + string.
  std::string out;
  if (cell.note == s3m::kNoteOff) {
    out += '^';
  } else if (cell.note == s3m::kNoNote) {
    out += '.';
  } else if ((cell.note & 15) < 12) {
    // The high four bits are the octave and the low four the semitone: 0x49 gives A-4.
    out += kNames[cell.note & 15];
    out += char('0' + (cell.note >> 4));
  } else {
    out += '?';
  }
  auto two = [&out](char mark, int v) {
    out += mark;
    out += char('0' + v / 10);
    out += char('0' + v % 10);
  };
  if (cell.instrument != 0) two('@', cell.instrument);
  if (cell.volume != s3m::kNoVolume) two('v', cell.volume);
  if (cell.command != s3m::kNoCommand) {
    out += ':';
    // Commands count from 1 for A, so 4 gives D.
    out += char('A' + cell.command - 1);
    out += kHex[cell.info >> 4];
    out += kHex[cell.info & 15];
  }
  return out;
}

Line Parse(std::string_view text) {
  Line line;
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  size_t at = 0;
  while (at < text.size()) {
    if (space(text[at])) {
      ++at;
    } else if (text[at] == '|') {
      CheckBarLine(line.size(), text);
      ++at;
    } else {
      size_t end = at;
      while (end < text.size() && !space(text[end]) && text[end] != '|') ++end;
      line.push_back(ParseToken(text.substr(at, end - at)));
      at = end;
    }
  }
  return line;
}

Line Grid(std::string_view rows, const std::vector<Hit>& legend) {
  Line line;
  for (char c : rows) {
    if (c == '|') CheckBarLine(line.size(), rows);
    if (c == ' ' || c == '|') continue;
    s3m::Cell cell;
    if (c != '.') {
      bool found = false;
      // The search runs on after a match, so the later of two entries with one symbol would win.
      for (const Hit& h : legend)
        if (h.symbol == c) {
          cell.note = h.note;
          cell.instrument = h.instrument;
          cell.volume = h.volume;
          found = true;
        }
      if (!found) Fail(std::string(1, c), "not in the drum legend");
    }
    line.push_back(cell);
  }
  return line;
}

Line Transpose(const Line& line, int semitones) {
  Line out = line;
  for (s3m::Cell& cell : out) {
    if (cell.note >= s3m::kNoteOff) continue;
    // Semitones can't be added to the packed byte, as each octave has 12 of them but 16 codes. A-3
    // down 4 is 45 - 4 = 41, which is F-3; results must stay within 0..95.
    const int n = (cell.note >> 4) * 12 + (cell.note & 15) + semitones;
    if (n < 0 || n >= 8 * 12) throw std::invalid_argument("transposed note out of range");
    cell.note = s3m::Note(n / 12, n % 12);
  }
  return out;
}

Line Join(const std::vector<Line>& lines) {
  Line out;
  for (const Line& l : lines) out.insert(out.end(), l.begin(), l.end());
  return out;
}

// With n at 0 or below the result is empty.
Line Repeat(const Line& line, int n) {
  Line out;
  for (int i = 0; i < n; ++i) out.insert(out.end(), line.begin(), line.end());
  return out;
}

}  // namespace score

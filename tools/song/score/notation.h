// The score's notation: one token per pattern row, as a tracker shows a channel.
//
//   C-4  C#4     a note: letter, '-' or '#', octave 0..7
//   .            nothing on this row
//   ^            note off
//   =            release: the note fades out within the row (a volume slide down by 15 a tick)
//   @12          after a note: instrument 12 instead of the track's own
//   v40          volume 0..64 (alone, ".v40", it changes the volume of the sounding note)
//   :H48         an effect: letter and two hex digits (".:D0F" is an effect alone)
//   |            bar line: it must follow a whole number of 16-row bars
//
// e.g. "A-4 . . C-5:H46 . E-5v40 | ^ . .:D04". Every note carries an instrument: the track's,
// unless the token names one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/s3m/module.h"

namespace score {

// The rows of one channel; cells without an instrument get the track's when placed.
using Line = std::vector<s3m::Cell>;

// Throws std::invalid_argument naming the token that is not understood.
Line Parse(std::string_view text);

// One cell from one token, and back: a note, an instrument alone (".@05"), a volume, an effect or
// any of them together; CellText names every field that the cell has, instrument included.
s3m::Cell ParseCell(std::string_view token);
std::string CellText(const s3m::Cell& cell);

// Drum grid: one character per row, '.' for nothing, '|' a bar line, spaces ignored; each other
// character is looked up in the legend, which gives its instrument, note and volume.
struct Hit {
  char symbol;
  uint8_t instrument;
  uint8_t volume = s3m::kNoVolume;
  uint8_t note = s3m::Note(4, 0);
};
Line Grid(std::string_view rows, const std::vector<Hit>& legend);

// The line moved by a number of semitones (notes only).
Line Transpose(const Line& line, int semitones);

// Lines one after the other.
Line Join(const std::vector<Line>& lines);

// The line repeated n times.
Line Repeat(const Line& line, int n);

}  // namespace score

/*
 * Lays lines, single effects and single volumes over one pattern. Put, Effect and Volume each make
 * up a cell and hand it to Merge, which alone writes to the pattern, so its range and clash checks
 * cover them all. The order of the calls does not matter while no field is written twice.
 */
#include "tools/song/score/pattern_builder.h"

#include <stdexcept>
#include <string>

namespace score {
namespace {

[[noreturn]] void Clash(int channel, int row, const char* field) {
  throw std::invalid_argument("score: two lines write the " + std::string(field) + " of row " +
                              std::to_string(row) + " channel " + std::to_string(channel));
}

}  // namespace

void PatternBuilder::Merge(int channel, int row, const s3m::Cell& cell) {
  if (row < 0 || row >= s3m::kRows || channel < 0 || channel >= s3m::kMaxChannels)
    throw std::invalid_argument("score: row " + std::to_string(row) + " channel " +
                                std::to_string(channel) + " is outside the pattern");
  s3m::Cell& to = pattern_.at(row, channel);
  // Note and instrument are copied together under one clash test; volume and the command with its
  // info have their own. A note from one line can therefore share a cell with another line's
  // volume.
  if (cell.HasNoteField()) {
    if (to.HasNoteField()) Clash(channel, row, "note");
    to.note = cell.note;
    to.instrument = cell.instrument;
  }
  if (cell.HasVolume()) {
    if (to.HasVolume()) Clash(channel, row, "volume");
    to.volume = cell.volume;
  }
  if (cell.HasCommand()) {
    if (to.HasCommand()) Clash(channel, row, "effect");
    to.command = cell.command;
    to.info = cell.info;
  }
}

PatternBuilder& PatternBuilder::Put(int channel, int row, uint8_t instrument, const Line& line) {
  for (size_t i = 0; i < line.size(); ++i) {
    s3m::Cell cell = line[i];
    if (cell.note < s3m::kNoteOff && cell.instrument == 0) cell.instrument = instrument;
    // Empty cells are skipped before the range check: a line of 8 cells put at row 60 passes if
    // its last four are empty.
    if (!cell.Empty()) Merge(channel, row + static_cast<int>(i), cell);
  }
  return *this;
}

PatternBuilder& PatternBuilder::Effect(int channel, int row, char letter, uint8_t info) {
  s3m::Cell cell;
  cell.command = s3m::Command(letter);
  cell.info = info;
  Merge(channel, row, cell);
  return *this;
}

PatternBuilder& PatternBuilder::Volume(int channel, int row, uint8_t volume) {
  s3m::Cell cell;
  cell.volume = volume;
  Merge(channel, row, cell);
  return *this;
}

}  // namespace score

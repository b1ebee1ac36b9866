#include "tools/song/song_rules.h"

#include <algorithm>

namespace song {
namespace {

constexpr int kPeriods[12] = {1712, 1616, 1524, 1440, 1356, 1280, 1208, 1140, 1076, 1016, 960, 907};

std::string At(int pattern, int row, int channel) {
  return "pattern " + std::to_string(pattern) + " row " + std::to_string(row) + " channel " +
         std::to_string(channel);
}

// The period our player computes for a note, before it limits it to the instrument's range.
long NotePeriod(uint8_t note, uint32_t c2Speed) {
  return static_cast<long>(((kPeriods[note & 15] * 16) >> (note >> 4)) * 8363L / c2Speed);
}

}  // namespace

std::string CheckSongRules(const s3m::Module& m) {
  for (size_t p = 0; p < m.patterns.size(); ++p)
    for (int row = 0; row < s3m::kRows; ++row)
      for (int c = 0; c < m.EnabledChannels(); ++c) {
        const s3m::Cell& cell = m.patterns[p].at(row, c);
        const std::string where = At(static_cast<int>(p), row, c);
        if (cell.note < s3m::kNoteOff) {
          // A note without its instrument would not raise a bar, and on a channel that has never
          // had one it would play nothing defined.
          if (cell.instrument == 0) return where + ": a note without its instrument";
          const s3m::Instrument& ins = m.instruments[cell.instrument - 1];
          const long period = NotePeriod(cell.note, ins.c2Speed);
          if (period < 113L * 8363 / ins.c2Speed || period > 27392L * 8363 / ins.c2Speed)
            return where + ": the note lies outside " + ins.name + "'s range";
        }
        if (cell.note == s3m::kNoteOff ||
            (cell.command == s3m::Command('S') && (cell.info >> 4) == 0xC))
          // The player stops the voice then, and a stopped voice on the card holds the level of
          // the sample it stands on: fade notes out instead.
          return where + ": a note off or note cut";
        if (cell.command != s3m::kNoCommand && cell.info == 0)
          // A zero parameter repeats the channel's last one, of whichever command: say it.
          return where + ": an effect with parameter 00";
        if (cell.command == s3m::Command('S') && (cell.info >> 4) == 0xE)
          return where + ": a pattern delay (our player holds one row more than Scream Tracker)";
        if (cell.command == s3m::Command('A') || cell.command == s3m::Command('T'))
          return where + ": the speed and tempo stay as the header sets them";
      }
  for (size_t i = 0; i < m.instruments.size(); ++i) {
    const s3m::Instrument& ins = m.instruments[i];
    // A sample that has played out rests on the first byte of the next one: it must be silence.
    if (!ins.data.empty() && ins.data.front() != 0x80)
      return "instrument " + ins.name + " does not start on silence";
  }
  if (!m.instruments.empty() && !m.instruments.back().looped)
    return "the last instrument plays once: when it ends, the card rests on unwritten memory";
  return {};
}

}  // namespace song

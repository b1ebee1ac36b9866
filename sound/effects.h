// The effect commands: one table with a row per command number 0..26 (0 = none, 1..26 = A..Z),
// each row holding the command's handler for every point of call. Entry 0 does nothing.
#pragma once

#include <stdint.h>

struct ChannelState;
struct PatternCell;

inline constexpr uint8_t kCommandCount = 27;
// Commands by letter.
inline constexpr uint8_t Command(char letter) {
  return uint8_t(letter - 'A' + 1);
}

// Row start, before the cell's instrument and note are taken: with the cell's info byte as the
// parameter, and the cell itself, which a handler may change (a note delay holds back its note,
// instrument and volume).
using SetupHandler = void (*)(ChannelState& channel, uint8_t parameter, PatternCell& cell);
// Row start, at the end of the cell's processing.
using RowHandler = void (*)(ChannelState& channel, const PatternCell& cell);
// Each later tick of the row, for sounding channels.
using TickHandler = void (*)(ChannelState& channel);

struct EffectCommand {
  SetupHandler setup;
  RowHandler row;
  TickHandler tick;
};
extern const EffectCommand EffectCommands[kCommandCount];

// The handlers of one point of call by number: a column of a table of handler rows.
template <const auto& kTable, auto kHandler>
struct HandlerColumn {
  auto operator[](uint8_t number) const { return kTable[number].*kHandler; }
};
inline constexpr HandlerColumn<EffectCommands, &EffectCommand::setup> SetupHandlers{};
inline constexpr HandlerColumn<EffectCommands, &EffectCommand::row> RowHandlers{};
inline constexpr HandlerColumn<EffectCommands, &EffectCommand::tick> TickHandlers{};

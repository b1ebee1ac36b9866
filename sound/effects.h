// The effect commands' handler tables, one per point of call, indexed by the command number
// 0..26 (0 = none, 1..26 = A..Z). Entry 0 does nothing.
#pragma once

#include <stdint.h>

struct ChannelState;

inline constexpr uint8_t kCommandCount = 27;
// Commands by letter.
inline constexpr uint8_t Command(char letter) {
  return uint8_t(letter - 'A' + 1);
}

// Row start, before the cell's instrument and note are taken: with the cell's info byte.
using SetupHandler = void (*)(ChannelState& channel, uint8_t parameter);
// Row start, at the end of the cell's processing.
using RowHandler = void (*)(ChannelState& channel);
// Each later tick of the row, for sounding channels.
using TickHandler = void (*)(ChannelState& channel);

extern const SetupHandler SetupHandlers[kCommandCount];
extern const RowHandler RowHandlers[kCommandCount];
extern const TickHandler TickHandlers[kCommandCount];

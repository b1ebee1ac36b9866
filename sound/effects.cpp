#include "sound/effects.h"

#include "sound/channel.h"

namespace {

void NoSetup(ChannelState&, uint8_t) {}
void NoRow(ChannelState&) {}
void NoTick(ChannelState&) {}

}  // namespace

// clang-format off
const SetupHandler SetupHandlers[kCommandCount] = {
    NoSetup, NoSetup, NoSetup, NoSetup, NoSetup, NoSetup, NoSetup, NoSetup, NoSetup,
    NoSetup, NoSetup, NoSetup, NoSetup, NoSetup, NoSetup, NoSetup, NoSetup, NoSetup,
    NoSetup, NoSetup, NoSetup, NoSetup, NoSetup, NoSetup, NoSetup, NoSetup, NoSetup,
};
const RowHandler RowHandlers[kCommandCount] = {
    NoRow, NoRow, NoRow, NoRow, NoRow, NoRow, NoRow, NoRow, NoRow,
    NoRow, NoRow, NoRow, NoRow, NoRow, NoRow, NoRow, NoRow, NoRow,
    NoRow, NoRow, NoRow, NoRow, NoRow, NoRow, NoRow, NoRow, NoRow,
};
const TickHandler TickHandlers[kCommandCount] = {
    NoTick, NoTick, NoTick, NoTick, NoTick, NoTick, NoTick, NoTick, NoTick,
    NoTick, NoTick, NoTick, NoTick, NoTick, NoTick, NoTick, NoTick, NoTick,
    NoTick, NoTick, NoTick, NoTick, NoTick, NoTick, NoTick, NoTick, NoTick,
};
// clang-format on

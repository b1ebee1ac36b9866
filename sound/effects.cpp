#include "sound/effects.h"

#include "sound/effect_handlers.h"

namespace {

void NoSetup(ChannelState&, uint8_t) {}
void NoRow(ChannelState&) {}
void NoTick(ChannelState&) {}

}  // namespace

// clang-format off
const SetupHandler SetupHandlers[kCommandCount] = {
    NoSetup,                // none
    SetSpeed,               // A
    PositionJump,           // B
    PatternBreak,           // C
    RememberSetup,          // D volume slide
    RememberSetup,          // E pitch slide down
    RememberSetup,          // F pitch slide up
    PortamentoSetup,        // G tone portamento
    VibratoSetup,           // H vibrato
    TremorSetup,            // I tremor
    ArpeggioSetup,          // J arpeggio
    VibratoVolumeSetup,     // K vibrato and volume slide
    PortamentoVolumeSetup,  // L tone portamento and volume slide
    NoSetup,                // M
    NoSetup,                // N
    RememberSetup,          // O sample offset
    NoSetup,                // P
    RetriggerSetup,         // Q retrigger and volume change
    TremoloSetup,           // R tremolo
    SpecialSetup,           // S special
    SetTempo,               // T
    VibratoSetup,           // U fine vibrato
    SetSongVolume,          // V
    NoSetup, NoSetup, NoSetup, NoSetup,  // W X Y Z
};
const RowHandler RowHandlers[kCommandCount] = {
    NoRow,                   // none
    NoRow, NoRow, NoRow,     // A B C
    FineVolumeSlide,         // D
    FineSlideDown,           // E
    FineSlideUp,             // F
    PortamentoTarget,        // G
    VibratoCentre,           // H
    NoRow,                   // I
    ArpeggioNotes,           // J
    VibratoCentreVolume,     // K
    PortamentoTargetVolume,  // L
    NoRow, NoRow,            // M N
    SampleOffset,            // O
    NoRow, NoRow,            // P Q
    TremoloBase,             // R
    NoRow, NoRow,            // S T
    VibratoCentre,           // U
    NoRow, NoRow, NoRow, NoRow, NoRow,  // V W X Y Z
};
const TickHandler TickHandlers[kCommandCount] = {
    NoTick,                  // none
    NoTick, NoTick, NoTick,  // A B C
    VolumeSlide,             // D
    SlideDown,               // E
    SlideUp,                 // F
    SlideToTarget,           // G
    Vibrato,                 // H
    Tremor,                  // I
    ArpeggioStep,            // J
    VibratoVolume,           // K
    VolumeSlideToTarget,     // L
    NoTick, NoTick, NoTick, NoTick,  // M N O P
    Retrigger,               // Q
    Tremolo,                 // R
    SpecialTick,             // S
    NoTick,                  // T
    FineVibrato,             // U
    NoTick, NoTick, NoTick, NoTick, NoTick,  // V W X Y Z
};
// clang-format on

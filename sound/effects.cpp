#include "sound/effects.h"

#include "sound/effect_handlers.h"

namespace {

void NoSetup(ChannelState&, uint8_t, PatternCell&) {}
void NoRow(ChannelState&, const PatternCell&) {}
void NoTick(ChannelState&) {}

}  // namespace

// clang-format off
const EffectCommand EffectCommands[kCommandCount] = {
    // setup                 row end                 later ticks
    {NoSetup,               NoRow,                  NoTick},              // none
    {SetSpeed,              NoRow,                  NoTick},              // A set speed
    {PositionJump,          NoRow,                  NoTick},              // B position jump
    {PatternBreak,          NoRow,                  NoTick},              // C pattern break
    {RememberSetup,         FineVolumeSlide,        VolumeSlide},         // D volume slide
    {RememberSetup,         FineSlideDown,          SlideDown},           // E pitch slide down
    {RememberSetup,         FineSlideUp,            SlideUp},             // F pitch slide up
    {PortamentoSetup,       PortamentoTarget,       SlideToTarget},       // G tone portamento
    {VibratoSetup,          VibratoCentre,          Vibrato},             // H vibrato
    {TremorSetup,           NoRow,                  Tremor},              // I tremor
    {ArpeggioSetup,         ArpeggioNotes,          ArpeggioStep},        // J arpeggio
    {VibratoVolumeSetup,    VibratoCentreVolume,    VibratoVolume},       // K vibrato + slide
    {PortamentoVolumeSetup, PortamentoTargetVolume, VolumeSlideToTarget}, // L portamento + slide
    {NoSetup,               NoRow,                  NoTick},              // M
    {NoSetup,               NoRow,                  NoTick},              // N
    {RememberSetup,         SampleOffset,           NoTick},              // O sample offset
    {NoSetup,               NoRow,                  NoTick},              // P
    {RetriggerSetup,        NoRow,                  Retrigger},           // Q retrigger + volume
    {TremoloSetup,          TremoloBase,            Tremolo},             // R tremolo
    {SpecialSetup,          NoRow,                  SpecialTick},         // S special
    {SetTempo,              NoRow,                  NoTick},              // T set tempo
    {VibratoSetup,          VibratoCentre,          FineVibrato},         // U fine vibrato
    {SetSongVolume,         NoRow,                  NoTick},              // V song volume
    {NoSetup,               NoRow,                  NoTick},              // W
    {NoSetup,               NoRow,                  NoTick},              // X
    {NoSetup,               NoRow,                  NoTick},              // Y
    {NoSetup,               NoRow,                  NoTick},              // Z
};
// clang-format on

// Who plays on which channel. Channels 0..7 are the eight bars of the main scene: every note
// there names its instrument, so the bars rise with the music.
#pragma once

#include <array>
#include <cstdint>

namespace score {

enum Channel : int {
  kKickCh,
  kSnareCh,
  kHatCh,
  kBassCh,
  kLeadCh,
  kArpCh,
  kStabCh,
  kCounterCh,  // open hats, tom fills, the bell in the quiet parts
  kPad1Ch,
  kPad2Ch,
  kPad3Ch,
  kEchoCh,     // the lead again, three rows late and softer
  kFxCh,       // crash, risers, booms
  kHarmonyCh,  // the bell a third below the chorus's lead
  kChannelCount,
};

// Channel settings bytes, which are also the card's pan positions (0 left .. 15 right).
inline constexpr std::array<uint8_t, kChannelCount> kPans = {7,  8, 10, 7, 6,  11, 4,
                                                             12, 3, 12, 8, 10, 8,  4};

}  // namespace score

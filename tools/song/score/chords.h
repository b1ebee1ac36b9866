// The harmony: every chord the song uses, with the notes each part plays on it. The song is in
// A minor.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/s3m/module.h"

namespace score {

struct Chord {
  uint8_t bass;                // root of the bass (which sounds two octaves below its notes)
  std::array<uint8_t, 3> pad;  // the pad's voicing, led smoothly from chord to chord
  uint8_t stab;                // root of the stab sample
  bool minor;                  // picks the stab sample and the arpeggio
  uint8_t arp;                 // root of the arpeggio
};

using s3m::Note;
// clang-format off
inline constexpr Chord kAm    = {Note(3, 9),  {Note(3, 9), Note(4, 0), Note(4, 4)},  Note(3, 9), true,  Note(4, 9)};
inline constexpr Chord kF     = {Note(3, 5),  {Note(3, 9), Note(4, 0), Note(4, 5)},  Note(3, 5), false, Note(4, 5)};
inline constexpr Chord kC     = {Note(4, 0),  {Note(3, 7), Note(4, 0), Note(4, 4)},  Note(4, 0), false, Note(5, 0)};
inline constexpr Chord kG     = {Note(3, 7),  {Note(3, 7), Note(3, 11), Note(4, 2)}, Note(3, 7), false, Note(4, 7)};
inline constexpr Chord kEm    = {Note(3, 4),  {Note(3, 7), Note(3, 11), Note(4, 4)}, Note(3, 4), true,  Note(4, 4)};
inline constexpr Chord kDm    = {Note(4, 2),  {Note(3, 9), Note(4, 2), Note(4, 5)},  Note(4, 2), true,  Note(5, 2)};
inline constexpr Chord kE     = {Note(3, 4),  {Note(3, 8), Note(3, 11), Note(4, 4)}, Note(3, 4), false, Note(4, 4)};
// Sevenths for the break: the pad leaves the root to the bass.
inline constexpr Chord kDm7   = {Note(4, 2),  {Note(3, 9), Note(4, 0), Note(4, 5)},  Note(4, 2), true,  Note(5, 2)};
inline constexpr Chord kEm7   = {Note(3, 4),  {Note(3, 7), Note(3, 11), Note(4, 2)}, Note(3, 4), true,  Note(4, 4)};
inline constexpr Chord kFmaj7 = {Note(3, 5),  {Note(3, 9), Note(4, 0), Note(4, 4)},  Note(3, 5), false, Note(4, 5)};
// clang-format on

// One chord per bar of 16 rows; a pattern holds four bars.
using Progression = std::vector<Chord>;
inline const Progression kVerse = {kAm, kF, kC, kG};
inline const Progression kChorus = {kF, kG, kEm, kAm};
inline const Progression kBreak = {kDm7, kEm7, kFmaj7, kE};
inline const Progression kBridgeA = {kDm, kAm, kE, kAm};
inline const Progression kBridgeB = {kDm, kF, kE, kE};

inline constexpr int kBarRows = 16;

}  // namespace score

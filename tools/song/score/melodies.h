// The tunes, one bar of 16 rows between bar lines. "~" holds the note with a fine vibrato.
#pragma once

namespace score::melody {

// The theme over Am F C G, first and second half.
inline constexpr const char* kThemeA1 =
    "E-5 . . . . . D-5 . E-5 . G-5 . A-5 . ~ ~ | ~ ~ ~ ~ G-5 . F-5 . E-5 . . . C-5 . D-5 . |"
    "E-5 . . . ~ ~ ~ ~ G-5 . E-5 . D-5 . C-5 . | D-5 . . . ~ ~ ~ ~ B-4 . . . G-4 . . .";
inline constexpr const char* kThemeA2 =
    "E-5 . . . . . D-5 . E-5 . G-5 . A-5 . ~ ~ | C-6 . ~ ~ ~ ~ B-5 . A-5 . . . F-5 . A-5 . |"
    "G-5 . . . ~ ~ E-5 . G-5 . C-6 . B-5 . G-5 . | A-5 . . . ~ ~ ~ ~ ~ ~ ~ ~ = . . .";

// The theme's second verse: it climbs, and slides into its high notes.
inline constexpr const char* kThemeA3 =
    "A-4 . C-5 . E-5 . A-5 . G-5 . E-5 . D-5 . E-5 . | F-5 . . . ~ ~ E-5 . C-5 . . . A-4 . C-5 . |"
    "G-5 . . . ~ ~ E-5 . C-5 . E-5 . G-5 . C-6 . | B-5 . . . ~ ~ A-5 . G-5 . . . D-5 . . .";
inline constexpr const char* kThemeA4 =
    "E-5 . A-5 . . . G-5 . A-5 . B-5 . C-6 . ~ ~ | A-5 . ~ ~ ~ ~ G-5 . F-5 . G-5 . A-5 . C-6 . |"
    "E-6:G06 . ~ ~ ~ ~ D-6 . C-6 . D-6 . E-6 . G-6:G06 . | D-6 . ~ ~ ~ ~ ~ ~ B-5 . . . = . . .";

// The chorus over F G Em Am, twice.
inline constexpr const char* kChorus1 =
    "A-5 . . . . . G-5 . A-5 . C-6 . A-5 . ~ ~ | B-5 . . . . . A-5 . B-5 . D-6 . B-5 . G-5 . |"
    "G-5 . ~ ~ ~ ~ E-5 . G-5 . B-5 . E-6 . D-6 . | C-6 . ~ ~ ~ ~ B-5 . A-5 . ~ ~ ~ ~ ~ ~";
inline constexpr const char* kChorus2 =
    "A-5 . . . . . G-5 . A-5 . C-6 . F-6:G06 . ~ ~ | E-6 . ~ ~ D-6 . ~ ~ B-5 . . . G-5 . . . |"
    "G-5 . ~ ~ A-5 . B-5 . E-6 . ~ ~ D-6 . B-5 . | C-6 . . . B-5 . . . A-5 . ~ ~ ~ ~ = .";

// The bridge's lead over Dm Am E Am and Dm F E E: slides and long bends of the voice.
inline constexpr const char* kBridge1 =
    "D-5 . . . F-5:G06 . . . A-5:G06 . ~ ~ G-5 . F-5 . | E-5 . . . ~ ~ ~ ~ C-5 . D-5 . E-5 . A-5 . "
    "|"
    "G#5 . . . ~ ~ ~ ~ B-5 . . . E-5 . . . | A-5 . ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ = . . .";
inline constexpr const char* kBridge2 =
    "F-5 . . . A-5:G06 . . . D-6:G06 . ~ ~ C-6 . A-5 . | C-6 . ~ ~ A-5 . F-5 . A-5 . C-6 . F-6 . ~ "
    "~ |"
    "E-6 . ~ ~ ~ ~ ~ ~ D-6 . C-6 . B-5 . G#5 . | B-5 . ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ = . . .";

// The bell over the break's Dm7 Em7 Fmaj7 E.
inline constexpr const char* kBreakBell =
    "A-5 . . . C-6 . . . D-6 . . . . . . . | B-5 . . . D-6 . . . E-6 . . . . . . . |"
    "C-6 . . . E-6 . . . G-6 . . . E-6 . . . | B-5 . . . . . . . G#5 . . . . . . .";
// The lead's long notes over the second break.
inline constexpr const char* kBreakLead =
    "F-5 . . . ~ ~ ~ ~ ~ ~ ~ ~ E-5 . ~ ~ | D-5 . . . ~ ~ ~ ~ ~ ~ ~ ~ G-5 . ~ ~ |"
    "E-5 . . . ~ ~ ~ ~ ~ ~ ~ ~ C-6 . ~ ~ | B-5 . . . ~ ~ ~ ~ ~ ~ ~ ~ = . . .";

// The intro's bell, before the zoom starts, and its teaser of the theme.
inline constexpr const char* kIntroBell =
    "E-5 . . . . . A-5 . . . B-5 . . . . . | C-6 . . . . . E-6 . . . B-5 . . . = .";
inline constexpr const char* kIntroTeaser =
    "E-5 . . . . . D-5 . E-5 . G-5 . A-5 . ~ ~ | ~ ~ ~ ~ G-5 . F-5 . E-5 . ~ ~ = .";
// The bell over the intro's break, after the reveal.
inline constexpr const char* kIntroBreakBell =
    "G-5 . . . E-5 . . . C-6 . . . B-5 . . . | D-6 . . . B-5 . . . G-5 . . . G#5 . . .";

}  // namespace score::melody

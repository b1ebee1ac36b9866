// The files of a content folder: the show as a person edits it, with ordinary tools. The builder
// reads every file by these names; zorva-art writes the pictures of the show's own folder.
#pragma once

namespace builder::folder {

inline constexpr char kText[] = "invitation.txt";  // the writer's pages
inline constexpr char kFont[] = "font.txt";        // the writer's glyphs
inline constexpr char kSong[] = "song.s3m";

inline constexpr char kZoom[] = "zoom.png";        // grows up in the first scene
inline constexpr char kCurtain[] = "curtain.png";  // unrolls under it
inline constexpr const char* kQuarters[4] = {"quarter_top_left.png", "quarter_top_right.png",
                                             "quarter_bottom_left.png", "quarter_bottom_right.png"};
inline constexpr char kReveal[] = "reveal.png";  // revealed under the slid-together picture
inline constexpr char kTopBand[] = "top_band.png";
inline constexpr char kBottomBand[] = "bottom_band.png";
inline constexpr char kEnd[] = "end.png";  // after Esc

}  // namespace builder::folder

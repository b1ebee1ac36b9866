// The intro on the song's time. With sound each intro scene waits for a place in the song
// (show::kZoomStart and the others: the zoom starts at order 0 row 31, the first fade at order 1
// row 49, the reveal at order 2 row 31 and the main scene at order 2 row 60, the row counter
// reading one more than the row that sounds), and the main scene's music is the song from order 3
// on. Between the waits the scenes take the
// frames their pictures give them. A wait that never passes would hold the show for ever; one
// that begins after its row has played passes at the wrong place, late.
#pragma once

#include <string>
#include <vector>

#include "tools/builder/content.h"
#include "tools/s3m/module.h"

namespace builder {

// The frames of the intro's steps that depend on the content.
struct IntroFrames {
  int curtain = 0;    // two rows of the curtain picture a frame
  int firstFade = 0;  // the zoom palette faded to black: its largest component + 1
  int flash = 0;      // white down to the split-screen palette: 64 - its smallest component
  int reveal = 0;     // four columns of the reveal picture a frame
};
IntroFrames FramesOf(const Content& content);

// Seconds allowed for each scene set-up that loads pictures, before its wait begins.
inline constexpr double kSetupSeconds = 0.5;

// Problems for each wait that would never end or would end late, and the song's main part;
// report gets the waits and the length of each intro scene with this song.
void CheckIntroTiming(const s3m::Module& song, const IntroFrames& frames,
                      std::vector<std::string>* problems, std::vector<std::string>* notes,
                      std::string* report);

}  // namespace builder

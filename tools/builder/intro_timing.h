// The intro on the song's time (tools/song/show_sync.h): the frames that the content's pictures
// give the intro's steps, and the song's waits checked. A wait that never passes would hold the
// show for ever; one that begins after its row has played passes at the wrong place, late.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/builder/content.h"
#include "tools/s3m/module.h"
#include "tools/song/show_sync.h"

namespace builder {

using song::IntroFrames;
IntroFrames FramesOf(const Content& content);

// The same from a content folder's pictures; nothing, with the problems, when they cannot be read.
std::optional<IntroFrames> FramesOfFolder(const std::string& dir,
                                          std::vector<std::string>* problems);

// Problems for each wait that would never end or would end late, and the song's main part;
// report gets the waits and the length of each intro scene with this song.
void CheckIntroTiming(const s3m::Module& song, const IntroFrames& frames,
                      std::vector<std::string>* problems, std::vector<std::string>* notes,
                      std::string* report);

}  // namespace builder

// The show's song: the module that its text in the score notation and the synthesised samples
// make, and the composition in code that first wrote that text.
#pragma once

#include <string_view>

#include "tools/s3m/module.h"

namespace song {

// The song of a text (song_text.h), its instruments synthesised afresh. Throws
// std::invalid_argument naming the line that it cannot read.
s3m::Module BuildSong(std::string_view text);

// The composition: the patterns that the parts of score/ put together, with the instruments and
// header values. It wrote content/song.txt (zorva-song --compose), which is the song's source.
s3m::Module ComposeSong();

}  // namespace song

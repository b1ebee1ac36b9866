// The song as a text file in the score notation (score/notation.h): the header's values, the
// channels' pans, the order list and every pattern as a tracker shows it, one row a line with the
// row's number and one token for each channel. content/song.txt is the show's song in this form;
// zorva-song builds the S3M module from it with the samples it synthesises.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/s3m/module.h"

namespace song {

// The text of a module; the instruments are named in a note, by number.
std::string SongText(const s3m::Module& module);

// The module of a text, without its instruments. Throws std::invalid_argument naming the line
// and what it expected.
s3m::Module ModuleFromText(std::string_view text);

}  // namespace song

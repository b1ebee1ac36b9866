// The show's song: samples, composition and header values, built as an S3M module.
#pragma once

#include "tools/s3m/module.h"

namespace song {

s3m::Module BuildSong();

}  // namespace song

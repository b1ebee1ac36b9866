// What the song keeps to beyond the S3M limits: rules that make it play as written on our player
// and make the main scene's bars dance.
#pragma once

#include <string>

#include "tools/s3m/module.h"

namespace song {

// Empty when the song keeps every rule; otherwise the first one broken and where.
std::string CheckSongRules(const s3m::Module& module);

}  // namespace song

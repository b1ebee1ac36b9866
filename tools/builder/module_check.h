// What the data file needs of its module: an S3M that lies wholly inside the bytes before the
// reveal picture, so that the loader never reads the pictures as song data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/shared_constants.h"

namespace builder {

inline constexpr size_t kModuleLimit = datafile::kModuleBytes;

// An empty string when the module fits; otherwise what is wrong, naming the limit and the value.
std::string CheckModule(const std::vector<uint8_t>& module);

}  // namespace builder

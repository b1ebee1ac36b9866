// Writes a Module as an S3M file laid out the way Scream Tracker 3 lays it out: header, order
// list, parapointers, channel pans, instrument headers, packed patterns, then the samples, every
// block on a 16-byte boundary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/s3m/module.h"

namespace s3m {

// Empty when the module fits our loader and the data file; otherwise what breaks the rule.
std::string CheckModule(const Module& module);

// The S3M bytes, or false with the reason in error (nothing is written to out then).
bool WriteModule(const Module& module, std::vector<uint8_t>& out, std::string& error);

}  // namespace s3m

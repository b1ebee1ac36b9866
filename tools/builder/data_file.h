// Writes zorva.dat: every block at its offset with its exact length, or a refusal that names the
// block, the limit and the value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/builder/content.h"

namespace builder {

struct BuildResult {
  std::vector<uint8_t> bytes;
  std::string error;   // empty when bytes holds the file
  std::string report;  // how full each block is
};

BuildResult BuildDataFile(const Content& content);

}  // namespace builder

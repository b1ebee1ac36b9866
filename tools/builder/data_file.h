// Writes the blocks of zorva.dat: every block at its offset with its exact length, or the
// problems, each naming its file in the content folder, the limit and the value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/builder/content.h"

namespace builder {

struct BuildResult {
  std::vector<uint8_t> bytes;         // the 377,401 bytes of the blocks; empty on a problem
  std::vector<std::string> problems;  // what stops the build
  std::string report;                 // how full each block is
};

BuildResult BuildDataFile(const Content& content);

}  // namespace builder

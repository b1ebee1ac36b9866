// A content folder read, checked and built: what zorva-build does before it writes anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/builder/content.h"
#include "tools/builder/invitation.h"
#include "tools/builder/picture_files.h"

namespace builder {

struct FolderBuild {
  Content content;
  std::optional<Invitation> invitation;
  std::vector<uint8_t> blocks;        // the 377,401 bytes of the blocks
  std::vector<uint8_t> dataFile;      // the blocks and the text trailer; empty after a problem
  std::vector<std::string> problems;  // each one names its file in the folder
  std::vector<std::string> notes;     // what was done to a file on the way
  std::string report;                 // how full each block is, and the intro's timing
};

// The writer's text and the font alone (what the programs' build needs).
FolderBuild ReadText(const std::string& dir);

// Everything.
FolderBuild BuildFolder(const std::string& dir, const PictureChoices& choices);

}  // namespace builder

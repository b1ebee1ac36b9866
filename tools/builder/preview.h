// Previews of a built data file: each picture as a PNG with the palette it is shown with, the
// screens of the show put together as the scenes draw them, a contact sheet of all of it, and the
// writer's pages in the show's font.
#pragma once

#include <string>
#include <vector>

#include "tools/builder/shown_content.h"

namespace builder {

// Writes the PNG files into `directory` (which must exist); false when a file cannot be written.
bool WritePreviews(const ShownContent& shown, const std::vector<std::vector<std::string>>& pages,
                   const std::string& directory, std::string* error);

}  // namespace builder

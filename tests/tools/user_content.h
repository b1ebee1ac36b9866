// A party organiser's own content folder, small and made by the test: eighteen short pages, the
// show's font, a short song from the shared test modules adapted to the intro's rows, and
// pictures of a few flat colours, some as palette files and some as colour files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace user_content {

// The writer's pages, as invitation.txt holds them.
std::vector<std::vector<std::string>> Pages();

// invitation.txt for those pages.
std::string InvitationText(const std::vector<std::vector<std::string>>& pages);

// RetrigAfterNoteCut.s3m of the shared modules (ZORVA_S3M_DIR, else ../shared/s3m beside the
// repository), its pattern played in four orders with a hit on each row the intro waits for and
// a jump back to order 3 at the end; empty when the module cannot be read.
std::vector<uint8_t> Song();

// The shared module as it is.
std::vector<uint8_t> SharedModule(const std::string& name);

// Writes the whole folder; false when the shared module is missing.
bool Write(const std::filesystem::path& dir);

}  // namespace user_content

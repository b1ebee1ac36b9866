// The window's icon: the show's logo, the picture that zooms up first, as the data file holds
// it (so an edited show brings its own), its transparent pixels clear, fitted into a square.
#pragma once

#include <filesystem>
#include <optional>

#include "app/window.h"

namespace app {

constexpr int kIconSize = 64;

// Nothing when the data file holds no usable logo.
std::optional<Icon> LogoIcon(const std::filesystem::path& dataFile);

}  // namespace app

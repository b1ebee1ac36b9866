// The invitation that a data file carries for the front ends of the emulated PC (zorva-build
// writes it there; ZORVA.COM has it in its image). It becomes the program's text, in the room
// ZORVA.COM's has, before the program runs.
#pragma once

#include <filesystem>
#include <string>

namespace app {

struct CarriedText {
  bool taken = false;  // the file carries a text and the writer now types it
  std::string damage;  // why a text the file carries cannot be typed (then the program's stays)
};

// Reads the data file at path; a file without a text of its own (or none at all) leaves the
// program's text as it is.
CarriedText TakeCarriedText(const std::filesystem::path& path);

}  // namespace app

// Where the native program finds zorva.dat: the current directory, as DOS would; and, when the
// command line names no folder and the current directory has none, the installed data folder
// beside the installed program (PREFIX/bin/zorva reads PREFIX/share/zorva/zorva.dat), so that a
// program started from a desktop launcher finds its data. A program that is not installed (the
// build tree) looks nowhere else: there a missing file gets DOS's message.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace app {

// The data file in dir under any case of its name, as DOS opens it, when it is a regular file
// that can be read.
std::optional<std::filesystem::path> DataFilePath(const std::filesystem::path& dir);
// True when dir holds it.
bool HasDataFile(const std::filesystem::path& dir);

// The folders to look in, in order, for a program at `program` (its own path).
std::vector<std::filesystem::path> DataFolders(const std::filesystem::path& program);

// The first folder of DataFolders that has the data file.
std::optional<std::filesystem::path> FindDataFolder(const std::filesystem::path& program);

// This process's own executable.
std::filesystem::path ProgramPath();

}  // namespace app

// Reads an S3M file back into a Module the way our module loader takes it: the fields it uses,
// the loop only when the flags byte is exactly 1, the low 16 bits of each sample length, and
// pattern entries for channels beyond the enabled ones dropped. Used to check written modules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/s3m/module.h"

namespace s3m {

// False with the reason when a pointer or a pattern runs past the end of the file.
bool ReadModule(const std::vector<uint8_t>& file, Module& module, std::string& error);

}  // namespace s3m

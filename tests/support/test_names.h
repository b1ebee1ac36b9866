// Readable names for parameterised tests: any text turned into a GoogleTest identifier.
#pragma once

#include <cctype>
#include <string>

namespace testing_support {

inline std::string TestName(const std::string& text, size_t index) {
  std::string name;
  for (unsigned char c : text) {
    if (std::isalnum(c)) {
      name += char(c);
    } else if (c == '-' || c == '/') {
      name += (c == '-') ? "Dash" : "Slash";
    } else if (c == '?') {
      name += "Q";
    } else if (c == ' ') {
      name += "_";
    }
  }
  return (name.empty() ? std::string("Empty") : name) + "_" + std::to_string(index);
}

}  // namespace testing_support

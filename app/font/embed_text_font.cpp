// Build step: a gzipped console font from Debian's console-data becomes the VGA text font built
// into zorva, as a C++ source file.
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/console_font.h"

// Unpacks the whole font into memory, converts it with ConvertConsoleFont and prints the result as
// the definition of BuiltInTextFont. Exit status 2 means wrong arguments, 1 a failure.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FONT.psf[.gz] OUT.cpp\n", argv[0]);
    return 2;
  }
  // gzopen also reads files that are not compressed, which is why the .gz is optional.
  gzFile in = gzopen(argv[1], "rb");
  if (!in) {
    std::fprintf(stderr, "%s: cannot open %s\n", argv[0], argv[1]);
    return 1;
  }
  std::vector<uint8_t> psf;
  uint8_t buffer[65536];
  int n;
  while ((n = gzread(in, buffer, sizeof buffer)) > 0) psf.insert(psf.end(), buffer, buffer + n);
  gzclose(in);
  std::string error;
  const auto font = app::ConvertConsoleFont(psf, &error);
  if (!font) {
    std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], error.c_str());
    return 1;
  }
  FILE* out = std::fopen(argv[2], "w");
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  std::fprintf(out, "// Made at build time from %s.\n#include \"app/console_font.h\"\n\n", argv[1]);
  std::fprintf(out, "namespace app {\n\nstd::vector<uint8_t> BuiltInTextFont() {\n");
  std::fprintf(out, "  static const uint8_t kFont[%zu] = {", font->size());
  for (size_t i = 0; i < font->size(); ++i) {
    // Sixteen values go on a line, so each line of the array is one character's glyph.
    std::fprintf(out, "%s0x%02X,", i % 16 ? " " : "\n      ", (*font)[i]);
  }
  std::fprintf(out, "\n  };\n  return std::vector<uint8_t>(kFont, kFont + sizeof kFont);\n}\n\n");
  std::fprintf(out, "}  // namespace app\n");
  // Buffered output may reach the disk only here, so a failed close must fail the build step.
  return std::fclose(out) == 0 ? 0 : 1;
}

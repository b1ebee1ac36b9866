// zorva-build: writes zorva.dat from the song, the font source and the pictures drawn in code.
//
//   zorva-build --module=SONG.s3m --font=font.txt --out=zorva.dat [--preview=DIR]
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/builder/art/pictures.h"
#include "tools/builder/data_file.h"
#include "tools/builder/preview.h"
#include "tools/builder/shown_content.h"

namespace {

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "zorva-build: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string modulePath, fontPath, outPath, previewDir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* name, std::string* out) {
      const std::string prefix = std::string(name) + "=";
      if (arg.rfind(prefix, 0) != 0) return false;
      *out = arg.substr(prefix.size());
      return true;
    };
    if (!value("--module", &modulePath) && !value("--font", &fontPath) &&
        !value("--out", &outPath) && !value("--preview", &previewDir)) {
      std::fprintf(stderr,
                   "usage: zorva-build --module=SONG.s3m --font=font.txt --out=zorva.dat "
                   "[--preview=DIR]\n");
      return 2;
    }
  }
  if (modulePath.empty() || fontPath.empty() || outPath.empty()) {
    return Fail("--module, --font and --out are needed");
  }
  builder::Content content;
  if (!ReadFile(modulePath, &content.module)) return Fail("cannot read " + modulePath);
  std::vector<uint8_t> fontText;
  if (!ReadFile(fontPath, &fontText)) return Fail("cannot read " + fontPath);
  std::string error;
  const auto font = builder::ParseFont(std::string(fontText.begin(), fontText.end()), &error);
  if (!font) return Fail(error);
  content.font = *font;
  art::DrawPictures(content);

  const builder::BuildResult built = builder::BuildDataFile(content);
  if (!built.error.empty()) return Fail(built.error);
  {
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(built.bytes.data()),
              std::streamsize(built.bytes.size()));
    if (!out) return Fail("cannot write " + outPath);
  }
  std::printf("%s", built.report.c_str());
  if (!previewDir.empty() &&
      !builder::WritePreviews(builder::ReadShownContent(built.bytes), previewDir, &error)) {
    return Fail(error);
  }
  return 0;
}

// zorva-art DIR: draws the show's own pictures (the night over Velmora, the party's logo and
// lettering) and writes them into DIR as the PNG files of a content folder. The show's content/
// holds what this tool drew; the build reads the files, not this tool.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/builder/art/pictures.h"
#include "tools/builder/picture_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zorva-art DIR\n");
    return 2;
  }
  builder::Content content;
  art::DrawPictures(content);
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  std::string error;
  if (!builder::WritePictures(content, argv[1], &error)) {
    std::fprintf(stderr, "zorva-art: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

// The content folder's pictures: PNG files in and out.
//
// A picture that shares a palette with others (the zoom picture and the curtain, the four
// quarters, the two bands) is read together with them. The files of a group are taken as they are
// when they are palette files whose pixels use only the entries the group owns, with the same
// colour wherever two files use one entry. Otherwise their colours are laid onto the group's
// entries one by one, which is exact while there are no more colours than entries; with more,
// libimagequant picks the colours (with --quantize), and the quantised pictures are written for a
// person to look at, whether they are taken or not.
#pragma once

#include <string>
#include <vector>

#include "tools/builder/content.h"

namespace builder {

struct PictureChoices {
  bool quantize = false;  // take libimagequant's pictures where there are too many colours
  double dither = 0;      // its dithering, 0 to 1
  std::string shownDir;   // where quantised pictures are written for a look; empty: nowhere
};

// Every picture and palette of content from the PNG files in dir. Each problem adds a message
// that names its file and what to change; notes say what was done to a file on the way.
void ReadPictures(const std::string& dir, const PictureChoices& choices, Content& content,
                  std::vector<std::string>* problems, std::vector<std::string>* notes);

// The pictures of content as the PNG files of a content folder; false with the file that could
// not be written.
bool WritePictures(const Content& content, const std::string& dir, std::string* error);

}  // namespace builder

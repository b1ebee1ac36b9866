/*
 * Turns a content folder into the bytes of the data file, collecting every message on the way
 * instead of stopping at the first bad file. ReadText handles the font and the invitation and is
 * the first step of BuildFolder, which adds the song, the pictures and the intro's timing check.
 * Only when no problem has been recorded are the blocks built and the text trailer appended.
 * Callers tell success by an empty problems list.
 */
#include "tools/builder/build_folder.h"

#include <fstream>
#include <iterator>

#include "scenes/writer_text.h"
#include "tools/builder/content_folder.h"
#include "tools/builder/data_file.h"
#include "tools/builder/intro_timing.h"
#include "tools/builder/song_check.h"
#include "tools/builder/text_trailer.h"

namespace builder {

namespace {

// Reads in binary mode so that line ends reach the parsers unchanged. An empty file gives an empty
// string; nothing is returned only when the file cannot be opened, and the problem is then already
// recorded.
std::optional<std::string> ReadFileText(const std::string& dir, const char* name,
                                        std::vector<std::string>* problems) {
  std::ifstream in(dir + "/" + name, std::ios::binary);
  if (!in) {
    problems->push_back(std::string(name) + ": cannot read it");
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

FolderBuild ReadText(const std::string& dir) {
  FolderBuild b;
  std::optional<Font> font;
  if (const auto source = ReadFileText(dir, folder::kFont, &b.problems)) {
    std::string error;
    font = ParseFont(*source, &error);
    if (font) {
      b.content.font = *font;
    } else {
      b.problems.push_back(error);
    }
  }
  if (const auto text = ReadFileText(dir, folder::kText, &b.problems)) {
    // The font is passed as null when it could not be read or parsed, so mistakes in the text are
    // still reported in the same run.
    b.invitation = ReadInvitation(*text, font ? &*font : nullptr, kWriterTextBytes, &b.problems);
    if (b.invitation) b.content.text = b.invitation->bytes;
  }
  return b;
}

FolderBuild BuildFolder(const std::string& dir, const PictureChoices& choices) {
  FolderBuild b = ReadText(dir);
  std::optional<CheckedSong> song;
  std::ifstream in(dir + "/" + folder::kSong, std::ios::binary);
  if (!in) {
    b.problems.push_back(std::string(folder::kSong) + ": cannot read it");
  } else {
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    song = CheckSong(file, &b.problems, &b.notes);
    if (song) b.content.module = song->bytes;
  }
  // ReadPictures reports only through the list, so its length before the call shows whether the
  // pictures added a problem. Problems in the text or the font do not hold back the timing check.
  const size_t picturesBefore = b.problems.size();
  ReadPictures(dir, choices, b.content, &b.problems, &b.notes);
  // The intro's timing needs the pictures that set its scenes' frames.
  if (song && b.problems.size() == picturesBefore) {
    CheckIntroTiming(song->module, FramesOf(b.content), &b.problems, &b.notes, &b.report);
  }
  if (!b.problems.empty()) return b;

  BuildResult built = BuildDataFile(b.content);
  // Replacing the list loses nothing, as it is known to be empty here.
  b.problems = std::move(built.problems);
  if (!b.problems.empty()) return b;
  b.blocks = std::move(built.bytes);
  // blocks keeps the data without the trailer; dataFile is a copy that the trailer is then added
  // to.
  b.dataFile = b.blocks;
  text_trailer::Append(b.dataFile, b.content.text);
  // Appended piece by piece: GCC 12 at -O3 takes a chain of + here for an overlapping copy.
  std::string report = std::move(built.report);
  report += folder::kText;
  report += ": " + std::to_string(b.content.text.size());
  report += " of " + std::to_string(kWriterTextBytes) + " bytes\n";
  // The timing lines were written to b.report earlier, so they are put after the lines about the
  // blocks and the text.
  b.report = report + b.report;
  return b;
}

}  // namespace builder

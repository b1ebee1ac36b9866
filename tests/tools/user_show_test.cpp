// zorva-build --out on a party organiser's own folder, and on the show's own: both programs made,
// the native program showing the folder's pages exactly as the builder's preview draws them and
// playing its song, and the show's own content giving back the build's own programs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scenes/writer_text.h"
#include "support/temp_dir.h"
#include "tools/builder/com_program.h"
#include "tools/builder/png.h"
#include "user_content.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

// The exit status of a command, its output kept in the file given.
int Command(const std::string& command, const fs::path& output) {
  const int status = std::system((command + " > " + output.string() + " 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const fs::path& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// The frames of the native run that show exactly the picture.
std::vector<std::string> FramesShowing(const fs::path& frames, const fs::path& picture) {
  std::string error;
  const auto want = builder::ReadPng(picture.string(), &error);
  EXPECT_TRUE(want) << picture << ": " << error;
  std::vector<std::string> out;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(frames)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    const auto frame = builder::ReadPng(f.string(), &error);
    if (want && frame && frame->rgba == want->rgba) out.push_back(f.filename().string());
  }
  return out;
}

// The largest sample of a 16-bit WAV file's data.
int Peak(const fs::path& wav) {
  const std::vector<uint8_t> b = ReadBytes(wav);
  int peak = 0;
  for (size_t i = 44; i + 1 < b.size(); i += 2)
    peak = std::max(peak, std::abs(int(int16_t(b[i] | b[i + 1] << 8))));
  return peak;
}

TEST(UserShow, BuildsIntoBothProgramsAndTheNativeOneShowsItsPagesAndPlaysItsSong) {
  const fs::path com = ZORVA_BUILT_COM;
  if (!fs::exists(com)) GTEST_SKIP() << "no ZORVA.COM on this machine to copy";
  testing_support::TempDir dir;
  const fs::path content = dir.path() / "content", out = dir.path() / "show",
                 preview = dir.path() / "preview", frames = dir.path() / "frames";
  ASSERT_TRUE(user_content::Write(content)) << "no shared module";
  ASSERT_EQ(Command(std::string(ZORVA_BUILD) + " --content=" + content.string() +
                        " --out=" + out.string() + " --preview=" + preview.string(),
                    dir.path() / "build.txt"),
            0)
      << ReadText(dir.path() / "build.txt");

  // ZORVA.COM: the build's own program with the folder's text in its room.
  const std::vector<uint8_t> built = ReadBytes(com), copy = ReadBytes(out / "ZORVA.COM");
  ASSERT_EQ(copy.size(), built.size());
  EXPECT_TRUE(std::equal(built.begin(), built.end() - kWriterTextBytes, copy.begin()));
  const auto text = builder::ProgramText(copy);
  ASSERT_TRUE(text);
  EXPECT_EQ(std::string(text->begin(), text->begin() + 34), std::string(34, '-'));
  EXPECT_NE(std::string(text->begin(), text->end()).find("LAKESIDE JAM 97"), std::string::npos);

  // The native program with sound, without stars and bars: pages 1 and 2 at rest are the
  // preview's pages, in that order, and the card plays.
  std::string list;
  for (int f = 2000; f <= 4200; f += 25) list += (list.empty() ? "" : ",") + std::to_string(f);
  const std::string native = std::string(ZORVA_NATIVE) + " --dir=" + out.string() +
                             " --headless --menu=143 --wav=" + (dir.path() / "song.wav").string() +
                             " --frames-dir=" + frames.string() + " --frames=" + list +
                             " --time-limit=61s -S -3D";
  EXPECT_EQ(Command(native, dir.path() / "native.txt"), 124) << ReadText(dir.path() / "native.txt");
  const std::vector<std::string> first = FramesShowing(frames, preview / "page_01.png");
  const std::vector<std::string> second = FramesShowing(frames, preview / "page_02.png");
  ASSERT_GE(first.size(), 5u) << "page 1 held still for 400 frames";
  ASSERT_GE(second.size(), 5u);
  EXPECT_LT(first.back(), second.front());
  EXPECT_GT(Peak(dir.path() / "song.wav"), 1000);
}

// A data file whose own text is damaged (here its checksum) is refused before the show starts,
// with the reason.
TEST(UserShow, TheNativeProgramRefusesADamagedTextOfItsDataFile) {
  testing_support::TempDir dir;
  std::vector<uint8_t> file = ReadBytes(ZORVA_DATA_FILE);
  ASSERT_GT(file.size(), 377401u + 14);
  file[file.size() - 9] ^= 0x40;  // in the checksum, before the 8 bytes of the mark
  dir.Write("zorva.dat", file);
  EXPECT_EQ(Command(std::string(ZORVA_NATIVE) + " --dir=" + dir.path().string() +
                        " --headless --time-limit=1s",
                    dir.path() / "out.txt"),
            1);
  const std::string said = ReadText(dir.path() / "out.txt");
  EXPECT_NE(said.find("zorva.dat: its invitation text is damaged (the checksum does not match)"),
            std::string::npos)
      << said;
}

TEST(UserShow, ABrokenFolderNamesItsFilesAndEndsWithOne) {
  testing_support::TempDir dir;
  const fs::path content = dir.path() / "content";
  ASSERT_TRUE(user_content::Write(content));
  fs::remove(content / "end.png");
  std::ofstream(content / "invitation.txt", std::ios::app) << "one line too many\n";
  EXPECT_EQ(Command(std::string(ZORVA_BUILD) + " --content=" + content.string() + " --check",
                    dir.path() / "out.txt"),
            1);
  const std::string said = ReadText(dir.path() / "out.txt");
  EXPECT_NE(said.find(content.string() + "/end.png: cannot open it"), std::string::npos) << said;
  EXPECT_NE(said.find(content.string() +
                      "/invitation.txt, line 146: the last line of a page is its closing "
                      "separator"),
            std::string::npos)
      << said;
  EXPECT_EQ(Command(std::string(ZORVA_BUILD) + " --out=x", dir.path() / "usage.txt"), 2);
}

// The show's own folder gives back what the build made from it, byte for byte.
TEST(DefaultShow, ItsFolderGivesTheBuildsOwnProgramsBack) {
  const fs::path com = ZORVA_BUILT_COM;
  if (!fs::exists(com)) GTEST_SKIP() << "no ZORVA.COM on this machine to copy";
  testing_support::TempDir dir;
  ASSERT_EQ(Command(std::string(ZORVA_BUILD) + " --content=" + ZORVA_CONTENT_DIR +
                        " --out=" + dir.path().string(),
                    dir.path() / "build.txt"),
            0)
      << ReadText(dir.path() / "build.txt");
  EXPECT_TRUE(ReadBytes(dir.path() / "ZORVA.COM") == ReadBytes(com));
  EXPECT_TRUE(ReadBytes(dir.path() / "zorva.dat") == ReadBytes(ZORVA_DATA_FILE));
}

}  // namespace

// What the native program writes: frames as PNG files (the folder made when it is missing), and
// the rule for outputs that cannot be made.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace {

TEST(FramesOption, MakesTheFolderAndWritesTheChosenFrames) {
  const char* binary = std::getenv("ZORVA_BINARY");
  ASSERT_NE(binary, nullptr);
  testing_support::TempDir dir;
  const auto frames = dir.path() / "not" / "yet";
  const std::string command =
      std::string(binary) + " --headless --no-gus --menu=2 --dir=" + dir.path().string() +
      " --frames-dir=" + frames.string() + " --frames=5,7 --time-limit=1s >/dev/null 2>&1";
  dir.Write("zorva.dat", std::vector<uint8_t>(377401, 0));
  const int status = std::system(command.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 124);  // stopped by the time limit
  EXPECT_TRUE(std::filesystem::exists(frames / "frame-000005.png"));
  EXPECT_TRUE(std::filesystem::exists(frames / "frame-000007.png"));
  EXPECT_FALSE(std::filesystem::exists(frames / "frame-000006.png"));
}

// Every output that cannot be made is the same failure, found before the show starts; and
// outputs are made only for a show that runs.
TEST(Outputs, OneThatCannotBeMadeIsAFailureBeforeTheShow) {
  const char* binary = std::getenv("ZORVA_BINARY");
  ASSERT_NE(binary, nullptr);
  testing_support::TempDir dir;
  dir.Write("file", {1});
  dir.Write("zorva.dat", std::vector<uint8_t>(377401, 0));
  const auto blocked = dir.path() / "file";  // a file where a folder would have to be
  for (const std::string& option :
       {"--frames-dir=" + (blocked / "frames").string(), "--wav=" + (blocked / "x.wav").string(),
        "--record=" + (blocked / "x.mkv").string()}) {
    SCOPED_TRACE(option);
    const std::string command = std::string(binary) +
                                " --headless --menu=2 --dir=" + dir.path().string() + " " + option +
                                " >/dev/null 2>&1";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
  }
}

TEST(Outputs, NoneIsMadeForHelpOrWithoutTheDataFile) {
  const char* binary = std::getenv("ZORVA_BINARY");
  ASSERT_NE(binary, nullptr);
  testing_support::TempDir dir;
  const auto frames = dir.path() / "frames", wav = dir.path() / "show.wav";
  const std::string outputs = " --frames-dir=" + frames.string() + " --wav=" + wav.string();
  for (const std::string& run : {std::string(" --help"), std::string(" --version"),
                                 " --headless --menu=2 --dir=" + dir.path().string()}) {
    SCOPED_TRACE(run);
    std::system((binary + run + outputs + " >/dev/null 2>&1").c_str());
    EXPECT_FALSE(std::filesystem::exists(frames));
    EXPECT_FALSE(std::filesystem::exists(wav));
  }
}

}  // namespace

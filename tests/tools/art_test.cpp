// The show's own pictures in content/ are what zorva-art draws: index for index, colour for
// colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"
#include "tools/builder/content_folder.h"
#include "tools/builder/png.h"

namespace {

TEST(Art, DrawsThePicturesOfTheContentFolder) {
  testing_support::TempDir dir;
  // The program gets the temporary directory as its one argument and must exit with 0 before its
  // pictures are read; only its standard output is dropped.
  ASSERT_EQ(
      std::system((std::string(ZORVA_ART) + " " + dir.path().string() + " > /dev/null").c_str()),
      0);
  namespace folder = builder::folder;
  for (const char* name : {folder::kZoom, folder::kCurtain, folder::kQuarters[0],
                           folder::kQuarters[1], folder::kQuarters[2], folder::kQuarters[3],
                           folder::kReveal, folder::kTopBand, folder::kBottomBand, folder::kEnd}) {
    std::string error;
    const auto drawn = builder::ReadPng((dir.path() / name).string(), &error);
    const auto kept = builder::ReadPng(std::string(ZORVA_CONTENT_DIR) + "/" + name, &error);
    // Fatal, because the lines below look inside both results; the two reads share one error text.
    ASSERT_TRUE(drawn && kept) << name << ": " << error;
    EXPECT_TRUE(drawn->indexed && kept->indexed) << name;
    // The width is compared apart from the indices, since the same run of indices could be cut
    // into rows of another length.
    EXPECT_EQ(drawn->width, kept->width) << name;
    EXPECT_TRUE(drawn->indices == kept->indices) << name << ": zorva-art draws it otherwise";
    EXPECT_TRUE(drawn->entries == kept->entries) << name << ": another palette";
  }
}

}  // namespace

// The scan of a class folder for the programs to check.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "workbench/class_check.h"

namespace vorlux {
namespace {

// Runs FindPrograms on a real temporary folder and compares what it lists, in which order, and
// what it remarks about symbolic links. The fixture creates a new folder for each test and removes
// it with its content afterwards; the tests fill it through File, which writes a one-line program
// whatever the name.
class ClassFolder : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vorlux-class-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void File(const std::string& name) { std::ofstream(dir_ + "/" + name) << "  EOJ\r\n"; }
  std::string dir_;
};

TEST_F(ClassFolder, AFolderStandsForItsProgramsAndLeavesOutLinksThatLeadOutOfIt) {
  File("zoe.ass");
  File("Anna.ASS");
  File("bert.cod");
  File("notizen.txt");
  // The one file beside the folder rather than in it. Its name carries the folder's random ending,
  // so that runs at the same time don't share it, and since TearDown removes only dir_, the test
  // unlinks it itself.
  File("../outside-" + dir_.substr(dir_.rfind('/') + 1) + ".ass");
  const std::string outside = dir_ + "/../outside-" + dir_.substr(dir_.rfind('/') + 1) + ".ass";
  ASSERT_EQ(::symlink(outside.c_str(), (dir_ + "/fremd.ass").c_str()), 0);
  // A relative target is resolved from the link's own folder, so this one stays inside and is
  // listed without a remark.
  ASSERT_EQ(::symlink("zoe.ass", (dir_ + "/zweit.ass").c_str()), 0);
  ASSERT_EQ(::symlink("nirgends", (dir_ + "/kaputt.ass").c_str()), 0);
  std::vector<TFoundProgram> found;
  bool empty = true;
  std::string error;
  ASSERT_TRUE(FindPrograms(dir_, found, empty, error)) << error;
  ::unlink(outside.c_str());
  EXPECT_FALSE(empty);
  std::vector<std::string> seen;
  for (const TFoundProgram& f : found)
    seen.push_back(f.Path.substr(dir_.size() + 1) + (f.Skipped.empty() ? "" : " - " + f.Skipped));
  EXPECT_EQ(seen, (std::vector<std::string>{"Anna.ASS", "bert.cod",
                                            "fremd.ass - die Verknüpfung führt aus dem Ordner hinaus",
                                            "kaputt.ass - die Verknüpfung führt zu keiner Datei",
                                            "zoe.ass", "zweit.ass"}));
}

TEST_F(ClassFolder, AnEmptyFolderAndAFileStandingForItself) {
  std::vector<TFoundProgram> found;
  bool empty = false;
  std::string error;
  ASSERT_TRUE(FindPrograms(dir_, found, empty, error));
  EXPECT_TRUE(empty);
  EXPECT_TRUE(found.empty());
  // This file was never created: a path that is no folder comes back as the single entry, even
  // with an extension that the scan of a folder leaves out.
  ASSERT_TRUE(FindPrograms(dir_ + "/einzeln.txt", found, empty, error));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Path, dir_ + "/einzeln.txt");
  EXPECT_FALSE(empty);
}

}  // namespace
}  // namespace vorlux

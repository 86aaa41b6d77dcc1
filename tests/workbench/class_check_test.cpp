// Checking a class: class-list order of names, the pupil's identifier and points, and the
// scan of a class folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "workbench/class_check.h"

namespace vorlux {
namespace {

TEST(ClassCheck, NamesSortAsAGermanClassList) {
  std::vector<std::string> names{"Zoe",    "Ülrike", "anna",    "Bert",  "Ulla", "Tim10",
                                 "Tim2",   "Müller", "Muller",  "Straße", "Strasse",
                                 "\xC4rger" /* Ärger in Windows-1252 */, "Adam"};
  std::sort(names.begin(), names.end(), GermanNameLess);
  EXPECT_EQ(names, (std::vector<std::string>{"Adam", "anna", "\xC4rger", "Bert", "Muller", "Müller",
                                             "Strasse", "Straße", "Tim2", "Tim10", "Ulla", "Ülrike",
                                             "Zoe"}));
}

TEST(ClassCheck, ThePupilIsTheFileNameWithoutFolderAndExtension) {
  EXPECT_EQ(PupilIdentifier("klasse/7b/anna.ass"), "anna");
  EXPECT_EQ(PupilIdentifier("Bert.COD"), "Bert");
  EXPECT_EQ(PupilIdentifier("ohne_endung"), "ohne_endung");
  EXPECT_EQ(PupilIdentifier("k/.ass"), ".ass");
}

TEST(ClassCheck, PointsOfThePassedCasesAndTheirShare) {
  TExercise exercise;
  exercise.Cases.resize(3);
  exercise.Cases[0].Points = 1;
  exercise.Cases[1].Points = 2;
  exercise.Cases[2].Points = 3;
  TCheckResult result;
  result.Cases.resize(3);
  result.Cases[1].Outcome = TCaseOutcome::OutputDiffers;
  const TPupilScore s = PupilScore(exercise, result);
  EXPECT_EQ(s.Points, 4);
  EXPECT_EQ(s.MaxPoints, 6);
  EXPECT_EQ(s.Percent, 67);
  // 1 of 8 points is 12.5 %: halves go to the even neighbour.
  exercise.Cases = {TExerciseCase{}, TExerciseCase{}};
  exercise.Cases[1].Points = 7;
  result.Cases.resize(2);
  result.Cases[0].Outcome = TCaseOutcome::Passed;
  result.Cases[1].Outcome = TCaseOutcome::StepLimit;
  EXPECT_EQ(PupilScore(exercise, result).Percent, 12);
}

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
  File("../outside-" + dir_.substr(dir_.rfind('/') + 1) + ".ass");
  const std::string outside = dir_ + "/../outside-" + dir_.substr(dir_.rfind('/') + 1) + ".ass";
  ASSERT_EQ(::symlink(outside.c_str(), (dir_ + "/fremd.ass").c_str()), 0);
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
  ASSERT_TRUE(FindPrograms(dir_ + "/einzeln.txt", found, empty, error));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Path, dir_ + "/einzeln.txt");
  EXPECT_FALSE(empty);
}

}  // namespace
}  // namespace vorlux

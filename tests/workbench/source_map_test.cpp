/*
 * Checks how a source map ties source lines, counted from 1, to instruction addresses in both
 * directions, and where breakpoints land. The fixture assembles a small summing program and builds
 * the map from the resulting code lines. A default-constructed map covers the case without an
 * assembly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "settings/settings.h"
#include "workbench/source_map.h"
#include "workbench/workflow.h"

namespace vorlux {
namespace {

// Expected line numbers are positions in this list, so inserting a line shifts them. ADDR takes 2
// bytes (20 to 22), LDA 4 (8 to 12).
const std::vector<std::string> kSum = {
    "* Summe der eingegebenen Zahlen",  //  1
    "         START 0",                 //  2
    "         LA    1,0",               //  3: 0
    "LOOP     INI   ZAHL",              //  4: 4
    "         LDA   0,ZAHL",            //  5: 8
    "         CMP   0,'0'",             //  6: 12
    "         BE    FERTIG",            //  7: 16
    "         ADDR  1,0",               //  8: 20
    "         B     LOOP",              //  9: 22
    "FERTIG   STA   1,SUMME",           // 10: 26
    "         OUTI  SUMME",             // 11: 30
    "         EOJ",                     // 12: 34
    "ZAHL     DS    F",                 // 13
    "SUMME    DS    F",                 // 14
    "         END",                     // 15
};

struct SourceMapTest : ::testing::Test {
  // GoogleTest constructs the fixture first, so M already exists when the settings are reset.
  void SetUp() override { ResetSettings(); }
  TSourceMap Assemble() {
    TAssemblyResult r = AssembleLines(M.Cpu, kSum, nullptr);
    EXPECT_TRUE(r.ok);
    // Names stays empty until Assemble has run.
    Names = r.names;
    return TSourceMap(r.codeLines);
  }
  TMenuMachine M;
  std::vector<std::pair<std::string, int16_t>> Names;
};

TEST_F(SourceMapTest, LinesAndAddressesOfTheInstructions) {
  const TSourceMap map = Assemble();
  EXPECT_EQ(map.AddressOfLine(3), 0);
  EXPECT_EQ(map.AddressOfLine(8), 20);
  EXPECT_EQ(map.AddressOfLine(9), 22);
  EXPECT_EQ(map.AddressOfLine(12), 34);
  EXPECT_EQ(map.AddressOfLine(1), -1);   // a comment
  EXPECT_EQ(map.AddressOfLine(13), -1);  // storage, no instruction
  EXPECT_EQ(map.LineOfAddress(26), 10);
  EXPECT_EQ(map.LineOfAddress(36), 0);  // ZAHL: data
  EXPECT_EQ(map.LineOfAddress(24), 0);  // the middle of B LOOP
  // A line without an instruction stands for the next one that has one.
  EXPECT_EQ(map.CodeLineFrom(1), 3);
  EXPECT_EQ(map.CodeLineFrom(8), 8);
  // Only storage and END follow, so no instruction is left and the result is 0.
  EXPECT_EQ(map.CodeLineFrom(13), 0);
  // 1, 2 and 3 all land on 3, 8 stays, and 13 is dropped; the result is ascending without
  // duplicates.
  EXPECT_EQ(map.PlaceBreakpoints({13, 8, 1, 3, 2}), (std::vector<int>{3, 8}));
  // The labels with their addresses, for vorlux-cli run --break.
  const auto loop = std::find(Names.begin(), Names.end(), std::make_pair(std::string("LOOP"), int16_t{4}));
  EXPECT_NE(loop, Names.end());
}

TEST(SourceMap, EmptyWithoutAnAssembly) {
  const TSourceMap map;
  EXPECT_TRUE(map.Empty());
  EXPECT_EQ(map.CodeLineFrom(1), 0);
  EXPECT_EQ(map.AddressOfLine(1), -1);
  EXPECT_EQ(map.LineOfAddress(0), 0);
  EXPECT_TRUE(map.PlaceBreakpoints({1, 2}).empty());
}

}  // namespace
}  // namespace vorlux

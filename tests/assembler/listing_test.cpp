// The cross-reference list, the assembler listing and the layout of source lines.
#include <string>
#include <vector>

#include "asm_test_support.h"

namespace vorlux {
namespace {

using testing_asm::AsmFixture;
using Lines = std::vector<std::string>;

// One source line and its expected layout. These cases call the layout function directly, so no
// program is assembled and the text need not be valid: single letters and lone commas are laid out
// too.
struct LayoutCase {
  const char* name;
  std::string text;
  // First byte of the line's machine code, or -1 for a line without code. With 0x47, 0x0A, 0x07,
  // 0x72 or 0x73 the field after the first operand moves to position 26, past the column for a
  // second operand. The byte is judged by its value alone, so DC '1800', stored as 07 08, is
  // shifted like a BR.
  int firstByte;
  std::string expected;
};

// Shows the case name in test output in place of the struct's bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

// Derives from TestWithParam directly, without the assembler fixture, because LayoutSourceLine is
// static and needs neither a machine nor an editor.
class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, LaysOutColumns) {
  const LayoutCase& c = GetParam();
  EXPECT_EQ(TAssembler::LayoutSourceLine(c.text, c.firstByte), c.expected);
}

// Fields are split at blanks, tabs and commas and start at positions 1, 11, 16, 19 and 26; from
// there on single blanks separate them. A field that fills or overruns its column is followed
// directly by the next, as in START100. A comma stays with the text before it, so 1,X puts X at
// 19; in "1 , X" the comma is a field of its own, takes position 19 and pushes X to 26. Trailing
// blanks still pad the last field to its column, and no line is cut, however long.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutTest,
    ::testing::Values(
        LayoutCase{"Empty", "", -1, ""},
        LayoutCase{"CommentLine", "* Programm", -1, "*         Programm"},
        LayoutCase{"Instruction", " LDA 1,X", 0x58, "          LDA  1, X"},
        LayoutCase{"TabsBecomeSpaces", "\tLDA\t1,\tX", 0x58, "          LDA  1, X"},
        LayoutCase{"BlankBeforeCommaSeparates", " LDA 1 , X", 0x58, "          LDA  1  ,      X"},
        LayoutCase{"TenCharacterLabel", "ABCDEFGHIJ LDA 1,X", 0x58, "ABCDEFGHIJLDA  1, X"},
        LayoutCase{"FiveCharacterOperation", " START 100", -1, "          START100"},
        LayoutCase{"CommentAfterOperands", "L LDA 1,X * a  b", 0x58,
                   "L         LDA  1, X      * a b"},
        LayoutCase{"BranchCommentShifted", "LOOP  B  LOOP   * zurueck", 0x47,
                   "LOOP      B    LOOP      * zurueck"},
        LayoutCase{"SameLineWithoutShift", "LOOP  B  LOOP   * zurueck", 0x58,
                   "LOOP      B    LOOP*     zurueck"},
        LayoutCase{"EojShifted", " EOJ   ; Ende", 0x0A, "          EOJ  ;         Ende"},
        LayoutCase{"BrShifted", " BR 3 * x", 0x07, "          BR   3         * x"},
        LayoutCase{"IniShifted", " INI N * x", 0x72, "          INI  N         * x"},
        LayoutCase{"OutiShifted", " OUTI N * x", 0x73, "          OUTI N         * x"},
        LayoutCase{"DcWithHighByte07Shifted", " DC '1800' * x", 0x07,
                   "          DC   '1800'    * x"},
        LayoutCase{"NoCodeNoShift", "A USING 1 * x", -1, "A         USING1  *      x"},
        LayoutCase{"TrailingBlanksBecomeOne", "A EOJ  \t", 0x0A, "A         EOJ  "},
        LayoutCase{"BlankOnly", " \t ", -1, "          "},
        LayoutCase{"CommasEachGetOneSpace", "X  ,  ,Y", -1, "X         ,    ,  Y"},
        LayoutCase{"CommaAtEnd", "A,", -1, "A,        "},
        LayoutCase{"LongLineInFull", std::string(300, 'X'), -1, std::string(300, 'X')}));

TEST(Layout, LongLineWithFieldsIsLaidOutInFull) {
  std::string text = "A B C D";
  for (int k = 0; k < 60; ++k) text += " wort";
  const std::string out = TAssembler::LayoutSourceLine(text, -1);
  // D stands at position 19, so six blanks lead to the first word at 26; the other 59 words follow
  // after one blank each.
  std::string expected = "A         B    C  D";
  for (int k = 0; k < 60; ++k) expected += (k == 0 ? std::string(6, ' ') : " ") + "wort";
  EXPECT_EQ(out, expected);
}

// The example program's listing, column by column.
class ListingColumns : public AsmFixture {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the tests below can index the
  // listing without checking its size. Indexes 0 to 7 are the cross-reference, 8 to 11 the
  // headings and 12 to 16 the five source lines.
  void SetUp() override {
    Machine(0x0003);
    Assemble({" START 100", " LDA 1,X", " EOJ", "X DC '7'", " END"});
    ASSERT_TRUE(Asm->AssembleOK());
    const Lines& l = Asm->GetListing();
    // cross-reference: 4 headings, one name line, 3 empty lines; listing: 4 headings
    ASSERT_EQ(l.size(), 4u + 1u + 3u + 4u + 5u);
  }
  const std::string& Line(size_t i) const { return Asm->GetListing()[i]; }
  // Positions count from 1 and both ends are included: Cols(x, 7, 10) is substr(6, 4).
  static std::string Cols(const std::string& s, size_t from, size_t to) {
    return s.substr(from - 1, to - from + 1);
  }
};

// The address appears twice, 106 in decimal and 006A in hexadecimal. The name is right-aligned in
// ten characters.
TEST_F(ListingColumns, CrossReferenceNameLine) {
  const std::string& x = Line(4);
  EXPECT_EQ(Cols(x, 1, 4), "0004");
  EXPECT_EQ(Cols(x, 5, 6), "  ");
  EXPECT_EQ(Cols(x, 7, 10), "0106");
  EXPECT_EQ(Cols(x, 11, 12), "  ");
  EXPECT_EQ(Cols(x, 13, 16), "006A");
  EXPECT_EQ(Cols(x, 17, 19), "   ");
  EXPECT_EQ(Cols(x, 20, 29), "         X");
  EXPECT_EQ(Cols(x, 30, 31), "  ");
  // A reference is the address of the operand field, not of the instruction: the LDA at 100 gives
  // 102 = 0x66. Two blanks follow each reference, including the last.
  EXPECT_EQ(Cols(x, 32, 37), "0066  ");
  EXPECT_EQ(x.size(), 37u);
}

TEST_F(ListingColumns, InstructionLine) {
  const std::string& l = Line(13);
  EXPECT_EQ(Cols(l, 1, 4), "0002");
  EXPECT_EQ(Cols(l, 5, 6), "  ");
  EXPECT_EQ(Cols(l, 7, 10), "0100");
  EXPECT_EQ(Cols(l, 11, 12), "  ");
  EXPECT_EQ(Cols(l, 13, 16), "0064");
  EXPECT_EQ(Cols(l, 17, 18), "  ");
  EXPECT_EQ(Cols(l, 19, 30), " 58 10 00 6A");
  EXPECT_EQ(Cols(l, 31, 35), "     ");
  EXPECT_EQ(l.substr(35), "          LDA  1, X");
  EXPECT_EQ(l.find("LDA") + 1, 46u);  // operation in the 11th character of the source part
}

// Two code bytes are padded to the same twelve characters that four would fill, so the source part
// keeps its position.
TEST_F(ListingColumns, TwoByteLineAndLineWithoutCode) {
  const std::string& eoj = Line(14);
  EXPECT_EQ(Cols(eoj, 1, 18), "0003  0104  0068  ");
  EXPECT_EQ(Cols(eoj, 19, 30), " 0A 04      ");
  const std::string& start = Line(12);
  // The START line shows 0, the counter before START takes effect; 100 first appears on the line
  // after it.
  EXPECT_EQ(Cols(start, 1, 18), "0001  0000  0000  ");
  EXPECT_EQ(Cols(start, 19, 35), std::string(17, ' '));
  const std::string& end = Line(16);
  // END has no code of its own and shows the address it stands at, 108 = 0x6C, where a pool would
  // begin.
  EXPECT_EQ(end, "0005  0108  006C                             END");
}

// A pool word is listed after END with END's line number, 2, and its own address. The line stops
// after the code column and has no source part, unlike the line for a missing END, which runs to
// 35.
TEST_F(AsmFixture, PoolWordLineEndsAtPosition30) {
  Assemble({" LDA 1,'5'", " END"});
  ASSERT_TRUE(Asm->AssembleOK());
  const std::string& pool = Asm->GetListing().back();
  EXPECT_EQ(pool, "0002  0004  0004   00 05      ");
}

TEST_F(AsmFixture, ReservationShowsFourBytesAndMovesAddress) {
  Assemble({"T DS 10F", " EOJ"});
  ASSERT_TRUE(Asm->AssembleOK());
  const Lines& l = Asm->GetListing();
  // The two source lines are followed by one for the missing END, so T is third from the end. Its
  // 20 reserved bytes are cut to four in the code column.
  EXPECT_EQ(l[l.size() - 3].substr(0, 30), "0001  0000  0000   00 00 00 00");
  // The address still moves by the full reservation: 20 = 0x14.
  EXPECT_EQ(l[l.size() - 2].substr(0, 30), "0002  0020  0014   0A 04      ");
}

TEST_F(AsmFixture, MissingEndAddsLineWithEmptySource) {
  Assemble({" EOJ"});
  ASSERT_TRUE(Asm->AssembleOK());
  // The missing END is listed as the line after the last one, at the address where the code ended.
  // 16 characters of numbers and 19 blanks reach the start of the source part, which stays empty.
  EXPECT_EQ(Asm->GetListing().back(), "0002  0002  0002" + std::string(19, ' '));
}

TEST_F(AsmFixture, EmptySourceListsBothSections) {
  // One empty string is a source of one line, so the listing shows that line and another for the
  // missing END, both at address 0. With no names, the cross-reference shrinks to its four
  // headings and three blank lines.
  Assemble({""});
  ASSERT_TRUE(Asm->AssembleOK());
  const Lines expected = {"Vorlux 1.5 Cross-Reference-Liste",
                          "",
                          "Zeile Adr   Adr($) Bezeichner  Referenzen",
                          "",
                          "",
                          "",
                          "",
                          "Vorlux 1.5 Assembler - Listing",
                          "",
                          "Zeile Adr   Adr($) Maschinencode   Assembler-Quelltext",
                          "",
                          "0001  0000  0000" + std::string(19, ' '),
                          "0002  0000  0000" + std::string(19, ' ')};
  EXPECT_EQ(Asm->GetListing(), expected);
}

class CrossRef : public AsmFixture {
 protected:
  // The name lines of a source that defines W and U and uses W n times.
  Lines NameLines(int uses) {
    // U is defined but not used. W lies at 2 and the first LDA at 4, so the references start at 6
    // and go up by 4.
    Lines source = {"U DC '0'", "W DC '0'"};
    for (int k = 0; k < uses; ++k) source.push_back(" LDA 1,W");
    Assemble(source);
    // EXPECT is used because ASSERT returns without a value and so can't stand in a function that
    // returns Lines.
    EXPECT_TRUE(Asm->AssembleOK());
    const Lines& l = Asm->GetListing();
    Lines names;
    // Name lines begin after the four headings and end at the first blank line, so continuation
    // lines are collected too.
    for (size_t i = 4; i < l.size() && !l[i].empty(); ++i) names.push_back(l[i]);
    return names;
  }
};

// The reference part starts at position 32 and each entry takes six characters, so a full line has
// 31 + 9 * 6 = 85. The ninth use sits at 4 + 8 * 4 + 2 = 38 = 0x26.
TEST_F(CrossRef, NineReferencesFillOneLine) {
  const Lines lines = NameLines(9);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "0002  0002  0002            W  0006  000A  000E  0012  0016  001A  001E  "
            "0022  0026  ");
  EXPECT_EQ(lines[0].size(), 85u);
}

TEST_F(CrossRef, TenthReferenceGoesToContinuationLine) {
  const Lines lines = NameLines(10);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 85u);
  // The continuation line is blank where number, addresses and name would stand, so its entry, 42
  // = 0x2A, lines up with those above.
  EXPECT_EQ(lines[1], std::string(31, ' ') + "002A  ");
}

TEST_F(CrossRef, UnusedNameIsLeftOut) {
  // Two names are defined, but U has no use, so the list has one line.
  const Lines lines = NameLines(1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "0002  0002  0002            W  0006  ");
}

TEST_F(CrossRef, LiteralListedUnderItsTextWithLineOfFirstUse) {
  Assemble({" EOJ", " LDA 1,'-12'", " ADD 1,'-12'", " END"});
  ASSERT_TRUE(Asm->AssembleOK());
  EXPECT_EQ(Asm->GetListing()[4], "0002  0010  000A          -12  0004  0008  ");
}

// Exercises USING with register 1, forward references to N and S, a backward branch to LOOP, and
// two literals, of which '0' is used twice and so shares one word. N counts down to zero while S
// collects the sum.
const Lines kSummeSource = {
    "* Summe der Zahlen von 1 bis N",
    "SUMME    START 0",
    "         USING 1,0",
    "         INI   N",
    "         LDA   0,'0'",
    "         STA   0,S",
    "LOOP     LDA   0,S",
    "         ADD   0,N",
    "         STA   0,S",
    "         LDA   0,N",
    "         SUB   0,'1'",
    "         STA   0,N",
    "         CMP   0,'0'",
    "         BNE   LOOP           * weiter",
    "         OUTI  S",
    "         EOJ",
    "N        DS    F",
    "S        DC    '0'",
    "         END",
};
// SUMME is missing from the cross-reference because nothing refers to it, and the two literals
// follow the labels. With USING 1, addresses appear as 10 xx: LOOP at 12 makes the branch 47 70 10
// 0C. The comment line is laid out in columns like the others, which joins "Summe", "der" and
// "Zahlen". Both pool lines repeat END's number, 19.
const Lines kSummeListing = {
    "Vorlux 1.5 Cross-Reference-Liste",
    "",
    "Zeile Adr   Adr($) Bezeichner  Referenzen",
    "",
    "0007  0012  000C         LOOP  002A  ",
    "0017  0050  0032            N  0002  0012  001A  0022  ",
    "0018  0052  0034            S  000A  000E  0016  002E  ",
    "0005  0054  0036            0  0006  0026  ",
    "0011  0056  0038            1  001E  ",
    "",
    "",
    "",
    "Vorlux 1.5 Assembler - Listing",
    "",
    "Zeile Adr   Adr($) Maschinencode   Assembler-Quelltext",
    "",
    "0001  0000  0000                   *         SummederZahlen von 1 bis N",
    "0002  0000  0000                   SUMME     START0",
    "0003  0000  0000                             USING1, 0",
    "0004  0000  0000   72 00 10 32               INI  N",
    "0005  0004  0004   58 00 10 36               LDA  0, '0'",
    "0006  0008  0008   50 00 10 34               STA  0, S",
    "0007  0012  000C   58 00 10 34     LOOP      LDA  0, S",
    "0008  0016  0010   5A 00 10 32               ADD  0, N",
    "0009  0020  0014   50 00 10 34               STA  0, S",
    "0010  0024  0018   58 00 10 32               LDA  0, N",
    "0011  0028  001C   5B 00 10 38               SUB  0, '1'",
    "0012  0032  0020   50 00 10 32               STA  0, N",
    "0013  0036  0024   59 00 10 36               CMP  0, '0'",
    "0014  0040  0028   47 70 10 0C               BNE  LOOP      * weiter",
    "0015  0044  002C   73 00 10 34               OUTI S",
    "0016  0048  0030   0A 04                     EOJ",
    "0017  0050  0032   00 00           N         DS   F",
    "0018  0052  0034   00 00           S         DC   '0'",
    "0019  0054  0036                             END",
    "0019  0054  0036   00 00      ",
    "0019  0056  0038   00 01      ",
};

// Written in lower case with tabs, to check that neither changes the code. The line "add 1 , '5'"
// has blanks around its comma and must still encode like one without them. '5' and '05' have the
// same value but need two words.
const Lines kUnterprogrammSource = {
    "; Unterprogramm mit Rueckkehradresse",
    "\tstart\t200",
    "anf\tla\t2,up\t\t; Adresse",
    "\tbalr\t3,2",
    "\touti\terg",
    "\teoj",
    "up\tlda\t1,'5'",
    "\tadd\t1,'05'",
    "\tadd 1 , '5'",
    "\tsta\t1,erg",
    "\tpush\t1,4",
    "\tbr\t3",
    "erg\tds\tf",
    "tab\tds\t10f",
    "\tend",
};
// Source lines keep their lower case while names in the cross-reference are upper case. The code
// is checked across the byte boundary: '5' lies at 254 = 0x00FE and '05' at 256 = 0x0100. The
// reservation tab shows four bytes but moves the address by 20, from 234 to 254.
const Lines kUnterprogrammListing = {
    "Vorlux 1.5 Cross-Reference-Liste",
    "",
    "Zeile Adr   Adr($) Bezeichner  Referenzen",
    "",
    "0007  0212  00D4           UP  00CA  ",
    "0013  0232  00E8          ERG  00D0  00E2  ",
    "0007  0254  00FE            5  00D6  00DE  ",
    "0008  0256  0100           05  00DA  ",
    "",
    "",
    "",
    "Vorlux 1.5 Assembler - Listing",
    "",
    "Zeile Adr   Adr($) Maschinencode   Assembler-Quelltext",
    "",
    "0001  0000  0000                   ;         UnterprogrammmitRueckkehradresse",
    "0002  0000  0000                             start200",
    "0003  0200  00C8   41 20 00 D4     anf       la   2, up     ; Adresse",
    "0004  0204  00CC   05 32                     balr 3, 2",
    "0005  0206  00CE   73 00 00 E8               outi erg",
    "0006  0210  00D2   0A 04                     eoj",
    "0007  0212  00D4   58 10 00 FE     up        lda  1, '5'",
    "0008  0216  00D8   5A 10 01 00               add  1, '05'",
    "0009  0220  00DC   5A 10 00 FE               add  1  ,      '5'",
    "0010  0224  00E0   50 10 00 E8               sta  1, erg",
    "0011  0228  00E4   3C 14                     push 1, 4",
    "0012  0230  00E6   07 F3                     br   3",
    "0013  0232  00E8   00 00           erg       ds   f",
    "0014  0234  00EA   00 00 00 00     tab       ds   10f",
    "0015  0254  00FE                             end",
    "0015  0254  00FE   00 05      ",
    "0015  0256  0100   00 05      ",
};

// Has no END and refers to ZAEHLER ten times, one more than a cross-reference line holds.
// SCHLEIFE10 fills the label column completely, and the value 1800 = 0x0708 begins with a byte
// that shifts the comment.
const Lines kOhneEndSource = {
    "* Zaehlschleife ohne END-Anweisung",
    "ZAEHLER  DC    '0'",
    "GRENZE   DC    '1800'    * Grenze",
    "SCHLEIFE10 LDA 1,ZAEHLER   * lade den Zaehler",
    "         ADD   1,'1'",
    "         STA   1,ZAEHLER",
    "         OUTI  ZAEHLER",
    "         CMP   1,GRENZE",
    "         BL    SCHLEIFE10",
    "         LDA   1,ZAEHLER",
    "         SUB   1,ZAEHLER",
    "         STA   1,ZAEHLER",
    "         LDA   1,ZAEHLER",
    "         STA   1,ZAEHLER",
    "         LDA   1,ZAEHLER(1)",
    "         ADD   1,ZAEHLER",
    "         EOJ",
};
const Lines kOhneEndListing = {
    "Vorlux 1.5 Cross-Reference-Liste",
    "",
    "Zeile Adr   Adr($) Bezeichner  Referenzen",
    "",
    "0002  0000  0000      ZAEHLER  0006  000E  0012  001E  0022  0026  002A  002E  0032  ",
    "                               0036  ",
    "0003  0002  0002       GRENZE  0016  ",
    "0004  0004  0004   SCHLEIFE10  001A  ",
    "0005  0058  003A            1  000A  ",
    "",
    "",
    "",
    "Vorlux 1.5 Assembler - Listing",
    "",
    "Zeile Adr   Adr($) Maschinencode   Assembler-Quelltext",
    "",
    "0001  0000  0000                   *         ZaehlschleifeohneEND-Anweisung",
    "0002  0000  0000   00 00           ZAEHLER   DC   '0'",
    "0003  0002  0002   07 08           GRENZE    DC   '1800'    * Grenze",
    "0004  0004  0004   58 10 00 00     SCHLEIFE10LDA  1, ZAEHLER* lade den Zaehler",
    "0005  0008  0008   5A 10 00 3A               ADD  1, '1'",
    "0006  0012  000C   50 10 00 00               STA  1, ZAEHLER",
    "0007  0016  0010   73 00 00 00               OUTI ZAEHLER",
    "0008  0020  0014   59 10 00 02               CMP  1, GRENZE",
    "0009  0024  0018   47 40 00 04               BL   SCHLEIFE10",
    "0010  0028  001C   58 10 00 00               LDA  1, ZAEHLER",
    "0011  0032  0020   5B 10 00 00               SUB  1, ZAEHLER",
    "0012  0036  0024   50 10 00 00               STA  1, ZAEHLER",
    "0013  0040  0028   58 10 00 00               LDA  1, ZAEHLER",
    "0014  0044  002C   50 10 00 00               STA  1, ZAEHLER",
    "0015  0048  0030   58 11 00 00               LDA  1, ZAEHLER(1)",
    "0016  0052  0034   5A 10 00 00               ADD  1, ZAEHLER",
    "0017  0056  0038   0A 04                     EOJ",
    "0018  0058  003A                   ",
    "0018  0058  003A   00 01      ",
};

// Points to the source and listing constants above instead of copying them; they live as long as
// the program, so the pointers stay valid while the tests run.
struct GoldenCase {
  const char* name;
  const Lines* source;
  const Lines* listing;
  uint16_t regWord;
};

void PrintTo(const GoldenCase& c, std::ostream* os) {
  *os << c.name;
}

class GoldenListing : public AsmFixture, public ::testing::WithParamInterface<GoldenCase> {};

// Compares whole lines, so a wrong blank at the end of a line fails as well.
TEST_P(GoldenListing, MatchesCharacterForCharacter) {
  const GoldenCase& c = GetParam();
  Machine(c.regWord);
  Assemble(*c.source);
  ASSERT_TRUE(Asm->AssembleOK()) << Editor.LastMessage();
  const Lines& actual = Asm->GetListing();
  // The sizes must match before the loop, which uses one index for both lists.
  ASSERT_EQ(actual.size(), c.listing->size());
  // EXPECT lets the loop go on, so every differing line is reported with its index, counted from
  // 0.
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_EQ(actual[i], (*c.listing)[i]) << "line " << i;
}

// The first and last program use registers 0 and 1, which 0x0003 activates. The subroutine also
// needs registers 2, 3 and 4 and would fail with that word.
INSTANTIATE_TEST_SUITE_P(
    Programs, GoldenListing,
    ::testing::Values(GoldenCase{"SumWithUsingAndLiterals", &kSummeSource, &kSummeListing, 0x0003},
                      GoldenCase{"SubroutineLowerCaseTabs", &kUnterprogrammSource,
                                 &kUnterprogrammListing, 0xFFFF},
                      GoldenCase{"LoopWithoutEnd", &kOhneEndSource, &kOhneEndListing, 0x0003}));

}  // namespace
}  // namespace vorlux

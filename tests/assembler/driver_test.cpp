// The driver: error reports, where the assembly stops, and the progress protocol.
#include <string>
#include <vector>

#include "asm_test_support.h"

namespace vorlux {
namespace {

using testing_asm::AsmFixture;
using testing_asm::Hex;
using Lines = std::vector<std::string>;

// A source that must fail, with the last message and the last selected line. Cases are filled in
// by position, so one that sets inFixup has to write out regWord and memSize as well, even when
// they equal the defaults.
struct ErrorCase {
  const char* name;
  Lines source;
  std::string message;  // the last text shown, with its prefix
  int line;             // the line selected last
  // One bit per register, bit 0 for register 0. The default activates all sixteen, so a case meets
  // the report for an inactive register only if it sets a smaller word, such as 0x0003 for
  // registers 0 and 1.
  uint16_t regWord = 0xFFFF;
  uint16_t memSize = 1024;
  bool inFixup = false;  // found when resolving references: the listing is still built
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << c.name;
}

class ErrorTest : public AsmFixture, public ::testing::WithParamInterface<ErrorCase> {};

// Compares the last message and selection, since one line can produce several reports. Faults in
// the source pass must leave neither image nor listing behind; for faults found while resolving
// references, the listing must exist and the image is not checked.
TEST_P(ErrorTest, ReportsAndDiscardsImage) {
  const ErrorCase& c = GetParam();
  Machine(c.regWord, c.memSize);
  Assemble(c.source);
  EXPECT_FALSE(Asm->AssembleOK());
  EXPECT_EQ(Editor.LastMessage(), c.message);
  // Stops here if nothing was selected, because back() on an empty vector is undefined.
  ASSERT_FALSE(Editor.Selected.empty());
  EXPECT_EQ(Editor.Selected.back(), c.line);
  if (c.inFixup) {
    EXPECT_FALSE(Asm->GetListing().empty());
  } else {
    EXPECT_TRUE(Asm->GetSourceCode().empty());
    EXPECT_TRUE(Asm->GetListing().empty());
  }
}

// One character more than a label may have; the ten characters of SCHLEIFE10 in the listing tests
// are still accepted.
const std::string kLong11 = "ABCDEFGHIJK";

// A label has at most ten characters, and the message quotes no more than the first 40 of a longer
// one. Digits are fine inside a name but not in front; underscores, hyphens and umlauts are
// refused. Names are compared without regard to case, so loop collides with LOOP, and the line
// reported is that of the second definition. After a label error the rest of the line isn't
// encoded: LDR 16,1 adds no report about register 16.
INSTANTIATE_TEST_SUITE_P(
    Labels, ErrorTest,
    ::testing::Values(
        ErrorCase{"ElevenCharacters",
                  {" EOJ", kLong11 + " EOJ"},
                  "Fehler in Zeile 2: Marke \"ABCDEFGHIJK\" zu lang",
                  2},
        ErrorCase{"LongLabelNamedWith40Characters",
                  {std::string(45, 'L') + " EOJ"},
                  "Fehler in Zeile 1: Marke \"" + std::string(40, 'L') + "\" zu lang",
                  1},
        ErrorCase{"Digit", {"1X EOJ"}, "Fehler in Zeile 1: Unzulässiger Markenname", 1},
        ErrorCase{"Underscore", {"_X EOJ"}, "Fehler in Zeile 1: Unzulässiger Markenname", 1},
        ErrorCase{"Hyphen", {"A-B EOJ"}, "Fehler in Zeile 1: Unzulässiger Markenname", 1},
        ErrorCase{"Umlaut", {"M\xC4RZ EOJ"}, "Fehler in Zeile 1: Unzulässiger Markenname", 1},
        ErrorCase{"LowerUmlaut", {"m\xE4rz EOJ"}, "Fehler in Zeile 1: Unzulässiger Markenname", 1},
        ErrorCase{"DefinedTwiceInOtherCase",
                  {" EOJ", " EOJ", "LOOP EOJ", " EOJ", " EOJ", " EOJ", " EOJ", " EOJ", "loop EOJ"},
                  "Fehler in Zeile 9: Doppelter Bezeichner",
                  9},
        ErrorCase{"LabelErrorStopsEncoding",
                  {"1X LDR 16,1"},
                  "Fehler in Zeile 1: Unzulässiger Markenname",
                  1}));

// Both operands of a line are checked even if the first is bad, so LDR 16,5 ends with the report
// for register 5. A semicolon starts a comment only at the beginning of a line; behind a label it
// is read as the operation. DC 25 fails because nothing is left once its first and last character
// are dropped. A single word is written DS F, as a count of 1 is refused. START needs an even
// address below the memory size, so 1024 is already outside a memory of 1024 bytes, and a DS
// before it counts as code.
INSTANTIATE_TEST_SUITE_P(
    Operations, ErrorTest,
    ::testing::Values(
        ErrorCase{"BadRegisterOnLine4",
                  {" EOJ", " EOJ", " EOJ", " LDR 16,1", " FOO"},
                  "Fehler in Zeile 4: Unzulässige Registernummer",
                  4,
                  0x0003},
        ErrorCase{"LaterReportOfLineWins",
                  {" EOJ", " EOJ", " EOJ", " LDR 16,5"},
                  "Fehler in Zeile 4: Register 5 nicht aktiviert",
                  4,
                  0x0003},
        ErrorCase{
            "UnknownOperation", {" FOO 1,2"}, "Fehler in Zeile 1: Unbekannter Befehl: FOO", 1},
        ErrorCase{"EmptyOperation", {"LABEL"}, "Fehler in Zeile 1: Unbekannter Befehl: ", 1},
        ErrorCase{"SemicolonOperation",
                  {"LOOP ; count * 2"},
                  "Fehler in Zeile 1: Unbekannter Befehl: ;",
                  1},
        ErrorCase{"LongOperationShownWith40",
                  {" " + std::string(50, 'Q')},
                  "Fehler in Zeile 1: Unbekannter Befehl: " + std::string(40, 'Q'),
                  1},
        ErrorCase{"UmlautInOperationShownAsUtf8",
                  {" NOP\xE4"},
                  "Fehler in Zeile 1: Unbekannter Befehl: NOP\xC3\xA4",
                  1},
        ErrorCase{"DcWithoutApostrophes", {" DC 25"}, "Fehler in Zeile 1: Ungültige Zahl", 1},
        ErrorCase{"DcEmpty", {" DC"}, "Fehler in Zeile 1: Ungültige Zahl", 1},
        ErrorCase{"DsOneWordCount", {" DS 1F"}, "Fehler in Zeile 1: Ungültige Adresse", 1},
        ErrorCase{"DsWithoutType", {" DS 10"}, "Fehler in Zeile 1: Ungültige Adresse", 1},
        ErrorCase{"DsTooLarge", {" DS 512F"}, "Fehler in Zeile 1: Ungültige Adresse", 1},
        ErrorCase{"DsNotANumber", {" DS 5XF"}, "Fehler in Zeile 1: Ungültige Zahl", 1},
        ErrorCase{"DsWrongForm", {" DS X"}, "Fehler in Zeile 1: Ungültige DS-Anweisung", 1},
        ErrorCase{"DsEmpty", {" DS"}, "Fehler in Zeile 1: Ungültige DS-Anweisung", 1},
        ErrorCase{"StartOdd", {" START 101"}, "Fehler in Zeile 1: Startadresse ungerade", 1},
        ErrorCase{"StartOutsideMemory",
                  {" START 5000"},
                  "Fehler in Zeile 1: Ungültige Startadresse",
                  1,
                  0xFFFF,
                  4096},
        ErrorCase{
            "StartAtMemSize", {" START 1024"}, "Fehler in Zeile 1: Ungültige Startadresse", 1},
        ErrorCase{"StartNotANumber", {" START X"}, "Fehler in Zeile 1: Ungültige Startadresse", 1},
        ErrorCase{"StartAfterCode",
                  {" EOJ", " START 100"},
                  "Fehler in Zeile 2: START nach Programmcode nicht zulässig",
                  2},
        ErrorCase{"StartAfterReservation",
                  {"* Daten", "D DS F", " START 100", " EOJ"},
                  "Fehler in Zeile 3: START nach Programmcode nicht zulässig",
                  3}));

INSTANTIATE_TEST_SUITE_P(References, ErrorTest,
                         ::testing::Values(ErrorCase{"LiteralAfterEnd",
                                                     {" EOJ", " END", " LDA 1,'5'"},
                                                     "Fehler in Zeile 3: Unbekannter Name: 5",
                                                     3,
                                                     0xFFFF,
                                                     1024,
                                                     true},
                                           ErrorCase{"LiteralAfterTheLastEnd",
                                                     {" LDA 1,'5'", " END", " LDA 1,'6'", " END", " ADD 1,'7'"},
                                                     "Fehler in Zeile 5: Unbekannter Name: 7",
                                                     5,
                                                     0xFFFF,
                                                     1024,
                                                     true},
                                           // A character 0 in a name is part of it.
                                           ErrorCase{"NameWithCharacterZero",
                                                     {"Z DC '1'", std::string(" LDA 0,Z\0AHL", 12)},
                                                     std::string("Fehler in Zeile 2: Unbekannter Name: Z\0AHL", 42),
                                                     2,
                                                     0xFFFF,
                                                     1024,
                                                     true},
                                           ErrorCase{"HexLiteralGetsNoPoolWord",
                                                     {" LDA 1,'$5'"},
                                                     "Fehler in Zeile 1: Unbekannter Name: $5",
                                                     1,
                                                     0xFFFF,
                                                     1024,
                                                     true},
                                           ErrorCase{"NameWithArithmetic",
                                                     {"X DC '1'", " LDA 1,X+2"},
                                                     "Fehler in Zeile 2: Unbekannter Name: X+2",
                                                     2,
                                                     0xFFFF,
                                                     1024,
                                                     true}));

// Undefined names are reported after the source pass, each with the line of its use.
TEST_F(AsmFixture, UndefinedNameIsReportedForEveryUse) {
  Machine(0xFFFF);
  // The line counter has reached the end before the unknown names are reported, so each use must
  // carry its own line number. The valid lines between the two uses keep 3 and 9 apart from any
  // count of errors.
  Assemble({" START 100", " EOJ", " LDA 1,X", " EOJ", " EOJ", " EOJ", " EOJ", " EOJ", " ADD 1,X",
            " END"});
  EXPECT_FALSE(Asm->AssembleOK());
  // Unlike the source pass, which ends at the first faulty line, resolving goes on after an
  // unknown name and reports in source order.
  EXPECT_EQ(Editor.Messages, (std::vector<std::string>{"Fehler in Zeile 3: Unbekannter Name: X",
                                                       "Fehler in Zeile 9: Unbekannter Name: X"}));
  // Each report selects its line, so the last selection, 9, belongs to the last message.
  EXPECT_EQ(Editor.Selected, (std::vector<int>{3, 9}));
  EXPECT_FALSE(Asm->GetListing().empty());
}

TEST_F(AsmFixture, FirstFaultyLineEndsTheAssembly) {
  Assemble({" EOJ", " LDR 1,16", " FOO", " LDR 17,1"});
  EXPECT_EQ(Editor.Messages,
            std::vector<std::string>{"Fehler in Zeile 2: Unzulässige Registernummer"});
  // LineNr stands one past the faulty line, so the line to report is LineNr - 1.
  EXPECT_EQ(Asm->LineNr, 3);
}

// A refused START must not change the machine: the start address and BefZaehler stay 0 instead of
// becoming 100.
TEST_F(AsmFixture, StartAfterCodeLeavesStartAddressAlone) {
  Assemble({" EOJ", " START 100"});
  EXPECT_EQ(Cpu->GetProgStartAdr(), 0);
  EXPECT_EQ(Cpu->GetReg(BefZaehler), 0);
}

TEST_F(AsmFixture, StartAfterLinesWithoutCodeIsAccepted) {
  // Comments, blank lines and USING produce no bytes. What START requires is that no code came
  // before it, not that it stands on the first line.
  Assemble({"* Kopf", "", " USING 1,0", " START 100", " EOJ"});
  ASSERT_TRUE(Asm->AssembleOK()) << Editor.LastMessage();
  EXPECT_EQ(Cpu->GetProgStartAdr(), 100);
  EXPECT_EQ(Hex(Asm->GetSourceCode()), "0A 04");
}

TEST_F(AsmFixture, LineNumbersBeyond32767AreCountedCorrectly) {
  Lines source(40000, "* Kommentar");
  source.push_back(" FOO");
  Assemble(source);
  EXPECT_EQ(Editor.LastMessage(), "Fehler in Zeile 40001: Unbekannter Befehl: FOO");
  EXPECT_EQ(Editor.Selected.back(), 40001);
}

TEST_F(AsmFixture, ProgressFollowsLinesNamesAndListing) {
  // One comment, three instructions, ten comments, the DC and the END make 16 lines, so each moves
  // the bar by 2.5 and every other value must be rounded.
  Lines source = {"* Fortschritt", "A        LDA   1,C", "B        ADD   1,C",
                  "         STA   1,C"};
  for (int k = 0; k < 10; ++k) source.push_back("* Kommentar");
  source.push_back("C        DC    '0'");
  source.push_back("         END");
  Assemble(source);
  ASSERT_TRUE(Asm->AssembleOK()) << Editor.LastMessage();
  const std::vector<int> expected = {// 16 lines: k / 16 * 40, halves to even
                                     2, 5, 8, 10, 12, 15, 18, 20, 22, 25, 28, 30, 32, 35, 38, 40,
                                     // three names
                                     40, 44, 48,
                                     // references resolved
                                     50,
                                     // 16 listing lines: 60 - remaining / 16 * 10
                                     51, 51, 52, 52, 53, 54, 54, 55, 56, 56, 57, 58, 58, 59, 59,
                                     60};
  EXPECT_EQ(Editor.Progress, expected);
}

TEST_F(AsmFixture, ProgressWithOneName) {
  Assemble({"A EOJ"});
  // line, one name, references, two listing lines (the line and the END in its place)
  EXPECT_EQ(Editor.Progress, (std::vector<int>{40, 48, 50, 55, 60}));
}

}  // namespace
}  // namespace vorlux

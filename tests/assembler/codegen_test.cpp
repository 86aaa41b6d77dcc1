// Code generation: instructions, directives, the literal pool and the fix-up step.
#include <string>
#include <vector>

#include "asm_test_support.h"

namespace vorlux {
namespace {

using testing_asm::AsmFixture;
using testing_asm::Hex;
using Lines = std::vector<std::string>;

TEST_F(AsmFixture, StartProgramGivesItsImageAndAddresses) {
  Machine(0x0003);  // registers 0 and 1 active
  Assemble({" START 100", " LDA 1,X", " EOJ", "X DC '7'", " END"});
  ASSERT_TRUE(Asm->AssembleOK()) << Editor.LastMessage();
  EXPECT_EQ(Hex(Asm->GetSourceCode()), "58 10 00 6A 0A 04 00 07");
  EXPECT_EQ(Cpu->GetProgStartAdr(), 100);
  EXPECT_EQ(Cpu->GetProgEndAdr(), 108);
  EXPECT_EQ(Cpu->GetReg(BefZaehler), 100);
  EXPECT_EQ(Definition("X"), TAssembler::MakeEntry("X", 4, 106));
  EXPECT_TRUE(Editor.Messages.empty());
}

// A program that must assemble, with its image written as hex text. The end address is usually the
// start plus the image size, but code after the last END doesn't count: in CodeAfterEndFollowsPool
// the image has 8 bytes while the end stays at 6, just behind the pool.
struct CodeCase {
  const char* name;
  Lines source;
  std::string image;
  int start, end;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it the
// struct would appear as raw bytes.
void PrintTo(const CodeCase& c, std::ostream* os) {
  *os << c.name;
}

// WithParamInterface adds the parameter alone, because the fixture already brings in the
// GoogleTest base class that TestWithParam would add a second time.
class CodeTest : public AsmFixture, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(CodeTest, ProducesImage) {
  const CodeCase& c = GetParam();
  Machine(0xFFFF);
  Assemble(c.source);
  // A failed assembly stops the test here and prints the assembler's own message, so the image
  // comparison below doesn't hide the cause.
  ASSERT_TRUE(Asm->AssembleOK()) << Editor.LastMessage();
  EXPECT_EQ(Hex(Asm->GetSourceCode()), c.image);
  EXPECT_EQ(Cpu->GetProgStartAdr(), c.start);
  EXPECT_EQ(Cpu->GetProgEndAdr(), c.end);
}

// Register operands fill one nibble each, and a lone operand goes into the second: ADDR 1 gives 1A
// 01. In B LOOP(3) the index register is the low nibble of the second byte, 47 F3. A USING
// register goes into the top nibble of the address field: with register 1, X at 260 = 0x104
// becomes 11 04. The field is complete whether the label stands before or after its use, as the
// cases with A and B show.
INSTANTIATE_TEST_SUITE_P(
    Instructions, CodeTest,
    ::testing::Values(
        CodeCase{"RegisterRegister",
                 {" BALR 3,2", " LDCR 1,2", " LDR 2,3", " CMPR 4,5", " ADDR 1,15", " SUBR 6,7",
                  " MULR 8,9", " DIVR 10,11", " PUSH 1,4", " POP 2,4", " TOP 3,4", " ADDR 1"},
                 "05 32 13 12 18 23 19 45 1A 1F 1B 67 1C 89 1D AB 3C 14 3D 24 3E 34 1A 01",
                 0,
                 24},
        CodeCase{"NoprAndEojIgnoreOperands", {" NOPR 5,6", " EOJ 5,7"}, "00 00 0A 04", 0, 4},
        CodeCase{"BrTakesSecondOperand", {" BR 1", " BR 9,2"}, "07 F1 07 F2", 0, 4},
        CodeCase{"RegisterStorage",
                 {" LA 1,1", " BAL 2,2", " STA 3,3", " LDA 4,4", " CMP 5,5", " ADD 6,6", " SUB 7,7",
                  " MUL 8,8", " DIV 9,9"},
                 "41 10 00 01 45 20 00 02 50 30 00 03 58 40 00 04 59 50 00 05 5A 60 00 06 "
                 "5B 70 00 07 5C 80 00 08 5D 90 00 09",
                 0,
                 36},
        CodeCase{"BranchMasks",
                 {" NOPR", "LOOP BH LOOP", " BL LOOP", " BNE LOOP", " BE LOOP", " BNL LOOP",
                  " BNH LOOP", " B LOOP(3)"},
                 "00 00 47 20 00 02 47 40 00 02 47 70 00 02 47 80 00 02 47 B0 00 02 "
                 "47 D0 00 02 47 F3 00 02",
                 0,
                 30},
        CodeCase{"InputOutputIgnoreFirstOperand",
                 {" INI 100", " OUTI 7,100(1)"},
                 "72 00 00 64 73 01 00 64",
                 0,
                 8},
        CodeCase{"NopIsFourZeroBytesEvenAfterUsing",
                 {" USING 1,0", " NOP", "X LDA 1,X"},
                 "00 00 00 00 58 10 10 04",
                 0,
                 8},
        CodeCase{"UsingWithSingleOperandIsRegisterZero",
                 {" USING 12", "X LDA 1,X"},
                 "58 10 00 00",
                 0,
                 4},
        CodeCase{"FixupKeepsBaseRegister",
                 {" START 256", " USING 1,0", " LDA 1,X", "X DC '1'"},
                 "58 10 11 04 00 01",
                 256,
                 262},
        CodeCase{"LabelBeforeAndAfterUseResolveAlike",
                 {"A DC '1'", " LDA 1,A", " LDA 1,B", "B DC '2'"},
                 "00 01 58 10 00 00 58 10 00 0A 00 02",
                 0,
                 12},
        CodeCase{"OperationIsCutToFiveCharacters", {" STARTX 100", " EOJ"}, "0A 04", 100, 102},
        CodeCase{
            "LowerCaseSource", {"loop lda 1,loop", " b loop"}, "58 10 00 00 47 F0 00 00", 0, 8}));

// Literals are pooled by their text, so '5' and '05' get separate words although both are 5.
// Values keep their low 16 bits: 123456 = 0x1E240 is stored as E2 40. A pool is placed at END, or
// after the last line if there is no END. A literal already placed keeps its address: after the
// first END, '5' still resolves to 4, while the new '6' goes to 14 = 0x0E.
INSTANTIATE_TEST_SUITE_P(
    Literals, CodeTest,
    ::testing::Values(
        CodeCase{"PoolFollowsEnd", {" LDA 1,'5'", " EOJ", " END"}, "58 10 00 06 0A 04 00 05", 0, 8},
        CodeCase{"EqualTextsShareOneWord",
                 {" LDA 1,'5'", " ADD 1,'5'", " EOJ", " END"},
                 "58 10 00 0A 5A 10 00 0A 0A 04 00 05",
                 0,
                 12},
        CodeCase{"DifferentWritingGetsOwnWord",
                 {" LDA 1,'5'", " ADD 1,'05'", " EOJ", " END"},
                 "58 10 00 0A 5A 10 00 0C 0A 04 00 05 00 05",
                 0,
                 14},
        CodeCase{"NegativeAndWholeTextValue",
                 {" LDA 1,'-1'", " ADD 1,'123456'"},
                 "58 10 00 08 5A 10 00 0A FF FF E2 40",
                 0,
                 12},
        CodeCase{
            "PoolInPlaceOfMissingEnd", {" LDA 1,'7'", " EOJ"}, "58 10 00 06 0A 04 00 07", 0, 8},
        CodeCase{"CodeAfterEndFollowsPool",
                 {" LDA 1,'7'", " END", " EOJ"},
                 "58 10 00 04 00 07 0A 04",
                 0,
                 6},
        CodeCase{"EndTwiceListsPoolOnce",
                 {" LDA 1,'7'", " END", " LDA 1,'7'", " END"},
                 "58 10 00 04 00 07 58 10 00 04",
                 0,
                 10},
        // A second END places the literals first used after the first one, and only those.
        CodeCase{"SecondEndPlacesTheNewLiterals",
                 {" LDA 1,'5'", " END", " LDA 1,'6'", " ADD 1,'5'", " END", " EOJ"},
                 "58 10 00 04 00 05 58 10 00 0E 5A 10 00 04 00 06 0A 04",
                 0,
                 16}));

// DC drops the first and last character of its operand whatever they are, so X7Y yields 7, and
// keeps the low 16 bits: 70000 = 0x11170 becomes 11 70. DS with a single character reserves one
// word; DS $3F reads the count as hexadecimal and reserves three words, 6 bytes. A second START is
// accepted while no code exists, and the later address counts. A source without lines is valid and
// gives an empty image.
INSTANTIATE_TEST_SUITE_P(
    Data, CodeTest,
    ::testing::Values(
        CodeCase{"DcForms",
                 {" DC '25'", " DC '$FFFF'", " DC '70000'", " DC '-2'", " DC X7Y"},
                 "00 19 FF FF 11 70 FF FE 00 07",
                 0,
                 10},
        CodeCase{"DcNumbersReadWhole", {" DC '-32768'", " DC '100000'"}, "80 00 86 A0", 0, 4},
        CodeCase{"DsWord", {" DS F", " DS 5", " DS $"}, "00 00 00 00 00 00", 0, 6},
        CodeCase{"DsCount",
                 {" DS 2F", " DC '-1'", " DS $3F"},
                 "00 00 00 00 FF FF 00 00 00 00 00 00",
                 0,
                 12},
        CodeCase{"SecondStartBeforeCode", {" START 100", " START 200", " EOJ"}, "0A 04", 200, 202},
        CodeCase{"EmptySource", {""}, "", 0, 0}, CodeCase{"NoLines", {}, "", 0, 0}));

TEST_F(AsmFixture, DsReservesTwiceTheCountAndMovesLocationCounter) {
  Assemble({" DS 10F", "A DS 300F", "B EOJ"});
  ASSERT_TRUE(Asm->AssembleOK()) << Editor.LastMessage();
  EXPECT_EQ(Asm->GetSourceCode().size(), 20u + 600u + 2u);
  EXPECT_EQ(Definition("A"), TAssembler::MakeEntry("A", 2, 20));
  EXPECT_EQ(Definition("B"), TAssembler::MakeEntry("B", 3, 620));
  // ASSERT ends the loop at the first wrong byte instead of reporting up to 620 failures.
  for (size_t i = 0; i < 620; ++i) ASSERT_EQ(Asm->GetSourceCode()[i], 0) << i;
}

TEST_F(AsmFixture, LabelAddressesFollowTheirLine) {
  // START line: the counter before START; END line: the pool's first address.
  Assemble({"FIRST START 100", "CODE LDA 1,'9'", "LAST END"});
  ASSERT_TRUE(Asm->AssembleOK()) << Editor.LastMessage();
  EXPECT_EQ(Definition("FIRST"), TAssembler::MakeEntry("FIRST", 1, 0));
  EXPECT_EQ(Definition("CODE"), TAssembler::MakeEntry("CODE", 2, 100));
  EXPECT_EQ(Definition("LAST"), TAssembler::MakeEntry("LAST", 3, 104));
  // A literal is entered under its text without apostrophes, with the line of its first use rather
  // than that of END.
  EXPECT_EQ(Definition("9"), TAssembler::MakeEntry("9", 2, 104));
}

TEST_F(AsmFixture, SourceWithAndWithoutEndGiveSameImage) {
  Assemble({" LDA 1,X", " ADD 1,'3'", "X DC '4'", " EOJ", " END"});
  ASSERT_TRUE(Asm->AssembleOK());
  // Held by value, because the second Assemble produces a new image to compare with this one.
  const TMemoryImage withEnd = Asm->GetSourceCode();
  Assemble({" LDA 1,X", " ADD 1,'3'", "X DC '4'", " EOJ"});
  ASSERT_TRUE(Asm->AssembleOK());
  EXPECT_EQ(Asm->GetSourceCode(), withEnd);
  EXPECT_EQ(Cpu->GetProgEndAdr(), 14);
}

TEST_F(AsmFixture, ImageAboveAddress32767WrapsWithoutHarm) {
  // Nine reservations of 4094 bytes run the location counter past 32767; such a program
  // cannot be loaded, but assembling it must neither crash nor corrupt anything.
  Machine(3, 4096);
  // DS 2047F reserves 4094 bytes, which the 4096 bytes of memory set above still allow; with 1024
  // bytes even DS 512F is refused.
  Lines source(9, " DS 2047F");
  source.push_back("X DC '1'");
  source.push_back(" LDA 1,X");
  source.push_back(" LDA 1,'5'");
  Assemble(source);
  ASSERT_TRUE(Asm->AssembleOK()) << Editor.LastMessage();
  // 36846 reserved bytes, then X, two instructions and the pool word for '5', 36858 in all. The
  // size is the full count, not a wrapped address.
  EXPECT_EQ(Asm->GetSourceCode().size(), 9u * 4094u + 2u + 4u + 4u + 2u);
  EXPECT_FALSE(Asm->GetListing().empty());
}

TEST_F(AsmFixture, AHugeImageStaysCompact) {
  // 20,000 reservations of 4094 bytes: 82 million image bytes, of which only the first
  // 64 KiB can ever be read back; the count stays exact and the fix-up still works.
  Machine(3, 4096);
  // X is used on the first line and defined on the last, so its address is known after all the
  // reservations and must be written back into the image's first bytes.
  Lines source{" LDA 1,X"};
  for (int k = 0; k < 20000; ++k) source.push_back(" DS 2047F");
  source.push_back("X DC '1'");
  Assemble(source);
  ASSERT_TRUE(Asm->AssembleOK()) << Editor.LastMessage();
  const TMemoryImage& image = Asm->GetSourceCode();
  EXPECT_EQ(image.size(), 4u + 20000u * 4094u + 2u);
  // The size counts every byte, but an index of kKeptBytes is already past the part that is
  // stored.
  EXPECT_FALSE(image.Holds(TMemoryImage::kKeptBytes));
  // Addresses are taken modulo 65536: 81,880,004 leaves 25540 = 0x63C4, so the LDA reads 58 10 63
  // C4.
  const int x = (4 + 20000 * 4094) % 65536;
  EXPECT_EQ(Hex(TMemoryImage{image[0], image[1], image[2], image[3]}),
            Hex(TMemoryImage{0x58, 0x10, static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(x)}));
  // Cross-reference: heading, X, blank lines; listing: heading, 20,002 lines, the pool line.
  EXPECT_EQ(Asm->GetListing().size(), (4u + 1u + 3u) + (4u + 20002u + 1u));
}

}  // namespace
}  // namespace vorlux

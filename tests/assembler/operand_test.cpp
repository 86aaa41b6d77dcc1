// Register and address operands.
#include <string>

#include "asm_test_support.h"

namespace vorlux {
namespace {

using testing_asm::AsmFixture;

// A row pairs the operand text with what ParseAdrNr leaves behind: the bytes, the entry in
// AdressList and the editor message. Reference and message can both be set, because a faulty index
// is reported although the name before it has been recorded.
struct AdrCase {
  const char* operand;
  int byte2, byte3, byte4;  // after first register 1, no USING
  const char* reference;    // name recorded in AdressList, "" for none
  const char* message;      // error text (without the line prefix), "" for none
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of
// AdrCase.
void PrintTo(const AdrCase& c, std::ostream* os) {
  *os << '"' << c.operand << '"';
}

class ParseAdrNrTest : public AsmFixture, public ::testing::WithParamInterface<AdrCase> {};

TEST_P(ParseAdrNrTest, FillsBytesAndRecordsReference) {
  const AdrCase& c = GetParam();
  // All sixteen register bits are set and addresses run from 0 to 1023, so no row fails for an
  // inactive register.
  Machine(0xFFFF, 1024);
  Prepare();
  Asm->LocCounter = 40;
  // The bytes go in by reference and partly filled: the high half of byte2 holds register 1, and
  // the index joins it in the low half, so 100(2) gives 0x12.
  int byte2 = 0x10, byte3 = 0x00, byte4 = 0x00;
  Asm->ParseAdrNr(c.operand, byte2, byte3, byte4);
  EXPECT_EQ(byte2, c.byte2);
  EXPECT_EQ(byte3, c.byte3);
  EXPECT_EQ(byte4, c.byte4);
  if (*c.reference == '\0') {
    EXPECT_TRUE(Asm->AdressList.Empty());
  } else {
    ASSERT_EQ(Asm->AdressList.Count(), 1u);
    // The entry points two bytes past LocCounter, 40 + 2 = 42, where the address is to be filled
    // in later.
    EXPECT_EQ(Asm->AdressList[0], TAssembler::MakeEntry(c.reference, 1, 42));
  }
  if (*c.message == '\0') {
    EXPECT_TRUE(Editor.Messages.empty()) << Editor.LastMessage();
    EXPECT_FALSE(Asm->ErrorFound);
  } else {
    EXPECT_EQ(Editor.LastMessage(), std::string("Fehler in Zeile 1: ") + c.message);
    EXPECT_TRUE(Asm->ErrorFound);
  }
}

// Names and quoted literals leave the address bytes at zero and are recorded without quotes or
// index. An index after a literal is ignored, and ABCDEFGHIJ(2) loses its index because the name
// already fills the ten characters that are read.
INSTANTIATE_TEST_SUITE_P(
    Forms, ParseAdrNrTest,
    ::testing::Values(
        AdrCase{"100", 0x10, 0x00, 0x64, "", ""}, AdrCase{"$3FF", 0x10, 0x03, 0xFF, "", ""},
        AdrCase{"100(2)", 0x12, 0x00, 0x64, "", ""}, AdrCase{"X", 0x10, 0x00, 0x00, "X", ""},
        AdrCase{"X(15)", 0x1F, 0x00, 0x00, "X", ""}, AdrCase{"'25'", 0x10, 0x00, 0x00, "25", ""},
        AdrCase{"'-1'(3)", 0x10, 0x00, 0x00, "-1", ""}, AdrCase{"1023", 0x10, 0x03, 0xFF, "", ""},
        AdrCase{"X+2", 0x10, 0x00, 0x00, "X+2", ""},
        AdrCase{"'123456'", 0x10, 0x00, 0x00, "123456", ""},
        AdrCase{"'$5'", 0x10, 0x00, 0x00, "$5", ""},
        AdrCase{"ABCDEFGHIJ(2)", 0x10, 0x00, 0x00, "ABCDEFGHIJ", ""},
        AdrCase{"X(1)2", 0x10, 0x00, 0x00, "X", "Unzulässige Registernummer"}));

// The first character decides the message: 5X is taken for a number and fails as one, while _X and
// +5 are no address at all. In 100(16) the address 0x64 is stored before the index is refused, so
// byte4 keeps it.
INSTANTIATE_TEST_SUITE_P(
    Errors, ParseAdrNrTest,
    ::testing::Values(AdrCase{"1024", 0x10, 0x00, 0x00, "", "Ungültige Adresse"},
                      AdrCase{"-1", 0x10, 0x00, 0x00, "", "Ungültige Adresse"},
                      AdrCase{"5X", 0x10, 0x00, 0x00, "", "Ungültige Zahl"},
                      AdrCase{"", 0x10, 0x00, 0x00, "", "Ungültige Adresse"},
                      AdrCase{"(2)", 0x10, 0x00, 0x00, "", "Ungültige Adresse"},
                      AdrCase{"+5", 0x10, 0x00, 0x00, "", "Ungültige Adresse"},
                      AdrCase{"_X", 0x10, 0x00, 0x00, "", "Ungültige Adresse"},
                      AdrCase{"''", 0x10, 0x00, 0x00, "", "Ungültige Zahl"},
                      AdrCase{"'A'", 0x10, 0x00, 0x00, "", "Ungültige Zahl"},
                      AdrCase{"X(3", 0x10, 0x00, 0x00, "X", "Klammer \")\" fehlt"},
                      AdrCase{"100(16)", 0x10, 0x00, 0x64, "", "Unzulässige Registernummer"}));

// 66560 is 65536 + 1024, so 1024 remains, which is $0400 and lies within the 4096 bytes.
TEST_F(ParseAdrNrTest, AddressIsCutTo16BitsBeforeTheRangeTest) {
  Machine(3, 4096);
  Prepare();
  int byte2 = 0x10, byte3 = 0x00, byte4 = 0x00;
  Asm->ParseAdrNr("66560", byte2, byte3, byte4);
  EXPECT_FALSE(Asm->ErrorFound);
  EXPECT_EQ(byte3, 0x04);
  EXPECT_EQ(byte4, 0x00);
}

// The high half of byte3 belongs to the base register; the address adds its top digit below it, so
// 0x10 and $2FF give 0x12 and 0xFF.
TEST_F(ParseAdrNrTest, AbsoluteAddressKeepsBaseRegisterInByte3) {
  Prepare();
  int byte2 = 0x10, byte3 = 0x10, byte4 = 0x00;  // USING 1
  Asm->ParseAdrNr("$2FF", byte2, byte3, byte4);
  EXPECT_EQ(byte3, 0x12);
  EXPECT_EQ(byte4, 0xFF);
}

struct RegCase {
  const char* text;
  int result;
  const char* message;
};

void PrintTo(const RegCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

class ParseRegNrTest : public AsmFixture, public ::testing::WithParamInterface<RegCase> {};

TEST_P(ParseRegNrTest, ChecksNumberAndActivation) {
  const RegCase& c = GetParam();
  Machine(0x0003);  // Akku and register 1 active
  Prepare();
  // A refused register also returns 0, which is a valid register number, so only the message tells
  // the two apart.
  EXPECT_EQ(Asm->ParseRegNr(c.text), c.result);
  if (*c.message == '\0') {
    EXPECT_TRUE(Editor.Messages.empty()) << Editor.LastMessage();
  } else {
    EXPECT_EQ(Editor.LastMessage(), std::string("Fehler in Zeile 1: ") + c.message);
    EXPECT_EQ(Editor.Selected, std::vector<int>{1});
  }
}

// The range is tested before the activation: 16 is no register, 15 is one that is switched off.
// The activation message repeats the text as written, $5 and not 5.
INSTANTIATE_TEST_SUITE_P(Cases, ParseRegNrTest,
                         ::testing::Values(RegCase{"1", 1, ""}, RegCase{"$1", 1, ""},
                                           RegCase{"+1", 1, ""}, RegCase{"001", 1, ""},
                                           RegCase{"0", 0, ""},
                                           RegCase{"+00001", 1, ""},  // read whole
                                           RegCase{"16", 0, "Unzulässige Registernummer"},
                                           RegCase{"-1", 0, "Unzulässige Registernummer"},
                                           RegCase{"R1", 0, "Unzulässige Registernummer"},
                                           RegCase{"", 0, "Unzulässige Registernummer"},
                                           RegCase{"5", 0, "Register 5 nicht aktiviert"},
                                           RegCase{"$5", 0, "Register $5 nicht aktiviert"},
                                           RegCase{"+0005", 0, "Register +0005 nicht aktiviert"},
                                           RegCase{"15", 0, "Register 15 nicht aktiviert"}));

// With one operand the scanner supplies "0" as the first, so LDA X uses register 0 and is refused
// though the line never names it.
TEST_F(ParseRegNrTest, SingleOperandChecksRegisterZero) {
  Machine(0x0002);  // only register 1 active
  Assemble({" LDA X", "X DC '1'"});
  EXPECT_EQ(Editor.LastMessage(), "Fehler in Zeile 1: Register 0 nicht aktiviert");
}

}  // namespace
}  // namespace vorlux

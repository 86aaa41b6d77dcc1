// The source line scanner, the table entries and the number reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/assembler.h"

namespace vorlux {
namespace {

using Fields = std::vector<std::string>;

// Expected holds either five fields, in the order label, operation, first operand, second operand
// and rest, or a single field when the line has no operation.
struct ScanCase {
  const char* name;
  std::string line;
  Fields expected;
};

void PrintTo(const ScanCase& c, std::ostream* os) {
  *os << c.name;
}

class GetItemsTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(GetItemsTest, SplitsLine) {
  const ScanCase& c = GetParam();
  EXPECT_EQ(TAssembler::GetItems(c.line), c.expected);
}

// Five characters over the 80 a field can hold, so a cut shows as exactly k80.
const std::string k85(85, 'A');
const std::string k80(80, 'A');

// A lone operand is filed as the second and the first becomes "0"; only a comma makes two, and
// then an empty first operand stays empty. Later commas belong to the second operand. The comment
// is cut off before the fields are split, without regard to quotes, so DC '*' keeps just the
// opening quote. An asterisk is looked for before a semicolon: in "LOOP ; count * 2" the cut falls
// at the asterisk and the semicolon is left as the operation. Upper case is applied to ASCII
// letters alone, and not to the rest.
INSTANTIATE_TEST_SUITE_P(
    Examples, GetItemsTest,
    ::testing::Values(
        ScanCase{
            "LabelOpTwoOperandsComment", "LOOP  lda 1,x   * load", {"LOOP", "LDA", "1", "X", ""}},
        ScanCase{"SingleOperandIsSecond", "    B   LOOP", {"", "B", "0", "LOOP", ""}},
        ScanCase{"NoOperand", "\tEOJ", {"", "EOJ", "0", "", ""}},
        ScanCase{"BlanksAroundComma", " LDR 2 , 3", {"", "LDR", "2", "3", ""}},
        ScanCase{"NoCommaSecondWordIsRest", " LDA 1 X", {"", "LDA", "0", "1", "X"}},
        ScanCase{"DoubleComma", " LDA 1,,X", {"", "LDA", "1", "X", ""}},
        ScanCase{"OperationInColumnOneIsLabel", "EOJ", {"EOJ", "", "0", "", ""}},
        ScanCase{"SecondOperandKeepsComma", " LDA 1,X,Y", {"", "LDA", "1", "X,Y", ""}},
        ScanCase{"SemicolonBeforeAsterisk", "LOOP ; count * 2", {"LOOP", ";", "0", "COUNT", ""}},
        ScanCase{"RestKeepsCase", " lda 1 x y", {"", "LDA", "0", "1", "x y"}},
        ScanCase{"UmlautStaysLowerCase", " lda 1,\xE4x", {"", "LDA", "1", "\xE4X", ""}},
        ScanCase{"TabsSeparate", "a\tlda\t1,\tb", {"A", "LDA", "1", "B", ""}},
        ScanCase{"CommaEndsFirstOperandWithoutBlank", " DC ,'5'", {"", "DC", "", "'5'", ""}},
        ScanCase{"LongLabelCutTo80", k85 + " EOJ", {k80, "EOJ", "0", "", ""}},
        ScanCase{"LongOperandCutTo80", " DC " + k85, {"", "DC", "0", k80, ""}},
        ScanCase{"RestCutTo80", " LDA 1 " + k85, {"", "LDA", "0", "1", k80}},
        ScanCase{"CommentCharInsideOperandCuts", " DC '*'", {"", "DC", "0", "'", ""}}));

// A comment line comes back as its text without the leading blanks, but only the first 80 columns
// are looked at: an asterisk and 100 characters give the asterisk and 79, and a comment that
// starts in column 86 gives an empty field.
INSTANTIATE_TEST_SUITE_P(
    LinesWithoutOperation, GetItemsTest,
    ::testing::Values(ScanCase{"Empty", "", {""}}, ScanCase{"BlanksAndTabs", " \t  \t", {""}},
                      ScanCase{"AsteriskComment", "   * Programm", {"* Programm"}},
                      ScanCase{"SemicolonComment", "  ; Notiz", {"; Notiz"}},
                      ScanCase{"CommentTakenFromFirst80",
                               "*" + std::string(100, 'x'),
                               {"*" + std::string(79, 'x')}},
                      ScanCase{"CommentAfterColumn80IsEmpty", std::string(85, ' ') + "* x", {""}},
                      ScanCase{"LongBlankLine", std::string(300, ' '), {""}}));

// The same line without the asterisk would be a plain comment with one field. Here the cut at the
// asterisk leaves " ; a ", which is then split like an instruction.
TEST(GetItems, SemicolonFirstButAsteriskLaterIsNotBlank) {
  EXPECT_EQ(TAssembler::GetItems(" ; a * b"), (Fields{"", ";", "0", "A", ""}));
}

// The 80-column limit holds for the comment text and the fields, not for the search for an
// operation: the x in column 300 is still found.
TEST(GetItems, LongLineWithOneCharacterIsNotBlank) {
  EXPECT_EQ(TAssembler::GetItems(std::string(299, ' ') + "x"), (Fields{"", "X", "0", "", ""}));
}

TEST(IsBlankLine, OnlyBlanksAndTabsAreBlank) {
  EXPECT_TRUE(TAssembler::IsBlankLine(""));
  EXPECT_TRUE(TAssembler::IsBlankLine(" "));
  EXPECT_TRUE(TAssembler::IsBlankLine("\t \t"));
  EXPECT_TRUE(TAssembler::IsBlankLine(std::string(300, ' ')));
  EXPECT_FALSE(TAssembler::IsBlankLine(" x"));
  // A carriage return counts as content, so line ends have to be removed before a line is tested.
  EXPECT_FALSE(TAssembler::IsBlankLine(std::string(300, ' ') + "\r"));
  EXPECT_FALSE(TAssembler::IsBlankLine("\xA0"));  // a no-break space is no blank
}

// The length is given because a string built from a plain literal would end at the first zero. The
// literals are split so that \0 and a following digit are not read as one octal escape. The
// lengths are 4+1+1+1+3 = 10 and 2+1+2+1+6 = 12.
TEST(Entry, HasThreePartsSeparatedByZero) {
  EXPECT_EQ(TAssembler::MakeEntry("LOOP", 3, 100), std::string("LOOP\0"
                                                               "3\0"
                                                               "100",
                                                               10));
  EXPECT_EQ(TAssembler::MakeEntry("-1", -5, -32768), std::string("-1\0"
                                                                 "-5\0"
                                                                 "-32768",
                                                                 12));
}

TEST(Entry, ReadersTakeItApart) {
  const std::string e = TAssembler::MakeEntry("X", 12, -2);
  EXPECT_EQ(TAssembler::EntryName(e), "X");
  EXPECT_EQ(TAssembler::EntryLine(e), 12);
  EXPECT_EQ(TAssembler::EntryAddress(e), -2);
  const std::string big = TAssembler::MakeEntry("", 40001, 32767);
  EXPECT_EQ(TAssembler::EntryName(big), "");
  EXPECT_EQ(TAssembler::EntryLine(big), 40001);
  EXPECT_EQ(TAssembler::EntryAddress(big), 32767);
}

TEST(Entry, NameIsCutTo40) {
  const std::string name(45, 'N');
  EXPECT_EQ(TAssembler::EntryName(TAssembler::MakeEntry(name, 1, 2)), std::string(40, 'N'));
}

// The name is compared as text up to its separator: a beginning such as LOO does not match, and 05
// is not 5 although the values are equal.
TEST(NameDefined, ComparesWholeNameExactly) {
  TTextList list(true);
  list.Add(TAssembler::MakeEntry("LOOP", 1, 0));
  list.Add(TAssembler::MakeEntry("5", 2, 8));
  EXPECT_TRUE(TAssembler::NameDefined(list, "LOOP"));
  EXPECT_TRUE(TAssembler::NameDefined(list, "5"));
  EXPECT_FALSE(TAssembler::NameDefined(list, "LOO"));
  EXPECT_FALSE(TAssembler::NameDefined(list, "LOOPS"));
  EXPECT_FALSE(TAssembler::NameDefined(list, "05"));
  EXPECT_FALSE(TAssembler::NameDefined(list, "loop"));
}

// The index of a list follows it: the last entry of a name wins, and a name leaves the
// index only when its last entry is taken off the front.
TEST(TextList, IndexFollowsAddAndTakeFirst) {
  // The list must answer alike with and without its index, so both kinds run through the same
  // steps.
  for (bool indexed : {true, false}) {
    SCOPED_TRACE(indexed ? "indexed" : "plain");
    TTextList list(indexed);
    list.Add(TAssembler::MakeEntry("A", 1, 10));
    list.Add(TAssembler::MakeEntry("B", 2, 20));
    list.Add(TAssembler::MakeEntry("A", 3, 30));
    EXPECT_EQ(list.FindLast("A"), 2);
    EXPECT_EQ(list.FindLast("B"), 1);
    EXPECT_EQ(TAssembler::EntryAddress(list.TakeFirst()), 10);
    EXPECT_EQ(list.Count(), 2u);
    // Positions count from the current front, so taking one entry moves the later A from 2 to 1
    // and B from 1 to 0.
    EXPECT_EQ(list.FindLast("A"), 1);
    EXPECT_EQ(list.FindLast("B"), 0);
    list.TakeFirst();
    EXPECT_EQ(list.FindLast("B"), -1);
    EXPECT_EQ(TAssembler::EntryAddress(list.TakeFirst()), 30);
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.FindLast("A"), -1);
    // A list that has been emptied starts again at position 0; an index that kept its old offset
    // would fail here.
    list.Add(TAssembler::MakeEntry("C", 4, 40));
    EXPECT_EQ(list.FindLast("C"), 0);
    EXPECT_EQ(list[0], TAssembler::MakeEntry("C", 4, 40));
  }
}

struct NumberCase {
  const char* text;
  int low, high;
  int code;
  int value;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << '"' << c.text << "\" in " << c.low << ".." << c.high;
}

class ReadNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ReadNumberTest, ReadsAndTests) {
  const NumberCase& c = GetParam();
  // The start value 99 occurs in no row, so a refused number must have written 0 and not merely
  // left the variable alone.
  int16_t value = 99;
  EXPECT_EQ(TAssembler::ReadNumber(c.text, c.low, c.high, value), c.code);
  EXPECT_EQ(value, c.value);
}

// The value is cut to its low 16 bits and read as signed before the limits are tested. So 40000
// becomes 40000 - 65536 = -25536, 66560 passes a limit of 4095 as 1024, and $FFFF is -1 and
// therefore below 0, not above 15. A sign and $ cannot be combined, and a blank in front is not
// skipped.
INSTANTIATE_TEST_SUITE_P(
    Notation, ReadNumberTest,
    ::testing::Values(NumberCase{"7", 0, 15, TAssembler::NumOK, 7},
                      NumberCase{"$7", 0, 15, TAssembler::NumOK, 7},
                      NumberCase{"+7", 0, 15, TAssembler::NumOK, 7},
                      NumberCase{"007", 0, 15, TAssembler::NumOK, 7},
                      NumberCase{"$3FF", 0, 1023, TAssembler::NumOK, 1023},
                      NumberCase{"-32768", -32768, 32767, TAssembler::NumOK, -32768},  // read whole
                      NumberCase{"$FFFF", -32768, 32767, TAssembler::NumOK, -1},
                      NumberCase{"40000", -32768, 32767, TAssembler::NumOK, -25536},
                      NumberCase{"70000", -32768, 32767, TAssembler::NumOK, 4464},
                      NumberCase{"66560", 0, 4095, TAssembler::NumOK, 1024},
                      NumberCase{"123456", -32768, 32767, TAssembler::NumOK, -7616},  // low 16 bits of the whole
                      NumberCase{"00000X", 0, 15, TAssembler::NumNotANumber, 0},  // nothing after a sixth place hides
                      NumberCase{"", 0, 15, TAssembler::NumNotANumber, 0},
                      NumberCase{"$", 0, 15, TAssembler::NumNotANumber, 0},
                      NumberCase{"-", 0, 15, TAssembler::NumNotANumber, 0},
                      NumberCase{"+$5", 0, 15, TAssembler::NumNotANumber, 0},
                      NumberCase{"-$5", 0, 15, TAssembler::NumNotANumber, 0},
                      NumberCase{"R1", 0, 15, TAssembler::NumNotANumber, 0},
                      NumberCase{"5X", 0, 15, TAssembler::NumNotANumber, 0},
                      NumberCase{"$1G", 0, 15, TAssembler::NumNotANumber, 0},
                      NumberCase{" 5", 0, 15, TAssembler::NumNotANumber, 0},
                      NumberCase{"16", 0, 15, TAssembler::NumAbove, 0},
                      NumberCase{"-1", 0, 15, TAssembler::NumBelow, 0},
                      NumberCase{"$FFFF", 0, 15, TAssembler::NumBelow, 0},
                      NumberCase{"1", 2, 511, TAssembler::NumBelow, 0},
                      NumberCase{"1024", 0, 1023, TAssembler::NumAbove, 0}));

}  // namespace
}  // namespace vorlux

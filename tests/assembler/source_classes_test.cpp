// The classes of the characters of a source line, as the editor colours them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/source_classes.h"

namespace vorlux {
namespace {

// One letter per character: L label, M mnemonic, D directive, R register, N number,
// A name, Q literal, C comment, U not recognised, a blank for plain.
char Letter(TSourceClass c) {
  // There is no default branch, so a compiler can warn when a class is added without a letter; a
  // value outside the list ends as '?'.
  switch (c) {
    case TSourceClass::Plain: return ' ';
    case TSourceClass::Label: return 'L';
    case TSourceClass::Mnemonic: return 'M';
    case TSourceClass::Directive: return 'D';
    case TSourceClass::Register: return 'R';
    case TSourceClass::Number: return 'N';
    case TSourceClass::Name: return 'A';
    case TSourceClass::Literal: return 'Q';
    case TSourceClass::Comment: return 'C';
    case TSourceClass::Unknown: return 'U';
  }
  return '?';
}

// Turns the spans into one letter per character, so that a test can compare a picture of the line.
// Characters covered by no span stay blank. On the way it checks the rules for the list: spans are
// in ascending order, do not overlap, are not empty, end within the line and never carry Plain,
// which is expressed by leaving a gap.
std::string Classes(const std::string& line, const TSourceRules& rules = TSourceRules()) {
  std::vector<TClassSpan> spans;
  ClassifySourceLine(line, rules, spans);
  std::string letters(line.size(), ' ');
  int end = 0;
  for (const TClassSpan& s : spans) {
    EXPECT_GE(s.Begin, end) << "spans overlap or are out of order in: " << line;
    EXPECT_GT(s.Length, 0);
    EXPECT_NE(s.Class, TSourceClass::Plain);
    // EXPECT does not stop the test, so the loop itself has to keep a span that is too long from
    // writing past the string; the check after the loop then reports it.
    for (int i = s.Begin; i < s.Begin + s.Length && i < static_cast<int>(line.size()); ++i)
      letters[static_cast<size_t>(i)] = Letter(s.Class);
    end = s.Begin + s.Length;
  }
  EXPECT_LE(end, static_cast<int>(line.size()));
  return letters;
}

struct ClassCase {
  const char* name;
  std::string line;
  std::string classes;
};

void PrintTo(const ClassCase& c, std::ostream* os) { *os << c.name; }

class ClassifyTest : public ::testing::TestWithParam<ClassCase> {};

TEST_P(ClassifyTest, ClassesEveryCharacter) {
  const ClassCase& c = GetParam();
  // Both strings are aligned column by column, so a miscounted row is reported as a table error
  // before the classes are compared.
  ASSERT_EQ(c.line.size(), c.classes.size()) << "table row of unequal length";
  EXPECT_EQ(Classes(c.line), c.classes) << c.line;
}

const std::string k30(30, 'X');

// The classes follow the way the scanner splits the line. In USING 1 the lone operand is the
// second, which this directive passes over, so it is coloured as a comment; in LDA 1 X the 1 is
// the address and X the rest. After an unknown operation the operands stay plain, as in LDX
// 1,ZAHL. Commas and the brackets of a valid index stay plain too, but a missing bracket marks the
// whole operand. SCHLEIFENENDE has 13 characters: ten are read as the name and three are passed
// over.
INSTANTIATE_TEST_SUITE_P(
    Lines, ClassifyTest,
    ::testing::Values(
        ClassCase{"Empty", "", ""},
        ClassCase{"Blanks", " \t ", "   "},
        ClassCase{"CommentLine", "* Summe", "CCCCCCC"},
        ClassCase{"IndentedSemicolonComment", "  ; Notiz", "  CCCCCCC"},
        ClassCase{"LabelInstruction", "LOOP     INI   ZAHL", "LLLL     MMM   AAAA"},
        ClassCase{"RegisterAndName", "         LDA   0,ZAHL", "         MMM   R AAAA"},
        ClassCase{"LineCommentAfterOperands", " ADDR 1,0 ; dazu", " MMMM R R CCCCCC"},
        ClassCase{"AsteriskCommentAfterOperands", " STA 1,SUMME * ab", " MMM R AAAAA CCCC"},
        ClassCase{"LowerCaseMnemonic", " lda 1,zahl", " MMM R AAAA"},
        ClassCase{"UnknownMnemonic", " LDX 1,ZAHL", " UUU       "},
        ClassCase{"OperationInColumnOne", "EOJ", "UUU"},
        ClassCase{"LabelAlone", "LOOP", "UUUU"},
        ClassCase{"LabelAloneWithComment", "ENDE   ; fertig", "UUUU   CCCCCCCC"},
        ClassCase{"BadLabel", "2TE LDA 0,X", "UUU MMM R A"},
        ClassCase{"LabelTooLong", "ERGEBNISWERT EOJ", "UUUUUUUUUUUU MMM"},
        ClassCase{"UmlautLabel", "Z\xC4HLER EOJ", "UUUUUU MMM"},
        ClassCase{"Start", " START 0", " DDDDD N"},
        ClassCase{"StartOdd", " START 3", " DDDDD U"},
        ClassCase{"End", " END", " DDD"},
        ClassCase{"DcLiteral", "EINS DC '1'", "LLLL DD QQQ"},
        ClassCase{"DcNotANumber", " DC 'x'", " DD UUU"},
        ClassCase{"DsWord", "ZAHL DS F", "LLLL DD N"},
        ClassCase{"DsWords", " DS 10F", " DD NNN"},
        ClassCase{"DsBad", " DS X", " DD U"},
        ClassCase{"UsingTwoOperands", " USING 1,0", " DDDDD R C"},
        ClassCase{"UsingOneOperandTakesRegisterZero", " USING 1", " DDDDD C"},
        ClassCase{"Literal", " CMP 0,'0'", " MMM R QQQ"},
        ClassCase{"NegativeLiteral", " LDA 1,'-25'", " MMM R QQQQQ"},
        ClassCase{"LiteralNotANumber", " LDA 1,'x'", " MMM R UUU"},
        ClassCase{"NumberAddress", " LDA 0,$1F", " MMM R NNN"},
        ClassCase{"AddressOutsideMemory", " LDA 0,5000", " MMM R UUUU"},
        ClassCase{"IndexRegister", " LDA 0,TAB(1)", " MMM R AAA R "},
        ClassCase{"IndexBracketMissing", " LDA 0,TAB(1", " MMM R UUUUU"},
        ClassCase{"IndexAfterLiteralIgnored", " LDA 0,'4'(1)", " MMM R QQQ CC"},
        ClassCase{"NameWithBadCharacter", " LDA 0,ZAHL+2", " MMM R UUUUUU"},
        ClassCase{"RegisterTooHigh", " LDR 1,16", " MMM R UU"},
        ClassCase{"RegisterNotANumber", " LDR R1,0", " MMM UU R"},
        ClassCase{"BranchMaskOperandIgnored", " BE 3,FERTIG", " MM C AAAAAA"},
        ClassCase{"BranchRegister", " BR 1", " MM R"},
        ClassCase{"EojOperandIgnored", " EOJ 5", " MMM C"},
        ClassCase{"RestPassedOver", " LDA 1 X", " MMM N C"},
        ClassCase{"TabsSeparate", "a\tlda\t1,\tb", "L MMM R  A"},
        ClassCase{"SemicolonBeforeAsterisk", "LOOP ; count * 2", "LLLL U       CCC"},
        ClassCase{"CommentCharacterInsideOperand", " DC '*'", " DD UCC"},
        ClassCase{"AddressReadToTenCharacters", " B SCHLEIFENENDE", " M AAAAAAAAAACCC"},
        ClassCase{"LongRestStaysComment", " EOJ 1 " + k30, " MMM C " + std::string(30, 'C')}));

// Cut fields must not shift the colours: spans count in columns of the source line, so a word is
// coloured to its real end and what follows keeps its place.
TEST(ClassifySourceLine, PastTheColumnsTheScannerReads) {
  // A label of 85 characters: the assembler takes 80 and finds it too long.
  const std::string label(85, 'A');
  EXPECT_EQ(Classes(label + " EOJ"), std::string(85, 'U') + " MMM");
  // An operation of 90 characters is cut to 80 and unknown; past 255 characters a line
  // is read like any other.
  const std::string far(300, ' ');
  EXPECT_EQ(Classes(far + "EOJ ; x"), far + "MMM CCC");
  // An operand past the 80th column of its field: the address is read from its first
  // ten characters only, the rest is passed over.
  const std::string name = "ZAHL" + std::string(90, 'Q');
  // The name has 4 + 90 = 94 characters, so 10 are coloured as the name and 84 as passed over.
  EXPECT_EQ(Classes(" B " + name), " M " + std::string(10, 'A') + std::string(84, 'C'));
}

// The same text can change its class with the rules. Bit n of RegActivation stands for register n,
// so 0x0003 refuses register 2 both as an operand and as an index, and a memory of 1024 bytes
// makes 1023 the last valid address.
TEST(ClassifySourceLine, FollowsTheTeachersSettings) {
  TSourceRules rules;
  rules.MemSize = 1024;
  rules.RegActivation = 0x0003;  // Akku and register 1
  EXPECT_EQ(Classes(" LDR 2,1", rules), " MMM U R");
  EXPECT_EQ(Classes(" LDA 0,TAB(2)", rules), " MMM R AAA U ");
  EXPECT_EQ(Classes(" LDA 0,1023", rules), " MMM R NNNN");
  EXPECT_EQ(Classes(" LDA 0,1024", rules), " MMM R UUUU");
  EXPECT_EQ(Classes(" DS 600F", rules), " DD UUUU");
}

// The list is replaced and not appended to: the old span must be gone, or a caller that reuses one
// list for many lines would carry colours from line to line.
TEST(ClassifySourceLine, ReusesTheCallersList) {
  std::vector<TClassSpan> spans = {{0, 3, TSourceClass::Unknown}};
  ClassifySourceLine(" EOJ", TSourceRules(), spans);
  EXPECT_EQ(spans, (std::vector<TClassSpan>{{1, 3, TSourceClass::Mnemonic}}));
}

}  // namespace
}  // namespace vorlux

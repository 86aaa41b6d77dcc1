/*
 * Checks the small helpers for numbers, text and files with fixed inputs and exact expected
 * results. The tests share no state, so they can run in any order; several walk a local table of
 * cases in a loop and print the input or expected value on failure. In the encoding tests one
 * variable carries the encoding found while decoding into the later encoding, so the order of
 * those calls matters. The file test works in a temporary folder of its own and removes it at the
 * end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "common/format.h"
#include "common/integer_text.h"
#include "common/text_file.h"
#include "common/text_util.h"
#include "common/word16.h"

namespace vorlux {
namespace {

// Value counts only when Ok is true; the refused cases carry 0 as filler.
struct TIntCase {
  const char* Text;
  bool Ok;
  int32_t Value;
};

// Leading blanks are accepted, trailing ones and tabs are not. Hex may fill all 32 bits, so
// $FFFFFFFF gives -1, while decimal 2147483648 is out of range.
TEST(IntegerText, AcceptsTheDocumentedSyntaxOnly) {
  const TIntCase cases[] = {
      {"42", true, 42},          {" 42", true, 42},          {"   -7", true, -7},
      {"+5", true, 5},           {"$FF", true, 255},         {"$ff", true, 255},
      {"$7FFF", true, 32767},    {"$FFFFFFFF", true, -1},    {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},  {"$100000000", false, 0},   {"42 ", false, 0},
      {"4 2", false, 0},         {"x", false, 0},            {"", false, 0},
      {"   ", false, 0},         {"-", false, 0},            {"$", false, 0},
      {"+-1", false, 0},         {"-$10", false, 0},         {"\t1", false, 0},
      {"0x10", false, 0},        {"12abc", false, 0},
  };
  for (const auto& c : cases) {
    // No case expects 12345, so a call that reports success without storing a result is noticed.
    int32_t v = 12345;
    EXPECT_EQ(TryStrToInt(c.Text, v), c.Ok) << "'" << c.Text << "'";
    if (c.Ok) {
      EXPECT_EQ(v, c.Value) << c.Text;
    }
  }
}

TEST(IntegerText, ConversionErrorCarriesTheTextExactly) {
  try {
    StrToInt("12 ");
    // Reached only if nothing was thrown; FAIL then ends the test.
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'12 ' ist kein gültiger Integerwert");
    EXPECT_EQ(e.Text(), "12 ");
  }
  EXPECT_EQ(ConversionErrorText(""), "'' ist kein gültiger Integerwert");
}

TEST(Format, Specifiers) {
  // The number before the colon picks the argument, the one after it is the minimum width: %3:4s
  // pads "2" to "   2".
  EXPECT_EQ(Format(" %0:4d: %1:s%2:3s%3:4s%4:7s%5:5s", {10, "LDA  ", "1", "2", "100", " "}),
            "   10: LDA    1   2    100     ");
  EXPECT_EQ(Format("%0:s$%1:.4x: %2:.2x %3:.2x", {"a", 10, 0x58, 0x12}), "a$000A: 58 12");
  EXPECT_EQ(Format("$%0:.4x:%4:2s$%1:.2x%2:.2x%4:4s%3:5d", {10, 255, 255, -1, " "}),
            "$000A:  $FFFF       -1");
  // A minus sign aligns left. The precision counts digits without the sign, so -5 with .3 becomes
  // -005.
  EXPECT_EQ(Format("%5d|%-5d|%.3d|%-4s|%s", {-32768, 7, -5, "ab", "x"}), "-32768|7    |-005|ab  |x");
  // After %1:d has repeated argument 1, the plain %d goes on with argument 2.
  EXPECT_EQ(Format("%x %d %1:d %d", {255, 1, 2}), "FF 1 1 2");
  EXPECT_EQ(Format("100%%", {}), "100%");
  // A missing argument and one of the wrong type throw the same exception.
  EXPECT_THROW(Format("%d", {}), std::invalid_argument);
  EXPECT_THROW(Format("%d", {"text"}), std::invalid_argument);
}

TEST(TextUtil, BareNameAndRounding) {
  EXPECT_EQ(BareName("C:\\KURS\\TEST.ASS"), "TEST.ASS");
  EXPECT_EQ(BareName("C:TEST.ASS"), "TEST.ASS");
  EXPECT_EQ(BareName("/home/a/prog1.cod"), "prog1.cod");
  EXPECT_EQ(BareName("plain"), "plain");
  // Halves go to the even neighbour: 2.5 gives 2, but 3.5 gives 4.
  const std::pair<double, long long> rounding[] = {{0.5, 0},  {1.5, 2},   {2.5, 2},  {3.5, 4},
                                                   {-2.5, -2}, {2.4, 2},  {2.6, 3},  {62.5, 62}};
  for (auto [v, r] : rounding) EXPECT_EQ(RoundHalfEven(v), r) << v;
}

TEST(TextUtil, SplitLinesLikeTheEditor) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitLines(""), V{});
  EXPECT_EQ(SplitLines("a"), V{"a"});
  EXPECT_EQ(SplitLines("a\r\n"), V{"a"});
  EXPECT_EQ(SplitLines("a\r\nb\rc\nd"), (V{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("\n\n"), (V{"", ""}));
  EXPECT_EQ(SplitLines("a\n\r\nb"), (V{"a", "", "b"}));
  // The first CR ends "a", then CR LF together end an empty line; a final line end opens no
  // further line.
  EXPECT_EQ(SplitLines("a\r\r\n"), (V{"a", ""}));
}

TEST(TextUtil, EncodingsRoundTrip) {
  // The literal is split before the "e", which would otherwise be read as another digit of the hex
  // escape.
  const std::string cp1252 = "Gr\xF6\xDF" "e \x80 \x84";
  EXPECT_FALSE(IsValidUtf8(cp1252));
  const std::string utf8 = Cp1252ToUtf8(cp1252);
  EXPECT_EQ(utf8, "Größe € „");
  EXPECT_TRUE(IsValidUtf8(utf8));
  EXPECT_EQ(Utf8ToCp1252(utf8), cp1252);
  // A character without a place in Windows-1252 becomes a question mark, so this direction can
  // lose text.
  EXPECT_EQ(Utf8ToCp1252("漢"), "?");
  // An overlong form of NUL, and below it a lone surrogate: both follow the byte pattern of UTF-8
  // but are forbidden.
  EXPECT_FALSE(IsValidUtf8("\xC0\x80"));
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));
  EXPECT_EQ(UpperCaseCp1252("abc\xE4\xF6\xFC\xDF"), "ABC\xC4\xD6\xDC\xDF");
  TextEncoding enc;
  EXPECT_EQ(DecodeText(cp1252, enc), utf8);
  EXPECT_EQ(enc, TextEncoding::Windows1252);
  EXPECT_EQ(EncodeText(utf8, enc), cp1252);
  EXPECT_EQ(DecodeText(utf8, enc), utf8);
  EXPECT_EQ(enc, TextEncoding::Utf8);
}

TEST(Text, ByteOrderMarkBelongsToTheEncoding) {
  TextEncoding enc;
  EXPECT_EQ(DecodeText("\xEF\xBB\xBF START 0\r\n", enc), " START 0\r\n");
  EXPECT_EQ(enc, TextEncoding::Utf8Bom);
  // enc still says Utf8Bom from the decoding above, so the mark stripped there is put back.
  EXPECT_EQ(EncodeText("Größe", enc), "\xEF\xBB\xBFGr\xC3\xB6\xC3\x9F" "e");
  EXPECT_EQ(DecodeText("\xEF\xBB\xBF", enc), "");
  EXPECT_EQ(enc, TextEncoding::Utf8Bom);
  // A mark in front of bytes that are no UTF-8 is no mark: the whole file is Windows-1252
  // and comes back byte for byte.
  const std::string odd = "\xEF\xBB\xBFGr\xF6\xDF" "e";
  EXPECT_EQ(DecodeText(odd, enc), "ï»¿Größe");
  EXPECT_EQ(enc, TextEncoding::Windows1252);
  // enc is already Windows1252 here, so the order in which the two arguments are evaluated does
  // not matter.
  EXPECT_EQ(EncodeText(DecodeText(odd, enc), enc), odd);
  // Only at the very start.
  EXPECT_EQ(DecodeText("a\xEF\xBB\xBF", enc), "a\xEF\xBB\xBF");
  EXPECT_EQ(enc, TextEncoding::Utf8);
}

TEST(Text, ControlBytesAreShownNotObeyed) {
  // Tabs and line ends are escaped too. The C1 control is shown by its code point, \x9B, not by
  // its two UTF-8 bytes.
  const std::pair<std::string, std::string> cases[] = {
      {"abc", "abc"},
      {"\x1B[31mrot", "\\x1B[31mrot"},
      {"a\tb\r\n", "a\\x09b\\x0D\\x0A"},
      {"\x7F", "\\x7F"},
      {"Größe €", "Größe €"},
      {"\xC2\x9B" "2J", "\\x9B2J"},  // C1 control CSI in UTF-8
      {"\xFF\xC3", "\\xFF\\xC3"},   // no UTF-8
      {std::string("a\0b", 3), "a\\x00b"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(EscapeControlBytes(in), out) << out;
}

// Values wrap modulo 65536 into the signed 16-bit range: 40000 - 65536 = -25536. MakeWord takes
// the high byte first.
TEST(Word16, Helpers) {
  EXPECT_EQ(ToWord(40000), -25536);
  EXPECT_EQ(ToWord(70000), 4464);
  EXPECT_EQ(ToWord(-32769), 32767);
  EXPECT_EQ(HighByte(-2), 0xFF);
  EXPECT_EQ(LowByte(-2), 0xFE);
  EXPECT_EQ(MakeWord(0x80, 0x00), -32768);
}

TEST(TextFile, AtomicWriteReplacesAndFailsSafely) {
  namespace fs = std::filesystem;
  // The process number keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("vorlux-common-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "a.txt").string();
  std::string err, bytes;
  ASSERT_TRUE(WriteFileAtomic(path, JoinLinesCrLf({"eins", "zwei"}), err)) << err;
  ASSERT_TRUE(ReadFileBytes(path, bytes, err));
  EXPECT_EQ(bytes, "eins\r\nzwei\r\n");
  // A write into a missing folder fails with a message and leaves nothing behind.
  EXPECT_FALSE(WriteFileAtomic((dir / "nope" / "b.txt").string(), "x", err));
  EXPECT_NE(err.find("konnte nicht geschrieben werden"), std::string::npos);
  EXPECT_FALSE(ReadFileBytes((dir / "missing").string(), bytes, err));
  EXPECT_NE(err.find("konnte nicht geöffnet werden"), std::string::npos);
  EXPECT_FALSE(ReadFileBytes(dir.string(), bytes, err));
  size_t entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++entries;
  // Only a.txt may remain; a leftover temporary file or a created "nope" folder would raise the
  // count.
  EXPECT_EQ(entries, 1u);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vorlux

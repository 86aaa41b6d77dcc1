// The source lines the assembler reads: one buffer in Windows-1252, split as the editor
// splits a text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/source_lines.h"
#include "common/text_file.h"
#include "common/text_util.h"

namespace vorlux {
namespace {

std::vector<std::string> ByOldRule(const std::string& utf8) {
  std::vector<std::string> lines = SplitLines(utf8);
  for (std::string& line : lines) line = Utf8ToCp1252(line);
  return lines;
}

TEST(SourceLines, FromUtf8AsSplitThenConvertedLineByLine) {
  const std::string texts[] = {
      "",
      "\r\n",
      "A\r\nB\nC\rD",
      "LDA 1,X\r\n\r\n",
      "* K\xC3\xA4se \xE2\x82\xAC \xE2\x98\x83\r\nEOJ",  // umlaut, euro sign, a snowman
      "\xC3\r\n\xE2\x82\n\xF0\x9F\x98\x80 end",        // broken and four-byte sequences
      std::string("NUL\0in line\n", 12),
  };
  for (const std::string& t : texts) {
    const TSourceLines lines = TSourceLines::FromUtf8(t);
    EXPECT_EQ(lines.ToVector(), ByOldRule(t)) << t;
  }
}

TEST(SourceLines, FromFileBytesByTheFilesEncoding) {
  // UTF-8, with and without its byte-order mark, and Windows-1252 as it stands.
  EXPECT_EQ(TSourceLines::FromFileBytes("K\xC3\xA4se\r\nX").ToVector(),
            (std::vector<std::string>{"K\xE4se", "X"}));
  EXPECT_EQ(TSourceLines::FromFileBytes(std::string(kUtf8Bom) + "\xE2\x82\xAC\n").ToVector(),
            std::vector<std::string>{"\x80"});
  EXPECT_EQ(TSourceLines::FromFileBytes("K\xE4se \x81\x9D\r\n").ToVector(),
            std::vector<std::string>{"K\xE4se \x81\x9D"});
  // Each as the editor would hold the file's text.
  for (const std::string bytes : {"K\xE4se\rA\n", "\xEF\xBB\xBFx\r\ny", "a\x80\x81\r\n"}) {
    TextEncoding encoding;
    EXPECT_EQ(TSourceLines::FromFileBytes(bytes).ToVector(),
              ByOldRule(DecodeText(bytes, encoding)))
        << bytes;
  }
}

TEST(SourceLines, LinesGivenOneByOne) {
  const std::vector<std::string> given = {"START 0", "", "  EOJ"};
  const TSourceLines lines(given);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "  EOJ");
  EXPECT_EQ(lines.ToVector(), given);
}

}  // namespace
}  // namespace vorlux

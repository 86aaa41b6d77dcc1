// The assemble entry point shared by the command-line tool and the editor.
#include <string>
#include <vector>

#include "asm_test_support.h"
#include "common/text_util.h"

namespace vorlux {
namespace {

using testing_asm::AsmFixture;
using testing_asm::Hex;
using testing_asm::TRecordingEditor;
using Lines = std::vector<std::string>;

// Follows a program from text lines to result. START puts LDA at 100, so EOJ lands at 104 and X at
// 106 = 0x6A, the address in LDA's operand. The end address 108 is the first one after X's word.
TEST_F(AsmFixture, AssembleLinesSucceeds) {
  TRecordingEditor editor;
  const Lines source = {" START 100", " LDA 1,X", " EOJ", "X DC '7'", " END"};
  TAssemblyResult r = AssembleLines(*Cpu, source, &editor);
  EXPECT_TRUE(r.ok);
  // The result's message has a leading blank that the text sent to the editor, checked below,
  // lacks.
  EXPECT_EQ(r.message, " Das Programm wird assembliert...");
  EXPECT_EQ(r.errorLine, 0);
  EXPECT_EQ(Hex(r.image), "58 10 00 6A 0A 04 00 07");
  // Four headings, one name line and three blank lines, then four headings and five source lines:
  // 17.
  ASSERT_EQ(r.listing.size(), 17u);
  EXPECT_EQ(r.listing[0], "Vorlux 1.5 Cross-Reference-Liste");
  EXPECT_EQ(editor.Messages, Lines{"Das Programm wird assembliert..."});
  ASSERT_FALSE(editor.Progress.empty());
  EXPECT_EQ(editor.Progress.back(), 60);
  EXPECT_EQ(Cpu->GetProgStartAdr(), 100);
  EXPECT_EQ(Cpu->GetProgEndAdr(), 108);
}

TEST_F(AsmFixture, AssembleLinesReportsTheLastErrorAsThePanelShowsIt) {
  TRecordingEditor editor;
  TAssemblyResult r = AssembleLines(*Cpu, {" EOJ", " EOJ", " EOJ", " LDR 16,1", " EOJ"}, &editor);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, " Fehler in Zeile 4: Unzulässige Registernummer");
  EXPECT_EQ(r.errorLine, 4);
  EXPECT_TRUE(r.image.empty());
  EXPECT_TRUE(r.listing.empty());
  EXPECT_EQ(editor.Selected, std::vector<int>{4});
}

TEST_F(AsmFixture, AssembleLinesWithoutEditorAndUnresolvedNames) {
  TAssemblyResult r = AssembleLines(*Cpu, {" LDA 1,X", " EOJ", " ADD 1,X"}, nullptr);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, " Fehler in Zeile 3: Unbekannter Name: X");
  EXPECT_EQ(r.errorLine, 3);
  EXPECT_TRUE(r.image.empty());
  EXPECT_TRUE(r.listing.empty());
}

// Source text inside a message arrives in UTF-8; the listing keeps Windows-1252.
TEST_F(AsmFixture, SourceTextInMessagesIsUtf8) {
  const std::string label = Utf8ToCp1252("Größenangabe");  // 12 characters
  TAssemblyResult r = AssembleLines(*Cpu, {label + " EOJ"}, nullptr);
  // Upper-casing changes the ASCII letters but leaves ö and ß alone. The length report is the one
  // shown, although the umlaut is not allowed in a label either.
  EXPECT_EQ(r.message, " Fehler in Zeile 1: Marke \"GRößENANGABE\" zu lang");

  r = AssembleLines(*Cpu, {" L\xF6SCHE"}, nullptr);  // lösche, the ö stays lower case
  EXPECT_EQ(r.message, " Fehler in Zeile 1: Unbekannter Befehl: LöSCHE");

  r = AssembleLines(*Cpu, {"* K\xE4se", " EOJ"}, nullptr);
  ASSERT_TRUE(r.ok);
  // The added line for the missing END comes last, so the comment is third from the end. Its
  // source part starts at offset 35.
  EXPECT_EQ(r.listing[r.listing.size() - 3].substr(35), "*         K\xE4se");
}

TEST_F(AsmFixture, LargeSourceAssemblesCompletely) {
  Machine(0xFFFF);
  Lines source;
  for (int k = 0; k < 2000; ++k) {
    const std::string n = std::to_string(k);
    source.push_back("L" + n + " LDA 1,L" + std::to_string((k + 1999) % 2000) + " * Block " + n);
    source.push_back(" ADDR 1,2");
    source.push_back(" STA 1,'" + std::to_string(k % 50) + "'");
    source.push_back("M" + n + " LDR 2,1");
    source.push_back(" B L" + std::to_string((k + 1) % 2000));
    for (int c = 0; c < 5; ++c) source.push_back(c == 2 ? "" : "; Kommentar");
  }
  TAssemblyResult r = AssembleLines(*Cpu, source, nullptr);
  ASSERT_TRUE(r.ok) << r.message;
  // Each block holds 4 + 2 + 4 + 2 + 4 = 16 bytes; k % 50 yields 50 different literals of one word
  // each.
  EXPECT_EQ(r.image.size(), 2000u * 16u + 50u * 2u);
  // L1 is used by L2's LDA and L0's branch: both resolve to L1's address 16.
  EXPECT_EQ(Hex({r.image[32 + 2], r.image[32 + 3]}), "00 10");
  // L0's branch starts at 4 + 2 + 4 + 2 = 12, and its address field is the instruction's last two
  // bytes.
  EXPECT_EQ(Hex({r.image[12 + 2], r.image[12 + 3]}), "00 10");
}

}  // namespace
}  // namespace vorlux

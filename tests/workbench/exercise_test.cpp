// Exercise files and the check of programs against their cases: which files are read and
// which are refused with what message, every reason a case fails, hidden cases, machine
// code, parallel checking, the class reports and the exercises that come with Vorlux.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "assembler/assemble.h"
#include "common/text_file.h"
#include "common/text_util.h"
#include "machine/cpu.h"
#include "machine_window/cpu_form_model.h"
#include "settings/settings.h"
#include "tests/workbench/other_threads_cpu.h"
#include "workbench/check_report.h"
#include "workbench/exercise.h"
#include "workbench/workflow.h"

namespace vorlux {
namespace {

namespace fs = std::filesystem;

// Turns exercise texts into TExercise, runs small assembler programs against their cases and
// compares outcomes, reasons and reports word for word. ParseExercise or ReadExercise gives the
// exercise, SourceProgram or ReadCheckProgram the program, CheckProgram or CheckPrograms the
// results, and the reports take exercise and results together. Much rests on two constants: this
// exercise, with a visible and a hidden case, and kReadmeSum, which solves it. Failing programs
// are mostly made from kReadmeSum by Replace, so a change to it moves the line numbers, addresses
// and step counts expected further down. Tests that set the global settings reset them before
// their expectations.
const char kSumExercise[] = R"(titel = "Summe bis 0"
text = """Lies Zahlen ein, bis eine 0 kommt, und gib ihre Summe aus."""

[einstellungen]
speicher = 1024
register = "$0003"
stacks = "$0000"
max_schritte = 100000

[[fall]]
name = "drei Zahlen"
eingabe = [5, 7, 0]
ausgabe = [12]

[[fall]]
name = "sofort 0"
eingabe = [0]
ausgabe = [0]
versteckt = true
)";

// Uses EXPECT because ASSERT needs a function that returns void. A refused text therefore marks
// the calling test as failed, with the parser's message, but the test goes on with the exercise as
// it stands.
TExercise Parse(const std::string& text) {
  TExercise e;
  std::string error;
  EXPECT_TRUE(ParseExercise(text, e, error)) << error;
  return e;
}

// Builds the path from the source folder compiled in as VORLUX_SOURCE_DIR, so the tests find their
// data from whatever folder they are started in. An empty name gives the folder itself with a
// slash at the end, as the count of the shipped exercises uses it.
std::string Source(const std::string& dir, const std::string& name) {
  return std::string(VORLUX_SOURCE_DIR) + "/" + dir + "/" + name;
}

// Makes a program from text alone, with no file behind it. AssemblerLines splits the text, so
// programs in these tests can be written with plain line feeds; the name matters only where
// results or reports show it.
TCheckProgram SourceProgram(const std::string& name, const std::string& text) {
  TCheckProgram p;
  p.Name = name;
  p.SourceLines = AssemblerLines(text);
  return p;
}

TEST(ExerciseFile, ReadsEveryPart) {
  const TExercise e = Parse(kSumExercise);
  EXPECT_EQ(e.Title, "Summe bis 0");
  EXPECT_EQ(e.Text, "Lies Zahlen ein, bis eine 0 kommt, und gib ihre Summe aus.");
  EXPECT_EQ(e.Machine.MemSize, 1024);
  // The masks have one bit per register or stack: "$0003" is hexadecimal with bits 0 and 1 set, so
  // registers 0 and 1 are active and register 2 is not.
  EXPECT_EQ(e.Machine.Registers, 3);
  EXPECT_EQ(e.Machine.Stacks, 0);
  EXPECT_EQ(e.Machine.MaxSteps, 100000u);
  ASSERT_EQ(e.Cases.size(), 2u);
  EXPECT_EQ(e.Cases[0].Name, "drei Zahlen");
  EXPECT_EQ(e.Cases[0].Input, (std::vector<int32_t>{5, 7, 0}));
  EXPECT_EQ(e.Cases[0].Output, (std::vector<int16_t>{12}));
  EXPECT_FALSE(e.Cases[0].Hidden);
  EXPECT_TRUE(e.Cases[1].Hidden);
}

// The two globals are set to values that differ from what is expected, 256 against 1024 bytes and
// 0xFFFF against 7, so a default taken from the user's settings would show. The mask is given as a
// plain number here, which is accepted like the "$0000" form.
TEST(ExerciseFile, LeftOutSettingsAreTheBuiltInOnesWhateverTheUsersSettings) {
  MemSize = 256;
  RegActivation = 0xFFFF;
  const TExercise e = Parse("titel = \"x\"\n[einstellungen]\nregister = 7\n"
                            "[[fall]]\nname = \"a\"\nausgabe = []\n");
  // Comes before the expectations, as the values are already in e and the globals would otherwise
  // leak into later tests of the same process.
  ResetSettings();
  EXPECT_EQ(e.Machine.MemSize, 1024);
  EXPECT_EQ(e.Machine.Registers, 7);
  EXPECT_EQ(e.Machine.Stacks, 0);
  EXPECT_EQ(e.Machine.MaxSteps, 100000u);
  EXPECT_TRUE(e.Cases[0].Input.empty());
  EXPECT_TRUE(e.Text.empty());
}

TEST(ExerciseFile, PointsAndExpectationsBeyondTheOutput) {
  // The text of kSumExercise ends inside its second [[fall]], so the appended lines belong to the
  // hidden case "sofort 0", and [fall.erwartet] is a table of that same case. The first case stays
  // without either and shows the defaults. Adding a case at the end of kSumExercise would shift
  // these lines to it.
  const TExercise e = Parse(std::string(kSumExercise) + R"(punkte = 3
[fall.erwartet]
register = { Akku = 0, "1" = 12 }
speicher = { "$0026" = 12, 36 = -1 }
schritte_hoechstens = 50
)");
  EXPECT_EQ(e.Cases[0].Points, 1);  // the default
  EXPECT_FALSE(e.Cases[0].Expected.Any());
  const TExerciseCase& c = e.Cases[1];
  EXPECT_EQ(c.Points, 3);
  // In the order of the keys.
  EXPECT_EQ(c.Expected.Registers, (std::vector<std::pair<int, int16_t>>{{1, 12}, {0, 0}}));
  // "$0026" is hexadecimal, 2 * 16 + 6 = 38, while "36" without the dollar sign is decimal. Keys
  // are sorted by their bytes, not by the address they name: '$' comes before '3', so 38 stands
  // before 36, just as "1" comes before "Akku", which is register 0.
  EXPECT_EQ(c.Expected.Memory, (std::vector<std::pair<int, int16_t>>{{38, 12}, {36, -1}}));
  EXPECT_EQ(c.Expected.MaxSteps, 50u);
  // "$0008" has bit 3 set, which activates stack 3. Without that setting the expectation for stack
  // 3 would itself be refused, as the row ExpectedStackInactive shows. The list keeps its order,
  // bottom of the stack first.
  const TExercise stacks = Parse("titel = \"x\"\n[einstellungen]\nstacks = \"$0008\"\n"
                                 "[[fall]]\nname = \"a\"\nausgabe = []\n"
                                 "[fall.erwartet]\nstack = { \"3\" = [1, -2] }\n");
  EXPECT_EQ(stacks.Cases[0].Expected.Stacks,
            (std::vector<std::pair<int, std::vector<int16_t>>>{{3, {1, -2}}}));
}

// One refused file. What becomes part of the test's name, so it has to consist of letters and
// digits and be unique within the table.
struct TBadFile {
  const char* What;
  const char* Text;
  const char* Message;  // a part of the message
};

class ExerciseFileRefused : public ::testing::TestWithParam<TBadFile> {};

// Each row runs as a test of its own. The message is searched for as a part, so a row can name
// just the position, just the reason or both. The title set beforehand acts as a marker: it would
// be lost if the parser filled the caller's exercise before it had accepted the whole file.
TEST_P(ExerciseFileRefused, WithLineColumnAndReason) {
  TExercise e;
  e.Title = "vorher";
  std::string error;
  EXPECT_FALSE(ParseExercise(GetParam().Text, e, error));
  EXPECT_NE(error.find(GetParam().Message), std::string::npos) << error;
  EXPECT_EQ(e.Title, "vorher");  // nothing taken from a refused file
}

const char kCase[] = "[[fall]]\nname = \"a\"\nausgabe = [1]\n";

INSTANTIATE_TEST_SUITE_P(
    Table, ExerciseFileRefused,
    ::testing::Values(
        TBadFile{"NotToml", "titel = \"x\"\nfall = [1,\n", "Zeile 2, Spalte"},
        TBadFile{"NotTomlSays", "titel = \n", "kein gültiges TOML"},
        TBadFile{"Empty", "", "es fehlt der Titel"},
        TBadFile{"TitleNotText", "titel = 5\n", "Zeile 1, Spalte 9: 'titel' muss ein Text"},
        TBadFile{"TitleEmpty", "titel = \"\"\n", "der Titel ist leer"},
        TBadFile{"UnknownKey", "titel = \"x\"\ntitle = \"y\"\n",
                 "Zeile 2, Spalte 1: unbekannter Schlüssel 'title'"},
        TBadFile{"NoCase", "titel = \"x\"\n", "es gibt keinen Fall"},
        TBadFile{"CaseNotTable", "titel = \"x\"\nfall = [1]\n", "Folge von Tabellen [[fall]]"},
        TBadFile{"MemoryTooSmall", "titel = \"x\"\n[einstellungen]\nspeicher = 100\n",
                 "Zeile 3, Spalte 12: 'speicher' muss eine ganze Zahl zwischen 256 und 4096"},
        TBadFile{"MemoryAsText", "titel = \"x\"\n[einstellungen]\nspeicher = \"1024\"\n",
                 "'speicher' muss eine ganze Zahl"},
        TBadFile{"MaskNotNumber", "titel = \"x\"\n[einstellungen]\nregister = \"$00G3\"\n",
                 "'register' muss eine ganze Zahl zwischen 0 und 65535 (oder '$0000'"},
        TBadFile{"MaskTooBig", "titel = \"x\"\n[einstellungen]\nstacks = \"$10000\"\n",
                 "'stacks' muss"},
        TBadFile{"StepsZero", "titel = \"x\"\n[einstellungen]\nmax_schritte = 0\n",
                 "'max_schritte' muss eine ganze Zahl zwischen 1 und 100000000"},
        TBadFile{"UnknownSetting", "titel = \"x\"\n[einstellungen]\nspeed = 1\n",
                 "unbekannter Schlüssel 'speed' in [einstellungen]"},
        TBadFile{"SettingsNotTable", "titel = \"x\"\neinstellungen = 1\n",
                 "Tabelle [einstellungen]"},
        TBadFile{"CaseWithoutName", "titel = \"x\"\n[[fall]]\nausgabe = [1]\n",
                 "es fehlt der Name des Falls"},
        TBadFile{"CaseWithoutOutput", "titel = \"x\"\n[[fall]]\nname = \"a\"\n",
                 "es fehlt 'ausgabe'"},
        TBadFile{"InputNotNumbers",
                 "titel = \"x\"\n[[fall]]\nname = \"a\"\neingabe = [1, \"2\"]\nausgabe = [1]\n",
                 "Zeile 4, Spalte 15: 'eingabe' muss eine Liste ganzer Zahlen"},
        TBadFile{"InputBeyond32Bits",
                 "titel = \"x\"\n[[fall]]\nname = \"a\"\neingabe = [4294967296]\nausgabe = [1]\n",
                 "'eingabe' muss eine Liste ganzer Zahlen zwischen -2147483648 und 2147483647"},
        TBadFile{"OutputBeyond16Bits",
                 "titel = \"x\"\n[[fall]]\nname = \"a\"\nausgabe = [40000]\n",
                 "'ausgabe' muss eine Liste ganzer Zahlen zwischen -32768 und 32767"},
        TBadFile{"OutputNotList", "titel = \"x\"\n[[fall]]\nname = \"a\"\nausgabe = 12\n",
                 "'ausgabe' muss eine Liste"},
        TBadFile{"HiddenNotBool",
                 "titel = \"x\"\n[[fall]]\nname = \"a\"\nausgabe = [1]\nversteckt = \"ja\"\n",
                 "'versteckt' muss true oder false sein"},
        TBadFile{"UnknownCaseKey",
                 "titel = \"x\"\n[[fall]]\nname = \"a\"\nausgaben = [1]\n",
                 "unbekannter Schlüssel 'ausgaben' in [[fall]]"},
        TBadFile{"PointsNegative", "titel = \"x\"\n[[fall]]\nname = \"a\"\nausgabe = [1]\npunkte = -1\n",
                 "Zeile 5, Spalte 10: 'punkte' muss eine ganze Zahl zwischen 0 und 1000 sein"},
        TBadFile{"PointsAsText", "titel = \"x\"\n[[fall]]\nname = \"a\"\nausgabe = [1]\npunkte = \"2\"\n",
                 "'punkte' muss eine ganze Zahl"},
        TBadFile{"ExpectedNotTable", "titel = \"x\"\n[[fall]]\nname = \"a\"\nausgabe = [1]\nerwartet = 1\n",
                 "'erwartet' muss eine Tabelle [fall.erwartet] sein"},
        TBadFile{"ExpectedUnknownKey", "titel = \"x\"\n[[fall]]\nname = \"a\"\nausgabe = [1]\n"
                                       "[fall.erwartet]\nregistre = { Akku = 1 }\n",
                 "Zeile 6, Spalte 1: unbekannter Schlüssel 'registre' in [fall.erwartet]"},
        TBadFile{"ExpectedRegisterNone", "titel = \"x\"\n[[fall]]\nname = \"a\"\nausgabe = [1]\n"
                                         "[fall.erwartet]\nregister = { \"16\" = 1 }\n",
                 "Zeile 6, Spalte 14: '16' ist kein Register (Akku oder 0 bis 15)"},
        TBadFile{"ExpectedRegisterInactive", "titel = \"x\"\n[[fall]]\nname = \"a\"\nausgabe = [1]\n"
                                             "[fall.erwartet]\nregister = { \"2\" = 1 }\n",
                 "Register 2 ist in dieser Aufgabe nicht aktiviert"},
        TBadFile{"ExpectedRegisterBeyond16Bits", "titel = \"x\"\n[[fall]]\nname = \"a\"\nausgabe = [1]\n"
                                                 "[fall.erwartet]\nregister = { Akku = 40000 }\n",
                 "Der Wert von Register 0 muss eine ganze Zahl zwischen -32768 und 32767 sein"},
        TBadFile{"ExpectedRegisterNotTable", "titel = \"x\"\n[[fall]]\nname = \"a\"\nausgabe = [1]\n"
                                             "[fall.erwartet]\nregister = 5\n",
                 "'register' muss eine Tabelle sein, z. B. register = { Akku = 12, \"1\" = 5 }"},
        TBadFile{"ExpectedMemoryBeyond", "titel = \"x\"\n[[fall]]\nname = \"a\"\nausgabe = [1]\n"
                                         "[fall.erwartet]\nspeicher = { \"$03FF\" = 1 }\n",
                 "'$03FF' ist keine Adresse eines Speicherworts (0 bis 1022)"},
        TBadFile{"ExpectedStackInactive", "titel = \"x\"\n[[fall]]\nname = \"a\"\nausgabe = [1]\n"
                                          "[fall.erwartet]\nstack = { \"3\" = [1] }\n",
                 "Stack 3 ist in dieser Aufgabe nicht aktiviert"},
        TBadFile{"ExpectedStackNotList", "titel = \"x\"\n[einstellungen]\nstacks = 1\n[[fall]]\nname = \"a\"\n"
                                         "ausgabe = [1]\n[fall.erwartet]\nstack = { \"0\" = 5 }\n",
                 "Stack 0 muss eine Liste ganzer Zahlen sein (unten zuerst)"},
        TBadFile{"ExpectedStepsZero", "titel = \"x\"\n[[fall]]\nname = \"a\"\nausgabe = [1]\n"
                                      "[fall.erwartet]\nschritte_hoechstens = 0\n",
                 "'schritte_hoechstens' muss eine ganze Zahl zwischen 1 und 100000 sein"},
        TBadFile{"SameNameTwice", "titel = \"x\"\n[[fall]]\nname = \"a\"\nausgabe = [1]\n"
                                  "[[fall]]\nname = \"a\"\nausgabe = [2]\n",
                 "Zeile 6, Spalte 8: der Fall 'a' steht schon weiter oben"}),
    [](const auto& info) { return std::string(info.param.What); });

// Files that would drive the TOML parser's recursion off the stack or make it slow are
// refused before it sees them; what the parser itself refuses is said in German.
TEST(ExerciseFile, HostileShapesRefusedInGerman) {
  // The first part stands before the loop, which starts at 1, so the key has 40000 parts, far
  // beyond the 16 allowed. It is used as a table head, as a key, below [fall.] and inside inline
  // tables, since each of these is a different way into the parser.
  std::string dotted = "a";
  for (int i = 1; i < 40000; ++i) dotted += ".a";
  // 300 lists inside one another. In the line 'x = [[[...' the first bracket is in column 5, so
  // the refusal expected in column 21 falls on the 17th bracket, the first one beyond 16 levels.
  const std::string nested = std::string(300, '[') + std::string(300, ']');
  const std::string longKey(900000, 'k');
  // Each row pairs a whole file with a part of its message. The first rows must be stopped by the
  // bounds on keys and nesting; the ones after them are short files that reach the parser and
  // whose findings have to come back in German with line and column. The last one has a key of 200
  // letters, of which the message shows 40 and an ellipsis.
  const struct {
    std::string Text;
    std::string Message;
  } cases[] = {
      {"titel = \"x\"\n[" + dotted + "]\n", "Zeile 2, Spalte 2: ein Schlüssel hat mehr als 16"},
      {"titel = \"x\"\n" + dotted + " = 1\n", "Zeile 2, Spalte 1: ein Schlüssel hat mehr als"},
      {std::string("titel = \"x\"\n") + kCase + "[fall." + dotted + "]\n",
       "Zeile 5, Spalte 2: ein Schlüssel hat mehr als"},
      {"titel = \"x\"\nt = { b = { " + dotted + " = 1 } }\n", "Zeile 2, Spalte 13: ein Schlüssel"},
      {"titel = \"x\"\nx = " + nested + "\n", "Zeile 2, Spalte 21: Listen und Tabellen sind mehr"},
      {"titel = \"x\"\n" + longKey + " = 1\n", "ein Schlüssel ist länger als 256 Zeichen"},
      {"titel = \"x\"\n\"" + longKey + "\" = 1\n", "ein Schlüssel ist länger als 256 Zeichen"},
      // The parser's own findings, in German with line and column.
      {"titel = \n", "Zeile 1, Spalte 9: die Datei ist kein gültiges TOML (hier fehlt ein gültiger Wert"},
      {"titel = \"x\"\nfall = [1 2]\n", "Zeile 2, Spalte 11: die Datei ist kein gültiges TOML (in "
                                        "einer Liste [ ] fehlt ein Komma"},
      {"titel = \"x\"\ntitel = \"y\"\n", "(ein Schlüssel oder eine Tabelle steht doppelt)"},
      {"titel = \"x\n", "(ein Text in Anführungszeichen ist nicht geschlossen)"},
      {"titel = \"x\"\n[[fall]\n", "(ein Tabellenkopf [ ] ist nicht richtig geschlossen)"},
      {"titel = \"x\"\na = 01\n", "(eine ungültige Zahl)"},
      {"titel = \"x\" 2\n", "(hinter dem Wert steht noch etwas"},
      // A quoted key or name is cut in the message.
      {"titel = \"x\"\n\"" + std::string(200, 'q') + "\" = 1\n",
       "unbekannter Schlüssel '" + std::string(40, 'q') + "…'"},
  };
  for (const auto& c : cases) {
    TExercise e;
    std::string error;
    EXPECT_FALSE(ParseExercise(c.Text, e, error));
    EXPECT_NE(error.find(c.Message), std::string::npos) << c.Message << "\n" << error.substr(0, 300);
    // The parser's own English text must not slip through into the German message. The printed
    // part is cut to 300 bytes, as an error that did quote a key of 900000 letters would flood the
    // test's output.
    EXPECT_EQ(error.find("Error"), std::string::npos) << error.substr(0, 300);
    // The message has to stay short however long the key in the file is; this is what the cutting
    // of quoted names is for.
    EXPECT_LT(error.size(), 300u);
  }
  // Real exercises stay far from the bounds: lists of lists and dotted keys read as before.
  std::string error;
  TExercise e;
  // Three levels of lists are within the bound, so this file gets past it and is refused for its
  // content: fall has to be a sequence of tables.
  EXPECT_FALSE(ParseExercise("titel = \"x\"\nfall = [[[1]]]\n", e, error));
  EXPECT_NE(error.find("Folge von Tabellen"), std::string::npos) << error;
  // The point, the '#' and the brackets stand inside texts here and must not be counted as a
  // dotted key, a comment or nesting. The quoted key 'text' has to be taken for the same key as
  // text without quotes.
  EXPECT_TRUE(ParseExercise("titel = \"a.b # [c\"\n'text' = \"\"\"\n[x.y]\n\"\"\"\n" + std::string(kCase),
                            e, error)) << error;
  // TOML drops a line break that directly follows the opening quotes of a text over several lines
  // but keeps the one before the closing quotes, hence one line feed at the end and none in front.
  EXPECT_EQ(e.Text, "[x.y]\n");

  // The seed the exercise fuzz harness starts from.
  EXPECT_FALSE(ReadExercise(Source("tests/workbench/data", "tief_verschachtelt.aufgabe"), e, error));
  EXPECT_NE(error.find("ist fehlerhaft: Zeile 7, Spalte 2: ein Schlüssel hat mehr als 16"),
            std::string::npos) << error.substr(0, 300);
}

TEST(ExerciseFile, FromFileNamesTheFileAndTakesWindows1252) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder. The folder is removed at the end of the test.
  const fs::path dir = fs::temp_directory_path() / ("vorlux-exercise-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string good = (dir / "gut.aufgabe").string();
  // "Fälle" in Windows-1252: the file is no valid UTF-8.
  std::ofstream(good, std::ios::binary) << "titel = \"F\xE4lle\"\n" << kCase;
  TExercise e;
  std::string error;
  ASSERT_TRUE(ReadExercise(good, e, error)) << error;
  EXPECT_EQ(e.Title, "Fälle");

  const std::string bad = (dir / "kaputt.aufgabe").string();
  std::ofstream(bad, std::ios::binary) << "titel = \"x\"\n[[fall]\n";
  EXPECT_FALSE(ReadExercise(bad, e, error));
  // rfind with position 0 can only match at the start of the string, so this asks whether the
  // message begins with the file's full path and the position. What follows the column is left
  // open.
  EXPECT_EQ(error.rfind("Die Aufgabe '" + bad + "' ist fehlerhaft: Zeile 2, Spalte", 0), 0u)
      << error;

  const std::string binary = (dir / "bild.aufgabe").string();
  // The length has to be given, as the text contains a zero byte and would otherwise end there:
  // five letters, the zero and the byte 1 make 7.
  std::ofstream(binary, std::ios::binary) << std::string("titel\0\x01", 7);
  EXPECT_FALSE(ReadExercise(binary, e, error));
  EXPECT_NE(error.find("keine Textdatei"), std::string::npos) << error;

  EXPECT_FALSE(ReadExercise((dir / "fehlt.aufgabe").string(), e, error));
  EXPECT_NE(error.find("konnte nicht geöffnet werden"), std::string::npos) << error;

  // Larger than the limit of an exercise, which the message names.
  const std::string huge = (dir / "riesig.aufgabe").string();
  // The title line adds 12 bytes to the 1048576 number signs, which puts the file just over one
  // megabyte. The signs form a comment, so the size is the only thing that can be wrong with the
  // file.
  std::ofstream(huge, std::ios::binary) << "titel = \"x\"\n" << std::string(1u << 20, '#');
  EXPECT_FALSE(ReadExercise(huge, e, error));
  EXPECT_NE(error.find("ist zu groß (höchstens 1 MB)"), std::string::npos) << error;
  fs::remove_all(dir);
}

// --- Checking --------------------------------------------------------------------------

const char kReadmeSum[] = R"(* Summe der eingegebenen Zahlen
         START 0
         LA    1,0
LOOP     INI   ZAHL
         LDA   0,ZAHL
         CMP   0,'0'
         BE    FERTIG
         ADDR  1,0
         B     LOOP
FERTIG   STA   1,SUMME
         OUTI  SUMME
         EOJ
ZAHL     DS    F
SUMME    DS    F
         END
)";

// Changes the first occurrence only. A text that isn't found fails the test instead of leaving the
// program unchanged, since otherwise a new wording in kReadmeSum would make a row check the
// correct program without anyone noticing.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// One program and the outcome expected from it. Reason is what the case says; Failure holds the
// detail that is said for the program as a whole and stays empty for programs that got as far as
// running.
struct TProgramCase {
  const char* What;
  std::string Text;
  TCaseOutcome Outcome;  // of the case "drei Zahlen"
  std::string Reason;
  std::string Failure = std::string();  // said once for the program
};

class CheckOutcome : public ::testing::TestWithParam<TProgramCase> {};

// Failed() is compared with a range of the enumeration, so the outcomes from Unreadable to
// EmptyProgram have to stay next to each other, and an outcome of a program that did run must not
// be placed between them. Input and expected output are checked for each row, as they have to be
// filled in even when the program never started.
TEST_P(CheckOutcome, OfTheVisibleCase) {
  const TCheckResult r = CheckProgram(Parse(kSumExercise), SourceProgram("p.ass", GetParam().Text));
  ASSERT_EQ(r.Cases.size(), 2u);
  const TCaseResult& c = r.Cases[0];
  EXPECT_EQ(c.Name, "drei Zahlen");
  EXPECT_EQ(c.Outcome, GetParam().Outcome);
  EXPECT_EQ(c.Reason, GetParam().Reason);
  EXPECT_EQ(r.Failure, GetParam().Failure);
  // A program that cannot run fails every case alike, and says why once.
  EXPECT_EQ(r.Failed(), c.Outcome >= TCaseOutcome::Unreadable &&
                            c.Outcome <= TCaseOutcome::EmptyProgram);
  if (r.Failed()) {
    EXPECT_EQ(r.Cases[1].Outcome, c.Outcome);
    EXPECT_EQ(r.Cases[1].Reason, c.Reason);
    // Reason and detail are joined with a colon only if there is a detail. An empty program has
    // none, so its text is the reason alone, without a colon at the end.
    EXPECT_EQ(r.FailureText(), GetParam().Failure.empty() ? c.Reason
                                                          : c.Reason + ": " + GetParam().Failure);
  }
  EXPECT_EQ(c.Input, (std::vector<int32_t>{5, 7, 0}));
  EXPECT_EQ(c.Expected, (std::vector<int16_t>{12}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CheckOutcome,
    ::testing::Values(
        TProgramCase{"Passes", kReadmeSum, TCaseOutcome::Passed, ""},
        TProgramCase{"AssemblyError", Replace(kReadmeSum, "ADDR  1,0", "ADDX  1,0"),
                     TCaseOutcome::AssemblyError, "Programm lässt sich nicht assemblieren",
                     "Fehler in Zeile 8: Unbekannter Befehl: ADDX"},
        TProgramCase{"RegisterNotActive", Replace(kReadmeSum, "ADDR  1,0", "ADDR  2,0"),
                     TCaseOutcome::AssemblyError, "Programm lässt sich nicht assemblieren",
                     "Fehler in Zeile 8: Register 2 nicht aktiviert"},
        TProgramCase{"DoesNotFit", Replace(kReadmeSum, "START 0", "START 1000"),
                     TCaseOutcome::LoadError, "Programm lässt sich nicht laden",
                     "Speicherüberlauf - Ladevorgang wird abgebrochen!"},
        TProgramCase{"Empty", "", TCaseOutcome::EmptyProgram, "Programm ist leer (kein Befehl)"},
        TProgramCase{"OnlyComments", "* nichts\n         START 100\n         END\n",
                     TCaseOutcome::EmptyProgram, "Programm ist leer (kein Befehl)"},
        TProgramCase{"RunError", Replace(kReadmeSum, "ADDR  1,0", "DIV   1,SUMME"),
                     TCaseOutcome::RunError,
                     "Laufzeitfehler (Division durch Null), Programm  angehalten"},
        TProgramCase{"NoEoj", Replace(kReadmeSum, "         EOJ\n", ""), TCaseOutcome::RunError,
                     "Laufzeitfehler (Speicherüberlauf), Programm angehalten"},
        TProgramCase{"AwaitsInput", Replace(kReadmeSum, "BE    FERTIG", "BE    LOOP"),
                     TCaseOutcome::AwaitsInput, "Programm wartet auf weitere Eingabe"},
        TProgramCase{"OutputDiffers", Replace(kReadmeSum, "LA    1,0", "LA    1,1"),
                     TCaseOutcome::OutputDiffers, "Ausgabe weicht ab: Zeile 1 ist 13, erwartet 12"},
        TProgramCase{"OutputMissing", Replace(kReadmeSum, "OUTI  SUMME", "NOPR"),
                     TCaseOutcome::OutputDiffers, "Ausgabe weicht ab: Zeile 1 fehlt, erwartet 12"},
        TProgramCase{"OutputTooLong", Replace(kReadmeSum, "OUTI  SUMME", "OUTI  SUMME\n OUTI ZAHL"),
                     TCaseOutcome::OutputDiffers,
                     "Ausgabe weicht ab: Zeile 2 ist 0, erwartet keine weitere Zeile"},
        TProgramCase{"StepLimit", Replace(kReadmeSum, "BE    FERTIG", "BE    HALT\nHALT B HALT"),
                     TCaseOutcome::StepLimit, "Schrittgrenze erreicht (100000 Schritte)"}),
    [](const auto& info) { return std::string(info.param.What); });

// The expectations beyond the output, each against the README's sum program (5, 7, 0
// give 12 in register 1 and in SUMME at $0026, 20 steps) or a program with a stack.
TEST(Check, ExpectationsBeyondTheOutputAndTheirReasons) {
  // Pushes 1 and then 2 on stack 1, so read from the bottom the stack is [1, 2]; the row that
  // expects [2, 1] makes sure the order counts. It reads no input and prints nothing.
  const char kStackProgram[] = R"(         START 0
         LA    1,1
         PUSH  1,1
         LA    1,2
         PUSH  1,1
         EOJ
         END
)";
  // The limit on steps includes its own value: the program needs 20, so 20 passes and 19 does not.
  // The word at $0024 is ZAHL, which holds the final 0 after the run, and the Akku holds the same
  // 0 from the last LDA.
  const struct {
    const char* What;
    std::string Expected;  // the lines of [fall.erwartet]
    std::string Program;
    TCaseOutcome Outcome;
    std::string Reason;
  } cases[] = {
      {"all met", "register = { Akku = 0, \"1\" = 12 }\nspeicher = { \"$0026\" = 12 }\n"
                  "schritte_hoechstens = 20\n", kReadmeSum, TCaseOutcome::Passed, ""},
      {"a register", "register = { \"1\" = 13 }\n", kReadmeSum, TCaseOutcome::StateDiffers,
       "Register 1 ist 12, erwartet 13"},
      {"the Akku", "register = { Akku = 5 }\n", kReadmeSum, TCaseOutcome::StateDiffers,
       "Akku ist 0, erwartet 5"},
      {"a memory word", "speicher = { \"$0024\" = 7 }\n", kReadmeSum, TCaseOutcome::StateDiffers,
       "Speicherwort $0024 ist 0, erwartet 7"},
      {"too many steps", "schritte_hoechstens = 19\n", kReadmeSum, TCaseOutcome::TooManySteps,
       "Zu viele Schritte: 20, erlaubt sind höchstens 19"},
      {"a stack met", "stack = { \"1\" = [1, 2] }\n", kStackProgram, TCaseOutcome::Passed, ""},
      {"a stack", "stack = { \"1\" = [2, 1] }\n", kStackProgram, TCaseOutcome::StateDiffers,
       "Stack 1 ist [1, 2], erwartet [2, 1]"},
  };
  for (const auto& c : cases) {
    // Compares the text of the program, not a pointer, as Program is a std::string. It decides
    // which input and output the exercise asks for: these have to be right for each program, or
    // the output would already fail the case before its expectations tell anything.
    const bool stack = c.Program == kStackProgram;
    // "$0002" sets bit 1 and so activates stack 1, which the stack program needs. The registers
    // are left at their defaults, among them register 1, which both programs use.
    const TExercise e = Parse(std::string("titel = \"x\"\n[einstellungen]\nstacks = \"$0002\"\n"
                                          "[[fall]]\nname = \"a\"\npunkte = 2\n") +
                              (stack ? "ausgabe = []\n" : "eingabe = [5, 7, 0]\nausgabe = [12]\n") +
                              "[fall.erwartet]\n" + c.Expected);
    const TCheckResult r = CheckProgram(e, SourceProgram("p.ass", c.Program));
    ASSERT_EQ(r.Cases.size(), 1u);
    EXPECT_EQ(r.Cases[0].Outcome, c.Outcome) << c.What;
    EXPECT_EQ(r.Cases[0].Reason, c.Reason) << c.What;
    EXPECT_EQ(r.MaxScore(), 2) << c.What;
    // The points of a case are given in full or not at all. An expectation that isn't met costs
    // both points even though the output was right.
    EXPECT_EQ(r.Score(), c.Outcome == TCaseOutcome::Passed ? 2 : 0) << c.What;
  }
  // A hidden case keeps the numbers from the pupil.
  TCaseResult hidden;
  // Put together by hand, since PupilReason needs no run: it goes by Hidden, Outcome and Reason.
  // The general wording replaces the whole reason, as even the number of the register would give
  // something away.
  hidden.Hidden = true;
  hidden.Outcome = TCaseOutcome::StateDiffers;
  hidden.Reason = "Register 1 ist 12, erwartet 13";
  EXPECT_EQ(PupilReason(hidden), "Register, Speicher oder Stack weichen ab");
}

TEST(Check, StepLimitStopsAtTheExercisesStepCount) {
  // Not const, so that the limit can be lowered after parsing. The program is a single branch to
  // itself, so it never comes to an end and each step is one instruction; both cases must stop at
  // exactly 5000 and not some steps later.
  TExercise e = Parse(kSumExercise);
  e.Machine.MaxSteps = 5000;
  const TCheckResult r =
      CheckProgram(e, SourceProgram("p.ass", "         START 0\nX        B     X\n         END\n"));
  for (const TCaseResult& c : r.Cases) {
    EXPECT_EQ(c.Outcome, TCaseOutcome::StepLimit);
    EXPECT_EQ(c.Reason, "Schrittgrenze erreicht (5000 Schritte)");
    EXPECT_EQ(c.Steps, 5000u);
  }
  EXPECT_EQ(r.PassedCount(), 0);
}

// An exercise may expect as many lines as the check keeps; one more line than that is
// more than any case can expect.
TEST(Check, OutputAtTheLimitOfExpectedLines) {
  // Writes the list for ausgabe without brackets: n = 3 gives "1, 2, 3", with no comma in front of
  // the first number.
  const auto numbers = [](int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += (i > 1 ? ", " : "") + std::to_string(i);
    return s;
  };
  // The third case feeds limit + 1 but expects just limit numbers, so the program prints one line
  // too many. The steps have to stay below the default of 100000: LA, INI and EOJ take 3 and each
  // number 5, so 10001 numbers need 50008. A limit of 20000 would end in StepLimit instead, and
  // the exercise would then need its own max_schritte.
  const int limit = static_cast<int>(kMaxShownOutput);
  const TExercise e = Parse("titel = \"Zählen\"\n[[fall]]\nname = \"1001\"\neingabe = [1001]\n"
                            "ausgabe = [" + numbers(1001) + "]\n[[fall]]\nname = \"bis zur Grenze\"\n"
                            "eingabe = [" + std::to_string(limit) + "]\nausgabe = [" +
                            numbers(limit) + "]\n[[fall]]\nname = \"eine mehr\"\neingabe = [" +
                            std::to_string(limit + 1) + "]\nausgabe = [" + numbers(limit) + "]\n");
  // Prints the numbers from 1 to N, one per line. It compares after printing, so an input of n
  // gives exactly n lines for any n from 1 on.
  const char count[] = R"(         START 0
         LA    1,0
         INI   N
LOOP     ADD   1,'1'
         STA   1,X
         OUTI  X
         CMP   1,N
         BNE   LOOP
         EOJ
N        DS    F
X        DS    F
         END
)";
  const TCheckResult r = CheckProgram(e, SourceProgram("zaehlen.ass", count));
  ASSERT_EQ(r.Cases.size(), 3u);
  EXPECT_TRUE(r.Cases[0].Passed()) << r.Cases[0].Reason;
  EXPECT_TRUE(r.Cases[1].Passed()) << r.Cases[1].Reason;
  // The kept output may be as long as the limit itself; only the line after it is dropped, which
  // ActualCut then reports for the third case.
  EXPECT_EQ(r.Cases[1].Actual.size(), kMaxShownOutput);
  EXPECT_EQ(r.Cases[2].Outcome, TCaseOutcome::OutputDiffers);
  EXPECT_EQ(r.Cases[2].Reason, "Ausgabe weicht ab: mehr als 10000 Zeilen");
  EXPECT_TRUE(r.Cases[2].ActualCut);
}

TEST(Check, ScoreAndStepsPerCase) {
  const TCheckResult r = CheckProgram(Parse(kSumExercise), SourceProgram("p.ass", kReadmeSum));
  EXPECT_TRUE(r.AllPassed());
  EXPECT_EQ(ScoreText(r.PassedCount(), 2), "2 von 2 Fällen bestanden");
  EXPECT_EQ(ScoreText(3, 4), "3 von 4 Fällen bestanden");
  // The noun goes with the total, not with the number passed: one case in all gives "Fall", even
  // with 0 passed, and more give "Fällen".
  EXPECT_EQ(ScoreText(0, 1), "0 von 1 Fall bestanden");
  // LA; then per number INI, LDA, CMP, BE, ADDR, B; then for the 0 INI, LDA, CMP, BE;
  // STA, OUTI, EOJ.
  EXPECT_EQ(r.Cases[0].Steps, 1u + 2 * 6 + 4 + 3);
  EXPECT_EQ(r.Cases[0].Actual, (std::vector<std::string>{"12"}));
}

TEST(Check, MachineOfTheExerciseNotOfTheSettings) {
  // The user's settings would refuse register 1 and hold only 256 bytes.
  RegActivation = 1;
  MemSize = 256;
  // The program then takes up the bytes from 600 to 639. That fits into the exercise's 1024 but
  // not into the 256 of the settings, so it can only pass on the machine of the exercise.
  const std::string late = Replace(kReadmeSum, "START 0", "START 600");
  const TCheckResult r = CheckProgram(Parse(kSumExercise), SourceProgram("p.ass", late));
  ResetSettings();
  EXPECT_TRUE(r.AllPassed()) << r.Cases[0].Reason;
}

TEST(Check, HiddenCaseKeepsItsNumbersFromThePupil) {
  // Starting the sum at 1 makes both cases fail with the same kind of reason, 13 instead of 12 in
  // the visible one and 1 instead of 0 in the hidden one, so the two can be compared directly.
  const TCheckResult r = CheckProgram(
      Parse(kSumExercise), SourceProgram("p.ass", Replace(kReadmeSum, "LA    1,0", "LA    1,1")));
  const TCaseResult& visible = r.Cases[0];
  const TCaseResult& hidden = r.Cases[1];
  EXPECT_FALSE(visible.Hidden);
  EXPECT_TRUE(hidden.Hidden);
  EXPECT_EQ(PupilReason(visible), "Ausgabe weicht ab: Zeile 1 ist 13, erwartet 12");
  EXPECT_EQ(PupilReason(hidden), "Ausgabe weicht ab");
  // The teacher's reason keeps the numbers.
  EXPECT_EQ(hidden.Reason, "Ausgabe weicht ab: Zeile 1 ist 1, erwartet 0");
  // A reason without numbers is the pupil's as it stands.
  const TCheckResult t = CheckProgram(
      Parse(kSumExercise), SourceProgram("p.ass", Replace(kReadmeSum, "BE    FERTIG", "BE    LOOP")));
  EXPECT_EQ(PupilReason(t.Cases[1]), "Programm wartet auf weitere Eingabe");
}

// The program would pass both cases, so Cancelled can only come from the flag, which has to be
// looked at before a case is run and not just during long ones.
TEST(Check, ACancelBeforeTheStartEndsEveryCase) {
  std::atomic<bool> cancel{true};
  const TCheckResult r =
      CheckProgram(Parse(kSumExercise), SourceProgram("p.ass", kReadmeSum), &cancel);
  for (const TCaseResult& c : r.Cases) EXPECT_EQ(c.Outcome, TCaseOutcome::Cancelled);
}

TEST(Check, ACancelFromAnotherThreadEndsTheCaseThatRuns) {
  // Three cases of a program that never ends, each allowed the most steps there are.
  std::string text = "titel = \"x\"\n[einstellungen]\nmax_schritte = " +
                     std::to_string(kMaxExerciseSteps) + "\n";
  // Three cases, because the first is to be caught while it runs and the other two are to show
  // that none is started after it.
  for (const char* name : {"a", "b", "c"})
    text += std::string("[[fall]]\nname = \"") + name + "\"\nausgabe = []\n";
  const TExercise exercise = Parse(text);
  const TCheckProgram program = SourceProgram("p.ass", "         START 0\nX        B     X\n         END\n");
  // Both flags are shared between the two threads and therefore atomic. The result r is not: the
  // checking thread writes it, and this one reads it only after join.
  std::atomic<bool> cancel{false}, done{false};
  TCheckResult r;
  // The wait goes by computing time and not by the clock, as on a busy machine the new thread may
  // not have started after a fixed pause. The value from before the thread's start is subtracted,
  // so that earlier work of other threads does not count. If the check returns too early, done
  // ends the wait, and the expectations below then fail instead of the test hanging.
  const double cpuBefore = test::OtherThreadsCpuSeconds();
  std::thread check([&] {
    r = CheckProgram(exercise, program, &cancel);
    done = true;
  });
  // The first case runs once the check's thread has computed for a while.
  while (!done && test::OtherThreadsCpuSeconds() - cpuBefore < 0.02)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  cancel = true;
  check.join();
  ASSERT_EQ(r.Cases.size(), 3u);
  EXPECT_EQ(r.Cases[0].Outcome, TCaseOutcome::Cancelled) << r.Cases[0].Reason;
  EXPECT_EQ(r.Cases[0].Reason, "Prüfung abgebrochen");
  EXPECT_GT(r.Cases[0].Steps, 0u);  // it did run
  // Fewer steps than allowed shows that the flag stopped the run in the middle, not the step limit
  // shortly before it.
  EXPECT_LT(r.Cases[0].Steps, kMaxExerciseSteps);
  for (size_t i = 1; i < r.Cases.size(); ++i) {
    EXPECT_EQ(r.Cases[i].Outcome, TCaseOutcome::Cancelled) << i;
    // No steps at all: once the flag is set, the remaining cases still get a result each, but
    // their program is not started.
    EXPECT_EQ(r.Cases[i].Steps, 0u) << i;
  }
}

// Gives each test a folder for program files, named after the process id, and removes it
// afterwards with what the test wrote into it.
class CheckFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = fs::temp_directory_path() / ("vorlux-check-" + std::to_string(::getpid()));
    fs::create_directories(FDir);
  }
  void TearDown() override { fs::remove_all(FDir); }
  // Returns the full path, ready for ReadCheckProgram. The bytes are written as they are given,
  // with no translation of line ends, because the tests rely on exact CR LF and on single
  // Windows-1252 bytes.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (FDir / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  fs::path FDir;
};

TEST_F(CheckFiles, MachineCodeProgram) {
  bool abbruch = false, open = false;
  uint16_t mem = 1024;
  TCPU cpu(abbruch, mem);
  // The same registers and stacks as in kSumExercise, mask 3 and mask 0; assembling for a machine
  // without register 1 would refuse the program.
  cpu.InitSystem(3, 0);
  TCPUFormModel form(cpu, open);
  form.FormInit();
  const TAssemblyResult assembled = AssembleLines(cpu, AssemblerLines(kReadmeSum), nullptr);
  ASSERT_TRUE(assembled.ok);
  ASSERT_TRUE(LoadAssembledProgram(form, "summe", assembled));
  // The machine code is taken from the loaded machine as lines of text and saved, so that the
  // check below reads a file of the kind a pupil would hand in. The extension is in capitals here
  // and small in the files below: both have to be taken for machine code.
  const std::string cod = Write("summe.COD", JoinLinesCrLf(cpu.CodLines()));

  const TCheckProgram p = ReadCheckProgram(cod);
  EXPECT_TRUE(p.MachineCode);
  EXPECT_EQ(p.Name, "summe.COD");
  EXPECT_TRUE(CheckProgram(Parse(kSumExercise), p).AllPassed());

  // The second line is no number. The file can be read, so the fault shows up only on loading, as
  // LoadError with the detail in Failure, and not as Unreadable.
  const TCheckResult bad = CheckProgram(Parse(kSumExercise), ReadCheckProgram(Write("x.cod", "12\r\nabc\r\n")));
  EXPECT_EQ(bad.Cases[0].Outcome, TCaseOutcome::LoadError);
  EXPECT_EQ(bad.Failure, "Programm konnte nicht geladen werden (falsches Format)");
  // An empty machine-code file is an empty program.
  const TCheckResult empty = CheckProgram(Parse(kSumExercise), ReadCheckProgram(Write("leer.cod", "")));
  EXPECT_EQ(empty.Cases[1].Outcome, TCaseOutcome::EmptyProgram);
}

TEST_F(CheckFiles, UnreadableProgramFailsEveryCase) {
  const TCheckResult r =
      CheckProgram(Parse(kSumExercise), ReadCheckProgram((FDir / "fehlt.ass").string()));
  ASSERT_EQ(r.Cases.size(), 2u);
  for (const TCaseResult& c : r.Cases) {
    EXPECT_EQ(c.Outcome, TCaseOutcome::Unreadable);
    EXPECT_EQ(c.Reason, "Programm nicht lesbar");
  }
  EXPECT_NE(r.Failure.find("konnte nicht geöffnet werden"), std::string::npos) << r.Failure;
  // A source file is read as the editor reads it: Windows-1252 when not UTF-8.
  const TCheckProgram p = ReadCheckProgram(Write("s\xFC" "mme.ass", "* Gr\xFC\xDF" "e\r\n" + std::string(kReadmeSum)));
  // In the file's name on disk the ü is the single byte FC; Name holds it as UTF-8. The content is
  // converted in the same way.
  EXPECT_EQ(p.Name, "sümme.ass");
  EXPECT_TRUE(CheckProgram(Parse(kSumExercise), p).AllPassed());
}

// --- Many programs, reports --------------------------------------------------------------

std::vector<TCheckProgram> AClass(int n) {
  // One program for each kind of result: passed, wrong output, not assembled, step limit, awaiting
  // input. They are dealt out in turn, so the programs 1, 6 and 11 are the correct one, and a
  // class of 3 has just the first three kinds. The order matters to the report tests, which expect
  // it.
  const std::vector<std::string> variants{
      kReadmeSum, Replace(kReadmeSum, "LA    1,0", "LA    1,1"),
      Replace(kReadmeSum, "ADDR  1,0", "ADDX  1,0"),
      Replace(kReadmeSum, "BE    FERTIG", "BE    HALT\nHALT B HALT"),
      Replace(kReadmeSum, "BE    FERTIG", "BE    LOOP")};
  std::vector<TCheckProgram> programs;
  for (int i = 0; i < n; ++i) {
    char name[16];
    // Two digits with a leading zero, so that up to 99 programs the order by name is the order in
    // the list.
    std::snprintf(name, sizeof name, "p%02d.ass", i + 1);
    programs.push_back(SourceProgram(name, variants[static_cast<size_t>(i) % variants.size()]));
  }
  return programs;
}

TEST(CheckMany, InParallelTheSameAsOneByOne) {
  TExercise e = Parse(kSumExercise);
  // Two of the five results come from cases that may not end by themselves; a smaller limit keeps
  // the endless one short and is still far above the 20 steps of the correct program.
  e.Machine.MaxSteps = 20000;
  // 23 is no multiple of 8, so the programs can't be divided evenly, and each of the five kinds
  // occurs at least four times.
  const std::vector<TCheckProgram> programs = AClass(23);
  const std::vector<TCheckResult> one = CheckPrograms(e, programs, 1);
  const std::vector<TCheckResult> many = CheckPrograms(e, programs, 8);
  ASSERT_EQ(one.size(), programs.size());
  // A result has to stand at the place of its program, whichever thread finishes first. Comparing
  // the reports as text then covers scores, reasons and steps at once.
  for (size_t i = 0; i < programs.size(); ++i) EXPECT_EQ(many[i].Program, programs[i].Name);
  EXPECT_EQ(CsvReport(e, one), CsvReport(e, many));
  EXPECT_EQ(JsonReport(e, one), JsonReport(e, many));
  EXPECT_EQ(HtmlReport(e, one), HtmlReport(e, many));
  // No programs is no error: the result is an empty list, even with more threads asked for than
  // there are programs.
  EXPECT_TRUE(CheckPrograms(e, {}, 4).empty());
}

TEST(CheckMachine, ANoteNamesWhatTheDesktopsMachineHasOtherwise) {
  // 256 bytes, registers 0 and 1, stack 0 and 1000 steps. The step limit is not part of the
  // comparison, as the note is asked for with memory, registers and stacks only.
  const TExerciseMachine m{256, 3, 1, 1000};
  // An empty note stands for a machine that is the same in these three. Otherwise the differences
  // are listed with commas and a final "und", and only the memory is named with its sizes, first
  // the exercise's and then the desktop's.
  const struct {
    uint16_t MemSize, Registers, Stacks;
    const char* Note;
  } kCases[] = {
      {256, 3, 1, ""},
      {1024, 3, 1, "Hinweis: Die Aufgabe prüft mit 256 statt 1024 Bytes Speicher; hier kann der Lauf anders ausgehen."},
      {256, 7, 0, "Hinweis: Die Aufgabe prüft mit anderen aktivierten Registern und anderen aktivierten Stacks; "
                  "hier kann der Lauf anders ausgehen."},
      {512, 1, 0, "Hinweis: Die Aufgabe prüft mit 256 statt 512 Bytes Speicher, anderen aktivierten Registern und "
                  "anderen aktivierten Stacks; hier kann der Lauf anders ausgehen."},
  };
  for (const auto& c : kCases) EXPECT_EQ(OtherMachineNote(m, c.MemSize, c.Registers, c.Stacks), c.Note);
}

TEST(Report, CsvRowsPerPupilAndPerCase) {
  TExercise e = Parse(kSumExercise);
  // Different points per case, 1 and 2, so that a mix-up between points and the number of cases
  // would show: the maximum is 3.
  e.Cases[1].Points = 2;
  std::vector<TCheckProgram> programs = AClass(3);
  programs[0].Name = "klasse/p01.ass";
  // A spreadsheet would take a field starting with '=' for a formula, so an apostrophe is expected
  // in front. The quotes in the name are doubled and the whole field is put into quotes.
  programs[1].Name = "=HYPERLINK(\"x\").ass";
  const std::vector<TCheckResult> results = CheckPrograms(e, programs, 1);
  // For a gradebook: one row per pupil, named without folder and extension, with a
  // decimal comma.
  EXPECT_EQ(CsvReport(e, results),
            "\xEF\xBB\xBFName;Punkte;Höchstpunktzahl;Prozent\r\n"
            "p01;3;3;100,0\r\n"
            "\"'=HYPERLINK(\"\"x\"\")\";0;3;0,0\r\n"
            "p03;0;3;0,0\r\n");
  // Here the name keeps its extension and loses just the folder. The line of the assembly error is
  // given only in the first row of its program; the second has the reason alone. Steps are 0
  // there, since nothing ran, and 8 for the single 0: LA, then INI, LDA, CMP and BE, then STA,
  // OUTI and EOJ.
  EXPECT_EQ(CsvCaseReport(e, results),
            "\xEF\xBB\xBFProgramm;Fall;bestanden;Punkte;Grund;Schritte\r\n"
            "p01.ass;drei Zahlen;ja;1;;20\r\n"
            "p01.ass;sofort 0;ja;2;;8\r\n"
            "\"'=HYPERLINK(\"\"x\"\").ass\";drei Zahlen;nein;0;Ausgabe weicht ab: Zeile 1 ist 13, "
            "erwartet 12;20\r\n"
            "\"'=HYPERLINK(\"\"x\"\").ass\";sofort 0;nein;0;Ausgabe weicht ab: Zeile 1 ist 1, "
            "erwartet 0;8\r\n"
            "p03.ass;drei Zahlen;nein;0;Programm lässt sich nicht assemblieren: Fehler in Zeile 8: "
            "Unbekannter Befehl: ADDX;0\r\n"
            "p03.ass;sofort 0;nein;0;Programm lässt sich nicht assemblieren;0\r\n");
  // Two thirds are rounded to one decimal, 66,7. A maximum of 0 gives 0,0 instead of a division by
  // zero; it can occur, as a case may be worth 0 points.
  EXPECT_EQ(PercentText(2, 3), "66,7");
  EXPECT_EQ(PercentText(0, 0), "0,0");
}

// The JSON a learning platform reads: a versioned schema with English keys, per pupil the
// score, the maximum and the fraction, per case what passed and why.
TEST(Report, JsonOfTheVersionedSchema) {
  TExercise e = Parse(kSumExercise);
  // With 3 points here and the default of 1 for the hidden case the maximum is 4, a number that
  // differs from the count of cases.
  e.Cases[0].Points = 3;
  // The quote in the name must be escaped in both places where the name appears, or the file would
  // no longer be valid JSON.
  const std::vector<TCheckProgram> programs{SourceProgram("a\"b.ass", kReadmeSum),
                                            SourceProgram("c.ass", Replace(kReadmeSum, "LA    1,0", "LA    1,1"))};
  const std::string json = JsonReport(e, CheckPrograms(e, programs, 1),
                                      {"/home/lehrer/aufgaben/summe.aufgabe", "2026-12-21T18:52:07+01:00"});
  for (const char* part :
       {"{\n  \"format\": \"vorlux-bericht/2\",\n  \"date\": \"2026-12-21T18:52:07+01:00\",",
        "\"title\": \"Summe bis 0\"", "\"file\": \"summe.aufgabe\"", "\"max_score\": 4,",
        "{\"name\": \"sofort 0\", \"hidden\": true, \"points\": 1, \"input\": [0], \"output\": [0]}",
        "\"id\": \"a\\\"b\"", "\"program\": \"a\\\"b.ass\"", "\"failure\": null",
        "\"score\": 4,\n      \"max_score\": 4,\n      \"fraction\": 1.0000,",
        "\"score\": 0,\n      \"max_score\": 4,\n      \"fraction\": 0.0000,",
        "{\"name\": \"drei Zahlen\", \"passed\": true, \"points\": 3, \"hidden\": false, "
        "\"reason\": \"\", \"steps\": 20, \"output\": [12], \"output_cut\": false}",
        "{\"name\": \"sofort 0\", \"passed\": false, \"points\": 0, \"hidden\": true, "
        "\"reason\": \"Ausgabe weicht ab: Zeile 1 ist 1, erwartet 0\""})
    EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
  // The report names the exercise by its file name only; the folders on the teacher's computer
  // don't belong in a file that is passed on.
  EXPECT_EQ(json.find("/home/lehrer"), std::string::npos);
}

// A class list in German order: case and umlauts count as a dictionary counts them.
TEST(Report, PupilsInTheOrderOfAGermanClassList) {
  std::vector<TCheckResult> results(6);
  // The bytes C3 9C are Ü and C3 A4 are ä in UTF-8. By plain bytes they would come after Zoe and
  // the capitals before the small letters, so this list shows both rules at once.
  const char* names[] = {"k/Zoe.ass", "k/\xC3\x9Clrike.ass", "k/anna.ass", "k/Bert.ass",
                         "k/Ulla.ass", "k/\xC3\xA4rger.ass"};
  for (size_t i = 0; i < results.size(); ++i) results[i].Program = names[i];
  SortAsClassList(results);
  std::vector<std::string> order;
  for (const TCheckResult& r : results) order.push_back(PupilId(r.Program));
  // The umlaut counts as its base letter: ärger is sorted as arger, after anna because r follows
  // n, and before Bert. Ülrike comes after Ulla, as r follows l in the third place.
  EXPECT_EQ(order, (std::vector<std::string>{"anna", "\xC3\xA4rger", "Bert", "Ulla",
                                             "\xC3\x9Clrike", "Zoe"}));
  EXPECT_TRUE(GermanLess("Strasse", "Stra\xC3\x9F" "e"));  // equal letters: the bytes decide
  // ß counts as ss, so the first six letters are equal and e before f decides; the bytes are
  // looked at only when the letters are the same throughout.
  EXPECT_TRUE(GermanLess("Stra\xC3\x9F" "e", "Strassf"));
}

TEST(Report, HtmlTableOfPupilsAgainstCasesHiddenIncluded) {
  TExercise e = Parse(kSumExercise);
  // Title and program name both contain angle brackets, as either comes from outside the report
  // and has to appear as text and not as markup.
  e.Title = "Summe <bis> 0";
  std::vector<TCheckProgram> programs = AClass(2);
  programs[0].Name = "<img src=x onerror=alert(1)>.ass";
  const std::string html =
      HtmlReport(e, CheckPrograms(e, programs, 1), {"a/summe.aufgabe", "2026-12-21T18:52:07+01:00"});
  // The date is rearranged, not converted: the hour stays 18:52 as given, whatever time zone the
  // test runs in. The exercise again appears without its folder.
  EXPECT_NE(html.find("Aufgabe summe.aufgabe, geprüft am 21.12.2026, 18:52 Uhr"), std::string::npos);
  EXPECT_NE(html.find("<td class=\"zahl\">2 von 2</td><td class=\"zahl\">100,0 %</td>"),
            std::string::npos);
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_NE(html.find("&lt;img src=x onerror=alert(1)&gt;.ass"), std::string::npos);
  EXPECT_NE(html.find("<h1>Prüfbericht: Summe &lt;bis&gt; 0</h1>"), std::string::npos);
  EXPECT_NE(html.find("2. sofort 0 <span class=\"versteckt\">(versteckt)</span>"),
            std::string::npos);
  EXPECT_NE(html.find("2 von 2 Fällen bestanden"), std::string::npos);
  // The second program starts its sum at 1 and so fails both cases, the hidden one too.
  EXPECT_NE(html.find("0 von 2 Fällen bestanden"), std::string::npos);
  // The teacher sees the hidden case's reason with its numbers.
  EXPECT_NE(html.find("Ausgabe weicht ab: Zeile 1 ist 1, erwartet 0"), std::string::npos);
}

TEST(Report, FormatByTheFilesName) {
  TReportFormat f;
  // Only the extension counts, in capitals or small letters, and .htm is taken like .html. A name
  // that is just "csv" has no extension and is refused.
  ASSERT_TRUE(ReportFormatOf("klasse.CSV", f));
  EXPECT_EQ(f, TReportFormat::Csv);
  ASSERT_TRUE(ReportFormatOf("a/b.json", f));
  EXPECT_EQ(f, TReportFormat::Json);
  ASSERT_TRUE(ReportFormatOf("b.htm", f));
  EXPECT_EQ(f, TReportFormat::Html);
  EXPECT_FALSE(ReportFormatOf("bericht.txt", f));
  EXPECT_FALSE(ReportFormatOf("csv", f));
}

// --- The exercises that come with Vorlux ------------------------------------------------

struct TShipped {
  const char* Exercise;
  std::string Solution;  // a program that passes every case
};

TEST(ShippedExercises, EachHasVisibleAndHiddenCasesAndASolutionPassesThemAll) {
  const std::vector<TShipped> shipped{
      {"summe.aufgabe", Source("examples", "summe.ass")},
      {"zaehlen.aufgabe", Source("tests/workbench/data", "zaehlen.ass")},
      {"division.aufgabe", Source("tests/workbench/data", "division.ass")},
      {"stack.aufgabe", Source("examples", "stack.ass")},
      {"unterprogramm.aufgabe", Source("examples", "unterprogramm.ass")},
      {"schleife.aufgabe", Source("tests/workbench/data", "schleife.ass")},
  };
  // Counts the exercise files in the folder, so a new exercise that has no row with a solution in
  // the table above makes the test fail.
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(Source("aufgaben", "")))
    if (entry.path().extension() == kExerciseExtension) ++files;
  EXPECT_EQ(files, shipped.size());
  for (const TShipped& s : shipped) {
    SCOPED_TRACE(s.Exercise);
    TExercise e;
    std::string error;
    ASSERT_TRUE(ReadExercise(Source("aufgaben", s.Exercise), e, error)) << error;
    bool visible = false, hidden = false;
    // The choice in brackets yields the variable itself, not its value, so each case sets one of
    // the two flags. Both are needed: an exercise with hidden cases only would show the pupil
    // nothing to go by.
    for (const TExerciseCase& c : e.Cases) (c.Hidden ? hidden : visible) = true;
    EXPECT_TRUE(visible && hidden);
    const TCheckResult r = CheckProgram(e, ReadCheckProgram(s.Solution));
    for (const TCaseResult& c : r.Cases) EXPECT_TRUE(c.Passed()) << c.Name << ": " << c.Reason;
  }
  // The sum program of the README passes the sum exercise too.
  TExercise sum;
  std::string error;
  ASSERT_TRUE(ReadExercise(Source("aufgaben", "summe.aufgabe"), sum, error));
  EXPECT_TRUE(CheckProgram(sum, SourceProgram("NONAME1.ASS", kReadmeSum)).AllPassed());
}

// The exercise file shown on the teachers' help page is one, and the sum program passes it.
TEST(ShippedExercises, TheExampleOfTheTeachersHelpPage) {
  std::string page, error;
  ASSERT_TRUE(ReadFileBytes(Source("workbench/qt/help", "aufgaben_lehrkraft.html"), page, error));
  // The tag has to match to the letter, class included; this is how the example is told from other
  // blocks on the page. The text runs from the end of this tag to the next closing one.
  const std::string open = "<pre class=\"aufgabe\">";
  const size_t begin = page.find(open);
  ASSERT_NE(begin, std::string::npos);
  const size_t end = page.find("</pre>", begin);
  const std::string text = page.substr(begin + open.size(), end - begin - open.size());
  // The text goes to the parser as it stands in the page. An entity such as &lt; would not be
  // translated back, so the example has to do without these characters.
  ASSERT_EQ(text.find_first_of("<&"), std::string::npos);  // plain text, no markup
  const TExercise e = Parse(text);
  EXPECT_EQ(e.Cases.size(), 2u);
  EXPECT_TRUE(CheckProgram(e, SourceProgram("p.ass", kReadmeSum)).AllPassed());
}

}  // namespace
}  // namespace vorlux

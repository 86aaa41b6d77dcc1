// End-to-end runs of vorlux-cli: exact standard output, standard error and exit code.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "assembler/assemble.h"
#include "common/text_file.h"
#include "common/version.h"
#include "common/text_util.h"
#include "machine/cpu.h"
#include "settings/config_file.h"
#include "settings/settings.h"

namespace {

namespace fs = std::filesystem;
using namespace vorlux;

// What one run of the tool left behind. Exit stays -1 when the shell did not end normally, a value
// no exit code can take, so such a run cannot pass for a real result.
struct TResult {
  std::string Out, Err;
  int Exit = -1;
};

// Gives each test a fresh folder filled with copies of the example programs, so tests may
// overwrite them. Run and RunScript start the tool with that folder as working directory, which is
// why the tests use bare file names and why a Vorlux.Cfg written there is found by the tool.
class CliTest : public ::testing::Test {
 protected:
  fs::path Dir;
  void SetUp() override {
    // Process id and test name together keep test processes that run at the same time out of each
    // other's folders.
    Dir = fs::temp_directory_path() /
          ("vorlux-cli-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder of the same name can be left from a process that ended before TearDown; its files
    // would otherwise disturb tests that count or look for files.
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    // copy_file throws on anything but a regular file, so the examples folder has to stay flat.
    for (const auto& e : fs::directory_iterator(VORLUX_EXAMPLES))
      fs::copy_file(e.path(), Dir / e.path().filename());
  }
  void TearDown() override { fs::remove_all(Dir); }

  // Binary mode keeps CR LF, byte-order marks and single Windows-1252 bytes as the test spells
  // them. The temporary stream is closed at the end of the statement, so the file is complete
  // before the tool starts. A folder in the name has to exist already: a failed open is not
  // reported here.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(Dir / name, std::ios::binary) << bytes;
  }
  // A file that does not exist reads as the empty string, just like an empty one. Where the
  // difference matters, the tests ask Exists.
  std::string Read(const std::string& name) {
    std::ifstream in(Dir / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Follows links, so a link whose target does not exist counts as not there.
  bool Exists(const std::string& name) { return fs::exists(Dir / name); }

  // Runs vorlux-cli in the test folder through /bin/sh with the arguments (words as sh
  // splits them) and input; standard output goes to stdoutTarget (an sh redirection target).
  TResult Run(const std::string& args, const std::string& input = "",
              const std::string& stdoutTarget = ".stdout") {
    Write(".stdin", input);
    // Emptied before the run because stdoutTarget may send the output elsewhere, for example to
    // /dev/full. Without this, Out would then show the output of the run before.
    Write(".stdout", "");
    // The arguments reach sh unquoted, so a value such as '$FFFF' needs its own single quotes or
    // sh would expand it as a variable. The target follows a ">" directly: passing ">summe.ass"
    // therefore makes ">>summe.ass", an append.
    const std::string cmd = "cd '" + Dir.string() + "' && '" VORLUX_CLI "' " + args +
                            " <.stdin >" + stdoutTarget + " 2>.stderr";
    const int rc = std::system(cmd.c_str());
    TResult r;
    // system() returns a wait status, not the exit code. The status is that of sh, which passes on
    // the tool's exit code; a tool killed by a signal normally shows up as a code above 128.
    r.Exit = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.Out = Read(".stdout");
    r.Err = Read(".stderr");
    return r;
  }
  // Runs an sh script in the test folder, with the tool's path in $CLI; its exit code.
  int RunScript(const std::string& script) {
    // CLI is a plain shell variable, expanded by the script text itself. Some scripts use $CLI
    // without quotes, so the tool's path must not contain blanks.
    const std::string cmd = "cd '" + Dir.string() + "' && CLI='" VORLUX_CLI "' && " + script;
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
};

// One row of a table-driven test: the command line, the text on standard input, and the exact
// output, error text and exit code expected. Name only labels a failure.
struct TCase {
  const char* Name;
  const char* Args;
  const char* Input;
  const char* Out;
  const char* Err;
  int Exit;
};

TEST_F(CliTest, LearnerPrograms) {
  // The texts are compared byte for byte, so the double blank in some messages belongs to the
  // expectation. The rows also pin the exit codes: 0 for a finished program, 1 for a source that
  // does not assemble, 2 for a run-time error, 3 for the step limit, 4 for input that ends while
  // INI waits. Two values worked out: $10 is 16, and 16 + 4 gives 20; 70000 - 65536 gives 4464.
  // Blanks before a number are accepted, one after it is not.
  const TCase cases[] = {
      {"sum of inputs", "run summe.ass", "5\n7\n-2\n0\n", "10\n", " Status: Programm beendet\n", 0},
      {"input with CR LF and hex", "run summe.ass", "$10\r\n  4\r\n0\r\n", "20\n",
       " Status: Programm beendet\n", 0},
      {"a line that does not convert", "run summe.ass", "abc\n12 \n\n5\n0\n", "5\n",
       "'abc' ist kein gültiger Integerwert\n'12 ' ist kein gültiger Integerwert\n"
       "'' ist kein gültiger Integerwert\n Status: Programm beendet\n", 0},
      {"a CR inside a line belongs to it, shown as a control byte", "run summe.ass", "1\r2\n0\n",
       "0\n", "'1\\x0D2' ist kein gültiger Integerwert\n Status: Programm beendet\n", 0},
      {"end of input while INI waits", "run summe.ass", "5\n", "", "Programm wartet auf Eingabe\n", 4},
      {"input wraps to 16 bits", "run summe.ass", "70000\n0\n", "4464\n", " Status: Programm beendet\n", 0},
      {"stack program", "run stack.ass --stacks 1", "1\n2\n3\n0\n", "3\n2\n1\n",
       " Status: Programm beendet\n", 0},
      {"subroutine with BAL and BR", "run unterprogramm.ass", "-7\n", "49\n",
       " Status: Programm beendet\n", 0},
      {"falling off the end of memory", "--mem-size 256 run ohne_ende.ass", "", "",
       " Status: Laufzeitfehler (Speicherüberlauf), Programm angehalten\n", 2},
      {"division by zero", "run division.ass", "", "",
       " Status: Laufzeitfehler (Division durch Null), Programm  angehalten\n", 2},
      {"step limit", "run zaehler.ass --registers '$FFFF' --max-steps 1000", "", "",
       "Schrittgrenze erreicht\n", 3},
      {"register not activated", "run zaehler.ass", "", "",
       "Fehler in Zeile 5: Register 2 nicht aktiviert\n", 1},
  };
  // EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
  for (const auto& c : cases) {
    const TResult r = Run(c.Args, c.Input);
    EXPECT_EQ(r.Out, c.Out) << c.Name;
    EXPECT_EQ(r.Err, c.Err) << c.Name;
    EXPECT_EQ(r.Exit, c.Exit) << c.Name;
  }
}

TEST_F(CliTest, AsmWritesMachineCodeAndListing) {
  TResult r = Run("asm summe.ass -l summe.lst");
  // The message shows the name up to its first dot followed by a fixed ".Ass", whatever extension
  // was given.
  EXPECT_EQ(r.Out, "summe.Ass ohne Fehler assembliert.\n");
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(r.Exit, 0);
  const std::string cod = Read("summe.cod");
  // The 17 bytes are the first five numbers with their line ends, 3 + 3 + 4 + 4 + 3. After the two
  // leading numbers come the code bytes in decimal: 65 and 16 are $41 and $10, the start of LA
  // 1,0.
  EXPECT_EQ(cod.substr(0, 17), "0\r\n0\r\n65\r\n16\r\n0\r\n");
  EXPECT_NE(Read("summe.lst").find("Assembler - Listing"), std::string::npos);
  // The written file loads and runs.
  r = Run("run summe.cod", "1\n2\n0\n");
  EXPECT_EQ(r.Out, "3\n");
  EXPECT_EQ(r.Exit, 0);
  // Options after the file, another output name, a name without extension.
  Write("KURS", "         START 10\r\n         EOJ\r\n         END\r\n");
  r = Run("asm KURS -o other.cod");
  EXPECT_EQ(r.Out, "KURS.Ass ohne Fehler assembliert.\n");
  // The second number is the start address from START 10; then follow the two bytes of EOJ, 10 and
  // 4, which a trace shows as 0A 04.
  EXPECT_EQ(Read("other.cod"), "0\r\n10\r\n10\r\n4\r\n");
  r = Run("asm my.prog.ass --mem-size 512", "");
  EXPECT_EQ(r.Exit, 1);  // missing file
  Write("my.prog.ass", "         EOJ\r\n");
  r = Run("asm my.prog.ass --mem-size 512");
  // The message and the file name cut differently: the message stops at the first dot ("my"),
  // while the code file replaces only the last extension and becomes my.prog.cod.
  EXPECT_EQ(r.Out, "my.Ass ohne Fehler assembliert.\n");
  EXPECT_TRUE(Exists("my.prog.cod"));
}

TEST_F(CliTest, AsmErrorsWriteNothing) {
  Write("bad.ass", "         START 0\r\n         LDR   16,1\r\n         EOJ\r\n");
  TResult r = Run("asm bad.ass");
  EXPECT_EQ(r.Err, "Fehler in Zeile 2: Unzulässige Registernummer\n");
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Exit, 1);
  EXPECT_FALSE(Exists("bad.cod"));
  // F reserves a word of two bytes, so the program needs 2 + 240 + 20 = 262 bytes and does not fit
  // into 256. The assembler reports this without a line number.
  Write("big.ass", "         EOJ\r\nX        DS    120F\r\nY        DS    10F\r\n         END\r\n");
  r = Run("asm big.ass --mem-size 256");
  EXPECT_EQ(r.Err, "Speicherüberlauf - Ladevorgang wird abgebrochen!\n");
  EXPECT_EQ(r.Exit, 1);
  EXPECT_FALSE(Exists("big.cod"));
  r = Run("asm missing.ass");
  EXPECT_EQ(r.Err, "Die Datei 'missing.ass' konnte nicht geöffnet werden: Datei nicht vorhanden.\n");
  EXPECT_EQ(r.Exit, 1);
  // A machine-code name that would replace the source is refused.
  r = Run("asm summe.ass -o summe.ass");
  EXPECT_EQ(r.Exit, 1);
  // The refusal has to come before the file is opened for writing, or the source would already be
  // empty.
  EXPECT_NE(Read("summe.ass").find("START"), std::string::npos);
}

TEST_F(CliTest, MachineCodeFiles) {
  // The x stands where a number is expected, which makes the whole file a wrong format.
  Write("bad.cod", "0\r\n16\r\n88\r\nx\r\n");
  TResult r = Run("run bad.cod");
  EXPECT_EQ(r.Err, " Status: Programm konnte nicht geladen werden (falsches Format)\n");
  EXPECT_EQ(r.Exit, 1);
  // Two bytes from address 254 fill 254 and 255, the very last bytes of a 256-byte memory, and
  // loading is already refused. The upper-case extension also checks that .COD is taken as machine
  // code and not as a source.
  Write("big.COD", "0\r\n254\r\n10\r\n4\r\n");
  r = Run("run big.COD --mem-size 256");
  EXPECT_EQ(r.Err, " Status: Programm konnte nicht geladen werden (Speicherüberlauf)\n");
  EXPECT_EQ(r.Exit, 1);
  // A folder with a program's extension gets its own message instead of the one for a wrong
  // format.
  fs::create_directories(Dir / "folder.cod");
  r = Run("run folder.cod");
  EXPECT_EQ(r.Err, "Die Datei 'folder.cod' konnte nicht geöffnet werden: Das ist ein Ordner.\n");
  EXPECT_EQ(r.Exit, 1);
  Write("eoj.Cod", "0\r\n16\r\n10\r\n4\r\n");
  r = Run("run eoj.Cod --dump d.json");
  EXPECT_EQ(r.Err, " Status: Programm beendet\n");
  EXPECT_EQ(r.Exit, 0);
  const std::string dump = Read("d.json");
  EXPECT_NE(dump.find("\"prog_start\": 16"), std::string::npos) << dump;
  // The end is the address after the last byte: start 16 plus the two bytes of EOJ gives 18.
  EXPECT_NE(dump.find("\"prog_end\": 18"), std::string::npos) << dump;
}

TEST_F(CliTest, DumpHoldsTheMachineAfterTheRun) {
  // The input ends while the program still asks for a number, so the dump shows a machine in the
  // middle of its run: status 2, still running, both numbers on the first stack and nothing
  // printed yet.
  TResult r = Run("run stack.ass --stacks 1 --mem-size 256 --dump out.json", "4\n-9\n");
  EXPECT_EQ(r.Exit, 4);
  const std::string d = Read("out.json");
  EXPECT_NE(d.find("\"status\": 2,"), std::string::npos) << d;
  EXPECT_NE(d.find("\"status_text\": \"Programmausführung im RUN-Modus (Abbruch mit ESC)\""),
            std::string::npos) << d;
  EXPECT_NE(d.find("\"running\": true"), std::string::npos) << d;
  EXPECT_NE(d.find("\"stacks\": [[4, -9], [], "), std::string::npos) << d;
  EXPECT_NE(d.find("\"output\": []"), std::string::npos) << d;
  // The search text is 11 characters long, so mem + 11 is the first hex digit. A byte takes two
  // digits, hence 512 for 256 bytes, and the first eight digits are LA 1,0.
  const size_t mem = d.find("\"memory\": \"");
  // ASSERT, because the positions computed from mem below would be meaningless if the field were
  // not found.
  ASSERT_NE(mem, std::string::npos);
  EXPECT_EQ(d.find('"', mem + 11) - (mem + 11), 512u);  // 256 bytes in hex
  EXPECT_EQ(d.substr(mem + 11, 8), "41100000");
  r = Run("run summe.ass --dump s.json", "3\n0\n");
  const std::string s = Read("s.json");
  EXPECT_NE(s.find("\"status\": 6,"), std::string::npos) << s;
  EXPECT_NE(s.find("\"output\": [3]"), std::string::npos) << s;
  EXPECT_NE(s.find("\"registers\": [34, 38, 8, 10, 3, 0, 0, 3, 0,"), std::string::npos) << s;
}

TEST_F(CliTest, BreakpointsStopTheRun) {
  // Shared by the rows that stop at a breakpoint, all with exit code 5 and no output, because the
  // stop comes before OUTI.
  const char* const kAtBreakpoint = " Status: Programm am Haltepunkt angehalten\n";
  // A breakpoint can be a decimal address, a hexadecimal one ($14 is 20) or a label, which is read
  // without regard to case. Addresses are limited to 0 to 4095, and a number too large for 32 bits
  // must be reported as typed, not wrapped into the range. The last row asks for 9 steps back, one
  // more than the 8 instructions this input takes; that adds a message but keeps exit code 0.
  const TCase cases[] = {
      {"by address: ADDR after the first number", "run summe.ass --break 20", "5\n7\n0\n", "",
       kAtBreakpoint, 5},
      {"by label", "run summe.ass --break FERTIG", "5\n0\n", "", kAtBreakpoint, 5},
      {"in hexadecimal", "run summe.ass --break '$14'", "5\n0\n", "", kAtBreakpoint, 5},
      {"not reached", "run summe.ass --break 36", "5\n0\n", "5\n", " Status: Programm beendet\n", 0},
      {"a label that is no label", "run summe.ass --break NIRGENDS", "", "",
       "Für --break gibt es keine Marke NIRGENDS im Quelltext.\n", 1},
      {"an address outside memory", "run summe.ass --break 4096", "", "",
       "Die Adresse für --break muss zwischen 0 und 4095 liegen: 4096\n", 1},
      {"an address beyond 32 bits", "run summe.ass --break 99999999999", "", "",
       "Die Adresse für --break muss zwischen 0 und 4095 liegen: 99999999999\n", 1},
      {"a label in lower case, as the assembler reads it", "run summe.ass --break fertig",
       "5\n0\n", "", kAtBreakpoint, 5},
      {"back beyond the start", "run summe.ass --back 9", "0\n", "0\n",
       " Status: Programm beendet\n"
       " Status: Schritt zurück nicht möglich: kein früherer Befehl aufgezeichnet\n", 0},
  };
  // An endless loop that adds 1 to register 1, used below to run far longer than the history of
  // executed instructions reaches.
  Write("loop.ass", "L        LA    1,1(1)\r\n         B     L\r\n");
  for (const auto& c : cases) {
    const TResult r = Run(c.Args, c.Input);
    EXPECT_EQ(r.Out, c.Out) << c.Name;
    EXPECT_EQ(r.Err, c.Err) << c.Name;
    EXPECT_EQ(r.Exit, c.Exit) << c.Name;
  }
  // A history that lost the start of the run says how far it reaches.
  const TResult r = Run("run loop.ass --max-steps 3000000 --back 2500000");
  // After 3,000,000 instructions only the last 1,005,248 can be taken back, so 2,500,000 is
  // refused as a whole and not done in part. The number comes from the size of the tool's history;
  // changing that size changes this text.
  EXPECT_EQ(r.Err, "Schrittgrenze erreicht\n"
                   " Status: Schritt zurück nicht möglich: nur 1005248 Befehle aufgezeichnet\n");
}

TEST_F(CliTest, DumpNamesTheBreakpointAndTheInputRead) {
  // Two breakpoints: the first one reached stops the run.
  Run("run summe.ass --break FERTIG --break 20 --dump a.json", "5\n7\n0\n");
  const std::string a = Read("a.json");
  // Address 20 comes before FERTIG on the path of the program, although FERTIG is named first on
  // the command line. Five instructions have run by then, and only the 5 has been read from the
  // input.
  EXPECT_NE(a.find("\"breakpoint\": 20,"), std::string::npos) << a;
  EXPECT_NE(a.find("\"input_read\": 1,"), std::string::npos) << a;
  EXPECT_NE(a.find("\"steps\": 5,"), std::string::npos) << a;
  // Four back: before the INI, whose number goes back to the input.
  Run("run summe.ass --break 20 --back 4 --dump b.json", "5\n7\n0\n");
  const std::string b = Read("b.json");
  // 5 - 4 = 1: only the LA at address 0 remains executed. The register list below agrees: its
  // first entry 4 is the address of the next instruction, and 65 is $41, the operation code of LA.
  EXPECT_NE(b.find("\"steps\": 1,"), std::string::npos) << b;
  EXPECT_NE(b.find("\"input_read\": 0,"), std::string::npos) << b;
  EXPECT_NE(b.find("\"registers\": [4, 0, 0, 65, 0, 0,"), std::string::npos) << b;
  // The German text has a plural form for several instructions and a singular form for one, so
  // both are checked.
  EXPECT_NE(b.find("\"status_text\": \"Schritt zurück: 4 Befehle zurückgenommen\""), std::string::npos) << b;
  Run("run summe.ass --break 20 --back 1 --dump b1.json", "5\n7\n0\n");
  EXPECT_NE(Read("b1.json").find("\"status_text\": \"Schritt zurück: ein Befehl zurückgenommen\""),
            std::string::npos);
  // Lines that do not convert count as read.
  Run("run summe.ass --dump c.json", "x\n3\n0\n");
  const std::string c = Read("c.json");
  // The x, the 3 and the 0 make three lines, although only two of them became numbers.
  EXPECT_NE(c.find("\"input_read\": 3,"), std::string::npos) << c;
  EXPECT_NE(c.find("\"breakpoint\": null,"), std::string::npos) << c;
}

// For random programs with input, taking back B instructions of a run of A leaves the
// machine exactly as a run of A - B.
TEST_F(CliTest, BackEqualsAShorterRun) {
  // A fixed seed, and a plain remainder in pick instead of a standard distribution: the sequence
  // of mt19937 is laid down by the C++ standard, while the distributions may differ between
  // libraries. A failure therefore comes back with the same programs on the next run.
  std::mt19937 random(20);
  // Returns 0 to n - 1. n must be above 0, because the remainder by zero is undefined.
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char* const rr[] = {"ADDR", "SUBR", "MULR", "LDR", "LDCR", "CMPR", "DIVR"};
  const char* const rx[] = {"STA", "LDA", "ADD", "SUB", "CMP", "MUL"};
  // The entry for BAL already holds its register operand; the comma at its end tells the generator
  // below that the label follows directly.
  const char* const branches[] = {"B", "BNE", "BH", "BL", "BE", "BAL 3,"};
  // Reduces a dump to the lines that describe the machine. The status and its text are left out on
  // purpose: a run that stepped back and a run that hit its limit end with different messages.
  // This relies on the dump putting a field and its value on one line.
  auto fields = [](const std::string& dump) {
    std::string kept;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);)
      for (const char* f : {"\"registers\"", "\"stacks\"", "\"memory\"", "\"output\"", "\"steps\"",
                            "\"input_read\""})
        if (line.find(f) != std::string::npos) kept += line + "\n";
    return kept;
  };
  for (int program = 0; program < 12; ++program) {
    // 8 to 19 instructions, labelled L0 to L18 at most, so a label has one or two digits.
    const int n = 8 + pick(12);
    std::ostringstream src;
    src << "         START 0\r\n";
    for (int i = 0; i < n; ++i) {
      // Pads the label to nine characters, so that the operation starts in column 10 as in the
      // other sources: "L7" gets seven blanks, "L12" six.
      src << "L" << i << (i < 10 ? "       " : "      ");
      const int r1 = 1 + pick(3), r2 = 1 + pick(3);
      switch (pick(7)) {
        case 0: src << "LA    " << r1 << "," << pick(200) - 100; break;
        case 1: src << rr[pick(7)] << "  " << r1 << "," << r2; break;
        case 2: src << rx[pick(6)] << "   " << r1 << ",D" << pick(3); break;
        // Two times out of three a PUSH, otherwise POP or TOP in equal parts. Taking from an empty
        // stack ends a program with a run-time error, so pushes have to prevail for the runs to
        // get anywhere.
        case 3: src << (pick(3) ? "PUSH  " : pick(2) ? "POP   " : "TOP   ") << r1 << ",0"; break;
        case 4: src << "INI   D" << pick(3); break;
        case 5: src << "OUTI  D" << pick(3); break;
        case 6: {
          // The target may be a label before this one, so endless loops do occur. The step limit
          // of the runs below ends them.
          const std::string b = branches[pick(6)];
          src << b << (b.back() == ',' ? "" : "     ") << "L" << pick(n);
          break;
        }
        default: src << "CMP   " << r1 << ",D" << pick(3); break;
      }
      src << "\r\n";
    }
    // D0 and D1 start with 3 and -2, D2 is only reserved. INI and STA may overwrite these words,
    // so stepping back has to restore memory as well as registers.
    src << "         EOJ\r\nD0       DC    '3'\r\nD1       DC    '-2'\r\nD2       DS    F\r\n"
        << "         END\r\n";
    Write("p.ass", src.str());
    std::string input;
    // Twelve numbers from -50 to 49. A loop around INI may use them up, in which case the run ends
    // waiting for input.
    for (int k = 0; k < 12; ++k) input += std::to_string(pick(100) - 50) + "\n";
    // The register mask $FFFF activates all sixteen registers; the stack mask 1 activates stack 0,
    // the only one the generated programs use.
    const std::string options = "run p.ass --registers '$FFFF' --stacks 1 ";
    // A first run finds out how many instructions the program executes, at most 300, so that the
    // samples below do not ask for more.
    Run(options + "--max-steps 300 --dump all.json", input);
    const std::string all = Read("all.json");
    const size_t at = all.find("\"steps\": ");
    ASSERT_NE(at, std::string::npos) << src.str();
    // The search text is 9 characters long, so the number starts at at + 9; stoi stops at the
    // comma after it.
    const int total = std::stoi(all.substr(at + 9));
    for (int sample = 0; sample < 3; ++sample) {
      // a lies between 0 and the total, b between 1 and a. With a = 0 there is nothing to take
      // back, and pick(0) must not be called. For a = 10 and b = 4, the run of 10 steps with 4
      // taken back has to match a plain run of 6.
      const int a = pick(total + 1), b = a == 0 ? 0 : 1 + pick(a);
      Run(options + "--max-steps " + std::to_string(a) + " --back " + std::to_string(b) +
              " --dump back.json",
          input);
      Run(options + "--max-steps " + std::to_string(a - b) + " --dump short.json", input);
      // The message carries the counts and the whole source, so a failing program can be run by
      // hand.
      EXPECT_EQ(fields(Read("back.json")), fields(Read("short.json")))
          << "A " << a << ", B " << b << " of " << total << " in\n" << src.str();
    }
  }
}

TEST_F(CliTest, TraceShowsEachInstructionBeforeItRuns) {
  // LA takes four bytes from address 0, so EOJ stands at 4, as both trace lines show.
  Write("t.ass", "         LA    1,6\r\n         EOJ\r\n");
  const TResult r = Run("run t.ass --trace");
  // The trace goes to standard error, ahead of the status line, and so does not mix with the
  // program's output. A line shows the address in decimal, the decoded instruction, then the
  // address and the bytes in hex.
  EXPECT_EQ(r.Err,
            "    0: LA     1   0      6     $0000: 41 10   0006\n"
            "    4: EOJ                     $0004: 0A 04\n"
            " Status: Programm beendet\n");
}

TEST_F(CliTest, EveryModeGivesTheSameOutputStatusAndDump) {
  // An odd address used as a number, a word stored to it, and a POP on an empty stack.
  Write("la7.ass", "         LA    1,7\r\n         STA   1,X\r\n         OUTI  X\r\n         EOJ\r\n"
                   "X        DS    F\r\n         END\r\n");
  Write("odd.ass", "         LA    1,7\r\n         STA   1,101\r\n         LDA   0,101\r\n"
                   "         STA   0,X\r\n         OUTI  X\r\n         EOJ\r\n"
                   "X        DS    F\r\n         END\r\n");
  Write("pop.ass", "         LA    1,5\r\n         POP   1,0\r\n         EOJ\r\n         END\r\n");
  // BAL 1,3049 with 300 bytes of memory; LA 1,4000 and LDA 0,200(1); nine NOPR and then
  // that BAL as the tenth instruction.
  Write("bal.cod", "0\r\n0\r\n69\r\n16\r\n11\r\n233\r\n10\r\n4\r\n");
  // Addresses in the code are two bytes, high byte first: 15 * 256 + 160 = 4000. The LDA then
  // reads at 200 + 4000 = 4200, beyond the largest memory of 4096 bytes. In the same way, 11 and
  // 233 in the file before give 2816 + 233 = 3049.
  Write("lda.cod", "0\r\n0\r\n65\r\n16\r\n15\r\n160\r\n88\r\n1\r\n0\r\n200\r\n10\r\n4\r\n");
  std::string nine = "0\r\n0\r\n";
  // Eighteen zero bytes are nine instructions of two bytes, so the BAL starts at address 18. With
  // a limit of 10 it still runs, and its error must win over the limit message; with 9 it is not
  // reached and the limit is reported.
  for (int k = 0; k < 18; ++k) nine += "0\r\n";
  Write("tenth.cod", nine + "69\r\n16\r\n11\r\n233\r\n10\r\n4\r\n");
  const char* const kOverflow = " Status: Laufzeitfehler (Speicherüberlauf), Programm angehalten\n";
  const TCase cases[] = {
      {"a branch beyond memory", "run bal.cod --mem-size 300", "", "", kOverflow, 2},
      {"a word beyond memory", "run lda.cod", "", "",
       " Status: Laufzeitfehler (ungültige Speicheradresse), Programm  angehalten\n", 2},
      {"the step limit's last instruction leaves memory", "run tenth.cod --mem-size 300 --max-steps 10",
       "", "", kOverflow, 2},
      {"the step limit before", "run tenth.cod --mem-size 300 --max-steps 9", "", "",
       "Schrittgrenze erreicht\n", 3},
      {"a breakpoint", "run summe.ass --break FERTIG", "5\n7\n0\n", "",
       " Status: Programm am Haltepunkt angehalten\n", 5},
      {"LA of an odd number", "run la7.ass", "", "7\n", " Status: Programm beendet\n", 0},
      {"a word at an odd address", "run odd.ass", "", "7\n", " Status: Programm beendet\n", 0},
      {"POP on an empty stack", "run pop.ass", "", "",
       " Status: Laufzeitfehler (Zugriff auf leeren Stack), Programm angehalten\n", 2},
      {"inputs", "run summe.ass", "5\n7\n0\n", "12\n", " Status: Programm beendet\n", 0},
      {"division by zero", "run division.ass", "", "",
       " Status: Laufzeitfehler (Division durch Null), Programm  angehalten\n", 2},
      {"off the end of memory", "--mem-size 256 run ohne_ende.ass", "", "",
       " Status: Laufzeitfehler (Speicherüberlauf), Programm angehalten\n", 2},
      {"end of input while INI waits", "run summe.ass", "5\n", "", "Programm wartet auf Eingabe\n", 4},
  };
  for (const auto& c : cases) {
    std::string runDump;
    // The empty string leaves --mode out, so the default is held to the same results as the three
    // named modes.
    for (const char* mode : {"", " --mode run", " --mode slow", " --mode step"}) {
      const TResult r = Run(std::string(c.Args) + mode + " --dump d.json", c.Input);
      EXPECT_EQ(r.Out, c.Out) << c.Name << mode;
      EXPECT_EQ(r.Err, c.Err) << c.Name << mode;
      EXPECT_EQ(r.Exit, c.Exit) << c.Name << mode;
      // A run that has ended leaves the same machine; one that waits shows its mode.
      const std::string dump = Read("d.json");
      // The dump of the first pass becomes the reference for the other modes of the same row.
      if (runDump.empty()) runDump = dump;
      // Codes 3 and 4 are left out: such a machine is still running, and its status text names the
      // mode it runs in, so the dumps may differ.
      if (c.Exit == 0 || c.Exit == 2 || c.Exit == 5) {
        EXPECT_EQ(dump, runDump) << c.Name << mode;
      }
    }
  }
  // The trace of a step run shows each instruction once.
  const TResult r = Run("run la7.ass --mode step --trace");
  // X lies at 14, shown as $000E: three instructions of four bytes and the two of EOJ come before
  // it.
  EXPECT_EQ(r.Err,
            "    0: LA     1   0      7     $0000: 41 10   0007\n"
            "    4: STA    1   0     14     $0004: 50 10   000E\n"
            "    8: OUTI   0   0     14     $0008: 73 00   000E\n"
            "   12: EOJ                     $000C: 0A 04\n"
            " Status: Programm beendet\n");
}

TEST_F(CliTest, CommandLineErrors) {
  // Strings instead of char pointers, because one row is put together at run time: an option of
  // 5,000 letters, shown as its first 40 characters, the two hyphens and 38 letters, with an
  // ellipsis. The range rows take values just outside a limit, such as 4097 or 65536, and one too
  // long for 32 bits, which must not wrap to a valid number.
  const std::pair<std::string, std::string> cases[] = {
      {"", "Es fehlt der Befehl (asm, run oder check).\n"},
      {"go summe.ass", "Unbekannter Befehl: go\n"},
      {"run", "Es fehlt der Name der Datei.\n"},
      {"run a b", "Zu viele Dateinamen: b\n"},
      {"run summe.ass --bogus", "Unbekannte Option: --bogus\n"},
      {"run summe.ass --mem-size", "Bei der Option --mem-size fehlt der Wert.\n"},
      {"run summe.ass --mem-size 100", "Die Speichergröße muss zwischen 256 und 4096 Bytes liegen.\n"},
      {"run summe.ass --mem-size 4097", "Die Speichergröße muss zwischen 256 und 4096 Bytes liegen.\n"},
      {"run summe.ass --registers x1",
       "Ungültiger Wert für --registers: 'x1' ist kein gültiger Integerwert\n"},
      {"run summe.ass --registers 65536",
       "Die Maske für --registers muss zwischen 0 und 65535 ('$0000' bis '$FFFF') liegen.\n"},
      {"run summe.ass --registers '$10000'",
       "Die Maske für --registers muss zwischen 0 und 65535 ('$0000' bis '$FFFF') liegen.\n"},
      {"run summe.ass --stacks -1",
       "Die Maske für --stacks muss zwischen 0 und 65535 ('$0000' bis '$FFFF') liegen.\n"},
      {"run summe.ass --max-steps 2147483648",
       "Die Schrittgrenze muss zwischen 0 und 2147483647 liegen.\n"},
      {"run summe.ass --max-steps -1", "Die Schrittgrenze muss zwischen 0 und 2147483647 liegen.\n"},
      {"run summe.ass --mem-size 99999999999",
       "Die Speichergröße muss zwischen 256 und 4096 Bytes liegen.\n"},
      {"run summe.ass --max-steps 1e3",
       "Ungültiger Wert für --max-steps: '1e3' ist kein gültiger Integerwert\n"},
      {"asm summe.ass --trace", "Die Option --trace gilt nur für run.\n"},
      {"run summe.ass -o x.cod", "Die Option -o gilt nur für asm.\n"},
      // Options count only as written in full.
      {"run summe.ass --mem 300", "Unbekannte Option: --mem\n"},
      {"run summe.ass --trace=1", "Unbekannte Option: --trace=1\n"},
      {"asm summe.ass -ox.cod", "Unbekannte Option: -ox.cod\n"},
      {"asm summe.ass -lo", "Unbekannte Option: -lo\n"},
      {"run summe.ass -- --trace", "Zu viele Dateinamen: --trace\n"},
      // A huge argument is quoted cut.
      {"run summe.ass --x" + std::string(5000, 'x'),
       "Unbekannte Option: --" + std::string(38, 'x') + "…\n"},
      {"check summe.aufgabe", "Es fehlt der Name der Datei.\n"},
      {"check summe.aufgabe summe.ass --mem-size 256",
       "Die Option --mem-size gilt nur für asm und run.\n"},
      {"check summe.aufgabe summe.ass --report bericht.txt",
       "Der Bericht (--report) muss auf .csv, .json oder .html enden.\n"},
      {"run summe.ass --report b.csv", "Die Option --report gilt nur für check.\n"},
      {"check summe.aufgabe summe.ass --report-faelle f.html",
       "Die Tabelle der Fälle (--report-faelle) muss auf .csv enden.\n"},
      {"run summe.ass --mode fast", "Die Laufart (--mode) muss run, slow oder step sein.\n"},
      {"run summe.ass --mode", "Bei der Option --mode fehlt der Wert.\n"},
      {"asm summe.ass --mode step", "Die Option --mode gilt nur für run.\n"},
  };
  for (auto [args, message] : cases) {
    const TResult r = Run(args);
    // 64 is the code for a wrong command line, kept apart from 1 for a file or program that fails.
    EXPECT_EQ(r.Exit, 64) << args;
    // Only the beginning is compared, since the usage text follows. The expected text ends with
    // its line break, so a longer message does not pass.
    EXPECT_EQ(r.Err.substr(0, message.size()), message) << args;
    EXPECT_NE(r.Err.find("Aufruf:"), std::string::npos) << args;
  }
  const TResult version = Run("run summe.ass --version");
  EXPECT_EQ(version.Exit, 0);
  // The test takes the number from the same header as the library, so it needs no change for a new
  // version. The request also wins over a complete run command in front of it.
  EXPECT_EQ(version.Out, std::string("vorlux-cli ") + kVersionNumber + "\n");
  const TResult help = Run("--help");
  EXPECT_EQ(help.Exit, 0);
  EXPECT_NE(help.Out.find("Rückgabewerte"), std::string::npos);
  // A hexadecimal value is shown as a shell takes it: quoted.
  for (size_t at = help.Out.find("$FFFF"); at != std::string::npos; at = help.Out.find("$FFFF", at + 1))
    EXPECT_EQ(help.Out[at - 1], '\'') << help.Out.substr(at - 20, 40);
  // The exits that print only their own message instead of the status line are named.
  EXPECT_NE(help.Out.find("allein \"Schrittgrenze erreicht\" bzw. \"Programm wartet auf Eingabe\""),
            std::string::npos);
  // Accepted: the whole mask range, in both notations.
  EXPECT_EQ(Run("run summe.ass --registers 65535 --stacks '$FFFF'", "0\n").Exit, 0);
}

TEST_F(CliTest, SettingsComeFromTheConfigurationFile) {
  // Registers 0..2 active through --registers, then from a written configuration.
  const TResult r = Run("run zaehler.ass --registers 7");
  EXPECT_EQ(r.Err, "Fehler in Zeile 6: Register 5 nicht aktiviert\n");
  // A configuration file in the working directory activates every register; the
  // command line still overrides it.
  vorlux::ResetSettings();
  // The settings are global variables of the test process. They are changed, written to the test
  // folder, and reset afterwards, so that tests later in the same process do not start with this
  // mask.
  vorlux::RegActivation = 0xFFFF;
  vorlux::WriteConfig((Dir / "Vorlux.Cfg").string());
  vorlux::ResetSettings();
  // The step limit is the proof here: the program can only reach it if the source assembled, which
  // needs the registers activated by the file.
  TResult fromFile = Run("run zaehler.ass --max-steps 10");
  EXPECT_EQ(fromFile.Err, "Schrittgrenze erreicht\n");
  // Under the new name the file is no longer picked up by itself, so the next runs show the effect
  // of --config alone.
  fs::rename(Dir / "Vorlux.Cfg", Dir / "other.cfg");
  fromFile = Run("run zaehler.ass --config other.cfg --max-steps 10");
  EXPECT_EQ(fromFile.Err, "Schrittgrenze erreicht\n");
  // Mask 3 leaves registers 0 and 1 active, so the command line wins over the $FFFF from the file.
  fromFile = Run("run zaehler.ass --config other.cfg --registers 3");
  EXPECT_EQ(fromFile.Err, "Fehler in Zeile 5: Register 2 nicht aktiviert\n");
  // A configuration named on the command line has to exist, while the tests above run without a
  // Vorlux.Cfg and are not told so.
  const TResult missing = Run("run summe.ass --config nope.cfg");
  EXPECT_EQ(missing.Err, "Die Datei 'nope.cfg' konnte nicht geöffnet werden: Datei nicht vorhanden.\n");
  EXPECT_EQ(missing.Exit, 1);
  fs::create_directories(Dir / "cfg");
  const TResult folder = Run("run summe.ass --config cfg");
  EXPECT_EQ(folder.Err, "Die Datei 'cfg' konnte nicht geöffnet werden: Das ist ein Ordner.\n");
  EXPECT_EQ(folder.Exit, 1);
}

TEST_F(CliTest, NamedPipesAreRefusedWithoutWaiting) {
  // Nobody writes the pipes: each would block for ever in open(); a time limit guards it.
  for (const char* name : {"Vorlux.Cfg", "pipe.cfg", "pipe.ass", "pipe.cod"})
    ASSERT_EQ(::mkfifo((Dir / name).c_str(), 0600), 0);
  const std::pair<const char*, const char*> checks[] = {
      {"run summe.ass", "Die Datei 'Vorlux.Cfg' ist keine normale Datei.\n"},
      {"run summe.ass --config pipe.cfg", "Die Datei 'pipe.cfg' ist keine normale Datei.\n"},
  };
  for (const auto& [args, err] : checks) {
    // timeout ends a hanging tool after 20 seconds and returns 124 then, so code 1 shows that the
    // tool itself refused the pipe.
    EXPECT_EQ(RunScript(std::string("timeout 20 \"$CLI\" ") + args + " </dev/null >/dev/null 2>.err"), 1)
        << args;
    EXPECT_EQ(Read(".err"), err) << args;
  }
  // The run command reads this file too, so left in place it would be refused before the pipes
  // named below were looked at.
  fs::remove(Dir / "Vorlux.Cfg");
  for (const char* args : {"asm pipe.ass", "run pipe.ass", "run pipe.cod"}) {
    // Cuts off the command word: "asm " and "run " are both four characters.
    const std::string file = std::string(args).substr(4);
    EXPECT_EQ(RunScript(std::string("timeout 20 \"$CLI\" ") + args + " </dev/null >/dev/null 2>.err"), 1)
        << args;
    EXPECT_EQ(Read(".err"), "Die Datei '" + file + "' ist keine normale Datei.\n") << args;
  }
}

TEST_F(CliTest, OutputsNeverReplaceAnInput) {
  Write("eoj.cod", "0\r\n0\r\n10\r\n4\r\n");
  // Three ways to reach one file: its name, a symbolic link and a hard link. Comparing the paths
  // as text would tell them apart, and a hard link cannot be resolved to the other name either, so
  // the tool has to recognise the file itself.
  fs::create_symlink("summe.ass", Dir / "link.ass");
  fs::create_hard_link(Dir / "summe.ass", Dir / "hard.ass");
  vorlux::ResetSettings();
  vorlux::WriteConfig((Dir / "Vorlux.Cfg").string());
  // Contents taken before the refused commands, compared with the files after them.
  const std::string source = Read("summe.ass"), cod = Read("eoj.cod"), cfg = Read("Vorlux.Cfg");
  const std::pair<const char*, const char*> cases[] = {
      {"run summe.ass --dump summe.ass", "Die Datei 'summe.ass' ist der Quelltext selbst"},
      {"run summe.ass --dump link.ass", "Die Datei 'link.ass' ist der Quelltext selbst"},
      {"run summe.ass --dump ./hard.ass", "Die Datei './hard.ass' ist der Quelltext selbst"},
      {"run eoj.cod --dump ./eoj.cod", "Die Datei './eoj.cod' ist das Programm selbst"},
      {"run summe.ass --dump Vorlux.Cfg", "Die Datei 'Vorlux.Cfg' ist die Konfigurationsdatei"},
      {"asm summe.ass -l hard.ass", "Die Datei 'hard.ass' ist der Quelltext selbst"},
      {"asm link.ass -o summe.ass", "Die Datei 'summe.ass' ist der Quelltext selbst"},
      {"asm summe.ass -o x.cod -l ./x.cod", "Die Optionen -o und -l nennen dieselbe Datei './x.cod'"},
      {"asm summe.ass -l summe.cod", "Die Optionen -o und -l nennen dieselbe Datei 'summe.cod'"},
      {"asm summe.ass -o - -l -", "Die Optionen -o und -l nennen dieselbe Datei '-'"},
  };
  for (auto [args, message] : cases) {
    const TResult r = Run(args, "0\n");
    EXPECT_EQ(r.Exit, 1) << args;
    EXPECT_EQ(r.Err.substr(0, std::string(message).size()), message) << args << ": " << r.Err;
    // No output at all means the refusal comes before the program runs: with the input 0 a
    // finished run would have printed its sum.
    EXPECT_EQ(r.Out, "") << args;
  }
  EXPECT_EQ(Read("summe.ass"), source);
  EXPECT_EQ(Read("eoj.cod"), cod);
  EXPECT_EQ(Read("Vorlux.Cfg"), cfg);
  // Naming one file for both -o and -l is refused before either is created.
  EXPECT_FALSE(Exists("x.cod"));
  EXPECT_FALSE(Exists("summe.cod"));
  EXPECT_TRUE(fs::is_symlink(Dir / "link.ass"));
  // Standard output appended to the source is an output into the source as well.
  EXPECT_EQ(Run("run summe.ass --dump -", "0\n", ">summe.ass").Exit, 1);
  // Run turns the target into ">>summe.ass", so sh does not empty the file. An unchanged source
  // shows that nothing was appended.
  EXPECT_EQ(Read("summe.ass"), source);
}

TEST_F(CliTest, OutputsGoWhereTheirPathLeads) {
  // A link stays a link; its target gets the code.
  fs::create_directories(Dir / "out");
  // The target does not exist yet, only its folder does. The tool has to create out/real.cod
  // through the link and not put a file in the link's place.
  fs::create_symlink("out/real.cod", Dir / "link.cod");
  TResult r = Run("asm summe.ass -o link.cod");
  EXPECT_EQ(r.Exit, 0) << r.Err;
  EXPECT_TRUE(fs::is_symlink(Dir / "link.cod"));
  EXPECT_EQ(Read("out/real.cod").substr(0, 6), "0\r\n0\r\n");
  // Devices are written into, never replaced by a regular file.
  r = Run("asm summe.ass -o /dev/null -l /dev/null");
  EXPECT_EQ(r.Exit, 1);  // one file twice
  r = Run("run summe.ass --dump /dev/null", "0\n");
  EXPECT_EQ(r.Exit, 0) << r.Err;
  // Writing to a temporary name and renaming it would replace the device itself if the tool did so
  // here.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // "-" and /dev/stdout: the standard output, after the program's own output.
  r = Run("run summe.ass --dump -", "4\n0\n");
  EXPECT_EQ(r.Exit, 0) << r.Err;
  // The five bytes are the printed 4 with its line break, then the opening brace, a line break and
  // the first blank of the JSON text.
  EXPECT_EQ(r.Out.substr(0, 5), "4\n{\n ");
  r = Run("run summe.ass --dump /dev/stdout", "4\n0\n");
  EXPECT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(r.Out.substr(0, 5), "4\n{\n ");
  EXPECT_NE(r.Out.find("\"output\": [4]"), std::string::npos);
  // The code on standard output; the closing message then goes to standard error.
  r = Run("asm summe.ass -o -");
  EXPECT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(r.Out.substr(0, 10), "0\r\n0\r\n65\r\n");
  // The closing message moves to standard error so that standard output holds nothing but the code
  // and can be passed on.
  EXPECT_EQ(r.Err, "summe.Ass ohne Fehler assembliert.\n");
  EXPECT_FALSE(Exists("summe.cod"));
  // A FIFO is written into.
  ASSERT_EQ(::mkfifo((Dir / "fifo").c_str(), 0600), 0);
  // Its reader is there before the writer comes (the listing fits into the pipe).
  const int reader = ::open((Dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
  // O_NONBLOCK lets the reading end open although nobody writes yet. With no reader, the tool's
  // own open for writing would wait for ever.
  ASSERT_GE(reader, 0);
  r = Run("asm summe.ass -l fifo");
  EXPECT_EQ(r.Exit, 0) << r.Err;
  std::string fromFifo;
  char buf[4096];
  // The tool has ended by now, so the pipe has no writer left and read returns 0 once the stored
  // bytes are used up.
  for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;) fromFifo.append(buf, static_cast<size_t>(n));
  ::close(reader);
  EXPECT_NE(fromFifo.find("Assembler - Listing"), std::string::npos);
  EXPECT_TRUE(fs::is_fifo(Dir / "fifo"));
}

TEST_F(CliTest, AListingOfManyPiecesIsTheWorkflowsListing) {
  // Long enough to reach the file in several pieces; Windows-1252 in the source.
  std::string source = "         START 0\r\n";
  // The same program twice: source holds the file with its line ends, cp1252 the single lines as
  // AssembleLines takes them. The two must stay in step, line for line.
  std::vector<std::string> cp1252 = {"         START 0"};
  for (int i = 0; i < 4000; ++i) {
    // The byte E4 is ä in Windows-1252 and must arrive in the listing as UTF-8. The 4,000 USING
    // lines make the listing long without filling memory: they assemble with 1024 bytes.
    const std::string line = "L" + std::to_string(i) + "    USING 0   * K\xE4se " + std::to_string(i);
    source += line + "\r\n";
    cp1252.push_back(line);
  }
  for (const char* line : {"         LDA   1,L7", "         EOJ", "         END"}) {
    source += std::string(line) + "\r\n";
    cp1252.push_back(line);
  }
  Write("gross.ass", source);
  const TResult r = Run("asm gross.ass -l gross.lst");
  ASSERT_EQ(r.Exit, 0) << r.Err;
  bool abbruch = false;
  uint16_t memSize = 1024;
  TCPU cpu(abbruch, memSize);
  TNullCPUWindow window;
  cpu.InitSystem(3, 0);
  cpu.SetWindow(&window);
  // Assembles in the test process, with no listing file involved, to get the listing the tool's
  // file has to match.
  const TAssemblyResult whole = AssembleLines(cpu, cp1252, nullptr);
  ASSERT_TRUE(whole.ok);
  std::string expected;
  for (const std::string& line : whole.listing) expected += Cp1252ToUtf8(line) + "\r\n";
  // Checks the test itself: a short listing could reach the file in one piece, and the comparison
  // below would then say little.
  EXPECT_GT(expected.size(), 200000u);
  EXPECT_EQ(Read("gross.lst"), expected);
}

TEST_F(CliTest, NoOutputIsReplacedUnlessAllWereWritten) {
  // An older result whose survival is checked after the failing commands.
  Write("summe.cod", "alt");
  // A folder in the listing's place makes the rename or open fail although the code could be
  // written.
  fs::create_directories(Dir / "summe.lst");
  const std::pair<const char*, const char*> cases[] = {
      {"asm summe.ass -l fehlt/summe.lst",
       "Die Datei 'fehlt/summe.lst' konnte nicht geschrieben werden: Ordner nicht vorhanden.\n"},
      {"asm summe.ass -l summe.lst",
       "Die Datei 'summe.lst' konnte nicht geschrieben werden: Das ist ein Ordner.\n"},
      {"asm summe.ass -l /dev/full",
       "Die Datei '/dev/full' konnte nicht geschrieben werden: kein Speicherplatz mehr frei.\n"},
      {"asm summe.ass -l -", "Die Ausgabe konnte nicht geschrieben werden: kein Speicherplatz mehr frei.\n"},
  };
  for (auto [args, message] : cases) {
    // Writes to /dev/full fail for lack of space, which the last row uses by sending the listing
    // to standard output. In the other rows the error comes from the listing's own path.
    const TResult r = Run(args, "", "/dev/full");
    EXPECT_EQ(r.Exit, 1) << args;
    EXPECT_EQ(r.Err, message) << args;
    // The code file is the part that could be written, yet it has to stay old because its listing
    // failed.
    EXPECT_EQ(Read("summe.cod"), "alt") << args;
  }
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(Dir)) ++entries;
  // A temporary file left behind would raise this count. The 6 is the number of example programs,
  // so it has to follow when an example is added.
  EXPECT_EQ(entries, 6u + 5u);  // examples, summe.cod, summe.lst, .stdin, .stdout, .stderr
}

TEST_F(CliTest, AFailingStandardOutputIsReported) {
  const char kFull[] = "Die Ausgabe konnte nicht geschrieben werden: kein Speicherplatz mehr frei.\n";
  TResult r = Run("--help", "", "/dev/full");
  EXPECT_EQ(r.Exit, 1);
  EXPECT_EQ(r.Err, kFull);
  // The code file can be written here; only the closing message fails, and that alone is enough
  // for code 1.
  r = Run("asm summe.ass", "", "/dev/full");
  EXPECT_EQ(r.Exit, 1);
  EXPECT_EQ(r.Err, kFull);
  r = Run("run summe.ass", "3\n0\n", "/dev/full");
  EXPECT_EQ(r.Exit, 1);
  // The status line still comes first: the program did finish, and only its output was lost.
  EXPECT_EQ(r.Err, " Status: Programm beendet\n" + std::string(kFull));
  // A program that writes forever into a pipe its reader has closed stops with the message.
  Write("out.ass", "LOOP     OUTI  X\r\n         B     LOOP\r\nX        DC    '7'\r\n");
  // A pipeline returns the code of its last command, head, so the tool's own code is saved in .rc.
  // head leaves after one line, and the tool's later writes meet a closed pipe. It has to end with
  // code 1 and a message, not be killed by SIGPIPE, for which sh would note 141.
  RunScript("($CLI run out.ass 2>.stderr; echo $? >.rc) | head -n 1 >.stdout");
  EXPECT_EQ(Read(".rc"), "1\n");
  EXPECT_EQ(Read(".stdout"), "7\n");
  EXPECT_EQ(Read(".stderr"), "Die Ausgabe konnte nicht geschrieben werden: "
                             "der Empfänger hat die Verbindung geschlossen.\n");
}

TEST_F(CliTest, AnOverlongInputLineIsCutAndTheLinesAfterItAreRead) {
  // A line of 3 MB, then valid lines: one conversion error, cut to a readable length.
  TResult r = Run("run summe.ass", std::string(3u << 20, '1') + "\n7\n0\n");
  EXPECT_EQ(r.Exit, 0);
  EXPECT_EQ(r.Out, "7\n");
  // Only the first 32 characters are quoted. Exactly one message also shows that the rest of the
  // long line was skipped and not read as further lines.
  EXPECT_EQ(r.Err, "'" + std::string(32, '1') + "…' ist kein gültiger Integerwert\n"
                   " Status: Programm beendet\n");
  // A line of exactly 1 MiB is still read as it stands.
  r = Run("run summe.ass", std::string((1u << 20) - 1, ' ') + "5\n0\n");
  // 1,048,575 blanks and the 5 make 1,048,576 bytes. A limit one byte lower would cut off the
  // digit, and the sum would be 0.
  EXPECT_EQ(r.Out, "5\n");
  // Byte-order mark, control bytes and Windows-1252 in the input.
  r = Run("run summe.ass", "\xEF\xBB\xBF" "5\n\x1B[2J\n\xE4\n0\n");
  // The mark and the 5 are separate literals above because a hex escape takes in every hex digit
  // that follows it. The mark has to be dropped, or the first line would not convert.
  EXPECT_EQ(r.Out, "5\n");
  EXPECT_EQ(r.Err, "'\\x1B[2J' ist kein gültiger Integerwert\n"
                   "'ä' ist kein gültiger Integerwert\n"
                   " Status: Programm beendet\n");
}

#if defined(__SANITIZE_ADDRESS__)
#define VORLUX_NO_MEMORY_LIMIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature. The nested #if is needed because a compiler
// without __has_feature could not parse its use within one combined condition.
#define VORLUX_NO_MEMORY_LIMIT 1
#endif
#endif

TEST_F(CliTest, MemoryStaysBoundedAndRunningOutIsReported) {
#ifdef VORLUX_NO_MEMORY_LIMIT
  // The address sanitizer reserves far more address space than ulimit -v allows, so the tool would
  // not even start.
  GTEST_SKIP() << "a memory limit and the address sanitizer do not go together";
#else
  // 20,000 reservations of 4094 bytes: the overflow message within a small memory limit.
  std::string ds;
  // 2047 words are 4094 bytes. The second line already exceeds a memory of 4096; storing the bytes
  // of all lines would take about 82 million.
  for (int k = 0; k < 20000; ++k) ds += "         DS    2047F\r\n";
  Write("ds.ass", ds);
  // ulimit -v counts in units of 1024 bytes, so this is about 146 MiB. It holds for the shell of
  // this script and the tool it starts, not for the test process.
  EXPECT_EQ(RunScript("ulimit -v 150000 && $CLI asm ds.ass --mem-size 4096 2>.stderr"), 1);
  EXPECT_EQ(Read(".stderr"), "Speicherüberlauf - Ladevorgang wird abgebrochen!\n");
  // An input without line ends stays within the limit.
  Write("ones.txt", std::string(64u << 20, '1'));
  // The 64 MiB without a line end count as one line that does not convert. After it the input is
  // over while INI still waits, hence code 4.
  EXPECT_EQ(RunScript("ulimit -v 150000 && $CLI run summe.ass <ones.txt 2>.stderr"), 4);
  EXPECT_EQ(Read(".stderr"), "'" + std::string(32, '1') + "…' ist kein gültiger Integerwert\n"
                             "Programm wartet auf Eingabe\n");
  // Where memory does run out, a German message instead of the bare exception.
  Write("nl.ass", std::string(8u << 20, '\n'));
  // Eight million empty lines need more room for their bookkeeping than for their bytes, which
  // takes the tool past the limit.
  EXPECT_EQ(RunScript("ulimit -v 150000 && $CLI asm nl.ass 2>.stderr"), 1);
  EXPECT_EQ(Read(".stderr"), "Nicht genügend Arbeitsspeicher: der Vorgang wurde abgebrochen.\n");
  // A check goes on when one program's case runs out of memory (all sixteen stacks full
  // take 32 MB): the others are reported.
  std::string fill = "         LA    4,1\r\n";
  // Fills each stack with 16 * 65536 words. Register 1 starts at 0 and counts down by the 1 in
  // register 4, so it wraps through the 16-bit range and is 0 again after 65536 pushes; register 2
  // counts the 16 rounds. Sixteen stacks take 16,777,216 words, or 32 MiB.
  for (int j = 0; j < kStackCount; ++j) {
    const std::string n = std::to_string(j);
    fill += "         LA    2,16\r\nO" + n + (j < 10 ? "       " : "      ") + "LA    1,0\r\nI" + n +
            (j < 10 ? "       " : "      ") + "PUSH  3," + n +
            "\r\n         SUBR  1,4\r\n         CMPR  1,0\r\n         BNE   I" + n +
            "\r\n         SUBR  2,4\r\n         CMPR  2,0\r\n         BNE   O" + n + "\r\n";
  }
  Write("fill.ass", fill + "         EOJ\r\n");
  Write("leer.ass", "         EOJ\r\n");
  // The inner loop has four instructions, so filling the stacks takes about 67 million steps,
  // below the 100 million allowed here. A lower limit would make the case fail for its steps and
  // not for its memory.
  Write("fill.aufgabe", "titel = \"Stapel\"\ntext = \"x\"\n[einstellungen]\nregister = \"$FFFF\"\n"
                        "stacks = \"$FFFF\"\nmax_schritte = 100000000\n[[fall]]\nname = \"a\"\n"
                        "eingabe = []\nausgabe = []\n");
  // Without a memory limit both programs pass, which shows that the failure in the next run comes
  // from the limit alone.
  EXPECT_EQ(RunScript("$CLI check fill.aufgabe fill.ass leer.ass >.stdout"), 0);
  EXPECT_EQ(Read(".stdout"), "fill.ass: 1 von 1 Fall bestanden\nleer.ass: 1 von 1 Fall bestanden\n");
  // Code 6 says that the check ran but not every program passed.
  EXPECT_EQ(RunScript("ulimit -v 50000 && $CLI check fill.aufgabe fill.ass leer.ass >.stdout"), 6);
  EXPECT_EQ(Read(".stdout"), "fill.ass: 0 von 1 Fall bestanden\nleer.ass: 1 von 1 Fall bestanden\n");
#endif
}

TEST_F(CliTest, ByteOrderMarksAndControlBytes) {
  Write("bom.ass", "\xEF\xBB\xBF         LA    1,6\r\n         EOJ\r\n");
  TResult r = Run("asm bom.ass");
  EXPECT_EQ(r.Exit, 0) << r.Err;
  Write("bom.cod", "\xEF\xBB\xBF" "0\r\n0\r\n10\r\n4\r\n");
  r = Run("run bom.cod");
  // The mark stands before the first number and would make it unreadable if it were not skipped,
  // giving the message for a wrong format.
  EXPECT_EQ(r.Err, " Status: Programm beendet\n");
  // A file of just the mark runs as the empty file it is.
  Write("leer.cod", "");
  Write("nurbom.cod", "\xEF\xBB\xBF");
  // The mark-only file is compared with an empty one instead of fixed texts, so the test holds
  // whatever the tool makes of an empty program.
  const TResult empty = Run("run leer.cod --dump leer.json"), bom = Run("run nurbom.cod --dump nurbom.json");
  EXPECT_EQ(bom.Err, empty.Err);
  EXPECT_EQ(bom.Exit, empty.Exit);
  EXPECT_EQ(Read("nurbom.json"), Read("leer.json"));
  // Escape sequences from a source or a file name are shown, not obeyed.
  Write("esc.ass", "         \x1B[31m\r\n");
  r = Run("asm esc.ass");
  // The assembler turns the word into capitals before quoting it, so the m of the sequence appears
  // as M. The escape byte is written out as \x1B.
  EXPECT_EQ(r.Err, "Fehler in Zeile 1: Unbekannter Befehl: \\x1B[31M\n");
  // printf runs inside sh and makes a real escape byte, which could not be written visibly in the
  // command. Printed raw, this sequence would start setting a terminal's title.
  r = Run("asm \"$(printf 'x\\033]0;y')\"");
  EXPECT_EQ(r.Err, "Die Datei 'x\\x1B]0;y' konnte nicht geöffnet werden: Datei nicht vorhanden.\n");
}

TEST_F(CliTest, ATerminalIsPromptedForEachInput) {
  // A pseudo-terminal lets the test play the user: the tool's standard input is the slave side,
  // the test types at the master side. O_NOCTTY keeps it from becoming the controlling terminal of
  // the test.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string slave = ::ptsname(master);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(slave.c_str(), O_RDWR);
    ::dup2(fd, 0);
    // The files are given by full path, as the folder is changed only afterwards. Codes 98 and 99
    // mark a child that did not get as far as running the tool.
    if (!::freopen((Dir / ".out").c_str(), "w", stdout) || !::freopen((Dir / ".err").c_str(), "w", stderr) ||
        ::chdir(Dir.c_str()) != 0)
      ::_exit(98);
    ::execl(VORLUX_CLI, VORLUX_CLI, "run", "summe.ass", static_cast<char*>(nullptr));
    ::_exit(99);
  }
  // May happen before the child has opened its side: the terminal keeps the three lines until they
  // are read.
  ASSERT_EQ(::write(master, "2\n3\n0\n", 6), 6);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(master);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Read(".out"), "5\n");
  // One prompt per number read, on standard error so that the output stays clean. The prompts run
  // together because the user's line breaks are echoed on the terminal and not in this file.
  EXPECT_EQ(Read(".err"), "Eingabe (Zahl): Eingabe (Zahl): Eingabe (Zahl):  Status: Programm beendet\n");
}

// Reads from fd until a line has come (firstLine) or until the writer closes; what was read.
std::string ReadFrom(int fd, bool firstLine) {
  std::string text;
  char buf[4096];
  // A read takes what is there, so the text may hold more than one line even with firstLine. The
  // caller has to keep it and append what comes later.
  while (!firstLine || text.find('\n') == std::string::npos) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // A read interrupted by a signal has read nothing and is repeated. A result of 0 means that
    // every writer has closed its end.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  return text;
}

TEST_F(CliTest, InterruptActsAsTheAbortKey) {
  // Both programs show that they run with their first output line. The first writes a line
  // after every 771 instructions for ever: its lines come out whenever the output buffer is
  // full, and most instructions run in the quiet loop in between. The second writes a line
  // and waits for input.
  Write("loop.ass",
        "NEXT     OUTI  X\r\n         LA    1,0\r\nWAIT     LA    1,1(1)\r\n"
        "         CMP   1,N\r\n         BNE   WAIT\r\n         B     NEXT\r\n"
        "X        DC    '-32768'\r\nN        DC    '256'\r\n");
  Write("wait.ass", "         OUTI  X\r\n         INI   X\r\n         EOJ\r\nX        DC    '7'\r\n");
  // One program is interrupted while it computes, the other while it waits in INI. The 771
  // instructions of the first are OUTI, LA, 256 rounds of three instructions, and the branch back.
  const std::pair<const char*, const char*> cases[] = {{"loop.ass", "-32768\n"}, {"wait.ass", "7\n"}};
  for (const auto& [file, output] : cases) {
    int in[2], out[2];
    // The test keeps the writing end open and writes nothing. Closed, it would give wait.ass the
    // end of its input, and the program would end with code 4 before the signal.
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::close(in[1]);
      ::close(out[0]);
      const std::string err = (Dir / ".err").string();
      if (!::freopen(err.c_str(), "w", stderr) || ::chdir(Dir.c_str()) != 0) ::_exit(98);
      ::execl(VORLUX_CLI, VORLUX_CLI, "run", file, static_cast<char*>(nullptr));
      ::_exit(99);
    }
    ::close(in[0]);
    ::close(out[1]);
    // The first line proves that the program is running, so the signal does not arrive while the
    // tool is still starting. The test's own copy of the writing end is closed above, since the
    // reads would otherwise not see the end of the output.
    std::string text = ReadFrom(out[0], true);
    const bool running = text.find('\n') != std::string::npos;
    ::kill(pid, running ? SIGINT : SIGKILL);
    // SIGKILL is sent instead when no line came, so that this read and the wait below still come
    // to an end. Reading on also keeps the tool from blocking on a full pipe.
    text += ReadFrom(out[0], false);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(in[1]);
    ::close(out[0]);
    ASSERT_TRUE(running) << file << ": no line before the end";
    ASSERT_TRUE(WIFEXITED(status)) << file;
    // 128 + 2, the number of SIGINT, by the custom of shells. The tool returns this code itself,
    // as WIFEXITED above demands, and prints its status first.
    EXPECT_EQ(WEXITSTATUS(status), 130) << file;
    EXPECT_EQ(Read(".err"), " Status: Programm abgebrochen\n") << file;
    // Every line written before the interrupt, whole.
    ASSERT_FALSE(text.empty()) << file;
    // Steps through the text by the length of the line, 7 bytes for "-32768\n". A line cut off at
    // the end makes the last comparison fail.
    for (size_t at = 0; at < text.size(); at += std::strlen(output))
      ASSERT_EQ(text.substr(at, std::strlen(output)), output) << file << " at byte " << at;
  }
}

// A class of programs against the shipped sum exercise: one line per program, the exit
// code, the three reports.
TEST_F(CliTest, CheckAClass) {
  fs::copy_file(fs::path(VORLUX_AUFGABEN) / "summe.aufgabe", Dir / "summe.aufgabe");
  fs::create_directories(Dir / "klasse");
  const std::string sum = Read("summe.ass");
  // Makes a pupil's program by changing the first place where from occurs in the example. That
  // text has to occur there: replace throws when find has no result.
  auto variant = [&](const std::string& from, const std::string& to) {
    std::string s = sum;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  Write("klasse/p01.ass", sum);
  Write("klasse/p02.ass", variant("ADDR  1,0", "ADDX  1,0"));
  // The sum starts at 1 and comes out one too high, so the program assembles and runs but fails in
  // every case.
  Write("klasse/p03.ass", variant("LA    1,0 ", "LA    1,1 "));
  // Neither .ass nor .cod, so the folder scan has to pass over it: no line for it appears below.
  Write("klasse/notiz.txt", "kein Programm");
  ASSERT_EQ(Run("asm klasse/p01.ass -o klasse/p04.cod").Exit, 0);

  TResult r = Run("check summe.aufgabe klasse --report bericht.csv --report-faelle faelle.csv");
  EXPECT_EQ(r.Out,
            "klasse/p01.ass: 4 von 4 Fällen bestanden\n"
            "klasse/p02.ass: 0 von 4 Fällen bestanden\n"
            "klasse/p03.ass: 0 von 4 Fällen bestanden\n"
            "klasse/p04.cod: 4 von 4 Fällen bestanden\n");
  // The assembler's message once for the program, not once per case.
  EXPECT_EQ(r.Err, "klasse/p02.ass: Programm lässt sich nicht assemblieren: Fehler in Zeile 8: "
                   "Unbekannter Befehl: ADDX\n");
  // One program that does not pass is enough for code 6, although two others have full marks.
  EXPECT_EQ(r.Exit, 6);
  // One row per pupil for the gradebook (the hidden case "viele Zahlen" counts 2 points),
  // and the table of every case.
  EXPECT_EQ(Read("bericht.csv"), "\xEF\xBB\xBFName;Punkte;Höchstpunktzahl;Prozent\r\n"
                                 "p01;5;5;100,0\r\np02;0;5;0,0\r\np03;0;5;0,0\r\np04;5;5;100,0\r\n");
  const std::string csv = Read("faelle.csv");
  // 50 bytes: 3 for the byte-order mark, 45 for the column names, 2 for the line end.
  EXPECT_EQ(csv.substr(0, 50), "\xEF\xBB\xBFProgramm;Fall;bestanden;Punkte;Grund;Schritte\r\n");
  // The table gives the assembler's full message with the first case and a short reason after
  // that.
  EXPECT_NE(csv.find("p02.ass;drei Zahlen;nein;0;Programm lässt sich nicht assemblieren: "
                     "Fehler in Zeile 8: Unbekannter Befehl: ADDX;0\r\n"
                     "p02.ass;negative Zahlen;nein;0;Programm lässt sich nicht assemblieren;0\r\n"),
            std::string::npos) << csv;
  // The last column is the number of instructions, 8 from LA to EOJ when the first input is 0.
  EXPECT_NE(csv.find("p03.ass;sofort 0;nein;0;Ausgabe weicht ab: Zeile 1 ist 1, erwartet 0;8\r\n"),
            std::string::npos) << csv;
  EXPECT_EQ(csv.find("klasse/"), std::string::npos);

  // The form with an equals sign is accepted here, while --trace, which takes no value, refuses
  // it.
  r = Run("check summe.aufgabe klasse/p01.ass klasse/p04.cod --report=bericht.json");
  EXPECT_EQ(r.Exit, 0);
  EXPECT_NE(Read("bericht.json").find("\"program\": \"p04.cod\""), std::string::npos);
  r = Run("check summe.aufgabe klasse/p03.ass --report bericht.html");
  EXPECT_EQ(r.Exit, 6);
  EXPECT_NE(Read("bericht.html").find("<td>p03.ass</td>"), std::string::npos);

  // The report to standard output: the lines go to standard error; "-.json" picks JSON.
  r = Run("check summe.aufgabe klasse/p01.ass --report -");
  EXPECT_EQ(r.Err, "klasse/p01.ass: 4 von 4 Fällen bestanden\n");
  // Skips the three bytes of the byte-order mark, which the report also carries on standard
  // output.
  EXPECT_EQ(r.Out.substr(3, 5), "Name;");
  r = Run("check summe.aufgabe klasse/p01.ass --report -.json");
  // rfind with position 0 can only match at the beginning, so this tests a prefix.
  EXPECT_EQ(r.Out.rfind("{\n  \"format\": \"vorlux-bericht/2\"", 0), 0u) << r.Out;
  EXPECT_FALSE(Exists("-.json"));

  // A program that cannot be read fails every case and says why.
  r = Run("check summe.aufgabe fehlt.ass");
  EXPECT_EQ(r.Out, "fehlt.ass: 0 von 4 Fällen bestanden\n");
  EXPECT_EQ(r.Err, "Die Datei 'fehlt.ass' konnte nicht geöffnet werden: Datei nicht vorhanden.\n");
  EXPECT_EQ(r.Exit, 6);

  // An exercise that cannot be read or is malformed: exit 1, nothing checked or written.
  Write("kaputt.aufgabe", "titel = \"x\"\n[[fall]\n");
  r = Run("check kaputt.aufgabe klasse --report neu.csv");
  EXPECT_EQ(r.Out, "");
  // "[[fall]" has 7 characters, so column 8 is where the second bracket should be. What follows
  // the position is left open.
  EXPECT_EQ(r.Err.rfind("Die Aufgabe 'kaputt.aufgabe' ist fehlerhaft: Zeile 2, Spalte 8: ", 0), 0u)
      << r.Err;
  EXPECT_EQ(r.Exit, 1);
  EXPECT_FALSE(Exists("neu.csv"));
  r = Run("check fehlt.aufgabe klasse");
  EXPECT_EQ(r.Err, "Die Datei 'fehlt.aufgabe' konnte nicht geöffnet werden: Datei nicht vorhanden.\n");
  EXPECT_EQ(r.Exit, 1);

  // The report never replaces a file the command reads.
  r = Run("check summe.aufgabe klasse/p01.ass --report summe.aufgabe.csv");
  EXPECT_EQ(r.Exit, 0);
  // A report must end in .csv, .json or .html, so a program with such a name is needed to make the
  // two meet. A program named on the command line is checked whatever its extension.
  Write("p.csv", sum);
  r = Run("check summe.aufgabe p.csv");
  EXPECT_EQ(r.Exit, 0);
  r = Run("check summe.aufgabe p.csv --report p.csv");
  EXPECT_EQ(r.Err, "Die Datei 'p.csv' ist ein zu prüfendes Programm und wird nicht überschrieben.\n");
  EXPECT_EQ(r.Exit, 1);
  EXPECT_EQ(Read("p.csv"), sum);
}

// The machine-code file named after its source is the command's own: a link planted
// there is replaced, its target stays as it was; a name given with -o follows its link.
TEST_F(CliTest, TheDerivedNameReplacesItsLink) {
  Write("noten.txt", "Noten");
  fs::create_symlink("noten.txt", Dir / "summe.cod");
  ASSERT_EQ(Run("asm summe.ass").Exit, 0);
  // The command must not write through a link it was not told about: the linked file would
  // otherwise be overwritten with code.
  EXPECT_EQ(Read("noten.txt"), "Noten");
  EXPECT_FALSE(fs::is_symlink(Dir / "summe.cod"));
  EXPECT_EQ(Run("run summe.cod", "0\n").Exit, 0);
  fs::create_symlink("noten.txt", Dir / "eigen.cod");
  ASSERT_EQ(Run("asm summe.ass -o eigen.cod").Exit, 0);
  EXPECT_TRUE(fs::is_symlink(Dir / "eigen.cod"));
  // Here the user named the link, so the code belongs in its target, and both ways of writing give
  // the same bytes.
  EXPECT_EQ(Read("noten.txt"), Read("summe.cod"));
}

// "--" ends the options, so that a file named "-h" is checked, not taken for the help;
// a check that finds no program says so; the check reads no configuration file.
TEST_F(CliTest, CheckCommandLine) {
  fs::copy_file(fs::path(VORLUX_AUFGABEN) / "summe.aufgabe", Dir / "summe.aufgabe");
  Write("-h", Read("summe.ass"));
  TResult r = Run("check summe.aufgabe -- -h");
  EXPECT_EQ(r.Out, "-h: 4 von 4 Fällen bestanden\n");
  EXPECT_EQ(r.Exit, 0);
  // Without the "--" in front, the same argument asks for the help.
  r = Run("check summe.aufgabe -h");
  EXPECT_NE(r.Out.find("Rückgabewerte"), std::string::npos);

  fs::create_directories(Dir / "leer");
  Write("leer/notiz.txt", "kein Programm");
  r = Run("check summe.aufgabe leer");
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err, "Es gibt kein Programm zu prüfen: in 'leer' steht keine .ass- oder .cod-Datei.\n");
  EXPECT_EQ(r.Exit, 1);

  // Neither a FIFO nor a link to an endless device of that name stops the check.
  ASSERT_EQ(::mkfifo((Dir / "Vorlux.Cfg").c_str(), 0600), 0);
  // The same pipe makes the run command fail with code 1, so passing here shows that the check
  // does not look at the file.
  EXPECT_EQ(Run("check summe.aufgabe summe.ass").Exit, 0);
  fs::remove(Dir / "Vorlux.Cfg");
  fs::create_symlink("/dev/zero", Dir / "Vorlux.Cfg");
  EXPECT_EQ(Run("check summe.aufgabe summe.ass").Exit, 0);
}

// A link in a class folder that leads out of it is not followed: its target's words never
// reach the lines or the report; a link inside the folder and a program named on the
// command line are read as given.
TEST_F(CliTest, FolderScanStaysInsideTheFolder) {
  fs::copy_file(fs::path(VORLUX_AUFGABEN) / "summe.aufgabe", Dir / "summe.aufgabe");
  fs::create_directories(Dir / "k");
  Write("geheim.txt", "GEHEIMES-TOKEN-123\n");
  Write("k/a.ass", Read("summe.ass"));
  // The target counts from the folder of the link, so it leads to geheim.txt beside k, not in it.
  fs::create_symlink("../geheim.txt", Dir / "k" / "z.ass");
  fs::create_symlink("a.ass", Dir / "k" / "b.ass");
  fs::create_symlink("fehlt", Dir / "k" / "c.ass");
  TResult r = Run("check summe.aufgabe k --report bericht.html");
  // Skipped links are listed before the results, and both groups come in the order of their names.
  EXPECT_EQ(r.Out,
            "k/c.ass: übersprungen, die Verknüpfung führt zu keiner Datei\n"
            "k/z.ass: übersprungen, die Verknüpfung führt aus dem Ordner hinaus\n"
            "k/a.ass: 4 von 4 Fällen bestanden\n"
            "k/b.ass: 4 von 4 Fällen bestanden\n");
  // Skipped links do not count as programs that failed, or the code would be 6.
  EXPECT_EQ(r.Exit, 0);
  // HTML is the report that would quote an assembler message containing the word, had z.ass been
  // read.
  EXPECT_EQ(Read("bericht.html").find("GEHEIM"), std::string::npos);
  r = Run("check summe.aufgabe k/z.ass");
  // The counterpart: named directly, the link is followed and its word turns up in the assembler's
  // message. This also shows that the search above looks for text that really would appear.
  EXPECT_NE(r.Err.find("GEHEIMES-TOKEN-123"), std::string::npos) << r.Err;
}

}  // namespace

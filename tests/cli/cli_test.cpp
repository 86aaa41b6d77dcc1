// End-to-end runs of vorlux-cli: exact standard output, standard error and exit code.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "common/text_file.h"
#include "settings/config_file.h"
#include "settings/settings.h"

namespace {

namespace fs = std::filesystem;

struct TResult {
  std::string Out, Err;
  int Exit = -1;
};

class CliTest : public ::testing::Test {
 protected:
  fs::path Dir;
  void SetUp() override {
    Dir = fs::temp_directory_path() /
          ("vorlux-cli-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    for (const auto& e : fs::directory_iterator(VORLUX_EXAMPLES))
      fs::copy_file(e.path(), Dir / e.path().filename());
  }
  void TearDown() override { fs::remove_all(Dir); }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(Dir / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(Dir / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool Exists(const std::string& name) { return fs::exists(Dir / name); }

  // Runs vorlux-cli in the test folder with the arguments (a shell word list) and input.
  TResult Run(const std::string& args, const std::string& input = "") {
    Write(".stdin", input);
    const std::string cmd = "cd '" + Dir.string() + "' && '" VORLUX_CLI "' " + args +
                            " <.stdin >.stdout 2>.stderr";
    const int rc = std::system(cmd.c_str());
    TResult r;
    r.Exit = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.Out = Read(".stdout");
    r.Err = Read(".stderr");
    return r;
  }
};

struct TCase {
  const char* Name;
  const char* Args;
  const char* Input;
  const char* Out;
  const char* Err;
  int Exit;
};

TEST_F(CliTest, LearnerPrograms) {
  const TCase cases[] = {
      {"sum of inputs", "run summe.ass", "5\n7\n-2\n0\n", "10\n", " Status: Programm beendet\n", 0},
      {"input with CR LF and hex", "run summe.ass", "$10\r\n  4\r\n0\r\n", "20\n",
       " Status: Programm beendet\n", 0},
      {"a line that does not convert", "run summe.ass", "abc\n12 \n\n5\n0\n", "5\n",
       "'abc' ist kein gültiger Integerwert\n'12 ' ist kein gültiger Integerwert\n"
       "'' ist kein gültiger Integerwert\n Status: Programm beendet\n", 0},
      {"a CR inside a line belongs to it", "run summe.ass", "1\r2\n0\n", "0\n",
       "'1\r2' ist kein gültiger Integerwert\n Status: Programm beendet\n", 0},
      {"end of input while INI waits", "run summe.ass", "5\n", "", "Programm wartet auf Eingabe\n", 4},
      {"input wraps to 16 bits", "run summe.ass", "70000\n0\n", "4464\n", " Status: Programm beendet\n", 0},
      {"stack program", "run stack.ass --stacks 1", "1\n2\n3\n0\n", "3\n2\n1\n",
       " Status: Programm beendet\n", 0},
      {"subroutine with BAL and BR", "run unterprogramm.ass", "-7\n", "49\n",
       " Status: Programm beendet\n", 0},
      {"falling off the end of memory", "--mem-size 256 run ohne_ende.ass", "", "",
       " Status: Laufzeitfehler (ungültige Speicheradresse), Programm  angehalten\n", 2},
      {"division by zero", "run division.ass", "", "",
       " Status: Laufzeitfehler (Division durch Null), Programm  angehalten\n", 2},
      {"step limit", "run zaehler.ass --registers '$FFFF' --max-steps 1000", "", "",
       "Schrittgrenze erreicht\n", 3},
      {"register not activated", "run zaehler.ass", "", "",
       "Fehler in Zeile 5: Register 2 nicht aktiviert\n", 1},
  };
  for (const auto& c : cases) {
    const TResult r = Run(c.Args, c.Input);
    EXPECT_EQ(r.Out, c.Out) << c.Name;
    EXPECT_EQ(r.Err, c.Err) << c.Name;
    EXPECT_EQ(r.Exit, c.Exit) << c.Name;
  }
}

TEST_F(CliTest, AsmWritesMachineCodeAndListing) {
  TResult r = Run("asm summe.ass -l summe.lst");
  EXPECT_EQ(r.Out, "summe.Ass ohne Fehler assembliert.\n");
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(r.Exit, 0);
  const std::string cod = Read("summe.cod");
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
  EXPECT_EQ(Read("other.cod"), "0\r\n10\r\n10\r\n4\r\n");
  r = Run("asm my.prog.ass --mem-size 512", "");
  EXPECT_EQ(r.Exit, 1);  // missing file
  Write("my.prog.ass", "         EOJ\r\n");
  r = Run("asm my.prog.ass --mem-size 512");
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
  Write("big.ass", "         EOJ\r\nX        DS    120F\r\nY        DS    10F\r\n         END\r\n");
  r = Run("asm big.ass --mem-size 256");
  EXPECT_EQ(r.Err, "Speicherüberlauf - Ladevorgang wird abgebrochen!\n");
  EXPECT_EQ(r.Exit, 1);
  EXPECT_FALSE(Exists("big.cod"));
  r = Run("asm missing.ass");
  EXPECT_EQ(r.Err, "Die Datei 'missing.ass' konnte nicht geöffnet werden.\n");
  EXPECT_EQ(r.Exit, 1);
  // A machine-code name that would replace the source is refused.
  r = Run("asm summe.ass -o summe.ass");
  EXPECT_EQ(r.Exit, 1);
  EXPECT_NE(Read("summe.ass").find("START"), std::string::npos);
}

TEST_F(CliTest, MachineCodeFiles) {
  Write("bad.cod", "0\r\n16\r\n88\r\nx\r\n");
  TResult r = Run("run bad.cod");
  EXPECT_EQ(r.Err, " Status: Programm konnte nicht geladen werden (falsches Format)\n");
  EXPECT_EQ(r.Exit, 1);
  Write("big.COD", "0\r\n254\r\n10\r\n4\r\n");
  r = Run("run big.COD --mem-size 256");
  EXPECT_EQ(r.Err, " Status: Programm konnte nicht geladen werden (Speicherüberlauf)\n");
  EXPECT_EQ(r.Exit, 1);
  fs::create_directories(Dir / "folder.cod");
  r = Run("run folder.cod");
  EXPECT_EQ(r.Err, "Die Datei 'folder.cod' konnte nicht gelesen werden.\n");
  EXPECT_EQ(r.Exit, 1);
  Write("eoj.Cod", "0\r\n16\r\n10\r\n4\r\n");
  r = Run("run eoj.Cod --dump d.json");
  EXPECT_EQ(r.Err, " Status: Programm beendet\n");
  EXPECT_EQ(r.Exit, 0);
  const std::string dump = Read("d.json");
  EXPECT_NE(dump.find("\"prog_start\": 16"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"prog_end\": 18"), std::string::npos) << dump;
}

TEST_F(CliTest, DumpHoldsTheMachineAfterTheRun) {
  TResult r = Run("run stack.ass --stacks 1 --mem-size 256 --dump out.json", "4\n-9\n");
  EXPECT_EQ(r.Exit, 4);
  const std::string d = Read("out.json");
  EXPECT_NE(d.find("\"status\": 2,"), std::string::npos) << d;
  EXPECT_NE(d.find("\"status_text\": \"Programmausführung im RUN-Modus (Abbruch mit ESC)\""),
            std::string::npos) << d;
  EXPECT_NE(d.find("\"running\": true"), std::string::npos) << d;
  EXPECT_NE(d.find("\"stacks\": [[4, -9], [], "), std::string::npos) << d;
  EXPECT_NE(d.find("\"output\": []"), std::string::npos) << d;
  const size_t mem = d.find("\"memory\": \"");
  ASSERT_NE(mem, std::string::npos);
  EXPECT_EQ(d.find('"', mem + 11) - (mem + 11), 512u);  // 256 bytes in hex
  EXPECT_EQ(d.substr(mem + 11, 8), "41100000");
  r = Run("run summe.ass --dump s.json", "3\n0\n");
  const std::string s = Read("s.json");
  EXPECT_NE(s.find("\"status\": 6,"), std::string::npos) << s;
  EXPECT_NE(s.find("\"output\": [3]"), std::string::npos) << s;
  EXPECT_NE(s.find("\"registers\": [34, 38, 8, 10, 3, 0, 0, 3, 0,"), std::string::npos) << s;
}

TEST_F(CliTest, TraceShowsEachInstructionBeforeItRuns) {
  Write("t.ass", "         LA    1,6\r\n         EOJ\r\n");
  const TResult r = Run("run t.ass --trace");
  EXPECT_EQ(r.Err,
            "    0: LA     1   0      6     $0000: 41 10   0006\n"
            "    4: EOJ                     $0004: 0A 04\n"
            " Status: Programm beendet\n");
}

TEST_F(CliTest, CommandLineErrors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "Es fehlt der Befehl (asm oder run).\n"},
      {"go summe.ass", "Unbekannter Befehl: go\n"},
      {"run", "Es fehlt der Name der Datei.\n"},
      {"run a b", "Zu viele Dateinamen: b\n"},
      {"run summe.ass --bogus", "Unbekannte Option: --bogus\n"},
      {"run summe.ass --mem-size", "Bei der Option --mem-size fehlt der Wert.\n"},
      {"run summe.ass --mem-size 100", "Die Speichergröße muss zwischen 256 und 4096 Bytes liegen.\n"},
      {"run summe.ass --mem-size 4097", "Die Speichergröße muss zwischen 256 und 4096 Bytes liegen.\n"},
      {"run summe.ass --registers x1",
       "Ungültiger Wert für --registers: 'x1' ist kein gültiger Integerwert\n"},
      {"asm summe.ass --trace", "Die Option --trace gilt nur für run.\n"},
      {"run summe.ass -o x.cod", "Die Option -o gilt nur für asm.\n"},
  };
  for (auto [args, message] : cases) {
    const TResult r = Run(args);
    EXPECT_EQ(r.Exit, 64) << args;
    EXPECT_EQ(r.Err.substr(0, std::string(message).size()), message) << args;
    EXPECT_NE(r.Err.find("Aufruf:"), std::string::npos) << args;
  }
  const TResult help = Run("--help");
  EXPECT_EQ(help.Exit, 0);
  EXPECT_NE(help.Out.find("Rückgabewerte"), std::string::npos);
}

TEST_F(CliTest, SettingsComeFromTheConfigurationFile) {
  // Registers 0..2 active through --registers, then from a written configuration.
  const TResult r = Run("run zaehler.ass --registers 7");
  EXPECT_EQ(r.Err, "Fehler in Zeile 6: Register 5 nicht aktiviert\n");
  // A configuration file in the working directory activates every register; the
  // command line still overrides it.
  vorlux::ResetSettings();
  vorlux::RegActivation = 0xFFFF;
  vorlux::WriteConfig((Dir / "Vorlux.Cfg").string());
  vorlux::ResetSettings();
  TResult fromFile = Run("run zaehler.ass --max-steps 10");
  EXPECT_EQ(fromFile.Err, "Schrittgrenze erreicht\n");
  fs::rename(Dir / "Vorlux.Cfg", Dir / "other.cfg");
  fromFile = Run("run zaehler.ass --config other.cfg --max-steps 10");
  EXPECT_EQ(fromFile.Err, "Schrittgrenze erreicht\n");
  fromFile = Run("run zaehler.ass --config other.cfg --registers 3");
  EXPECT_EQ(fromFile.Err, "Fehler in Zeile 5: Register 2 nicht aktiviert\n");
  const TResult missing = Run("run summe.ass --config nope.cfg");
  EXPECT_EQ(missing.Err, "Die Datei 'nope.cfg' konnte nicht geöffnet werden.\n");
  EXPECT_EQ(missing.Exit, 1);
}

TEST_F(CliTest, InterruptActsAsTheAbortKey) {
  Write("loop.ass", "LOOP     B     LOOP\r\n");
  Write("wait.ass", "         INI   X\r\n         EOJ\r\nX        DS    F\r\n");
  for (const char* file : {"loop.ass", "wait.ass"}) {
    int in[2];
    ASSERT_EQ(::pipe(in), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(in[0], 0);
      ::close(in[1]);
      const std::string err = (Dir / ".err").string();
      ::freopen(err.c_str(), "w", stderr);
      ::chdir(Dir.c_str());
      ::execl(VORLUX_CLI, VORLUX_CLI, "run", file, static_cast<char*>(nullptr));
      ::_exit(99);
    }
    ::close(in[0]);
    ::usleep(300000);
    ::kill(pid, SIGINT);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(in[1]);
    ASSERT_TRUE(WIFEXITED(status)) << file;
    EXPECT_EQ(WEXITSTATUS(status), 130) << file;
    EXPECT_EQ(Read(".err"), " Status: Programm abgebrochen\n") << file;
  }
}

}  // namespace

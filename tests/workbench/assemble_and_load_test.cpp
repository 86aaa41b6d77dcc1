// The assemble-and-load workflow without a window: the order of its steps as a sink sees
// them, how each way out ends (error, overflow, no machine window), and the copy of the
// source that is written whatever the assembly gave.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "common/text_file.h"
#include "common/text_util.h"
#include "settings/settings.h"
#include "workbench/assemble_and_load.h"
#include "workbench/workflow.h"

namespace vorlux {
namespace {

namespace fs = std::filesystem;

// Records every call, in order; progress values apart, as they are many.
class TRecordingSink : public TAssembleAndLoadSink {
 public:
  explicit TRecordingSink(TCPUFormModel* form) : Form(form) {}
  void ShowMsg(const std::string& text) override { Log.push_back("msg " + text); }
  void SelectLine(int lineNr) override { Log.push_back("select " + std::to_string(lineNr)); }
  void SetProgress(int value) override { Progress.push_back(value); }
  TCPUFormModel* MachineWindow() override {
    Log.push_back("machine");
    return Form;
  }
  void ShowGauge() override { Log.push_back("gauge"); }
  void ShowMode(const std::string& mode) override { Log.push_back("mode " + mode); }
  void BeginListing(const std::string& caption) override { Log.push_back("listing " + caption); }
  void ListingLine(const std::string& line) override { Listing.push_back(line); }
  void EndListing() override { Log.push_back("listing end"); }
  void ProgramLoaded() override { Log.push_back("loaded"); }
  bool SourceCopy(std::string& bytes) override {
    if (!Copy) return false;
    Log.push_back("copy");
    bytes = "copy of the source\r\n";
    return true;
  }
  void ShowError(const std::string& text) override { Log.push_back("error " + text); }

  TCPUFormModel* Form;
  bool Copy = true;
  std::vector<std::string> Log;
  std::vector<int> Progress;
  std::vector<std::string> Listing;
};

class AssembleAndLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettings();
    Dir = fs::temp_directory_path() / ("vorlux_workflow_" + std::to_string(::getpid()));
    fs::create_directories(Dir);
    Old = fs::current_path();
    fs::current_path(Dir);
  }
  void TearDown() override {
    fs::current_path(Old);
    std::error_code ec;
    fs::remove_all(Dir, ec);
    ResetSettings();
  }
  fs::path Dir, Old;
};

const std::vector<std::string> kSum = {
    "         START 0", "LOOP     INI   ZAHL", "         LDA   0,ZAHL", "         CMP   0,'0'",
    "         BNE   LOOP", "         EOJ", "ZAHL     DS    F", "         END"};

TEST_F(AssembleAndLoadTest, StepsOfALoadedProgramInOrder) {
  TMenuMachine m;
  TRecordingSink sink(&m.Form);
  const TAssembleAndLoadResult r = AssembleAndLoad("C:\\KURS\\TEST.ASS", kSum, sink);
  ASSERT_TRUE(r.Loaded()) << r.Failure;
  EXPECT_EQ(r.Base, "TEST");
  EXPECT_EQ(r.Failure, "");
  EXPECT_EQ(sink.Log, (std::vector<std::string>{
                          "machine",
                          "gauge",
                          "msg Das Programm wird assembliert...",
                          "mode Laden:",
                          "msg Der Programm-Code wird in den Modellrechner geladen...",
                          "msg Das Assembler-Listing wird generiert...",
                          "listing TEST.LST",
                          "listing end",
                          "msg TEST.Ass ohne Fehler assembliert.",
                          "loaded",
                          "copy",
                      }));
  // The gauge: from 0, never back, through the listing's share, to 100.
  ASSERT_FALSE(sink.Progress.empty());
  EXPECT_EQ(sink.Progress.front(), 0);
  EXPECT_EQ(sink.Progress.back(), 100);
  for (size_t i = 1; i < sink.Progress.size(); ++i)
    EXPECT_LE(sink.Progress[i - 1], sink.Progress[i]) << i;
  // The listing went to the sink line by line, never held whole: the lines AssembleLines
  // gives for the same source.
  TMenuMachine other;
  const TAssemblyResult whole = AssembleLines(other.Cpu, kSum, nullptr);
  EXPECT_TRUE(r.Assembly.listing.empty());
  const size_t n = whole.listing.size();
  ASSERT_GT(n, 1u);
  ASSERT_EQ(sink.Listing.size(), n);
  for (size_t i = 0; i < n; ++i) EXPECT_EQ(sink.Listing[i], Cp1252ToUtf8(whole.listing[i])) << i;
  EXPECT_EQ(sink.Progress[sink.Progress.size() - n - 1], 80);  // after the first listing line
  // The machine window is up to date, the copy written.
  EXPECT_TRUE(m.Cpu.Loaded);
  EXPECT_EQ(m.Form.Caption(), " Modellrechner - Programm: TEST.COD");
  EXPECT_EQ(m.Cpu.ProgName, "TEST.Cod");
  std::string bytes, error;
  ASSERT_TRUE(ReadFileBytes(kCrashFileName, bytes, error)) << error;
  EXPECT_EQ(bytes, "copy of the source\r\n");
}

// Every way the workflow ends short of a loaded program: what the sink last saw, what it
// never saw, and the copy of the source, written all the same.
TEST_F(AssembleAndLoadTest, WaysOutShortOfALoadedProgram) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Source;
    uint16_t MemSize;
    bool Machine;
    TAssembleOutcome Outcome;
    const char* Failure;
    const char* LastLog;  // before "copy"
  };
  const TCase cases[] = {
      {"error on line 2", {"         START 0", "         LDR   16,1", "         EOJ"}, 1024, true,
       TAssembleOutcome::AssemblyError, "", "select 2"},
      {"image past the memory", {"         DS    100F", "         DS    100F", "         EOJ"}, 256,
       true, TAssembleOutcome::Overflow, "Speicherüberlauf - Ladevorgang wird abgebrochen!",
       "msg  Speicherüberlauf - Ladevorgang wird abgebrochen!"},
      {"no machine window", kSum, 1024, false, TAssembleOutcome::NoMachine, "", "machine"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove(kCrashFileName);
    MemSize = c.MemSize;
    TMenuMachine m;
    TRecordingSink sink(c.Machine ? &m.Form : nullptr);
    const TAssembleAndLoadResult r = AssembleAndLoad("KURS", c.Source, sink);
    EXPECT_EQ(r.Outcome, c.Outcome);
    EXPECT_FALSE(r.Loaded());
    ASSERT_GE(sink.Log.size(), 2u);
    EXPECT_EQ(sink.Log.back(), "copy");
    const std::string last = sink.Log[sink.Log.size() - 2];
    EXPECT_EQ(last.substr(0, std::string(c.LastLog).size()), c.LastLog);
    if (c.Outcome == TAssembleOutcome::AssemblyError) {
      // The error stays in the panel with its line selected.
      EXPECT_EQ(r.Failure.substr(0, 17), "Fehler in Zeile 2");
      EXPECT_EQ(sink.Log[sink.Log.size() - 3], "msg " + r.Failure);
    } else {
      EXPECT_EQ(r.Failure, c.Failure);
    }
    for (const std::string& entry : sink.Log) {
      EXPECT_NE(entry.substr(0, 7), "listing") << entry;
      EXPECT_NE(entry, "loaded");
    }
    EXPECT_TRUE(sink.Listing.empty());
    EXPECT_FALSE(m.Cpu.Loaded);
    EXPECT_TRUE(fs::exists(kCrashFileName));
  }
}

TEST_F(AssembleAndLoadTest, TheCopyOfTheSource) {
  TMenuMachine m;
  // A sink without a copy (vorlux-cli, the checking of exercises) writes no file.
  TRecordingSink quiet(&m.Form);
  quiet.Copy = false;
  EXPECT_TRUE(AssembleAndLoad("T.ASS", kSum, quiet).Loaded());
  EXPECT_FALSE(fs::exists(kCrashFileName));
  // A copy that cannot be written is reported, and the program is loaded all the same.
  fs::create_directory(kCrashFileName);
  TRecordingSink sink(&m.Form);
  EXPECT_TRUE(AssembleAndLoad("T.ASS", kSum, sink).Loaded());
  ASSERT_FALSE(sink.Log.empty());
  EXPECT_EQ(sink.Log.back().substr(0, 6), "error ");
}

}  // namespace
}  // namespace vorlux

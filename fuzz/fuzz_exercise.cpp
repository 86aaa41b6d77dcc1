// The exercise reader: any bytes as an exercise file NAME.aufgabe, read from a file as
// "Aufgabe öffnen..." and vorlux-cli check read it, and from the decoded text, which must
// agree; an exercise it accepts keeps its bounds, and the sum program is checked against
// its first cases, with the three class reports made of the result.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/text_file.h"
#include "common/text_util.h"
#include "fuzz_support.h"
#include "workbench/check_report.h"
#include "workbench/exercise.h"

using namespace vorlux;

namespace {

// The README's sum program: reads numbers up to a 0 and writes their sum.
const char kSumProgram[] =
    "         START 0\n"
    "         LA    1,0\n"
    "LOOP     INI   ZAHL\n"
    "         LDA   0,ZAHL\n"
    "         CMP   0,'0'\n"
    "         BE    FERTIG\n"
    "         ADDR  1,0\n"
    "         B     LOOP\n"
    "FERTIG   STA   1,SUMME\n"
    "         OUTI  SUMME\n"
    "         EOJ\n"
    "ZAHL     DS    F\n"
    "SUMME    DS    F\n"
    "         END\n";

bool SameCase(const TExerciseCase& a, const TExerciseCase& b) {
  return a.Name == b.Name && a.Input == b.Input && a.Output == b.Output && a.Hidden == b.Hidden;
}

bool Same(const TExercise& a, const TExercise& b) {
  return a.Title == b.Title && a.Text == b.Text && a.Machine.MemSize == b.Machine.MemSize &&
         a.Machine.Registers == b.Machine.Registers && a.Machine.Stacks == b.Machine.Stacks &&
         a.Machine.MaxSteps == b.Machine.MaxSteps && a.Cases.size() == b.Cases.size() &&
         std::equal(a.Cases.begin(), a.Cases.end(), b.Cases.begin(), SameCase);
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // The bytes as they stand, as a text that may not be UTF-8 at all.
  {
    TExercise e;
    std::string error;
    if (!ParseExercise(bytes, e, error)) VORLUX_FUZZ_CHECK(!error.empty());
  }

  // From a file, and from its text decoded as a file is: the same exercise, or the same
  // message after the file's name.
  const fuzz::TMemoryFile file(bytes);
  TExercise fromFile;
  std::string fileError;
  const bool ok = ReadExercise(file.Path(), fromFile, fileError);
  if (bytes.find('\0') != std::string_view::npos) {
    VORLUX_FUZZ_CHECK(!ok);
    return 0;
  }
  TextEncoding encoding;
  TExercise fromText;
  std::string textError;
  VORLUX_FUZZ_CHECK(ParseExercise(DecodeText(bytes, encoding), fromText, textError) == ok);
  if (!ok) {
    VORLUX_FUZZ_CHECK(!textError.empty() && EndsWith(fileError, textError));
    VORLUX_FUZZ_CHECK(IsValidUtf8(fileError));
    return 0;
  }
  VORLUX_FUZZ_CHECK(Same(fromFile, fromText));

  // What an accepted exercise holds.
  const TExercise& e = fromFile;
  VORLUX_FUZZ_CHECK(!e.Title.empty() && IsValidUtf8(e.Title) && IsValidUtf8(e.Text));
  VORLUX_FUZZ_CHECK(e.Machine.MemSize >= 256 && e.Machine.MemSize <= 4096);
  VORLUX_FUZZ_CHECK(e.Machine.MaxSteps >= 1 && e.Machine.MaxSteps <= kMaxExerciseSteps);
  VORLUX_FUZZ_CHECK(!e.Cases.empty());
  for (size_t i = 0; i < e.Cases.size(); ++i) {
    VORLUX_FUZZ_CHECK(!e.Cases[i].Name.empty() && IsValidUtf8(e.Cases[i].Name));
    for (size_t k = 0; k < i; ++k) VORLUX_FUZZ_CHECK(e.Cases[k].Name != e.Cases[i].Name);
  }

  // The sum program against the first two cases, each bounded to a few thousand steps.
  TExercise small = e;
  small.Cases.resize(std::min<size_t>(small.Cases.size(), 2));
  small.Machine.MaxSteps = std::min<uint64_t>(small.Machine.MaxSteps, 5000);
  TCheckProgram program;
  program.Name = "summe.ass";
  program.SourceLines = AssemblerLines(kSumProgram);
  const TCheckResult result = CheckProgram(small, program);
  VORLUX_FUZZ_CHECK(result.Cases.size() == small.Cases.size());
  for (const TCaseResult& c : result.Cases) {
    VORLUX_FUZZ_CHECK(c.Passed() == c.Reason.empty());
    VORLUX_FUZZ_CHECK(c.Steps <= small.Machine.MaxSteps);
    if (c.Hidden && c.Outcome == TCaseOutcome::OutputDiffers)
      VORLUX_FUZZ_CHECK(PupilReason(c) == "Ausgabe weicht ab");
  }
  const std::string csv = CsvReport(small, {result});
  VORLUX_FUZZ_CHECK(csv.compare(0, 3, kUtf8Bom) == 0 && EndsWith(csv, "\r\n"));
  for (TReportFormat format : {TReportFormat::Csv, TReportFormat::Json, TReportFormat::Html})
    VORLUX_FUZZ_CHECK(IsValidUtf8(Report(format, small, {result})));
  return 0;
}

// vorlux-cli check: checks pupils' programs (sources or machine-code files, or folders of
// them) against the cases of an exercise, on all cores, and writes the class report.
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/io.h"
#include "common/text_util.h"
#include "workbench/check_report.h"
#include "workbench/class_check.h"
#include "workbench/exercise.h"

namespace vorlux::cli {

namespace {

// The programs the names on the command line stand for; the folders among them that hold
// none.
void AddPrograms(const std::string& path, std::vector<TFoundProgram>& programs,
                 std::vector<std::string>& emptyFolders) {
  bool empty = false;
  std::string error;
  if (!FindPrograms(path, programs, empty, error)) throw TFailure(error);
  if (empty) emptyFolders.push_back(path);
}

// A report's path: "-" or "-.json" and the like stand for standard output.
std::string ReportPath(const std::string& option) {
  return option.size() > 1 && option.compare(0, 2, "-.") == 0 ? std::string("-") : option;
}

}  // namespace

int RunCheck(const TOptions& o) {
  const std::string& exercisePath = o.Files[0];
  const std::string reportFile = ReportPath(o.ReportFile);
  const std::string caseReportFile = ReportPath(o.CaseReportFile);
  std::vector<TFoundProgram> found;
  std::vector<std::string> emptyFolders;
  for (size_t i = 1; i < o.Files.size(); ++i) AddPrograms(o.Files[i], found, emptyFolders);
  // With the report on standard output the lines go to standard error.
  const bool reportToStdout = UsesStdout({reportFile, caseReportFile});
  TOut& lines = reportToStdout ? gErr : gOut;
  std::vector<std::string> paths;
  for (const TFoundProgram& f : found) {
    if (f.Skipped.empty())
      paths.push_back(f.Path);
    else
      lines.Line(ShownFileName(f.Path) + ": übersprungen, " + f.Skipped);
  }
  if (paths.empty()) {
    std::string names;
    for (const std::string& folder : emptyFolders)
      names += (names.empty() ? "'" : ", '") + ShownFileName(folder) + "'";
    throw TFailure(names.empty() ? "Es gibt kein Programm zu prüfen."
                                 : "Es gibt kein Programm zu prüfen: in " + names +
                                       " steht keine .ass- oder .cod-Datei.");
  }
  std::vector<TOutputName> outputs;
  if (!reportFile.empty()) outputs.push_back({"--report", reportFile});
  if (!caseReportFile.empty()) outputs.push_back({"--report-faelle", caseReportFile});
  if (!outputs.empty()) {
    std::vector<TInput> inputs{{exercisePath, "die Aufgabe"}};
    for (const std::string& p : paths) inputs.push_back({p, "ein zu prüfendes Programm"});
    CheckOutputs(inputs, outputs);
  }

  TExercise exercise;
  std::string error;
  if (!ReadExercise(exercisePath, exercise, error)) throw TFailure(error);

  std::vector<TCheckProgram> programs;
  programs.reserve(paths.size());
  for (const std::string& p : paths) {
    programs.push_back(ReadCheckProgram(p));
    programs.back().Name = ShownFileName(p);
  }
  const std::vector<TCheckResult> results = CheckPrograms(exercise, programs);

  bool allPassed = true;
  for (size_t i = 0; i < results.size(); ++i) {
    const TCheckResult& r = results[i];
    if (!r.AllPassed()) allPassed = false;
    // A program that cannot run says why once, not in every case.
    if (r.Failed())
      Message(r.Cases[0].Outcome == TCaseOutcome::Unreadable ? r.Failure
                                                             : r.Program + ": " + r.FailureText());
    lines.Line(EscapeControlBytes(
        r.Program + ": " + ScoreText(r.PassedCount(), static_cast<int>(r.Cases.size()))));
  }
  if (!outputs.empty()) {
    std::vector<TCheckResult> sorted = results;
    // Reports list the pupils as a class list; the lines above keep the order given.
    if (o.Files.size() > 2) SortAsClassList(sorted);
    const TReportInfo info{exercisePath, ReportDateNow()};
    TReportFormat format = TReportFormat::Csv;
    ReportFormatOf(o.ReportFile, format);
    TOutputs out;
    if (!reportFile.empty()) out.Add(reportFile, Report(format, exercise, sorted, info));
    if (!caseReportFile.empty()) out.Add(caseReportFile, CsvCaseReport(exercise, sorted));
    out.Commit();
  }
  return allPassed ? ExitOk : ExitCasesFailed;
}

}  // namespace vorlux::cli

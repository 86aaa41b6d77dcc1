// vorlux-cli check: checks pupils' programs (sources or machine-code files, or folders of
// them) against the cases of an exercise, on all cores, and writes the class report.
#include <algorithm>
#include <filesystem>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/io.h"
#include "common/text_util.h"
#include "workbench/check_report.h"
#include "workbench/exercise.h"

namespace vorlux::cli {

namespace {

bool IsProgramName(const std::string& name) {
  if (name.size() < 4) return false;
  const std::string tail = UpperCaseCp1252(name.substr(name.size() - 4));
  return tail == ".ASS" || tail == ".COD";
}

// The programs a name stands for: a folder stands for its sources and machine-code files
// (ending in .ass or .cod), in the order of their names; anything else for itself.
void AddPrograms(const std::string& path, std::vector<std::string>& programs) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_directory(path, error)) {
    programs.push_back(path);
    return;
  }
  std::vector<std::string> found;
  for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (IsProgramName(name) && it->is_regular_file(error)) found.push_back(name);
  }
  if (error) throw TFailure("Der Ordner '" + path + "' konnte nicht gelesen werden.");
  std::sort(found.begin(), found.end());
  const std::string prefix = path.back() == '/' ? path : path + "/";
  for (const std::string& name : found) programs.push_back(prefix + name);
}

}  // namespace

int RunCheck(const TOptions& o) {
  const std::string& exercisePath = o.Files[0];
  std::vector<std::string> paths;
  for (size_t i = 1; i < o.Files.size(); ++i) AddPrograms(o.Files[i], paths);
  if (!o.ReportFile.empty()) {
    std::vector<TInput> inputs{{exercisePath, "die Aufgabe"}};
    for (const std::string& p : paths) inputs.push_back({p, "ein zu prüfendes Programm"});
    CheckOutputs(inputs, {{"--report", o.ReportFile}});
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

  // With the report on standard output the lines go to standard error.
  const bool reportToStdout = !o.ReportFile.empty() && IsStandardOutput(o.ReportFile);
  bool allPassed = true;
  for (size_t i = 0; i < results.size(); ++i) {
    const TCheckResult& r = results[i];
    if (!r.AllPassed()) allPassed = false;
    // A program that cannot run says why once, not in every case.
    if (r.Failed())
      Message(r.Cases[0].Outcome == TCaseOutcome::Unreadable ? r.Failure
                                                             : r.Program + ": " + r.FailureText());
    const std::string line = EscapeControlBytes(
        r.Program + ": " + ScoreText(r.PassedCount(), static_cast<int>(r.Cases.size())));
    if (reportToStdout)
      gErr.Line(line);
    else
      gOut.Line(line);
  }
  if (!o.ReportFile.empty()) {
    TReportFormat format = TReportFormat::Csv;
    ReportFormatOf(o.ReportFile, format);
    TOutputs out;
    out.Add(o.ReportFile, Report(format, exercise, results));
    out.Commit();
  }
  return allPassed ? ExitOk : ExitCasesFailed;
}

}  // namespace vorlux::cli

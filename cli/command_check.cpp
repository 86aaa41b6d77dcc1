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

// A program found in a folder, or one the folder's scan leaves out with the reason.
struct TFound {
  std::string Path;
  std::string Skipped;  // why it is not checked; empty when it is
};

// The programs a name stands for: a folder stands for its sources and machine-code files
// (ending in .ass or .cod), in the order of their names; anything else for itself, read
// as given. In a folder a link is followed only as far as it stays inside the folder, so
// that a pupil's link to another user's file never brings its words into a report.
void AddPrograms(const std::string& path, std::vector<TFound>& programs,
                 std::vector<std::string>& emptyFolders) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_directory(path, error)) {
    programs.push_back({path, {}});
    return;
  }
  const fs::path folder = fs::canonical(path, error);
  if (error) throw TFailure("Der Ordner '" + path + "' konnte nicht gelesen werden.");
  std::vector<std::pair<std::string, std::string>> found;  // name, reason for skipping
  for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!IsProgramName(name)) continue;
    std::error_code e;
    if (it->is_symlink(e)) {
      const fs::path target = fs::canonical(it->path(), e);
      if (e) {
        found.emplace_back(name, "die Verknüpfung führt zu keiner Datei");
        continue;
      }
      if (target.parent_path() != folder) {
        found.emplace_back(name, "die Verknüpfung führt aus dem Ordner hinaus");
        continue;
      }
    }
    if (it->is_regular_file(e)) found.emplace_back(name, std::string());
  }
  if (error) throw TFailure("Der Ordner '" + path + "' konnte nicht gelesen werden.");
  std::sort(found.begin(), found.end());
  if (found.empty()) emptyFolders.push_back(path);
  const std::string prefix = path.back() == '/' ? path : path + "/";
  for (const auto& [name, skipped] : found) programs.push_back({prefix + name, skipped});
}

}  // namespace

int RunCheck(const TOptions& o) {
  const std::string& exercisePath = o.Files[0];
  std::vector<TFound> found;
  std::vector<std::string> emptyFolders;
  for (size_t i = 1; i < o.Files.size(); ++i) AddPrograms(o.Files[i], found, emptyFolders);
  // With the report on standard output the lines go to standard error.
  const bool reportToStdout = !o.ReportFile.empty() && IsStandardOutput(o.ReportFile);
  TOut& lines = reportToStdout ? gErr : gOut;
  std::vector<std::string> paths;
  for (const TFound& f : found) {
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

// The class report of a check: every program against every case of an exercise, hidden
// cases included (the report is the teacher's), as CSV (per pupil, or per case), JSON or
// one HTML page.
#pragma once
#include <string>
#include <vector>

#include "workbench/exercise.h"

namespace vorlux {

enum class TReportFormat { Csv, Json, Html };

// The format a report file's name asks for (.csv, .json, .html or .htm, of any case);
// false for any other name.
bool ReportFormatOf(const std::string& path, TReportFormat& format);

// What a report says beside the results: the exercise file's name (shown without its
// folder) and the date of the check, in ISO form ("2026-12-21T18:52:07+01:00").
struct TReportInfo {
  std::string ExerciseFile;
  std::string Date;
};
// The date and time now, as TReportInfo holds it.
std::string ReportDateNow();

// A pupil's identifier in a report: the program's file name without folder and
// extension ("klasse/p01.ass": "p01"), so that no folder of the teacher's machine shows.
std::string PupilId(const std::string& program);
// The program's file name without its folder.
std::string ProgramFileName(const std::string& program);

// The results in the order of a German class list by the pupils' identifiers.
void SortAsClassList(std::vector<TCheckResult>& results);

// The percentage of a score, German style with one decimal ("66,7").
std::string PercentText(int score, int maxScore);

// CSV for a gradebook (separated by semicolons, UTF-8 with a byte-order mark, CR LF, a
// decimal comma): one row per pupil with the columns Name, Punkte, Höchstpunktzahl,
// Prozent.
std::string CsvReport(const TExercise& exercise, const std::vector<TCheckResult>& results);
// CSV of every case: one row per program and case with the columns Programm, Fall,
// bestanden, Punkte, Grund, Schritte.
std::string CsvCaseReport(const TExercise& exercise, const std::vector<TCheckResult>& results);
// JSON of the schema "vorlux-bericht/2" (the help describes it): the exercise with its
// cases, the date and per pupil its score, max_score, fraction and per case the result.
std::string JsonReport(const TExercise& exercise, const std::vector<TCheckResult>& results,
                       const TReportInfo& info = TReportInfo());
// One self-contained HTML page, readable on screen and on paper: the exercise and the
// date, a table of the programs against the cases with a mark per cell, points and
// percentage, then the reasons.
std::string HtmlReport(const TExercise& exercise, const std::vector<TCheckResult>& results,
                       const TReportInfo& info = TReportInfo());

std::string Report(TReportFormat format, const TExercise& exercise,
                   const std::vector<TCheckResult>& results,
                   const TReportInfo& info = TReportInfo());

}  // namespace vorlux

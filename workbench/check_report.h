// The class report of a check: every program against every case of an exercise, hidden
// cases included (the report is the teacher's), as CSV, JSON or one HTML page.
#pragma once
#include <string>
#include <vector>

#include "workbench/exercise.h"

namespace vorlux {

enum class TReportFormat { Csv, Json, Html };

// The format a report file's name asks for (.csv, .json, .html or .htm, of any case);
// false for any other name.
bool ReportFormatOf(const std::string& path, TReportFormat& format);

// CSV (separated by semicolons, UTF-8 with a byte-order mark, CR LF): one row per program
// and case with the columns Programm, Fall, bestanden, Grund, Schritte.
std::string CsvReport(const TExercise& exercise, const std::vector<TCheckResult>& results);
// JSON: the exercise's cases and, per program, its score and per case the same as the CSV.
std::string JsonReport(const TExercise& exercise, const std::vector<TCheckResult>& results);
// One self-contained HTML page, readable on screen and on paper: the exercise, a table of
// the programs against the cases with a mark per cell and each score, then the reasons.
std::string HtmlReport(const TExercise& exercise, const std::vector<TCheckResult>& results);

std::string Report(TReportFormat format, const TExercise& exercise,
                   const std::vector<TCheckResult>& results);

}  // namespace vorlux

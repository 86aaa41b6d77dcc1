/*
 * Turns the results of a check into report texts: a CSV table of points, a CSV table of single
 * cases, a JSON document or a complete HTML page. A caller may get the format from a file's ending
 * with ReportFormatOf and pass it to Report, which picks the builder. The builders only return
 * strings and write no file, and they keep the results in the order given, so sorting with
 * SortAsClassList has to come first. Titles, names and reasons can hold any characters, so each
 * goes through the escaping of its format before it is joined to the text.
 */
#include "workbench/check_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "common/text_file.h"
#include "common/text_util.h"

namespace vorlux {

namespace {

bool EndsWithNoCase(const std::string& s, std::string_view tail) {
  // The size is compared first, as the subtraction would wrap around for a shorter text.
  return s.size() >= tail.size() &&
         UpperCaseCp1252(s.substr(s.size() - tail.size())) == UpperCaseCp1252(tail);
}

// A text of a report from outside (a program's name, a case's name, a reason): control
// characters as \xNN, as the terminal lines show them, and always valid UTF-8.
std::string Shown(std::string_view s) { return EscapeControlBytes(s); }

// A CSV field: quoted when it holds a separator or a quote. A text that a spreadsheet
// would take for a formula (=, +, -, @, a TAB or a CR in front) gets an apostrophe first,
// so a file name chosen by a pupil never runs as one.
std::string CsvField(std::string_view s) {
  // Judged on the raw text, because Shown would already have turned a leading TAB or CR into
  // visible characters.
  const bool formula = !s.empty() && std::string_view("=+-@\t\r").find(s[0]) != std::string_view::npos;
  const std::string v = (formula ? "'" : "") + Shown(s);
  // Only the semicolon separates fields, so a comma, as in "66,7", needs no quotes.
  if (v.find_first_of(";\"\r\n") == std::string::npos) return v;
  std::string q = "\"";
  // A quote within the field is doubled: =1;"a" gets its apostrophe and ends up as "'=1;""a""".
  for (char c : v) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + '"';
}

// HTML text; control characters shown as in the other reports, except the line breaks
// and tabs of a text written by the teacher (pre-wrap keeps them).
std::string Html(std::string_view text, bool multiline = false) {
  // A text that is not valid UTF-8 loses its line breaks to Shown even when multiline, since the
  // page must stay valid UTF-8.
  const std::string s = multiline && IsValidUtf8(text) ? std::string(text) : Shown(text);
  std::string out;
  out.reserve(s.size());
  // Going byte by byte is enough: in UTF-8 the bytes of a longer character are all above the ASCII
  // range and never match one of the five. Both kinds of quotes are replaced as well, so the
  // result may also stand inside an attribute, as the title of a failed mark does.
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// The reason a report gives for case i of a program: a program that could not run says
// why in its first case, the others give the common reason alone.
std::string CaseReason(const TCheckResult& r, size_t i) {
  // Only for a table with one line per case, where the detailed message would otherwise be
  // repeated on each.
  return r.Failed() && i == 0 ? r.FailureText() : r.Cases[i].Reason;
}

// Serves the inputs and the expected outputs, which have different integer types. An empty list
// gives an empty text, so the JSON brackets around it become [].
template <class T>
std::string NumberList(const std::vector<T>& values, const char* separator) {
  std::string s;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) s += separator;
    s += std::to_string(values[i]);
  }
  return s;
}

// A cut output ends in an ellipsis after the last kept line: "1, 2, …".
std::string ShownOutput(const TCaseResult& c, const char* separator) {
  std::string s;
  for (size_t i = 0; i < c.Actual.size(); ++i) {
    if (i) s += separator;
    s += c.Actual[i];
  }
  if (c.ActualCut) s += std::string(separator) + "…";
  return s;
}

// Part of the page itself, so that the report is one file that can be passed on. The class names
// are those HtmlReport writes and must change together with it. The pre-wrap of p.aufgabe is what
// makes the line breaks kept by Html visible; in print the table head is repeated on each page and
// the colours of the marks are kept.
const char kHtmlStyle[] = R"(
body { font-family: "Liberation Sans", Arial, sans-serif; font-size: 11pt; color: #000;
       margin: 1.5em; }
h1 { font-size: 16pt; margin: 0 0 .3em 0; }
h2 { font-size: 13pt; margin: 1.2em 0 .4em 0; }
p.aufgabe { white-space: pre-wrap; margin: 0 0 .8em 0; }
table { border-collapse: collapse; margin: .3em 0 1em 0; }
th, td { border: 1px solid #777; padding: .25em .55em; vertical-align: top; text-align: left; }
thead th { background: #e4e4e4; }
th.fall { font-weight: normal; }
td.mark { text-align: center; font-weight: bold; min-width: 2.2em; }
td.ok { background: #d8f0d8; color: #185c18; }
td.fail { background: #f6d5d5; color: #8b1a1a; }
td.score, td.zahl { text-align: right; white-space: nowrap; }
tr.alle td.score { font-weight: bold; }
.versteckt { font-style: italic; }
.klein { font-size: 9.5pt; color: #333; }
@media print {
  body { margin: 0; font-size: 10pt; }
  thead { display: table-header-group; }
  tr, td, th { page-break-inside: avoid; }
  td.ok, td.fail, thead th { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
}
)";

}  // namespace

// On false the format is left as it was, so the caller must not rely on it then.
bool ReportFormatOf(const std::string& path, TReportFormat& format) {
  if (EndsWithNoCase(path, ".csv")) {
    format = TReportFormat::Csv;
  } else if (EndsWithNoCase(path, ".json")) {
    format = TReportFormat::Json;
  } else if (EndsWithNoCase(path, ".html") || EndsWithNoCase(path, ".htm")) {
    format = TReportFormat::Html;
  } else {
    return false;
  }
  return true;
}

// Local time with its offset from UTC. HtmlReport cuts day, month, year and time out of this text
// at fixed positions, so the layout must not change without it.
std::string ReportDateNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string date = text;
  // strftime writes the offset without a colon; the colon goes in front of the last two digits.
  if (date.size() >= 5) date.insert(date.size() - 2, ":");  // +0100 -> +01:00
  return date;
}

std::string ProgramFileName(const std::string& program) { return BareName(program); }

std::string PupilId(const std::string& program) {
  std::string name = BareName(program);
  const size_t dot = name.rfind('.');
  // Only the last ending goes: "max.v2.ass" gives "max.v2". A name that starts with its only dot
  // stays whole, as nothing would be left of it.
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

void SortAsClassList(std::vector<TCheckResult>& results) {
  // Stable, so programs with the same id, such as a.ass and a.cod, keep the order they came in.
  std::stable_sort(results.begin(), results.end(), [](const TCheckResult& a, const TCheckResult& b) {
    return GermanLess(PupilId(a.Program), PupilId(b.Program));
  });
}

std::string PercentText(int score, int maxScore) {
  // An exercise without points would otherwise divide by zero.
  if (maxScore <= 0) return "0,0";
  // Calculated in tenths of a percent and rounded once, so the two parts below always fit
  // together: 2 of 3 points give 666.67, rounded 667, written as "66,7". The factor 1000.0 also
  // makes the division one of floating-point numbers.
  const long tenths = std::lround(1000.0 * score / maxScore);
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
}

// One line per program with its points, under the pupil's id instead of the file name. The
// exercise is not needed, because each result holds the points of its cases.
std::string CsvReport(const TExercise&, const std::vector<TCheckResult>& results) {
  std::vector<std::string> lines{"Name;Punkte;Höchstpunktzahl;Prozent"};
  for (const TCheckResult& r : results)
    lines.push_back(CsvField(PupilId(r.Program)) + ';' + std::to_string(r.Score()) + ';' +
                    std::to_string(r.MaxScore()) + ';' + PercentText(r.Score(), r.MaxScore()));
  // The byte order mark lets spreadsheets recognize UTF-8; without it the umlauts may come out
  // wrong.
  return std::string(kUtf8Bom) + JoinLinesCrLf(lines);
}

// One line per case of each program. Report does not lead here; whoever wants this table calls it
// directly.
std::string CsvCaseReport(const TExercise&, const std::vector<TCheckResult>& results) {
  std::vector<std::string> lines{"Programm;Fall;bestanden;Punkte;Grund;Schritte"};
  for (const TCheckResult& r : results)
    for (size_t i = 0; i < r.Cases.size(); ++i) {
      const TCaseResult& c = r.Cases[i];
      // The points are those earned, thus 0 for a failed case, not what the case is worth.
      lines.push_back(CsvField(ProgramFileName(r.Program)) + ';' + CsvField(c.Name) + ';' +
                      (c.Passed() ? "ja" : "nein") + ';' + std::to_string(c.Passed() ? c.Points : 0) +
                      ';' + CsvField(CaseReason(r, i)) + ';' + std::to_string(c.Steps));
    }
  return std::string(kUtf8Bom) + JoinLinesCrLf(lines);
}

// Puts the document together by hand. AppendJsonString adds the quotes and the escaping, so the
// pieces around it leave the quotes out; numbers are appended as they are. Texts pass through
// Shown first, which makes them valid UTF-8.
std::string JsonReport(const TExercise& exercise, const std::vector<TCheckResult>& results,
                       const TReportInfo& info) {
  // Added up from the exercise, not from the results, so it is right even when no program was
  // checked.
  int maxScore = 0;
  for (const TExerciseCase& c : exercise.Cases) maxScore += c.Points;
  std::string j = "{\n  \"format\": \"vorlux-bericht/2\",\n  \"date\": ";
  AppendJsonString(j, info.Date);
  j += ",\n  \"exercise\": {\n    \"title\": ";
  AppendJsonString(j, Shown(exercise.Title));
  j += ",\n    \"file\": ";
  // The name alone, so that the report does not give away the folders of the computer it was made
  // on.
  AppendJsonString(j, ShownFileName(BareName(info.ExerciseFile)));
  j += ",\n    \"max_score\": " + std::to_string(maxScore);
  j += ",\n    \"cases\": [";
  for (size_t i = 0; i < exercise.Cases.size(); ++i) {
    const TExerciseCase& c = exercise.Cases[i];
    // The comma stands before every entry but the first, as JSON allows none after the last. The
    // lists below do the same.
    j += i ? ",\n      {\"name\": " : "\n      {\"name\": ";
    AppendJsonString(j, Shown(c.Name));
    j += std::string(", \"hidden\": ") + (c.Hidden ? "true" : "false");
    j += ", \"points\": " + std::to_string(c.Points);
    j += ", \"input\": [" + NumberList(c.Input, ", ") + "]";
    j += ", \"output\": [" + NumberList(c.Output, ", ") + "]}";
  }
  j += "\n    ]\n  },\n  \"pupils\": [";
  for (size_t p = 0; p < results.size(); ++p) {
    const TCheckResult& r = results[p];
    j += p ? ",\n    {\n      \"id\": " : "\n    {\n      \"id\": ";
    AppendJsonString(j, Shown(PupilId(r.Program)));
    j += ",\n      \"program\": ";
    AppendJsonString(j, Shown(ProgramFileName(r.Program)));
    j += ",\n      \"failure\": ";
    // null tells a program that ran from one that could not; then the detailed message stands
    // here, and its cases carry the common reason alone.
    if (r.Failed())
      AppendJsonString(j, Shown(r.FailureText()));
    else
      j += "null";
    // Rounded to four decimals. A maximum of 0 gives 0 instead of a division by zero.
    char fraction[32];
    std::snprintf(fraction, sizeof fraction, "%.4f",
                  r.MaxScore() > 0 ? static_cast<double>(r.Score()) / r.MaxScore() : 0.0);
    j += ",\n      \"score\": " + std::to_string(r.Score());
    j += ",\n      \"max_score\": " + std::to_string(r.MaxScore());
    j += ",\n      \"fraction\": " + std::string(fraction);
    j += ",\n      \"passed\": " + std::to_string(r.PassedCount());
    j += ",\n      \"cases\": [";
    for (size_t i = 0; i < r.Cases.size(); ++i) {
      const TCaseResult& c = r.Cases[i];
      j += i ? ",\n        {\"name\": " : "\n        {\"name\": ";
      AppendJsonString(j, Shown(c.Name));
      j += std::string(", \"passed\": ") + (c.Passed() ? "true" : "false");
      j += ", \"points\": " + std::to_string(c.Passed() ? c.Points : 0);
      j += std::string(", \"hidden\": ") + (c.Hidden ? "true" : "false");
      j += ", \"reason\": ";
      AppendJsonString(j, Shown(c.Reason));
      j += ", \"steps\": " + std::to_string(c.Steps);
      j += ", \"output\": [";
      for (size_t k = 0; k < c.Actual.size(); ++k) {
        if (k) j += ", ";
        j += c.Actual[k];  // decimal numbers, as the output window holds them
      }
      // Tells a reader that the output array above is incomplete, which the numbers alone would
      // not show.
      j += std::string("], \"output_cut\": ") + (c.ActualCut ? "true" : "false") + "}";
    }
    j += "\n      ]\n    }";
  }
  j += "\n  ]\n}\n";
  return j;
}

// Builds the page from top to bottom: heading and summary, a table of programs against cases, the
// reasons for the failed cases, and the cases themselves with the machine's settings. Meant for
// the teacher: reasons are taken unshortened, not through PupilReason, and hidden cases are only
// marked as such.
std::string HtmlReport(const TExercise& exercise, const std::vector<TCheckResult>& results,
                       const TReportInfo& info) {
  const size_t cases = exercise.Cases.size();
  size_t allPassed = 0;
  for (const TCheckResult& r : results)
    if (r.AllPassed()) ++allPassed;

  std::string h =
      "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Prüfbericht: " + Html(exercise.Title) + "</title>\n<style>" + kHtmlStyle +
      "</style>\n</head>\n<body>\n";
  h += "<h1>Prüfbericht: " + Html(exercise.Title) + "</h1>\n";
  // 2026-12-21T18:52:07+01:00: 21.12.2026, 18:52 Uhr
  if (info.Date.size() >= 16)
    h += "<p class=\"klein\">Aufgabe " + Html(ShownFileName(BareName(info.ExerciseFile))) +
         ", geprüft am " + info.Date.substr(8, 2) + "." + info.Date.substr(5, 2) + "." +
         info.Date.substr(0, 4) + ", " + info.Date.substr(11, 5) + " Uhr</p>\n";
  if (!exercise.Text.empty())
    h += "<p class=\"aufgabe\">" + Html(exercise.Text, true) + "</p>\n";
  h += "<p>" + std::to_string(results.size()) +
       (results.size() == 1 ? " Programm" : " Programme") + ", " + std::to_string(cases) +
       (cases == 1 ? " Fall" : " Fälle") + "; alle Fälle bestanden: " +
       std::to_string(allPassed) + " von " + std::to_string(results.size()) + ".</p>\n";

  h += "<h2>Ergebnisse</h2>\n<table>\n<thead><tr><th>Programm</th>";
  // The columns come from the exercise, the marks below from each program's results. They line up
  // because CheckProgram gives one result per case in the exercise's order, also for a program
  // that could not run.
  for (size_t i = 0; i < cases; ++i) {
    const TExerciseCase& c = exercise.Cases[i];
    h += "<th class=\"fall\">" + std::to_string(i + 1) + ". " + Html(c.Name);
    if (c.Hidden) h += " <span class=\"versteckt\">(versteckt)</span>";
    h += "</th>";
  }
  h += "<th>Ergebnis</th><th>Punkte</th><th>Prozent</th></tr></thead>\n<tbody>\n";
  for (const TCheckResult& r : results) {
    h += r.AllPassed() ? "<tr class=\"alle\">" : "<tr>";
    h += "<td>" + Html(ProgramFileName(r.Program)) + "</td>";
    for (const TCaseResult& c : r.Cases) {
      if (c.Passed())
        h += "<td class=\"mark ok\" title=\"bestanden\">&#x2713;</td>";
      else
        h += "<td class=\"mark fail\" title=\"" + Html(c.Reason) + "\">&#x2717;</td>";
    }
    h += "<td class=\"score\">" + ScoreText(r.PassedCount(), static_cast<int>(r.Cases.size())) +
         "</td><td class=\"zahl\">" + std::to_string(r.Score()) + " von " +
         std::to_string(r.MaxScore()) + "</td><td class=\"zahl\">" +
         PercentText(r.Score(), r.MaxScore()) + " %</td></tr>\n";
  }
  h += "</tbody>\n</table>\n<p class=\"klein\">&#x2713; bestanden, &#x2717; nicht bestanden "
       "(der Grund steht unten).</p>\n";

  // Without a failed case the whole section is left out, heading included.
  bool anyFailed = false;
  for (const TCheckResult& r : results)
    if (!r.AllPassed()) anyFailed = true;
  if (anyFailed) {
    h += "<h2>Nicht bestandene Fälle</h2>\n<table>\n<thead><tr><th>Programm</th><th>Fall</th>"
         "<th>Grund</th><th>Ausgabe</th><th>Schritte</th></tr></thead>\n<tbody>\n";
    for (const TCheckResult& r : results) {
      // One row stands for all cases of a program that could not run. Its message spans the three
      // columns for reason, output and steps, as there was no run to fill them.
      if (r.Failed()) {
        h += "<tr><td>" + Html(ProgramFileName(r.Program)) + "</td><td>alle Fälle</td><td colspan=\"3\">" +
             Html(r.FailureText()) + "</td></tr>\n";
        continue;
      }
      for (const TCaseResult& c : r.Cases) {
        if (c.Passed()) continue;
        h += "<tr><td>" + Html(ProgramFileName(r.Program)) + "</td><td>" + Html(c.Name) + "</td><td>" +
             Html(c.Reason) + "</td><td>" + Html(ShownOutput(c, ", ")) +
             "</td><td class=\"zahl\">" + std::to_string(c.Steps) + "</td></tr>\n";
      }
    }
    h += "</tbody>\n</table>\n";
  }

  h += "<h2>Die Fälle</h2>\n<table>\n<thead><tr><th>Fall</th><th>Punkte</th><th>Eingabe</th>"
       "<th>Erwartete Ausgabe</th></tr></thead>\n<tbody>\n";
  // Lists hidden cases with input and expected output too, so a page handed to pupils would reveal
  // them.
  for (size_t i = 0; i < cases; ++i) {
    const TExerciseCase& c = exercise.Cases[i];
    h += "<tr><td>" + std::to_string(i + 1) + ". " + Html(c.Name);
    if (c.Hidden) h += " <span class=\"versteckt\">(versteckt)</span>";
    h += "</td><td class=\"zahl\">" + std::to_string(c.Points) + "</td><td>" +
         NumberList(c.Input, ", ") + "</td><td>" + NumberList(c.Output, ", ") + "</td></tr>\n";
  }
  h += "</tbody>\n</table>\n";
  const TExerciseMachine& m = exercise.Machine;
  // The two values are shown as four hexadecimal digits each, for example "Register $00FF, Stacks
  // $0001".
  char masks[64];
  std::snprintf(masks, sizeof masks, "Register $%04X, Stacks $%04X", m.Registers, m.Stacks);
  h += "<p class=\"klein\">Modellrechner: " + std::to_string(m.MemSize) + " Bytes Speicher, " +
       masks + ", höchstens " + std::to_string(m.MaxSteps) + " Schritte je Fall.</p>\n";
  h += "</body>\n</html>\n";
  return h;
}

// Csv means the table of points per program. Html leaves the switch and shares the return at the
// end, so the function returns a report for whatever value it is given.
std::string Report(TReportFormat format, const TExercise& exercise,
                   const std::vector<TCheckResult>& results, const TReportInfo& info) {
  switch (format) {
    case TReportFormat::Csv: return CsvReport(exercise, results);
    case TReportFormat::Json: return JsonReport(exercise, results, info);
    case TReportFormat::Html: break;
  }
  return HtmlReport(exercise, results, info);
}

}  // namespace vorlux

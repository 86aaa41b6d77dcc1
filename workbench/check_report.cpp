#include "workbench/check_report.h"

#include <cstdio>

#include "common/text_file.h"
#include "common/text_util.h"

namespace vorlux {

namespace {

bool EndsWithNoCase(const std::string& s, std::string_view tail) {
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
  const bool formula = !s.empty() && std::string_view("=+-@\t\r").find(s[0]) != std::string_view::npos;
  const std::string v = (formula ? "'" : "") + Shown(s);
  if (v.find_first_of(";\"\r\n") == std::string::npos) return v;
  std::string q = "\"";
  for (char c : v) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + '"';
}

// HTML text; control characters shown as in the other reports, except the line breaks
// and tabs of a text written by the teacher (pre-wrap keeps them).
std::string Html(std::string_view text, bool multiline = false) {
  const std::string s = multiline && IsValidUtf8(text) ? std::string(text) : Shown(text);
  std::string out;
  out.reserve(s.size());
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
  return r.Failed() && i == 0 ? r.FailureText() : r.Cases[i].Reason;
}

template <class T>
std::string NumberList(const std::vector<T>& values, const char* separator) {
  std::string s;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) s += separator;
    s += std::to_string(values[i]);
  }
  return s;
}

std::string ShownOutput(const TCaseResult& c, const char* separator) {
  std::string s;
  for (size_t i = 0; i < c.Actual.size(); ++i) {
    if (i) s += separator;
    s += c.Actual[i];
  }
  if (c.ActualCut) s += std::string(separator) + "…";
  return s;
}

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

std::string CsvReport(const TExercise&, const std::vector<TCheckResult>& results) {
  std::vector<std::string> lines{"Programm;Fall;bestanden;Grund;Schritte"};
  for (const TCheckResult& r : results)
    for (size_t i = 0; i < r.Cases.size(); ++i) {
      const TCaseResult& c = r.Cases[i];
      lines.push_back(CsvField(r.Program) + ';' + CsvField(c.Name) + ';' +
                      (c.Passed() ? "ja" : "nein") + ';' + CsvField(CaseReason(r, i)) + ';' +
                      std::to_string(c.Steps));
    }
  return std::string(kUtf8Bom) + JoinLinesCrLf(lines);
}

std::string JsonReport(const TExercise& exercise, const std::vector<TCheckResult>& results) {
  std::string j = "{\n  \"aufgabe\": {\n    \"titel\": ";
  AppendJsonString(j, Shown(exercise.Title));
  j += ",\n    \"faelle\": [";
  for (size_t i = 0; i < exercise.Cases.size(); ++i) {
    const TExerciseCase& c = exercise.Cases[i];
    j += i ? ",\n      {\"name\": " : "\n      {\"name\": ";
    AppendJsonString(j, Shown(c.Name));
    j += std::string(", \"versteckt\": ") + (c.Hidden ? "true" : "false");
    j += ", \"eingabe\": [" + NumberList(c.Input, ", ") + "]";
    j += ", \"ausgabe\": [" + NumberList(c.Output, ", ") + "]}";
  }
  j += "\n    ]\n  },\n  \"programme\": [";
  for (size_t p = 0; p < results.size(); ++p) {
    const TCheckResult& r = results[p];
    j += p ? ",\n    {\n      \"programm\": " : "\n    {\n      \"programm\": ";
    AppendJsonString(j, Shown(r.Program));
    j += ",\n      \"fehler\": ";
    if (r.Failed())
      AppendJsonString(j, Shown(r.FailureText()));
    else
      j += "null";
    j += ",\n      \"bestanden\": " + std::to_string(r.PassedCount());
    j += ",\n      \"faelle\": " + std::to_string(r.Cases.size());
    j += ",\n      \"ergebnisse\": [";
    for (size_t i = 0; i < r.Cases.size(); ++i) {
      const TCaseResult& c = r.Cases[i];
      j += i ? ",\n        {\"fall\": " : "\n        {\"fall\": ";
      AppendJsonString(j, Shown(c.Name));
      j += std::string(", \"bestanden\": ") + (c.Passed() ? "true" : "false");
      j += ", \"grund\": ";
      AppendJsonString(j, Shown(c.Reason));
      j += ", \"schritte\": " + std::to_string(c.Steps);
      j += ", \"ausgabe\": [";
      for (size_t k = 0; k < c.Actual.size(); ++k) {
        if (k) j += ", ";
        j += c.Actual[k];  // decimal numbers, as the output window holds them
      }
      j += std::string("], \"ausgabe_gekuerzt\": ") + (c.ActualCut ? "true" : "false") + "}";
    }
    j += "\n      ]\n    }";
  }
  j += "\n  ]\n}\n";
  return j;
}

std::string HtmlReport(const TExercise& exercise, const std::vector<TCheckResult>& results) {
  const size_t cases = exercise.Cases.size();
  size_t allPassed = 0;
  for (const TCheckResult& r : results)
    if (r.AllPassed()) ++allPassed;

  std::string h =
      "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Prüfbericht: " + Html(exercise.Title) + "</title>\n<style>" + kHtmlStyle +
      "</style>\n</head>\n<body>\n";
  h += "<h1>Prüfbericht: " + Html(exercise.Title) + "</h1>\n";
  if (!exercise.Text.empty())
    h += "<p class=\"aufgabe\">" + Html(exercise.Text, true) + "</p>\n";
  h += "<p>" + std::to_string(results.size()) +
       (results.size() == 1 ? " Programm" : " Programme") + ", " + std::to_string(cases) +
       (cases == 1 ? " Fall" : " Fälle") + "; alle Fälle bestanden: " +
       std::to_string(allPassed) + " von " + std::to_string(results.size()) + ".</p>\n";

  h += "<h2>Ergebnisse</h2>\n<table>\n<thead><tr><th>Programm</th>";
  for (size_t i = 0; i < cases; ++i) {
    const TExerciseCase& c = exercise.Cases[i];
    h += "<th class=\"fall\">" + std::to_string(i + 1) + ". " + Html(c.Name);
    if (c.Hidden) h += " <span class=\"versteckt\">(versteckt)</span>";
    h += "</th>";
  }
  h += "<th>Ergebnis</th></tr></thead>\n<tbody>\n";
  for (const TCheckResult& r : results) {
    h += r.AllPassed() ? "<tr class=\"alle\">" : "<tr>";
    h += "<td>" + Html(r.Program) + "</td>";
    for (const TCaseResult& c : r.Cases) {
      if (c.Passed())
        h += "<td class=\"mark ok\" title=\"bestanden\">&#x2713;</td>";
      else
        h += "<td class=\"mark fail\" title=\"" + Html(c.Reason) + "\">&#x2717;</td>";
    }
    h += "<td class=\"score\">" + ScoreText(r.PassedCount(), static_cast<int>(r.Cases.size())) +
         "</td></tr>\n";
  }
  h += "</tbody>\n</table>\n<p class=\"klein\">&#x2713; bestanden, &#x2717; nicht bestanden "
       "(der Grund steht unten).</p>\n";

  bool anyFailed = false;
  for (const TCheckResult& r : results)
    if (!r.AllPassed()) anyFailed = true;
  if (anyFailed) {
    h += "<h2>Nicht bestandene Fälle</h2>\n<table>\n<thead><tr><th>Programm</th><th>Fall</th>"
         "<th>Grund</th><th>Ausgabe</th><th>Schritte</th></tr></thead>\n<tbody>\n";
    for (const TCheckResult& r : results) {
      if (r.Failed()) {
        h += "<tr><td>" + Html(r.Program) + "</td><td>alle Fälle</td><td colspan=\"3\">" +
             Html(r.FailureText()) + "</td></tr>\n";
        continue;
      }
      for (const TCaseResult& c : r.Cases) {
        if (c.Passed()) continue;
        h += "<tr><td>" + Html(r.Program) + "</td><td>" + Html(c.Name) + "</td><td>" +
             Html(c.Reason) + "</td><td>" + Html(ShownOutput(c, ", ")) +
             "</td><td class=\"zahl\">" + std::to_string(c.Steps) + "</td></tr>\n";
      }
    }
    h += "</tbody>\n</table>\n";
  }

  h += "<h2>Die Fälle</h2>\n<table>\n<thead><tr><th>Fall</th><th>Eingabe</th>"
       "<th>Erwartete Ausgabe</th></tr></thead>\n<tbody>\n";
  for (size_t i = 0; i < cases; ++i) {
    const TExerciseCase& c = exercise.Cases[i];
    h += "<tr><td>" + std::to_string(i + 1) + ". " + Html(c.Name);
    if (c.Hidden) h += " <span class=\"versteckt\">(versteckt)</span>";
    h += "</td><td>" + NumberList(c.Input, ", ") + "</td><td>" + NumberList(c.Output, ", ") +
         "</td></tr>\n";
  }
  h += "</tbody>\n</table>\n";
  const TExerciseMachine& m = exercise.Machine;
  char masks[64];
  std::snprintf(masks, sizeof masks, "Register $%04X, Stacks $%04X", m.Registers, m.Stacks);
  h += "<p class=\"klein\">Modellrechner: " + std::to_string(m.MemSize) + " Bytes Speicher, " +
       masks + ", höchstens " + std::to_string(m.MaxSteps) + " Schritte je Fall.</p>\n";
  h += "</body>\n</html>\n";
  return h;
}

std::string Report(TReportFormat format, const TExercise& exercise,
                   const std::vector<TCheckResult>& results) {
  switch (format) {
    case TReportFormat::Csv: return CsvReport(exercise, results);
    case TReportFormat::Json: return JsonReport(exercise, results);
    case TReportFormat::Html: break;
  }
  return HtmlReport(exercise, results);
}

}  // namespace vorlux

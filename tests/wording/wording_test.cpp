// The German texts keep one name for each key and one word for each thing: no help page,
// German manual page, the README's German part, desktop entry, metainfo, exercise or
// user-visible string of the sources uses a form that was replaced by another. Code
// examples (<pre> in the help, .EX in a manual page, indented blocks and `code` in the
// README) and comments of the sources are not read.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef VORLUX_SOURCE_DIR
#error "VORLUX_SOURCE_DIR must name the source folder"
#endif

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = VORLUX_SOURCE_DIR;

// A replaced form, and the one that stands for it now. A form that begins or ends with a
// letter or digit counts only as a whole word there; inside the text Unless (a prescribed
// text, or another thing of the same name) it is allowed.
struct TReplaced {
  const char* Form;  // case-sensitive
  const char* Instead;
  const char* Unless = nullptr;
};
const TReplaced kReplaced[] = {
    {"Enter", "Eingabetaste"},
    {"Return", "Eingabetaste (only the hint \"<Return>\" keeps the name)", "<Return>"},
    {"Tab", "Tabulatortaste (only the hint \"<Tab>\" keeps the name)", "<Tab>"},
    {"Escape", "ESC (an escape sequence of a text is no key)", "Escape-Folge"},
    {"Schreibmarke", "Cursor"},
    {"Querverweisliste", "Cross-Reference-Liste"},
    {"INI-Anweisung", "INI-Befehl"},
    {"OUTI-Anweisung", "OUTI-Befehl"},
    {"Run-Modus", "RUN-Modus"},
    {"Modellrechnerfenster", "Fenster Modellrechner"},
    {"Fenster des Modellrechners", "Fenster Modellrechner"},
    {"genug Arbeitsspeicher", "genügend Arbeitsspeicher"},
    {"zu wenig Arbeitsspeicher", "genügend Arbeitsspeicher"},
    {"Datei > ", "a menu path with →"},
    {"Bearbeiten > ", "a menu path with →"},
    {"Suchen > ", "a menu path with →"},
    {"Programm > ", "a menu path with →"},
    {"Optionen > ", "a menu path with →"},
    {"Fenster > ", "a menu path with →"},
    {"Hilfe > ", "a menu path with →"},
    {"statt dessen", "stattdessen"},
    {"Normalgröße", "Normale Textgröße"},
    {"Betriebsart", "Laufart"},
    {"Schieberegler", "Schieber"},
};

// A byte of a word: ASCII letters and digits and every byte of a UTF-8 sequence.
bool WordByte(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return std::isalnum(u) || u >= 0x80;
}

bool Uses(const std::string& text, const TReplaced& r) {
  const std::string form = r.Form;
  for (size_t at = text.find(form); at != std::string::npos; at = text.find(form, at + 1)) {
    const size_t end = at + form.size();
    if (WordByte(form.front()) && at > 0 && WordByte(text[at - 1])) continue;
    if (WordByte(form.back()) && end < text.size() && WordByte(text[end])) continue;
    bool allowed = false;
    if (r.Unless != nullptr) {
      const std::string unless = r.Unless;
      for (size_t u = text.find(unless); u != std::string::npos && !allowed; u = text.find(unless, u + 1))
        allowed = u <= at && end <= u + unless.size();
    }
    if (!allowed) return true;
  }
  return false;
}

struct TLine {
  int Number;
  std::string Text;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Blanks out text from each open to its close (the line breaks stay, so that line numbers
// stay right).
void BlankOut(std::string& text, const std::string& open, const std::string& close) {
  for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
    size_t end = text.find(close, at);
    end = end == std::string::npos ? text.size() : end + close.size();
    for (size_t i = at; i < end; ++i)
      if (text[i] != '\n') text[i] = ' ';
  }
}

std::vector<TLine> Numbered(const std::vector<std::string>& lines) {
  std::vector<TLine> result;
  for (size_t i = 0; i < lines.size(); ++i) result.push_back({static_cast<int>(i) + 1, lines[i]});
  return result;
}

// A help page: its text without examples, comments and tags, entities decoded.
std::vector<TLine> HelpText(const fs::path& path) {
  std::string text = ReadFile(path);
  BlankOut(text, "<pre", "</pre>");
  BlankOut(text, "<!--", "-->");
  BlankOut(text, "<", ">");
  for (const auto& [entity, character] : std::vector<std::pair<std::string, std::string>>{
           {"&gt;", ">"}, {"&lt;", "<"}, {"&rarr;", "→"}, {"&nbsp;", " "}, {"&quot;", "\""},
           {"&amp;", "&"}})
    ReplaceAll(text, entity, character);
  return Numbered(SplitLines(text));
}

// A manual page: its text without comments and examples, the escapes it uses decoded.
std::vector<TLine> ManText(const fs::path& path) {
  std::vector<TLine> result;
  bool example = false;
  const std::vector<std::string> lines = SplitLines(ReadFile(path));
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (line.rfind(".EX", 0) == 0) example = true;
    if (line.rfind(".EE", 0) == 0) example = false;
    if (example || line.rfind(".\\\"", 0) == 0) continue;
    for (const auto& [escape, character] : std::vector<std::pair<std::string, std::string>>{
             {"\\(Bq", "„"}, {"\\(lq", "“"}, {"\\(->", "→"}, {"\\(aq", "'"}, {"\\-", "-"},
             {"\\~", " "}, {"\\&", ""}, {"\\fB", ""}, {"\\fI", ""}, {"\\fR", ""}, {"\\fP", ""}})
      ReplaceAll(line, escape, character);
    result.push_back({static_cast<int>(i) + 1, line});
  }
  return result;
}

// The README's German part ("Erste Schritte") without code.
std::vector<TLine> ReadmeGermanText(const fs::path& path) {
  std::vector<TLine> result;
  bool german = false;
  const std::vector<std::string> lines = SplitLines(ReadFile(path));
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (line.rfind("## ", 0) == 0) german = line == "## Erste Schritte";
    if (!german || line.rfind("    ", 0) == 0) continue;
    BlankOut(line, "`", "`");
    result.push_back({static_cast<int>(i) + 1, line});
  }
  return result;
}

// The string literals of a C++ source, outside comments, each at the line it begins on.
std::vector<TLine> StringLiterals(const fs::path& path) {
  const std::string s = ReadFile(path);
  std::vector<TLine> result;
  int line = 1;
  size_t i = 0;
  auto advance = [&](size_t to) {
    for (; i < to && i < s.size(); ++i)
      if (s[i] == '\n') ++line;
  };
  while (i < s.size()) {
    if (s.compare(i, 2, "//") == 0) {
      advance(s.find('\n', i));
    } else if (s.compare(i, 2, "/*") == 0) {
      const size_t end = s.find("*/", i + 2);
      advance(end == std::string::npos ? s.size() : end + 2);
    } else if (s[i] == '\'') {
      size_t end = i + 1;
      while (end < s.size() && s[end] != '\'' && s[end] != '\n') end += s[end] == '\\' ? 2 : 1;
      advance(end + 1);
    } else if (s.compare(i, 3, "R\"(") == 0) {
      const size_t end = s.find(")\"", i + 3);
      result.push_back({line, s.substr(i + 3, end - i - 3)});
      advance(end == std::string::npos ? s.size() : end + 2);
    } else if (s[i] == '"') {
      size_t end = i + 1;
      while (end < s.size() && s[end] != '"' && s[end] != '\n') end += s[end] == '\\' ? 2 : 1;
      result.push_back({line, s.substr(i + 1, end - i - 1)});
      advance(end + 1);
    } else {
      advance(i + 1);
    }
  }
  return result;
}

// A desktop entry's key for another language, such as "Name[en]=".
bool TranslatedKey(const std::string& line) {
  size_t i = 0;
  while (i < line.size() && std::isalnum(static_cast<unsigned char>(line[i]))) ++i;
  return i > 0 && i < line.size() && line[i] == '[';
}

// Lines of the desktop entry and the metainfo in German (translations into other
// languages are marked and left out).
std::vector<TLine> GermanDataLines(const fs::path& path) {
  std::vector<TLine> result;
  for (const TLine& l : Numbered(SplitLines(ReadFile(path))))
    if (l.Text.find("xml:lang=") == std::string::npos && !TranslatedKey(l.Text))
      result.push_back(l);
  return result;
}

struct TSource {
  fs::path Path;
  std::vector<TLine> Lines;
};

std::vector<fs::path> FilesUnder(const fs::path& folder, const std::vector<std::string>& extensions) {
  std::vector<fs::path> files;
  if (!fs::is_directory(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    for (const std::string& ext : extensions)
      if (entry.path().extension() == ext) files.push_back(entry.path());
  }
  return files;
}

std::vector<TSource> AllTexts() {
  std::vector<TSource> texts;
  for (const fs::path& p : FilesUnder(kRoot / "workbench/qt/help", {".html"})) texts.push_back({p, HelpText(p)});
  for (const char* page : {"app/vorlux.1", "cli/vorlux-cli.1"}) texts.push_back({kRoot / page, ManText(kRoot / page)});
  texts.push_back({kRoot / "README.md", ReadmeGermanText(kRoot / "README.md")});
  for (const fs::path& p : FilesUnder(kRoot / "app/data", {".desktop", ".xml"}))
    texts.push_back({p, GermanDataLines(p)});
  for (const fs::path& p : FilesUnder(kRoot / "aufgaben", {".aufgabe"}))
    texts.push_back({p, Numbered(SplitLines(ReadFile(p)))});
  for (const char* folder : {"app", "assembler", "cli", "common", "machine", "machine_window", "settings", "workbench"})
    for (const fs::path& p : FilesUnder(kRoot / folder, {".cpp", ".h"})) texts.push_back({p, StringLiterals(p)});
  return texts;
}

TEST(WordingTest, TheTextsReadTheirFiles) {
  // Each kind of text is found and read, so that a moved file cannot pass unread.
  const std::vector<TSource> texts = AllTexts();
  auto lines = [&](const std::string& name) {
    size_t n = 0;
    for (const TSource& t : texts)
      if (t.Path.filename() == name) n += t.Lines.size();
    return n;
  };
  for (const char* name : {"inhalt.html", "vorlux.1", "vorlux-cli.1", "README.md", "help.cpp",
                           "de.vorlux.Vorlux.metainfo.xml", "summe.aufgabe"})
    EXPECT_GT(lines(name), 0u) << name;
  // The examples are not read: the help shows programs with comments of every kind.
  const std::vector<TLine> help = HelpText(kRoot / "workbench/qt/help/erstes_programm.html");
  for (const TLine& l : help) EXPECT_EQ(l.Text.find("B dazuzählen"), std::string::npos) << l.Number;
}

TEST(WordingTest, NoReplacedFormIsLeft) {
  for (const TSource& t : AllTexts())
    for (const TLine& l : t.Lines)
      for (const TReplaced& r : kReplaced)
        EXPECT_FALSE(Uses(l.Text, r)) << fs::relative(t.Path, kRoot).string() << ":" << l.Number
                                      << ": " << l.Text << "\n  instead: " << r.Instead;
}

TEST(WordingTest, TheCheckSeesWhatItLooksFor) {
  // Each form is caught where it stands, and only outside code.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"drücke Enter.", true},
      {"Weiter mit <Return>, <Tab>", false},
      {"drücke Return", true},
      {"oder <Tab>", false},
      {"oder Tab.", true},
      {"eine Tabelle, TAB(1)", false},
      {"Escape bricht ab", true},
      {"eine ungültige Escape-Folge", false},
      {"Mit Bearbeiten > Zeilennummern", true},
      {"Bearbeiten → Zeilennummern", false},
      {"Programmausführung im RUN-Modus", false},
      {"im Run-Modus", true},
      {"nicht genügend Arbeitsspeicher", false},
      {"nicht genug Arbeitsspeicher", true},
  };
  auto caught = [](const std::string& text) {
    for (const TReplaced& r : kReplaced)
      if (Uses(text, r)) return true;
    return false;
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(caught(text), expected) << text;
  // In a source only the string literals count, not comments or characters.
  const fs::path source = fs::temp_directory_path() / "vorlux_wording_test.cpp";
  std::ofstream(source) << "// Enter\n/* Escape */ char c = '\"';\nconst char* s = \"drücke Enter\";\n";
  const std::vector<TLine> literals = StringLiterals(source);
  fs::remove(source);
  ASSERT_EQ(literals.size(), 1u);
  EXPECT_EQ(literals[0].Number, 3);
  EXPECT_TRUE(caught(literals[0].Text));
}

}  // namespace

/*
 * Reads an exercise file into a TExercise, or reports in German what is wrong and where.
 * ReadExercise loads and decodes the file and hands the text to ParseExercise, which works in
 * three steps: TShapeCheck measures keys and nesting, toml++ builds the table, and the Read
 * functions check and convert it. The machine settings are read before the cases, since the
 * expected states are checked against them. Problems found in the first and third steps travel as
 * TExerciseError, syntax errors as toml++'s own exception; both end in ParseExercise, which fills
 * the caller's exercise after everything has passed.
 */
#include "workbench/exercise.h"

#include <algorithm>
#include <cctype>
#include <toml++/toml.h>

#include "common/integer_text.h"
#include "common/text_file.h"
#include "common/text_util.h"

namespace vorlux {

const char* const kExerciseExtension = ".aufgabe";

namespace {

// An exercise file larger than this is no exercise.
constexpr size_t kMaxExerciseBytes = 1u << 20;
constexpr size_t kMaxCases = 1000;
// Holds for each list by itself: the input, the output and the contents of one stack.
constexpr size_t kMaxCaseLines = 10000;

// No exercise comes near these; a file beyond them is refused before the TOML parser
// sees it, whose recursion a key of thousands of dotted parts would drive off the stack.
constexpr size_t kMaxKeyParts = 16;
constexpr size_t kMaxKeyBytes = 256;
constexpr size_t kMaxNesting = 16;  // lists and { } tables inside one another

// Carries a finished message, with its position already in front where there is one, so the
// catching side passes it on unchanged.
struct TExerciseError {
  std::string Message;
};

std::string Position(uint32_t line, uint32_t column) {
  return "Zeile " + std::to_string(line) + ", Spalte " + std::to_string(column) + ": ";
}

// Walks the text as TOML lays it out (keys, table headers, values, texts, comments) far
// enough to measure every key and the nesting of the values; throws TExerciseError.
class TShapeCheck {
 public:
  explicit TShapeCheck(std::string_view text) : s(text) {}

  // Each round starts at a key, a table header, a comment or a line break and consumes at least
  // one character. Bad syntax is not reported here: what fits no branch is skipped to the line's
  // end and left for toml++ to judge.
  void Run() {
    while (i < s.size()) {
      SkipBlanks();
      if (i >= s.size()) break;
      const char c = s[i];
      if (c == '\n') {
        NewLine();
      } else if (c == '#') {
        SkipComment();
      } else if (c == '[') {
        ++i;
        // "[[fall]]" and "[fall]" are measured alike; the closing brackets fall to SkipToLineEnd.
        if (At('[')) ++i;
        Key();
        SkipToLineEnd();
      } else {
        Key();
        if (At('=')) {
          ++i;
          Value();
        } else {
          SkipToLineEnd();
        }
      }
    }
  }

 private:
  bool At(char c) const { return i < s.size() && s[i] == c; }
  bool AtText(std::string_view t) const { return s.substr(i, t.size()) == t; }
  void SkipBlanks() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
  }
  // Line breaks have to be consumed through here and not by a plain step of i, or the line and
  // column in later messages would be wrong.
  void NewLine() {
    ++i;
    ++line;
    lineStart = i;
  }
  void SkipComment() {
    while (i < s.size() && s[i] != '\n') ++i;
  }
  void SkipToLineEnd() {
    while (i < s.size() && s[i] != '\n') {
      // Quoted text is stepped over as a whole, so an escaped quote inside it does not start
      // another text.
      if (s[i] == '"' || s[i] == '\'') {
        Text();
      } else {
        ++i;
      }
    }
  }
  // Counts characters, not bytes: UTF-8 continuation bytes (binary 10xxxxxx) are left out. After
  // "ä = " at the start of a line, five bytes, the next column is 5.
  uint32_t Column(size_t at) const {
    uint32_t column = 1;
    for (size_t k = lineStart; k < at; ++k)
      if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) ++column;
    return column;
  }
  [[noreturn]] void Fail(size_t at, const std::string& text) const {
    throw TExerciseError{Position(line, Column(at)) + text};
  }

  // A text in quotes, one of the four forms; a line break ends a one-line text.
  void Text() {
    const char q = s[i];
    const std::string_view triple = q == '"' ? "\"\"\"" : "'''";
    // The triple form has to be tried first, since its first two quotes would otherwise pass for
    // an empty one-line text.
    if (AtText(triple)) {
      i += 3;
      while (i < s.size() && !AtText(triple)) {
        if (s[i] == '\n') {
          NewLine();
        } else {
          // In double quotes a backslash takes the next character with it, so \" does not close
          // the text; in single quotes a backslash is an ordinary character. A line break after a
          // backslash is left for the next round, where NewLine counts it.
          i += q == '"' && s[i] == '\\' && i + 1 < s.size() && s[i + 1] != '\n' ? 2 : 1;
        }
      }
      // An unclosed text runs to the end of the input, where there are no three quotes to step
      // over; the minimum keeps i within the text.
      i = std::min(s.size(), i + 3);
      return;
    }
    ++i;
    while (i < s.size() && s[i] != q && s[i] != '\n')
      i += q == '"' && s[i] == '\\' && i + 1 < s.size() && s[i + 1] != '\n' ? 2 : 1;
    if (At(q)) ++i;
  }

  // A key: bare or quoted parts joined by dots.
  void Key() {
    // Length is measured in bytes from here, with quotes, dots and the blanks between the parts
    // included.
    const size_t begin = i;
    size_t parts = 1;
    for (;;) {
      SkipBlanks();
      if (At('"') || At('\'')) {
        Text();
      } else {
        while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_' ||
                                s[i] == '-'))
          ++i;
      }
      if (i - begin > kMaxKeyBytes)
        Fail(begin, "ein Schlüssel ist länger als " + std::to_string(kMaxKeyBytes) + " Zeichen.");
      SkipBlanks();
      if (!At('.')) return;
      ++i;
      // parts starts at 1 and grows with each dot: "a.b.c" has 3. Sixteen parts pass, and the
      // sixteenth dot, which would begin a seventeenth, fails before that part is read.
      if (++parts > kMaxKeyParts)
        Fail(begin, "ein Schlüssel hat mehr als " + std::to_string(kMaxKeyParts) +
                        " durch Punkte getrennte Teile.");
    }
  }

  // A value after "=", up to the end of its line (a list may span lines).
  void Value() {
    // Serves as a stack whose last character is the innermost open bracket. In { a = [1, 2], b = 3
    // } the comma inside the list finds "[" on top and expects no key; the one after the list
    // finds "{" again, so b is measured as a key.
    std::string open;  // the brackets not yet closed
    bool key = false;  // a key comes next (in a { } table)
    while (i < s.size()) {
      const char c = s[i];
      if (c == ' ' || c == '\t' || c == '\r') {
        ++i;
      } else if (c == '\n') {
        // The line break stays unconsumed here; Run meets it next and counts it.
        if (open.empty()) return;
        NewLine();
      } else if (c == '#') {
        SkipComment();
      } else if (key && c != '}') {
        // Cleared before the key is read, so that a character no key can start with goes to the
        // other branches in the next round instead of being tried as a key forever.
        key = false;
        Key();
        if (At('=')) ++i;
      } else if (c == '"' || c == '\'') {
        Text();
      } else if (c == '[' || c == '{') {
        // Checked before the bracket is added: sixteen may be open at once, the seventeenth is
        // refused.
        if (open.size() == kMaxNesting)
          Fail(i, "Listen und Tabellen sind mehr als " + std::to_string(kMaxNesting) +
                      " Ebenen tief ineinander geschachtelt.");
        open += c;
        key = c == '{';
        ++i;
      } else if (c == ']' || c == '}') {
        // Whether the bracket matches the open one is not tested, and a surplus one is passed
        // over; wrong pairs are a syntax error for toml++.
        if (!open.empty()) open.pop_back();
        ++i;
      } else if (c == ',') {
        key = !open.empty() && open.back() == '{';
        ++i;
      } else {
        ++i;
      }
    }
  }

  std::string_view s;
  size_t i = 0;
  uint32_t line = 1;
  size_t lineStart = 0;
};

// toml++ describes a syntax error in English ("Error while parsing key-value pair:
// expected value, saw '\n'"); the message says it in German.
std::string GermanSyntaxError(std::string_view description) {
  // Lower case makes the searches independent of the library's capitals. The first match wins, so
  // the order below matters: narrow tests come before wide ones.
  std::string d(description);
  for (char& c : d) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto has = [&](const char* part) { return d.find(part) != std::string::npos; };
  const size_t colon = d.find(": ");
  // The part before the first ": " names what was being parsed. For "Error while parsing key-value
  // pair: expected value, saw ..." it is "error while parsing key-value pair"; the rest tells what
  // went wrong.
  const std::string scope = colon == std::string::npos ? std::string() : d.substr(0, colon);
  const auto inScope = [&](const char* part) { return scope.find(part) != std::string::npos; };
  if (has("redefine")) return "ein Schlüssel oder eine Tabelle steht doppelt";
  if (has("nested")) return "zu tief geschachtelt";
  if (inScope("string") && (has("end-of-file") || has("control character")))
    return "ein Text in Anführungszeichen ist nicht geschlossen";
  // Has to follow the test for strings, which gives the more helpful message when the file ends
  // inside a text.
  if (has("end-of-file")) return "die Datei endet mitten in einem Eintrag";
  if (has("control character")) return "ein Steuerzeichen ist hier nicht erlaubt";
  if (has("escape")) return "eine ungültige Escape-Folge (\\…) in einem Text";
  if (has("unicode") || has("u+") || has("utf-8") || has("codepoint"))
    return "ein ungültiges Zeichen";
  if (has("expected '='")) return "nach dem Schlüssel fehlt ein '='";
  if (inScope("inline table")) return "eine Tabelle in { } ist nicht richtig geschrieben";
  if (inScope("array")) return "in einer Liste [ ] fehlt ein Komma oder die Klammer ']'";
  if (inScope("table header")) return "ein Tabellenkopf [ ] ist nicht richtig geschlossen";
  if (has("comment or whitespace") || has("value-terminator"))
    return "hinter dem Wert steht noch etwas (erlaubt ist nur ein Kommentar mit #)";
  if (inScope("integer") || inScope("floating-point") || has("digit") || has("zero"))
    return "eine ungültige Zahl";
  if (inScope("date") || inScope("time")) return "ein ungültiges Datum oder eine ungültige Uhrzeit";
  if (inScope("boolean")) return "ein Wahrheitswert muss true oder false heißen";
  if (has("expected value") || has("could not determine value type"))
    return "hier fehlt ein gültiger Wert (eine Zahl, ein Text in Anführungszeichen, true oder "
           "false, eine Liste in [ ])";
  // Near the end because "key" also occurs in "key-value pair", the scope of many errors about
  // values.
  if (has("key")) return "ein ungültiger Schlüssel";
  return "ein ungültiger Aufbau";
}

std::string Position(const toml::source_region& where) {
  return Position(where.begin.line, where.begin.column);
}

[[noreturn]] void Fail(const toml::source_region& where, const std::string& text) {
  throw TExerciseError{Position(where) + text};
}

// Where a key stands, for a message about a key that is missing: the table's own line.
[[noreturn]] void Missing(const toml::table& table, const std::string& what) {
  throw TExerciseError{Position(table.source()) + what};
}

void RejectUnknownKeys(const toml::table& table, std::initializer_list<std::string_view> known,
                       const std::string& where) {
  for (auto&& [key, node] : table) {
    // An unknown key is an error rather than ignored, so a misspelt "punkte" cannot quietly leave
    // a case with its default points.
    if (std::find(known.begin(), known.end(), key.str()) == known.end())
      Fail(key.source(), "unbekannter Schlüssel '" + QuotedExcerpt(key.str()) + "'" + where + ".");
    (void)node;
  }
}

std::string Text(const toml::table& table, std::string_view key, bool required,
                 const std::string& what) {
  const toml::node* node = table.get(key);
  if (!node) {
    // Checks presence, not content: a required text may still come back empty, and the callers
    // test for that where it matters.
    if (required) Missing(table, "es fehlt " + what + " ('" + std::string(key) + "').");
    return std::string();
  }
  const auto* value = node->as_string();
  if (!value) Fail(node->source(), "'" + std::string(key) + "' muss ein Text in Anführungszeichen sein.");
  return value->get();
}

// A number between low and high: an integer, or (for the activation words) the integer
// text of the input window, such as "$0003".
int64_t Number(const toml::node& node, std::string_view key, int64_t low, int64_t high,
               bool integerText) {
  const std::string range =
      "'" + std::string(key) + "' muss eine ganze Zahl zwischen " + std::to_string(low) + " und " +
      std::to_string(high) + (integerText ? " (oder '$0000' bis '$FFFF') sein." : " sein.");
  int64_t v = 0;
  if (const auto* i = node.as_integer()) {
    v = i->get();
  } else if (const auto* s = node.as_string(); s && integerText) {
    // The text form is parsed first and then meets the same range test as an integer: "$0003"
    // becomes 3, while a negative text is refused below when low is 0.
    int32_t parsed = 0;
    if (!TryStrToInt(s->get(), parsed)) Fail(node.source(), range);
    v = parsed;
  } else {
    Fail(node.source(), range);
  }
  if (v < low || v > high) Fail(node.source(), range);
  return v;
}

void ReadMachine(const toml::table& table, TExerciseMachine& m) {
  RejectUnknownKeys(table, {"speicher", "register", "stacks", "max_schritte"},
                    " in [einstellungen]");
  // Keys are optional; one that is absent leaves the field as TExerciseMachine set it. The ranges
  // given to Number fit the field types, so the casts lose nothing. Whoever widens a range has to
  // check the type too.
  if (const toml::node* n = table.get("speicher"))
    m.MemSize = static_cast<uint16_t>(Number(*n, "speicher", 256, 4096, false));
  if (const toml::node* n = table.get("register"))
    m.Registers = static_cast<uint16_t>(Number(*n, "register", 0, 65535, true));
  if (const toml::node* n = table.get("stacks"))
    m.Stacks = static_cast<uint16_t>(Number(*n, "stacks", 0, 65535, true));
  if (const toml::node* n = table.get("max_schritte"))
    m.MaxSteps = static_cast<uint64_t>(
        Number(*n, "max_schritte", 1, static_cast<int64_t>(kMaxExerciseSteps), false));
}

template <class T>
std::vector<T> Numbers(const toml::table& table, std::string_view key, int64_t low, int64_t high,
                       bool required) {
  std::vector<T> out;
  const toml::node* node = table.get(key);
  if (!node) {
    if (required) Missing(table, "es fehlt '" + std::string(key) + "' (die erwartete Ausgabe).");
    return out;
  }
  const toml::array* array = node->as_array();
  const std::string what = "'" + std::string(key) + "' muss eine Liste ganzer Zahlen zwischen " +
                           std::to_string(low) + " und " + std::to_string(high) +
                           " sein, z. B. [5, 7, 0].";
  if (!array) Fail(node->source(), what);
  // Tested before the loop, so an overlong list is refused without converting its numbers.
  if (array->size() > kMaxCaseLines)
    Fail(node->source(), "'" + std::string(key) + "' hat mehr als " +
                             std::to_string(kMaxCaseLines) + " Zahlen.");
  for (const toml::node& item : *array) {
    const auto* i = item.as_integer();
    if (!i || i->get() < low || i->get() > high)
      Fail(item.source(), what);
    // The range was tested on the 64-bit value, so the cast cannot wrap as long as low and high
    // fit T.
    out.push_back(static_cast<T>(i->get()));
  }
  return out;
}

// A table of the expected state ({ Akku = 12, "1" = 5 }): each key read by keyOf (which
// fails with the key's position), each value by valueOf.
template <class F>
void ForEachEntry(const toml::node& node, std::string_view key, const std::string& example,
                  F&& f) {
  const toml::table* t = node.as_table();
  if (!t)
    Fail(node.source(), "'" + std::string(key) + "' muss eine Tabelle sein, z. B. " + example + ".");
  for (auto&& [k, v] : *t) f(k, v);
}

int16_t Word(const toml::node& node, const std::string& what) {
  const auto* i = node.as_integer();
  // Tested before the cast to 16 bits: 65535 is refused rather than turned into -1.
  if (!i || i->get() < -32768 || i->get() > 32767)
    Fail(node.source(), what + " muss eine ganze Zahl zwischen -32768 und 32767 sein.");
  return static_cast<int16_t>(i->get());
}

void ReadExpected(const toml::table& table, const TExerciseMachine& machine, TExpectedState& e) {
  RejectUnknownKeys(table, {"register", "speicher", "stack", "schritte_hoechstens"},
                    " in [fall.erwartet]");
  if (const toml::node* n = table.get("register"))
    ForEachEntry(*n, "register", "register = { Akku = 12, \"1\" = 5 }",
                 [&](const toml::key& k, const toml::node& v) {
                   // -1 stands for "no register" and covers both a key that is no number and one
                   // outside 0 to 15. "Akku" is another name for register 0.
                   int32_t r = -1;
                   if (k.str() == "Akku" || k.str() == "akku") r = 0;
                   else if (!TryStrToInt(k.str(), r) || r < 0 || r > 15) r = -1;
                   if (r < 0)
                     Fail(k.source(), "'" + QuotedExcerpt(k.str()) +
                                          "' ist kein Register (Akku oder 0 bis 15).");
                   // The activation word has one bit per register, the lowest for register 0. With
                   // the value 3, registers 0 and 1 are active; 3 >> 2 is 0, so register 2 is
                   // refused.
                   if (!((machine.Registers >> r) & 1))
                     Fail(k.source(), "Register " + std::to_string(r) +
                                          " ist in dieser Aufgabe nicht aktiviert.");
                   e.Registers.emplace_back(r, Word(v, "Der Wert von Register " + std::to_string(r)));
                 });
  if (const toml::node* n = table.get("speicher"))
    ForEachEntry(*n, "speicher", "speicher = { \"$0100\" = 7 }",
                 [&](const toml::key& k, const toml::node& v) {
                   int32_t a = -1;
                   // A word takes two bytes, so the last one begins at MemSize - 2: with 256 bytes
                   // of memory, address 254 is accepted and 255 is not.
                   if (!TryStrToInt(k.str(), a) || a < 0 || a > machine.MemSize - 2)
                     Fail(k.source(), "'" + QuotedExcerpt(k.str()) +
                                          "' ist keine Adresse eines Speicherworts (0 bis " +
                                          std::to_string(machine.MemSize - 2) + ").");
                   e.Memory.emplace_back(a, Word(v, "Der Wert des Speicherworts " + std::string(k.str())));
                 });
  if (const toml::node* n = table.get("stack"))
    ForEachEntry(*n, "stack", "stack = { \"3\" = [1, 2] }",
                 [&](const toml::key& k, const toml::node& v) {
                   int32_t j = -1;
                   if (!TryStrToInt(k.str(), j) || j < 0 || j > 15)
                     Fail(k.source(), "'" + QuotedExcerpt(k.str()) + "' ist kein Stack (0 bis 15).");
                   if (!((machine.Stacks >> j) & 1))
                     Fail(k.source(), "Stack " + std::to_string(j) +
                                          " ist in dieser Aufgabe nicht aktiviert.");
                   const toml::array* items = v.as_array();
                   const std::string what = "Stack " + std::to_string(j) +
                                            " muss eine Liste ganzer Zahlen sein (unten zuerst), "
                                            "z. B. [1, 2].";
                   if (!items || items->size() > kMaxCaseLines) Fail(v.source(), what);
                   std::vector<int16_t> values;
                   for (const toml::node& item : *items) values.push_back(Word(item, "Ein Eintrag von Stack " + std::to_string(j)));
                   // An empty list still adds an entry, which keeps a stack expected to be empty
                   // apart from one that is not mentioned.
                   e.Stacks.emplace_back(j, std::move(values));
                 });
  // The limit cannot exceed the exercise's own step limit, which therefore has to be known by now.
  if (const toml::node* n = table.get("schritte_hoechstens"))
    e.MaxSteps = static_cast<uint64_t>(Number(*n, "schritte_hoechstens", 1,
                                              static_cast<int64_t>(machine.MaxSteps), false));
}

void ReadCase(const toml::table& table, TExercise& exercise) {
  RejectUnknownKeys(table, {"name", "eingabe", "ausgabe", "versteckt", "punkte", "erwartet"},
                    " in [[fall]]");
  // Built apart and added at the end, so the search for an equal name below does not meet the case
  // itself.
  TExerciseCase c;
  c.Name = Text(table, "name", true, "der Name des Falls");
  // The lookup cannot give null here, because Text has already failed if the required name was
  // absent.
  if (c.Name.empty()) Fail(table.get("name")->source(), "der Name des Falls ist leer.");
  for (const TExerciseCase& other : exercise.Cases)
    if (other.Name == c.Name)
      Fail(table.get("name")->source(),
           "der Fall '" + QuotedExcerpt(c.Name) + "' steht schon weiter oben.");
  c.Input = Numbers<int32_t>(table, "eingabe", INT32_MIN, INT32_MAX, false);
  // The key is required, but its list may be empty: "ausgabe = []" expects no output. Inputs may
  // use the full 32-bit range, outputs 16 bits.
  c.Output = Numbers<int16_t>(table, "ausgabe", -32768, 32767, true);
  if (const toml::node* n = table.get("versteckt")) {
    const auto* b = n->as_boolean();
    if (!b) Fail(n->source(), "'versteckt' muss true oder false sein.");
    c.Hidden = b->get();
  }
  if (const toml::node* n = table.get("punkte"))
    c.Points = static_cast<int>(Number(*n, "punkte", 0, kMaxCasePoints, false));
  if (const toml::node* n = table.get("erwartet")) {
    const toml::table* t = n->as_table();
    if (!t) Fail(n->source(), "'erwartet' muss eine Tabelle [fall.erwartet] sein.");
    ReadExpected(*t, exercise.Machine, c.Expected);
  }
  exercise.Cases.push_back(std::move(c));
}

void ReadExerciseTable(const toml::table& root, TExercise& exercise) {
  RejectUnknownKeys(root, {"titel", "text", "einstellungen", "fall"}, "");
  exercise.Title = Text(root, "titel", true, "der Titel");
  if (exercise.Title.empty()) Fail(root.get("titel")->source(), "der Titel ist leer.");
  exercise.Text = Text(root, "text", false, "");
  // Read before the cases wherever the table stands in the file, because ReadExpected compares
  // registers, addresses, stacks and steps with these settings.
  if (const toml::node* n = root.get("einstellungen")) {
    const toml::table* t = n->as_table();
    if (!t) Fail(n->source(), "'einstellungen' muss eine Tabelle [einstellungen] sein.");
    ReadMachine(*t, exercise.Machine);
  }
  const toml::node* cases = root.get("fall");
  // Thrown without a position, since a missing case has no place in the file to point at.
  if (!cases) throw TExerciseError{"es gibt keinen Fall ([[fall]])."};
  const toml::array* array = cases->as_array();
  if (!array || !array->is_array_of_tables())
    Fail(cases->source(), "'fall' muss eine Folge von Tabellen [[fall]] sein.");
  if (array->empty()) throw TExerciseError{"es gibt keinen Fall ([[fall]])."};
  if (array->size() > kMaxCases)
    Fail(cases->source(), "mehr als " + std::to_string(kMaxCases) + " Fälle.");
  // The pointer is not null: the check above has made sure that each item is a table.
  for (const toml::node& item : *array) ReadCase(*item.as_table(), exercise);
}

}  // namespace

bool ParseExercise(std::string_view text, TExercise& exercise, std::string& error) {
  // Filled in place of the caller's exercise, which stays untouched when any step fails.
  TExercise parsed;
  try {
    // The mark belongs to no key and would shift the columns of the first line by one.
    if (text.substr(0, 3) == kUtf8Bom) text.remove_prefix(3);
    TShapeCheck(text).Run();
    const toml::table root = toml::parse(text);
    ReadExerciseTable(root, parsed);
  } catch (const toml::parse_error& e) {
    error = Position(e.source()) + "die Datei ist kein gültiges TOML (" +
            GermanSyntaxError(e.description()) + ").";
    return false;
  } catch (const TExerciseError& e) {
    error = e.Message;
    return false;
  }
  exercise = std::move(parsed);
  return true;
}

bool ReadExercise(const std::string& path, TExercise& exercise, std::string& error) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes, error, kMaxExerciseBytes)) return false;
  // Looked for in the raw bytes, before decoding, so that a binary file gets this message instead
  // of a puzzling syntax error.
  if (bytes.find('\0') != std::string::npos) {
    error = "Die Aufgabe '" + path + "' ist keine Textdatei.";
    return false;
  }
  TextEncoding encoding;
  const std::string text = DecodeText(bytes, encoding);
  if (!ParseExercise(text, exercise, error)) {
    // Puts the file's name before the detail, as in "Die Aufgabe 'a.aufgabe' ist fehlerhaft: Zeile
    // 1, Spalte 1: der Titel ist leer." An error from ReadFileBytes goes out without this prefix.
    error = "Die Aufgabe '" + path + "' ist fehlerhaft: " + error;
    return false;
  }
  return true;
}

}  // namespace vorlux

#include "workbench/exercise.h"

#include <algorithm>
#include <toml++/toml.h>

#include "common/integer_text.h"
#include "common/text_file.h"

namespace vorlux {

const char* const kExerciseExtension = ".aufgabe";

namespace {

// An exercise file larger than this is no exercise.
constexpr size_t kMaxExerciseBytes = 1u << 20;
constexpr size_t kMaxCases = 1000;
constexpr size_t kMaxCaseLines = 10000;

struct TExerciseError {
  std::string Message;
};

std::string Position(const toml::source_region& where) {
  return "Zeile " + std::to_string(where.begin.line) + ", Spalte " +
         std::to_string(where.begin.column) + ": ";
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
    if (std::find(known.begin(), known.end(), key.str()) == known.end())
      Fail(key.source(), "unbekannter Schlüssel '" + std::string(key.str()) + "'" + where + ".");
    (void)node;
  }
}

std::string Text(const toml::table& table, std::string_view key, bool required,
                 const std::string& what) {
  const toml::node* node = table.get(key);
  if (!node) {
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
  if (array->size() > kMaxCaseLines)
    Fail(node->source(), "'" + std::string(key) + "' hat mehr als " +
                             std::to_string(kMaxCaseLines) + " Zahlen.");
  for (const toml::node& item : *array) {
    const auto* i = item.as_integer();
    if (!i || i->get() < low || i->get() > high)
      Fail(item.source(), what);
    out.push_back(static_cast<T>(i->get()));
  }
  return out;
}

void ReadCase(const toml::table& table, TExercise& exercise) {
  RejectUnknownKeys(table, {"name", "eingabe", "ausgabe", "versteckt"}, " in [[fall]]");
  TExerciseCase c;
  c.Name = Text(table, "name", true, "der Name des Falls");
  if (c.Name.empty()) Fail(table.get("name")->source(), "der Name des Falls ist leer.");
  for (const TExerciseCase& other : exercise.Cases)
    if (other.Name == c.Name)
      Fail(table.get("name")->source(), "der Fall '" + c.Name + "' steht schon weiter oben.");
  c.Input = Numbers<int32_t>(table, "eingabe", INT32_MIN, INT32_MAX, false);
  c.Output = Numbers<int16_t>(table, "ausgabe", -32768, 32767, true);
  if (const toml::node* n = table.get("versteckt")) {
    const auto* b = n->as_boolean();
    if (!b) Fail(n->source(), "'versteckt' muss true oder false sein.");
    c.Hidden = b->get();
  }
  exercise.Cases.push_back(std::move(c));
}

void ReadExerciseTable(const toml::table& root, TExercise& exercise) {
  RejectUnknownKeys(root, {"titel", "text", "einstellungen", "fall"}, "");
  exercise.Title = Text(root, "titel", true, "der Titel");
  if (exercise.Title.empty()) Fail(root.get("titel")->source(), "der Titel ist leer.");
  exercise.Text = Text(root, "text", false, "");
  if (const toml::node* n = root.get("einstellungen")) {
    const toml::table* t = n->as_table();
    if (!t) Fail(n->source(), "'einstellungen' muss eine Tabelle [einstellungen] sein.");
    ReadMachine(*t, exercise.Machine);
  }
  const toml::node* cases = root.get("fall");
  if (!cases) throw TExerciseError{"es gibt keinen Fall ([[fall]])."};
  const toml::array* array = cases->as_array();
  if (!array || !array->is_array_of_tables())
    Fail(cases->source(), "'fall' muss eine Folge von Tabellen [[fall]] sein.");
  if (array->empty()) throw TExerciseError{"es gibt keinen Fall ([[fall]])."};
  if (array->size() > kMaxCases)
    Fail(cases->source(), "mehr als " + std::to_string(kMaxCases) + " Fälle.");
  for (const toml::node& item : *array) ReadCase(*item.as_table(), exercise);
}

}  // namespace

bool ParseExercise(std::string_view text, TExercise& exercise, std::string& error) {
  TExercise parsed;
  try {
    if (text.substr(0, 3) == kUtf8Bom) text.remove_prefix(3);
    const toml::table root = toml::parse(text);
    ReadExerciseTable(root, parsed);
  } catch (const toml::parse_error& e) {
    error = Position(e.source()) + "die Datei ist kein gültiges TOML (" +
            std::string(e.description()) + ").";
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
  if (!ReadFileBytes(path, bytes, error)) return false;
  if (bytes.size() > kMaxExerciseBytes) {
    error = "Die Aufgabe '" + path + "' ist zu groß (mehr als 1 MB).";
    return false;
  }
  if (bytes.find('\0') != std::string::npos) {
    error = "Die Aufgabe '" + path + "' ist keine Textdatei.";
    return false;
  }
  TextEncoding encoding;
  const std::string text = DecodeText(bytes, encoding);
  if (!ParseExercise(text, exercise, error)) {
    error = "Die Aufgabe '" + path + "' ist fehlerhaft: " + error;
    return false;
  }
  return true;
}

}  // namespace vorlux

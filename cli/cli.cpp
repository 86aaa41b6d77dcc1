#include "cli/cli.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/integer_text.h"
#include "common/text_file.h"
#include "common/text_util.h"
#include "machine/cpu.h"
#include "machine/status.h"
#include "machine_window/cpu_form_model.h"
#include "settings/config_file.h"
#include "settings/settings.h"
#include "workbench/workflow.h"

namespace vorlux::cli {

namespace {

const char kUsage[] =
    "Aufruf:\n"
    "  vorlux-cli asm QUELLTEXT [-o COD-DATEI] [-l LISTING-DATEI] [Optionen]\n"
    "  vorlux-cli run PROGRAMM [--max-steps N] [--dump JSON-DATEI] [--trace] [Optionen]\n"
    "  vorlux-cli --help\n";

const char kHelp[] =
    "vorlux-cli - der Modellrechner von Vorlux ohne Fenster\n"
    "\n"
    "Aufruf:\n"
    "  vorlux-cli asm QUELLTEXT [-o COD-DATEI] [-l LISTING-DATEI] [Optionen]\n"
    "  vorlux-cli run PROGRAMM [--max-steps N] [--dump JSON-DATEI] [--trace] [Optionen]\n"
    "  vorlux-cli --help\n"
    "\n"
    "Befehle:\n"
    "  asm   Assembliert QUELLTEXT wie der Befehl \"Assemblieren\" und lädt das Programm\n"
    "        in den Modellrechner. Ohne Fehler schreibt er den Programmcode in die\n"
    "        COD-DATEI (Vorgabe: QUELLTEXT mit der Endung .cod) und mit -l das Listing.\n"
    "        Ein Fehler erscheint wie im Meldungsfeld des Editors.\n"
    "  run   Lädt PROGRAMM (eine Datei mit der Endung .cod als Programmcode, jede andere\n"
    "        als Quelltext, der zuerst assembliert wird) und startet es im RUN-Modus.\n"
    "        Jede INI-Anweisung liest die nächste Zeile der Standardeingabe (an einem\n"
    "        Terminal mit der Aufforderung \"Eingabe (Zahl): \"), jede OUTI-Anweisung\n"
    "        schreibt eine Zeile auf die Standardausgabe. Am Ende steht die Statuszeile\n"
    "        des Modellrechners auf der Standardfehlerausgabe; nur wenn der Lauf an der\n"
    "        Schrittgrenze oder am Ende der Eingabe stehen bleibt, steht dort statt\n"
    "        dessen allein \"Schrittgrenze erreicht\" bzw. \"Programm wartet auf Eingabe\".\n"
    "\n"
    "Optionen (vor oder nach dem Dateinamen):\n"
    "  --mem-size N        Speichergröße in Bytes, 256 bis 4096\n"
    "  --registers MASKE   aktivierte Register: Bit r gesetzt = Register r aktiv;\n"
    "                      0 bis 65535 bzw. '$0000' bis '$FFFF'\n"
    "  --stacks MASKE      aktivierte Stacks: Bit j gesetzt = Stack j aktiv; ebenso\n"
    "  --config DATEI      Einstellungen aus DATEI statt aus \"Vorlux.Cfg\" lesen\n"
    "  -o DATEI            (asm) Name der Programmcode-Datei\n"
    "  -l DATEI            (asm) das Listing in DATEI schreiben\n"
    "  --max-steps N       (run) nach N ausgeführten Befehlen anhalten, 0 bis 2147483647\n"
    "  --dump DATEI        (run) den Zustand des Modellrechners nach dem Lauf als JSON\n"
    "                      in DATEI schreiben\n"
    "  --trace             (run) jeden Befehl vor seiner Ausführung als Zeile des\n"
    "                      Programmspeichers auf die Standardfehlerausgabe schreiben\n"
    "  --help              diese Hilfe\n"
    "\n"
    "Ausgabedateien (-o, -l, --dump): \"-\" steht für die Standardausgabe. Keine\n"
    "Ausgabe ersetzt eine Eingabe des Befehls, -o und -l nennen verschiedene Dateien,\n"
    "und eine Datei wird erst ersetzt, wenn alle Ausgaben geschrieben werden konnten.\n"
    "\n"
    "Ohne Optionen gelten die Einstellungen aus \"Vorlux.Cfg\" im Arbeitsverzeichnis,\n"
    "sonst die Vorgaben (Akku und Register 1, kein Stack, 1024 Bytes). Zahlen werden\n"
    "dezimal oder mit \"$\" hexadezimal geschrieben, z. B. 1024 oder '$FFFF'; in der\n"
    "Shell gehört ein Wert mit \"$\" in einfache Anführungszeichen.\n"
    "\n"
    "Rückgabewerte:\n"
    "  0    ohne Fehler assembliert, oder der Lauf endete mit \"Programm beendet\"\n"
    "  1    Fehler beim Assemblieren oder Laden, Datei nicht lesbar oder schreibbar,\n"
    "       Ausgabe nicht schreibbar, zu wenig Arbeitsspeicher\n"
    "  2    der Lauf endete mit einem anderen Status (Laufzeitfehler)\n"
    "  3    Schrittgrenze erreicht (--max-steps)\n"
    "  4    das Programm wartet auf eine Eingabe, aber die Standardeingabe ist zu Ende\n"
    "  64   falscher Aufruf\n"
    "  130  abgebrochen mit Strg+C (wie die ESC-Taste)\n";

volatile std::sig_atomic_t gInterrupted = 0;

void OnInterrupt(int) { gInterrupted = 1; }

// Output to a file descriptor, buffered so that a program writing many lines stays fast.
// The first failing write is remembered (a full disk, a closed pipe); nothing more is
// written after it.
class TOut {
 public:
  explicit TOut(int fd) : FFd(fd) {}
  void Write(std::string_view s) {
    FBuffer.append(s);
    if (FBuffer.size() >= 1 << 16) Flush();
  }
  void Line(std::string_view s) {
    FBuffer.append(s);
    FBuffer += '\n';
    if (FBuffer.size() >= 1 << 16) Flush();
  }
  bool Flush() {
    const char* p = FBuffer.data();
    size_t left = FBuffer.size();
    while (left > 0 && FError == 0) {
      ssize_t n = ::write(FFd, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        FError = errno;
        break;
      }
      FWritten = true;
      p += n;
      left -= static_cast<size_t>(n);
    }
    FBuffer.clear();
    return FError == 0;
  }
  // Flushes and closes the descriptor; a delayed write error shows up here.
  bool Close() {
    Flush();
    if (FWritten && FError == 0 && ::close(FFd) != 0 && errno != EINTR) FError = errno;
    FWritten = false;
    return FError == 0;
  }
  bool Failed() const { return FError != 0; }
  int Error() const { return FError; }

 private:
  int FFd;
  std::string FBuffer;
  int FError = 0;
  bool FWritten = false;
};

TOut gOut(1);
TOut gErr(2);

// A message for the terminal: control bytes of the user's input, file names or source
// show as \xNN instead of acting on the terminal.
void Message(std::string_view text) { gErr.Line(EscapeControlBytes(text)); }

std::string OutputErrorText(int error) {
  return "Die Ausgabe konnte nicht geschrieben werden: " + FileErrorReason(error, true) + ".";
}

// Standard output failed; the command ends and Main reports it once.
struct TOutputFailure {};

const char kNoMemoryMessage[] =
    "Nicht genug Arbeitsspeicher: der Vorgang wurde abgebrochen.";

struct TUsageError {
  std::string Message;
};

struct TOptions {
  std::string Command;
  std::string File;
  std::string CodFile, ListingFile, DumpFile, ConfigFile;
  bool HaveMemSize = false, HaveRegisters = false, HaveStacks = false, HaveMaxSteps = false;
  uint16_t MemSizeValue = 0, RegistersValue = 0, StacksValue = 0;
  uint64_t MaxSteps = 0;
  bool Trace = false;
  bool Help = false;
};

// True when the text has the form of an integer text (blanks, sign and digits, or "$"
// and hexadecimal digits), whatever its size: such a value is out of range, not malformed.
bool LooksLikeInteger(std::string_view t) {
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i < t.size() && t[i] == '$') {
    if (++i == t.size()) return false;
    for (; i < t.size(); ++i)
      if (!std::isxdigit(static_cast<unsigned char>(t[i]))) return false;
    return true;
  }
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  if (i == t.size()) return false;
  for (; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9') return false;
  return true;
}

// The value of an option, in low..high; rangeMessage when it is a number outside.
int32_t RangeValue(const std::string& option, const std::string& text, int32_t low, int32_t high,
                   const std::string& rangeMessage) {
  int32_t v = 0;
  if (TryStrToInt(text, v)) {
    if (v < low || v > high) throw TUsageError{rangeMessage};
    return v;
  }
  if (LooksLikeInteger(text)) throw TUsageError{rangeMessage};
  throw TUsageError{"Ungültiger Wert für " + option + ": " + ConversionErrorText(text)};
}

uint16_t MaskValue(const std::string& option, const std::string& text) {
  return static_cast<uint16_t>(RangeValue(
      option, text, 0, 65535,
      "Die Maske für " + option + " muss zwischen 0 und 65535 ('$0000' bis '$FFFF') liegen."));
}

TOptions ParseArguments(int argc, char** argv) {
  TOptions o;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") o.Help = true;
  if (o.Help) return o;
  size_t i = 0;
  auto value = [&](const std::string& option, std::string inlineValue, bool hasInline) {
    if (hasInline) return inlineValue;
    if (i + 1 >= args.size()) throw TUsageError{"Bei der Option " + option + " fehlt der Wert."};
    return args[++i];
  };
  std::vector<std::string> positional;
  std::vector<std::string> asmOnly, runOnly;
  for (; i < args.size(); ++i) {
    std::string a = args[i];
    if (a.size() > 1 && a[0] == '-') {
      std::string name = a, inlineValue;
      bool hasInline = false;
      const size_t eq = a.find('=');
      if (a.compare(0, 2, "--") == 0 && eq != std::string::npos) {
        name = a.substr(0, eq);
        inlineValue = a.substr(eq + 1);
        hasInline = true;
      }
      if (name == "--mem-size") {
        o.MemSizeValue = static_cast<uint16_t>(
            RangeValue(name, value(name, inlineValue, hasInline), kMinMemSize, kMaxMemSize,
                       "Die Speichergröße muss zwischen 256 und 4096 Bytes liegen."));
        o.HaveMemSize = true;
      } else if (name == "--registers") {
        o.RegistersValue = MaskValue(name, value(name, inlineValue, hasInline));
        o.HaveRegisters = true;
      } else if (name == "--stacks") {
        o.StacksValue = MaskValue(name, value(name, inlineValue, hasInline));
        o.HaveStacks = true;
      } else if (name == "--config") {
        o.ConfigFile = value(name, inlineValue, hasInline);
      } else if (name == "-o") {
        o.CodFile = value(name, inlineValue, hasInline);
        asmOnly.push_back(name);
      } else if (name == "-l") {
        o.ListingFile = value(name, inlineValue, hasInline);
        asmOnly.push_back(name);
      } else if (name == "--max-steps") {
        o.MaxSteps = static_cast<uint64_t>(
            RangeValue(name, value(name, inlineValue, hasInline), 0, INT32_MAX,
                       "Die Schrittgrenze muss zwischen 0 und 2147483647 liegen."));
        o.HaveMaxSteps = true;
        runOnly.push_back(name);
      } else if (name == "--dump") {
        o.DumpFile = value(name, inlineValue, hasInline);
        runOnly.push_back(name);
      } else if (name == "--trace" && !hasInline) {
        o.Trace = true;
        runOnly.push_back(name);
      } else {
        throw TUsageError{"Unbekannte Option: " + a};
      }
    } else {
      positional.push_back(a);
    }
  }
  if (positional.empty()) throw TUsageError{"Es fehlt der Befehl (asm oder run)."};
  o.Command = positional[0];
  if (o.Command != "asm" && o.Command != "run")
    throw TUsageError{"Unbekannter Befehl: " + o.Command};
  if (positional.size() < 2) throw TUsageError{"Es fehlt der Name der Datei."};
  if (positional.size() > 2) throw TUsageError{"Zu viele Dateinamen: " + positional[2]};
  o.File = positional[1];
  if (o.Command == "asm" && !runOnly.empty())
    throw TUsageError{"Die Option " + runOnly[0] + " gilt nur für run."};
  if (o.Command == "run" && !asmOnly.empty())
    throw TUsageError{"Die Option " + asmOnly[0] + " gilt nur für asm."};
  return o;
}

// The file a name stands for, with its extension replaced or added.
std::string WithCodExtension(const std::string& path) {
  const size_t nameStart = path.size() - BareName(path).size();
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos && dot >= nameStart) return path.substr(0, dot) + ".cod";
  return path + ".cod";
}

bool EndsWithCod(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = UpCaseCp1252(c);
  return tail == ".COD";
}

// The window's renderer for the command line: output lines go to standard output,
// messages to standard error, and Ctrl+C acts as the abort key between two instructions.
class TCliShell : public TCPUFormShell {
 public:
  explicit TCliShell(TCPUFormModel& form) : FForm(form) {}
  void OutputLineAppended(const std::string& text) override { gOut.Line(text); }
  void ShowMessage(const std::string& text) override { Message(text); }
  // Ctrl+C, and an output nobody can receive any more, stop the run as the abort key does.
  void ProcessMessages() override {
    if ((gInterrupted || gOut.Failed()) && !FAborted) DeliverAbort();
  }
  void DeliverAbort() {
    FAborted = true;
    char key = 27;
    FForm.FormKeyPress(key);
  }
  bool Aborted() const { return FAborted; }

 private:
  TCPUFormModel& FForm;
  bool FAborted = false;
};

void TraceLine(void* context, TCPU& cpu) {
  const TCPUFormModel& form = *static_cast<TCPUFormModel*>(context);
  gErr.Line(form.FormatProgramLine(cpu.Command));
}

// Reads standard input line by line in linear time: the part of the buffer already
// searched for a line end is not searched again. A line longer than kMaxInputLine is
// handed out cut, marked too long, and the rest of it is skipped, so that an input without
// line ends (such as /dev/zero) never holds more than a bounded buffer.
class TLineReader {
 public:
  static constexpr size_t kMaxInputLine = 1u << 20;
  enum TResult { Line, End, Interrupted };
  TResult Next(std::string& line, bool& tooLong) {
    tooLong = false;
    for (;;) {
      if (gInterrupted) return Interrupted;
      const size_t lf = FBuffer.find('\n', FScan);
      if (lf != std::string::npos) {
        const size_t begin = FPos;
        FPos = FScan = lf + 1;
        if (FSkipping) {  // the end of an over-long line already handed out
          FSkipping = false;
          continue;
        }
        if (lf - begin > kMaxInputLine) {
          tooLong = true;
          line.assign(FBuffer, begin, kShownBytes);
          return Line;
        }
        line.assign(FBuffer, begin, lf - begin);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return Line;
      }
      FScan = FBuffer.size();
      if (FSkipping) {
        FBuffer.clear();
        FPos = FScan = 0;
      } else if (FBuffer.size() - FPos > kMaxInputLine) {
        tooLong = true;
        line.assign(FBuffer, FPos, kShownBytes);
        FSkipping = true;
        FBuffer.clear();
        FPos = FScan = 0;
        return Line;
      }
      if (FEof) {
        if (FPos < FBuffer.size()) {
          line.assign(FBuffer, FPos, std::string::npos);
          FPos = FScan = FBuffer.size();
          return Line;
        }
        return End;
      }
      if (FPos > 0) {
        FBuffer.erase(0, FPos);
        FScan -= FPos;
        FPos = 0;
      }
      char buf[65536];
      const ssize_t n = ::read(0, buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        FEof = true;
      } else if (n == 0) {
        FEof = true;
      } else {
        FBuffer.append(buf, static_cast<size_t>(n));
      }
    }
  }
  // True until the first line has been handed out.
  bool AtStart() const { return FFirst; }
  void Started() { FFirst = false; }

 private:
  static constexpr size_t kShownBytes = 40;  // of an over-long line, for its message
  std::string FBuffer;
  size_t FPos = 0;   // start of the next line
  size_t FScan = 0;  // no line end before this position
  bool FEof = false;
  bool FSkipping = false;
  bool FFirst = true;
};

// An input line as the input window receives it: decoded as a file is (UTF-8 when valid,
// else Windows-1252; a byte-order mark at the start of the input dropped). An over-long
// line is shown cut, ending in "…", which no number does.
std::string InputText(TLineReader& reader, const std::string& bytes, bool tooLong) {
  std::string_view raw = bytes;
  if (reader.AtStart() && raw.substr(0, 3) == kUtf8Bom) raw.remove_prefix(3);
  reader.Started();
  TextEncoding encoding;
  std::string text = DecodeText(raw, encoding);
  if (tooLong) {
    // Cut on a character boundary.
    size_t cut = text.size() < 32 ? text.size() : 32;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.erase(cut);
    text += "…";
  }
  return text;
}

void AppendJsonString(std::string& out, std::string_view s) {
  out += '"';
  for (char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

std::string DumpJson(const TCPUFormModel& form) {
  TCPU& cpu = form.Cpu();
  std::string j = "{\n";
  const int status = form.LastStatus();
  j += "  \"status\": " + std::to_string(status) + ",\n";
  j += "  \"status_text\": ";
  AppendJsonString(j, StatusText(status));
  j += ",\n  \"steps\": " + std::to_string(cpu.Steps()) + ",\n";
  j += "  \"registers\": [";
  for (int i = 0; i < kRegisterCount; ++i) {
    if (i) j += ", ";
    j += std::to_string(cpu.GetReg(i));
  }
  j += "],\n  \"stacks\": [";
  for (int s = 0; s < kStackCount; ++s) {
    j += s ? ", [" : "[";
    const auto& items = cpu.Stacks[s].Items;
    for (size_t k = 0; k < items.size(); ++k) {
      if (k) j += ", ";
      j += std::to_string(items[k]);
    }
    j += "]";
  }
  j += "],\n  \"memory\": \"";
  static const char kHex[] = "0123456789abcdef";
  for (int a = 0; a < cpu.MemSize() && a < kMemoryCapacity; ++a) {
    j += kHex[cpu.Memory[a] >> 4];
    j += kHex[cpu.Memory[a] & 15];
  }
  j += "\",\n";
  j += "  \"prog_start\": " + std::to_string(cpu.ProgStartAdr) + ",\n";
  j += "  \"prog_end\": " + std::to_string(cpu.ProgEndAdr) + ",\n";
  j += std::string("  \"running\": ") + (cpu.Running ? "true" : "false") + ",\n";
  j += "  \"output\": [";
  const TLineList& output = form.Output();
  for (int k = 0; k < output.Count(); ++k) {
    if (k) j += ", ";
    int32_t v = 0;
    TryStrToInt(output.Text(k), v);
    j += std::to_string(v);
  }
  j += "]\n}\n";
  return j;
}

class TFailure {
 public:
  explicit TFailure(std::string message) : Message(std::move(message)) {}
  std::string Message;
};

// Reads a source file as the editor would hold it and returns the assembler's lines.
std::vector<std::string> ReadSource(const std::string& path) {
  std::string bytes, error;
  if (!ReadFileBytes(path, bytes, error)) throw TFailure(error);
  TextEncoding encoding;
  return AssemblerLines(DecodeText(bytes, encoding));
}

// The name "-" for an output: standard output.
bool IsStandardOutput(const std::string& path) { return path == "-"; }

std::string OutputIdentity(const std::string& path) {
  return IsStandardOutput(path) ? DescriptorIdentity(1) : FileIdentity(path);
}

// The files a command reads, each with the words that say what it is.
struct TInput {
  std::string Path;
  const char* What;
};

// An output must never replace a file the command reads, and two outputs never name
// the same file; files are compared by identity, so other names for them (links,
// "./x", /dev/stdout) count as well.
void CheckOutputs(const std::vector<TInput>& inputs,
                  const std::vector<std::pair<const char*, std::string>>& outputs) {
  for (const auto& [option, path] : outputs) {
    const std::string id = OutputIdentity(path);
    if (id.empty()) continue;  // leads nowhere: writing it will say why
    for (const TInput& in : inputs)
      if (path == in.Path || id == FileIdentity(in.Path))
        throw TFailure("Die Datei '" + path + "' ist " + in.What +
                       " und wird nicht überschrieben.");
  }
  for (size_t i = 0; i < outputs.size(); ++i)
    for (size_t k = i + 1; k < outputs.size(); ++k) {
      const std::string id = OutputIdentity(outputs[i].second);
      if (!id.empty() && id == OutputIdentity(outputs[k].second))
        throw TFailure(std::string("Die Optionen ") + outputs[i].first + " und " +
                       outputs[k].first + " nennen dieselbe Datei '" + outputs[k].second + "'.");
    }
}

// The outputs of one command: all are written first, then put in place together.
class TOutputs {
 public:
  void Add(const std::string& path, std::string bytes) {
    if (IsStandardOutput(path)) {
      FToStdout += bytes;
      return;
    }
    std::string error;
    if (!FBatch.Add(path, bytes, error)) throw TFailure(error);
  }
  bool UsesStdout(const std::vector<std::string>& paths) const {
    for (const std::string& p : paths)
      if (IsStandardOutput(p)) return true;
    return false;
  }
  void Commit() {
    if (!FToStdout.empty()) {
      gOut.Write(FToStdout);
      if (!gOut.Flush()) {
        FBatch.Discard();
        throw TOutputFailure{};
      }
    }
    std::string error;
    if (!FBatch.Commit(error)) throw TFailure(error);
  }

 private:
  TFileBatch FBatch;
  std::string FToStdout;
};

void ApplySettings(const TOptions& o) {
  ResetSettings();
  const std::string config = o.ConfigFile.empty() ? kConfigFileName : o.ConfigFile;
  if (!o.ConfigFile.empty()) {
    // A file named on the command line must be there and readable, and be a file.
    const int fd = ::open(config.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw TFailure(OpenErrorText(config, errno));
    struct stat st;
    const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    ::close(fd);
    if (folder) throw TFailure(OpenErrorText(config, EISDIR));
  }
  ReadConfig(config);
  if (o.HaveMemSize) MemSize = o.MemSizeValue;
  if (o.HaveRegisters) RegActivation = o.RegistersValue;
  if (o.HaveStacks) StackActivation = o.StacksValue;
}

// The files the command reads: the program and the configuration file.
std::vector<TInput> Inputs(const TOptions& o, const char* programWhat) {
  std::vector<TInput> inputs{{o.File, programWhat}};
  const std::string config = o.ConfigFile.empty() ? kConfigFileName : o.ConfigFile;
  if (!o.ConfigFile.empty() || ::access(config.c_str(), F_OK) == 0)
    inputs.push_back({config, "die Konfigurationsdatei"});
  return inputs;
}

// The machine and its window, as the program menu builds them.
struct TMachine : TMenuMachine {
  TCliShell Shell{Form};
  TMachine() {
    Form.SetShell(&Shell);
    // Ctrl+C is looked for every 1024 instructions.
    Form.SetMessageBatch(1024);
  }
};

// Assembles the source and loads it as the assemble command does; false with the message
// already written when it fails.
bool AssembleAndLoad(TMachine& m, const std::string& source, TAssemblyResult& result,
                     std::string& base) {
  const std::vector<std::string> lines = ReadSource(source);
  result = AssembleLines(m.Cpu, lines, nullptr);
  if (!result.ok) {
    std::string message = result.message;
    if (!message.empty() && message[0] == ' ') message.erase(0, 1);
    Message(message);
    return false;
  }
  base = ProgramBaseName(source);
  if (!LoadAssembledProgram(m.Form, base, result)) {
    Message(std::string(kOverflowMessage).substr(1));
    return false;
  }
  return true;
}

int RunAsm(const TOptions& o) {
  const std::string cod = o.CodFile.empty() ? WithCodExtension(o.File) : o.CodFile;
  std::vector<std::pair<const char*, std::string>> outputs{{"-o", cod}};
  if (!o.ListingFile.empty()) outputs.push_back({"-l", o.ListingFile});
  CheckOutputs(Inputs(o, "der Quelltext selbst"), outputs);

  TMachine m;
  TAssemblyResult result;
  std::string base;
  if (!AssembleAndLoad(m, o.File, result, base)) return ExitFailed;
  TOutputs out;
  out.Add(cod, JoinLinesCrLf(m.Cpu.CodLines()));
  if (!o.ListingFile.empty()) {
    std::vector<std::string> listing;
    listing.reserve(result.listing.size());
    for (const std::string& line : result.listing) listing.push_back(Cp1252ToUtf8(line));
    out.Add(o.ListingFile, JoinLinesCrLf(listing));
  }
  out.Commit();
  // With an output on standard output the closing message must not mix into it.
  if (out.UsesStdout({cod, o.ListingFile}))
    Message(AssembledMessage(base));
  else
    gOut.Line(EscapeControlBytes(AssembledMessage(base)));
  return ExitOk;
}

int RunRun(const TOptions& o) {
  const bool machineCode = EndsWithCod(o.File);
  if (!o.DumpFile.empty())
    CheckOutputs(Inputs(o, machineCode ? "das Programm selbst" : "der Quelltext selbst"),
                 {{"--dump", o.DumpFile}});

  TMachine m;
  if (machineCode) {
    bool loaded = false;
    try {
      loaded = LoadMachineCodeFile(m.Form, o.File);
    } catch (const EFileError& e) {
      throw TFailure(e.what());
    }
    if (!loaded) {
      Message(m.Form.StatusLineText());
      return ExitFailed;
    }
  } else {
    TAssemblyResult result;
    std::string base;
    if (!AssembleAndLoad(m, o.File, result, base)) return ExitFailed;
  }

  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no restart: a blocked read returns, so the abort takes effect
  sigaction(SIGINT, &sa, nullptr);

  if (o.HaveMaxSteps) m.Cpu.SetStepLimit(m.Cpu.Steps() + o.MaxSteps);
  if (o.Trace) m.Cpu.SetTraceHook(TraceLine, &m.Form);

  m.Form.ResetRun();
  m.Abbruch = false;
  m.Form.RunModeClick();
  m.Form.StartRun();

  int exitCode = -1;
  TLineReader input;
  std::string line;
  const bool prompt = ::isatty(0) == 1;
  while (exitCode < 0) {
    if (gOut.Failed()) {
      // The program's output cannot be delivered: the run was stopped for it.
      throw TOutputFailure{};
    } else if (m.Cpu.StepLimitReached()) {
      Message("Schrittgrenze erreicht");
      exitCode = ExitStepLimit;
    } else if (m.Shell.Aborted()) {
      Message(m.Form.StatusLineText());
      exitCode = ExitInterrupted;
    } else if (m.Cpu.Running && m.Cpu.AwaitingInput()) {
      if (!gOut.Flush()) continue;
      if (prompt) gErr.Write("Eingabe (Zahl): ");
      gErr.Flush();
      bool tooLong = false;
      const TLineReader::TResult r = input.Next(line, tooLong);
      if (r == TLineReader::Interrupted) {
        m.Shell.DeliverAbort();
      } else if (r == TLineReader::End) {
        if (prompt) gErr.Write("\n");
        Message("Programm wartet auf Eingabe");
        exitCode = ExitAwaitsInput;
      } else {
        m.Form.SetFocus(TFocus::Eingabefenster);
        m.Form.ConfirmInputLine(InputText(input, line, tooLong));
      }
    } else {
      Message(m.Form.StatusLineText());
      exitCode = m.Form.LastStatus() == StatusEnded ? ExitOk : ExitRunError;
    }
  }
  if (!gOut.Flush()) throw TOutputFailure{};
  if (!o.DumpFile.empty()) {
    TOutputs out;
    out.Add(o.DumpFile, DumpJson(m.Form));
    out.Commit();
  }
  return exitCode;
}

}  // namespace

int Main(int argc, char** argv) {
  // A closed pipe is reported like any other output failure instead of ending the
  // program without a word.
  std::signal(SIGPIPE, SIG_IGN);
  int code = ExitFailed;
  TOptions o;
  bool parsed = false;
  try {
    o = ParseArguments(argc, argv);
    parsed = true;
  } catch (const TUsageError& e) {
    Message(e.Message);
    gErr.Write(kUsage);
    code = ExitUsage;
  }
  if (parsed && o.Help) {
    gOut.Write(kHelp);
    code = ExitOk;
  } else if (parsed) {
    try {
      ApplySettings(o);
      code = o.Command == "asm" ? RunAsm(o) : RunRun(o);
    } catch (const TFailure& f) {
      Message(f.Message);
      code = ExitFailed;
    } catch (const TOutputFailure&) {
      code = ExitFailed;
    } catch (const std::bad_alloc&) {
      Message(kNoMemoryMessage);
      code = ExitFailed;
    } catch (const std::length_error&) {
      Message(kNoMemoryMessage);
      code = ExitFailed;
    } catch (const std::exception& e) {
      Message(e.what());
      code = ExitFailed;
    }
  }
  if (!gOut.Close()) {
    Message(OutputErrorText(gOut.Error()));
    code = ExitFailed;
  }
  gErr.Flush();
  return code;
}

}  // namespace vorlux::cli

#include "cli/cli.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/integer_text.h"
#include "common/text_file.h"
#include "common/text_util.h"
#include "machine/cpu.h"
#include "machine/status.h"
#include "machine_window/cpu_form.h"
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
    "        Jede INI-Anweisung liest die nächste Zeile der Standardeingabe, jede\n"
    "        OUTI-Anweisung schreibt eine Zeile auf die Standardausgabe. Am Ende steht\n"
    "        die Statuszeile des Modellrechners auf der Standardfehlerausgabe.\n"
    "\n"
    "Optionen (vor oder nach dem Dateinamen):\n"
    "  --mem-size N        Speichergröße in Bytes, 256 bis 4096\n"
    "  --registers MASKE   aktivierte Register: Bit r gesetzt = Register r aktiv\n"
    "  --stacks MASKE      aktivierte Stacks: Bit j gesetzt = Stack j aktiv\n"
    "  --config DATEI      Einstellungen aus DATEI statt aus \"Vorlux.Cfg\" lesen\n"
    "  -o DATEI            (asm) Name der Programmcode-Datei\n"
    "  -l DATEI            (asm) das Listing in DATEI schreiben\n"
    "  --max-steps N       (run) nach N ausgeführten Befehlen anhalten\n"
    "  --dump DATEI        (run) den Zustand des Modellrechners nach dem Lauf als JSON\n"
    "                      in DATEI schreiben\n"
    "  --trace             (run) jeden Befehl vor seiner Ausführung als Zeile des\n"
    "                      Programmspeichers auf die Standardfehlerausgabe schreiben\n"
    "  --help              diese Hilfe\n"
    "\n"
    "Ohne Optionen gelten die Einstellungen aus \"Vorlux.Cfg\" im Arbeitsverzeichnis,\n"
    "sonst die Vorgaben (Akku und Register 1, kein Stack, 1024 Bytes). Zahlen werden\n"
    "dezimal oder mit \"$\" hexadezimal geschrieben, z. B. 1024 oder $FFFF.\n"
    "\n"
    "Rückgabewerte:\n"
    "  0    ohne Fehler assembliert, oder der Lauf endete mit \"Programm beendet\"\n"
    "  1    Fehler beim Assemblieren oder Laden, Datei nicht lesbar oder schreibbar\n"
    "  2    der Lauf endete mit einem anderen Status (Laufzeitfehler)\n"
    "  3    Schrittgrenze erreicht (--max-steps)\n"
    "  4    das Programm wartet auf eine Eingabe, aber die Standardeingabe ist zu Ende\n"
    "  64   falscher Aufruf\n"
    "  130  abgebrochen mit Strg+C (wie die ESC-Taste)\n";

volatile std::sig_atomic_t gInterrupted = 0;

void OnInterrupt(int) { gInterrupted = 1; }

// Output to a file descriptor, buffered so that a program writing many lines stays fast.
class TOut {
 public:
  explicit TOut(int fd) : FFd(fd) {}
  ~TOut() { Flush(); }
  void Write(std::string_view s) {
    FBuffer.append(s);
    if (FBuffer.size() >= 1 << 16) Flush();
  }
  void Line(std::string_view s) {
    FBuffer.append(s);
    FBuffer += '\n';
    if (FBuffer.size() >= 1 << 16) Flush();
  }
  void Flush() {
    const char* p = FBuffer.data();
    size_t left = FBuffer.size();
    while (left > 0) {
      ssize_t n = ::write(FFd, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        break;
      }
      p += n;
      left -= static_cast<size_t>(n);
    }
    FBuffer.clear();
  }

 private:
  int FFd;
  std::string FBuffer;
};

TOut gOut(1);
TOut gErr(2);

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

int32_t NumberValue(const std::string& option, const std::string& text) {
  int32_t v = 0;
  if (!TryStrToInt(text, v))
    throw TUsageError{"Ungültiger Wert für " + option + ": " + ConversionErrorText(text)};
  return v;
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
        const int32_t v = NumberValue(name, value(name, inlineValue, hasInline));
        if (v < kMinMemSize || v > kMaxMemSize)
          throw TUsageError{"Die Speichergröße muss zwischen 256 und 4096 Bytes liegen."};
        o.HaveMemSize = true;
        o.MemSizeValue = static_cast<uint16_t>(v);
      } else if (name == "--registers") {
        o.RegistersValue = static_cast<uint16_t>(NumberValue(name, value(name, inlineValue, hasInline)));
        o.HaveRegisters = true;
      } else if (name == "--stacks") {
        o.StacksValue = static_cast<uint16_t>(NumberValue(name, value(name, inlineValue, hasInline)));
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
        const int32_t v = NumberValue(name, value(name, inlineValue, hasInline));
        if (v < 0) throw TUsageError{"Die Schrittgrenze darf nicht negativ sein."};
        o.MaxSteps = static_cast<uint64_t>(v);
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
  explicit TCliShell(TCPUForm& form) : FForm(form) {}
  void OutputLineAppended(const std::string& text) override { gOut.Line(text); }
  void ShowMessage(const std::string& text) override { gErr.Line(text); }
  void ProcessMessages() override {
    if (gInterrupted && !FAborted) DeliverAbort();
  }
  void DeliverAbort() {
    FAborted = true;
    char key = 27;
    FForm.FormKeyPress(key);
  }
  bool Aborted() const { return FAborted; }

 private:
  TCPUForm& FForm;
  bool FAborted = false;
};

void TraceLine(void* context, TCPU& cpu) {
  const TCPUForm& form = *static_cast<TCPUForm*>(context);
  gErr.Line(form.FormatProgramLine(cpu.Command));
}

// Reads standard input line by line; a read interrupted by Ctrl+C reports it.
class TLineReader {
 public:
  enum TResult { Line, End, Interrupted };
  TResult Next(std::string& line) {
    for (;;) {
      if (gInterrupted) return Interrupted;
      const size_t lf = FBuffer.find('\n', FPos);
      if (lf != std::string::npos) {
        line.assign(FBuffer, FPos, lf - FPos);
        FPos = lf + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return Line;
      }
      if (FEof) {
        if (FPos < FBuffer.size()) {
          line.assign(FBuffer, FPos, std::string::npos);
          FPos = FBuffer.size();
          return Line;
        }
        return End;
      }
      FBuffer.erase(0, FPos);
      FPos = 0;
      char buf[4096];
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

 private:
  std::string FBuffer;
  size_t FPos = 0;
  bool FEof = false;
};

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

std::string DumpJson(const TCPUForm& form) {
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

// A file written must never replace the source it was made from.
void RefuseToReplace(const std::string& target, const std::string& source) {
  std::error_code ec;
  if (target == source || std::filesystem::equivalent(target, source, ec))
    throw TFailure("Die Datei '" + target + "' ist der Quelltext selbst und wird nicht überschrieben.");
}

void WriteOrFail(const std::string& path, std::string_view bytes) {
  std::string error;
  if (!WriteFileAtomic(path, bytes, error)) throw TFailure(error);
}

void ApplySettings(const TOptions& o) {
  ResetSettings();
  const std::string config = o.ConfigFile.empty() ? kConfigFileName : o.ConfigFile;
  if (!o.ConfigFile.empty() && ::access(config.c_str(), R_OK) != 0)
    throw TFailure("Die Datei '" + config + "' konnte nicht geöffnet werden.");
  ReadConfig(config);
  if (o.HaveMemSize) MemSize = o.MemSizeValue;
  if (o.HaveRegisters) RegActivation = o.RegistersValue;
  if (o.HaveStacks) StackActivation = o.StacksValue;
}

// The machine and its window, as the program menu builds them.
struct TMachine {
  struct TInitialisedCpu : TCPU {
    explicit TInitialisedCpu(bool& abbruch) : TCPU(abbruch, vorlux::MemSize) {
      InitSystem(RegActivation, StackActivation);
    }
  };
  bool Abbruch = false;
  bool CPUWindowOpen = false;
  TInitialisedCpu Cpu{Abbruch};
  TCPUForm Form{Cpu, CPUWindowOpen};
  TCliShell Shell{Form};
  TMachine() {
    Form.FormInit();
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
    gErr.Line(message);
    return false;
  }
  base = ProgramBaseName(source);
  if (!LoadAssembledProgram(m.Form, base, result)) {
    gErr.Line(std::string(kOverflowMessage).substr(1));
    return false;
  }
  return true;
}

int RunAsm(const TOptions& o) {
  TMachine m;
  TAssemblyResult result;
  std::string base;
  if (!AssembleAndLoad(m, o.File, result, base)) return ExitFailed;
  const std::string cod = o.CodFile.empty() ? WithCodExtension(o.File) : o.CodFile;
  RefuseToReplace(cod, o.File);
  if (!o.ListingFile.empty()) RefuseToReplace(o.ListingFile, o.File);
  WriteOrFail(cod, JoinLinesCrLf(m.Cpu.CodLines()));
  if (!o.ListingFile.empty()) {
    std::vector<std::string> listing;
    listing.reserve(result.listing.size());
    for (const std::string& line : result.listing) listing.push_back(Cp1252ToUtf8(line));
    WriteOrFail(o.ListingFile, JoinLinesCrLf(listing));
  }
  gOut.Line(AssembledMessage(base));
  return ExitOk;
}

int RunRun(const TOptions& o) {
  TMachine m;
  if (EndsWithCod(o.File)) {
    bool loaded = false;
    try {
      loaded = LoadMachineCodeFile(m.Form, o.File);
    } catch (const EFileError& e) {
      throw TFailure(e.what());
    }
    if (!loaded) {
      gErr.Line(m.Form.StatusLineText());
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
  while (exitCode < 0) {
    if (m.Cpu.StepLimitReached()) {
      gErr.Line("Schrittgrenze erreicht");
      exitCode = ExitStepLimit;
    } else if (m.Shell.Aborted()) {
      gErr.Line(m.Form.StatusLineText());
      exitCode = ExitInterrupted;
    } else if (m.Cpu.Running && m.Cpu.AwaitingInput()) {
      gOut.Flush();
      gErr.Flush();
      const TLineReader::TResult r = input.Next(line);
      if (r == TLineReader::Interrupted) {
        m.Shell.DeliverAbort();
      } else if (r == TLineReader::End) {
        gErr.Line("Programm wartet auf Eingabe");
        exitCode = ExitAwaitsInput;
      } else {
        m.Form.SetFocus(TFocus::Eingabefenster);
        m.Form.ConfirmInputLine(line);
      }
    } else {
      gErr.Line(m.Form.StatusLineText());
      exitCode = m.Form.LastStatus() == 6 ? ExitOk : ExitRunError;
    }
  }
  if (!o.DumpFile.empty()) WriteOrFail(o.DumpFile, DumpJson(m.Form));
  return exitCode;
}

}  // namespace

int Main(int argc, char** argv) {
  TOptions o;
  try {
    o = ParseArguments(argc, argv);
  } catch (const TUsageError& e) {
    gErr.Line(e.Message);
    gErr.Write(kUsage);
    gErr.Flush();
    return ExitUsage;
  }
  if (o.Help) {
    gOut.Write(kHelp);
    gOut.Flush();
    return ExitOk;
  }
  int code = ExitFailed;
  try {
    ApplySettings(o);
    code = o.Command == "asm" ? RunAsm(o) : RunRun(o);
  } catch (const TFailure& f) {
    gErr.Line(f.Message);
    code = ExitFailed;
  } catch (const std::exception& e) {
    gErr.Line(e.what());
    code = ExitFailed;
  }
  gOut.Flush();
  gErr.Flush();
  return code;
}

}  // namespace vorlux::cli

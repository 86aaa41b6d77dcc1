// vorlux-cli run: loads a machine-code file, or assembles a source, and runs the program in
// the chosen mode; INI reads standard input, OUTI writes standard output. Run mode drives
// the program run below any window; slow and step mode (and --trace, which shows each
// instruction as its program-view line) go through the window model (command_run_window.cpp).
#include <unistd.h>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/io.h"
#include "cli/json_dump.h"
#include "cli/run_driver.h"
#include "cli/session.h"
#include "common/integer_text.h"
#include "common/text_file.h"
#include "common/text_util.h"
#include "machine/codes.h"
#include "machine/status.h"
#include "workbench/program_assembly.h"

namespace vorlux::cli {

// Text that reads as an integer is taken as an address and is not looked up as a label. A number
// too large for 32 bits is given -1, so it fails the same range test as any other bad address:
// 4095 passes, while 4096 and 99999999999 both throw TFailure. Any other text goes on to the label
// search.
int32_t BreakpointAddress(const std::string& text,
                          const std::vector<std::pair<std::string, int16_t>>& names) {
  int32_t address = 0;
  const bool number = TryStrToInt(text, address);
  if (!number && LooksLikeIntegerText(text)) address = -1;  // beyond 32 bits
  if (number || address < 0) {
    if (address < 0 || address >= kMemoryCapacity)
      throw TFailure("Die Adresse für --break muss zwischen 0 und 4095 liegen: " +
                     QuotedExcerpt(text));
    return address;
  }
  // Labels as the assembler keeps them (Windows-1252, the letters a to z in upper case);
  // the name of a literal is none.
  std::string name = Utf8ToCp1252(text);
  // Only the 26 ASCII letters change, so "schleife" becomes "SCHLEIFE" while an umlaut keeps its
  // case. The conversion to Windows-1252 has to come first, because the search below compares byte
  // for byte.
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const auto& [label, value] : names)
    if (label == name && !label.empty() && label[0] != '\'') return value;
  // A .cod program brings an empty name list, so for it every text that is not a number ends here.
  throw TFailure("Für --break gibt es keine Marke " + QuotedExcerpt(text) + " im Quelltext.");
}

// The breakpoints come first: a text that cannot be resolved throws before the interrupt handler
// is installed or a step limit is set.
void PrepareRun(TRunDriver& d, const TOptions& o,
                const std::vector<std::pair<std::string, int16_t>>& names) {
  for (const std::string& b : o.Breaks) d.Cpu().SetBreakpoint(BreakpointAddress(b, names), true);
  InstallInterruptHandler();
  // The machine's limit is an absolute step count, so N is added to the steps already counted:
  // with the counter at 40, --max-steps 100 gives 140. A given 0 still sets a limit, namely the
  // current count; only a missing option sets none.
  if (o.MaxSteps) d.Cpu().SetStepLimit(d.Cpu().Steps() + *o.MaxSteps);
}

// Asks the driver again and again why the run stands still, and either removes the cause (a line
// of input, a further GoOn) or settles the exit code. It works through TRunDriver alone, so the
// direct run and the window model share this loop. Afterwards come the step back, the flush and
// the dump, in that order.
int FinishRun(TRunDriver& d, const TOptions& o) {
  // No exit code is negative, so -1 means that the run is not finished yet.
  int exitCode = -1;
  uint64_t rejected = 0;  // input lines that did not convert: read, but taken by no INI
  TLineReader input;
  std::string line;
  const bool prompt = ::isatty(0) == 1;
  while (exitCode < 0) {
    // The program's output cannot be delivered: the run was stopped for it.
    if (gOut.Failed()) throw TOutputFailure{};
    const TRunStop stop = d.Stop();
    if (stop == TRunStop::StepLimit) {
      Message("Schrittgrenze erreicht");
      exitCode = ExitStepLimit;
    } else if (stop == TRunStop::Cancelled) {
      Message(" Status: " + d.StatusText());
      exitCode = ExitInterrupted;
    } else if (stop == TRunStop::AwaitsInput) {
      // What the program wrote before its INI must be visible before the read blocks. If the flush
      // fails, nothing is read and control returns to the top of the loop, where the output is
      // tested for failure.
      if (!gOut.Flush()) continue;
      if (prompt) gErr.Write("Eingabe (Zahl): ");
      gErr.Flush();
      bool tooLong = false;
      const TLineReader::TResult r = input.Next(line, tooLong);
      if (r == TLineReader::Interrupted) {
        // No exit code is set here; the next pass asks for the stop reason again and handles the
        // cancelled run like any other.
        d.Cancel();
      } else if (r == TLineReader::End) {
        // The prompt left the cursor in the middle of a line, so the message would otherwise be
        // appended to it.
        if (prompt) gErr.Write("\n");
        Message("Programm wartet auf Eingabe");
        exitCode = ExitAwaitsInput;
      } else if (!d.Input(InputText(input, line, tooLong))) {
        // A refused line does not end the run: the loop comes round and reads another. For the
        // lines "abc" and "5" the dump counts 2 lines read, one taken by an INI and one rejected.
        ++rejected;
      }
    } else if (!d.GoOn()) {
      Message(" Status: " + d.StatusText());
      // Reached only when the driver has no further step to make. A normal end gives 0, a
      // breakpoint 5, and every other stop reason counts as a run error, 2.
      exitCode = stop == TRunStop::Ended ? ExitOk : stop == TRunStop::Breakpoint ? ExitBreakpoint : ExitRunError;
    }
  }
  // --back: the instructions taken back before the dump; the output already written
  // stays written.
  if (o.Back && *o.Back > 0 && !d.StepBack(*o.Back))
    Message(" Status: " + StepBackStatusText(d.Cpu(), false, *o.Back));
  // Buffered program output goes out before the dump, which may itself be sent to standard output.
  // A failure here throws, and the dump is then not written.
  if (!gOut.Flush()) throw TOutputFailure{};
  if (!o.DumpFile.empty()) {
    TOutputs out;
    out.Add(o.DumpFile, DumpJson(d.Cpu(), d.Status(), d.StatusText(), d.Output(),
                                 d.Cpu().InputsTaken() + rejected));
    out.Commit();
  }
  // The code was settled by the way the run stopped; taking instructions back with --back does not
  // change it.
  return exitCode;
}

namespace {
// The run object on the command line: output lines go to standard output; Ctrl+C, and an
// output nobody can receive any more, stop the run as the abort key does. The step-back
// history is kept only for --back.
class TCliRun : public TProgramRun, public TRunDriver {
 public:
  // The history is switched on or off here, before a program is loaded, so with --back no
  // instruction runs unrecorded.
  explicit TCliRun(bool history) : TProgramRun(SettingsMachine(), 1024) { Cpu().SetHistoryEnabled(history); }
  // The base class must be named in this and the following forwarding methods: a plain Cpu() would
  // call this override again without end.
  TCPU& Cpu() override { return TProgramRun::Cpu(); }
  TRunStop Stop() override { return TProgramRun::Stop(); }
  // Returns false after reporting a line that is no integer; the run is then left untouched and
  // FinishRun counts the line as rejected.
  bool Input(std::string_view line) override {
    int32_t n = 0;
    if (!TryStrToInt(line, n)) {
      Message(ConversionErrorText(line));
      return false;
    }
    TProgramRun::Input(n);
    return true;
  }
  void Cancel() override { TProgramRun::Cancel(); }
  bool StepBack(uint64_t count) override { return TProgramRun::StepBack(count); }
  int Status() override { return TProgramRun::Status(); }
  std::string StatusText() override { return TProgramRun::StatusText(); }
  std::vector<int16_t> Output() override { return TProgramRun::Output(); }

 protected:
  // Both causes stop the run in the same way, but FinishRun tests gOut.Failed() before it looks at
  // the stop reason, so lost output ends in TOutputFailure and not in the exit code for Ctrl+C.
  bool CancelRequested() const override { return gInterrupted || gOut.Failed(); }
  void OutputAdded(int16_t value) override { gOut.Line(std::to_string(value)); }
};
}  // namespace

int RunRun(const TOptions& o) {
  // The window path does its own output check and loading, so nothing may be prepared before this
  // branch.
  if (o.Mode != TRunMode::Run || o.Trace) return RunInWindow(o);
  const bool machineCode = EndsWithCod(o.File);
  if (!o.DumpFile.empty())
    CheckOutputs(Inputs(o, machineCode ? "das Programm selbst" : "der Quelltext selbst"),
                 {{"--dump", o.DumpFile}});

  TCliRun run(o.Back.has_value() && *o.Back > 0);
  // Stays empty for a machine-code file, where --break therefore accepts addresses only.
  std::vector<std::pair<std::string, int16_t>> names;  // of the source, for --break
  if (machineCode) {
    bool loaded = false;
    try {
      loaded = run.LoadCodFile(o.File);
    } catch (const EFileError& e) {
      // The file error is turned into TFailure, the type by which commands report failures; a file
      // that was read but not accepted returns false instead and is reported by its status line.
      throw TFailure(e.what());
    }
    if (!loaded) {
      Message(StatusLine(run.TProgramRun::Status()));
      return ExitFailed;
    }
  } else {
    const TAssembleAndLoadResult r = AssembleIntoRun(o.File, ReadSource(o.File), run);
    if (!r.Loaded()) {
      Message(r.Failure);
      return ExitFailed;
    }
    names = r.Assembly.names;
  }
  // The start is passed as a callback, so DriveRun determines when it happens. The lambda refers
  // to the local run object, which lives until DriveRun has returned.
  return DriveRun(run, o, names, [&run] {
    run.Reset();
    run.TProgramRun::Start();
  });
}

// Both objects are static because the command keeps the address of the rows and callers keep a
// reference to the command.
const TCliCommand& RunCommand() {
  static const TOptionRows rows = {
      {"mode", 0, true,
       [](TOptions& o, const std::string&, const std::string& v) {
         // The comparison is exact, so "Run" or an empty value is a usage error.
         if (v == "run")
           o.Mode = TRunMode::Run;
         else if (v == "slow")
           o.Mode = TRunMode::Slow;
         else if (v == "step")
           o.Mode = TRunMode::Step;
         else
           throw TUsageError{"Die Laufart (--mode) muss run, slow oder step sein."};
       },
       "  --mode LAUFART      (run) run (Vorgabe), slow oder step: der Lauf geht wie im\n"
       "                      Fenster Modellrechner in dieser Laufart, ohne zu warten: jeder\n"
       "                      Takt (slow) und jede Leertaste (step) kommt sofort. Ausgabe,\n"
       "                      Status und --dump sind dieselben wie im Fenster.\n"},
      {"max-steps", 0, true,
       [](TOptions& o, const std::string& name, const std::string& v) {
         // RangeValue is given 0 as its lower bound, so the cast to an unsigned type meets no
         // negative number.
         o.MaxSteps = static_cast<uint64_t>(RangeValue(
             name, v, 0, INT32_MAX, "Die Schrittgrenze muss zwischen 0 und 2147483647 liegen."));
       },
       "  --max-steps N       (run) nach N ausgeführten Befehlen anhalten, 0 bis 2147483647\n"},
      {"dump", 0, true,
       [](TOptions& o, const std::string&, const std::string& v) { o.DumpFile = v; },
       "  --dump DATEI        (run) den Zustand des Modellrechners nach dem Lauf als JSON\n"
       "                      in DATEI schreiben; input_read nennt die gelesenen\n"
       "                      Eingabezeilen, breakpoint die Adresse des Haltepunkts\n"
       "                      (oder null)\n"},
      {"trace", 0, false,
       [](TOptions& o, const std::string&, const std::string&) { o.Trace = true; },
       "  --trace             (run) jeden Befehl vor seiner Ausführung als Zeile des\n"
       "                      Programmspeichers auf die Standardfehlerausgabe schreiben\n"},
      {"break", 0, true,
       [](TOptions& o, const std::string&, const std::string& v) { o.Breaks.push_back(v); },
       "  --break ADRESSE|MARKE  (run) Haltepunkt: der Lauf hält vor dem Befehl an dieser\n"
       "                      Adresse an (eine Zahl von 0 bis 4095 oder eine Marke des\n"
       "                      Quelltextes); mehrmals möglich\n"},
      {"back", 0, true,
       [](TOptions& o, const std::string& name, const std::string& v) {
         // 0 is accepted and acts as if the option were missing: RunRun then keeps no history and
         // FinishRun takes nothing back.
         o.Back = static_cast<uint64_t>(RangeValue(
             name, v, 0, INT32_MAX, "Die Zahl für --back muss zwischen 0 und 2147483647 liegen."));
       },
       "  --back N            (run) nach dem Lauf die letzten N Befehle zurücknehmen (wie\n"
       "                      \"Schritt zurück\"), höchstens 1000000; ein zurückgenommener\n"
       "                      INI-Befehl gilt als nicht gelesen, eine schon geschriebene\n"
       "                      Ausgabe bleibt aber stehen; --dump zeigt den Zustand danach\n"},
  };
  static const TCliCommand command{
      {"run", 1, false, {&SettingsOptions(), &rows}},
      "  vorlux-cli run PROGRAMM [--mode LAUFART] [--max-steps N] [--break ADRESSE|MARKE]\n"
      "                 [--back N] [--dump JSON-DATEI] [--trace] [Optionen]\n",
      "  run   Lädt PROGRAMM (eine Datei mit der Endung .cod als Programmcode, jede andere\n"
      "        als Quelltext, der zuerst assembliert wird) und startet es im RUN-Modus\n"
      "        oder in der Laufart von --mode.\n"
      "        Jeder INI-Befehl liest die nächste Zeile der Standardeingabe (an einem\n"
      "        Terminal mit der Aufforderung \"Eingabe (Zahl): \"), jeder OUTI-Befehl\n"
      "        schreibt eine Zeile auf die Standardausgabe. Am Ende steht die Statuszeile\n"
      "        des Modellrechners auf der Standardfehlerausgabe. Bleibt der Lauf an der\n"
      "        Schrittgrenze oder am Ende der Eingabe stehen, steht dort stattdessen\n"
      "        allein \"Schrittgrenze erreicht\" bzw. \"Programm wartet auf Eingabe\".\n"
      "        Ein Haltepunkt (--break) hält den Lauf vor seinem Befehl an, mit der\n"
      "        Statuszeile \" Status: Programm am Haltepunkt angehalten\".\n",
      RunRun};
  return command;
}

}  // namespace vorlux::cli

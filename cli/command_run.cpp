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
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const auto& [label, value] : names)
    if (label == name && !label.empty() && label[0] != '\'') return value;
  throw TFailure("Für --break gibt es keine Marke " + QuotedExcerpt(text) + " im Quelltext.");
}

void PrepareRun(TRunDriver& d, const TOptions& o,
                const std::vector<std::pair<std::string, int16_t>>& names) {
  for (const std::string& b : o.Breaks) d.Cpu().SetBreakpoint(BreakpointAddress(b, names), true);
  InstallInterruptHandler();
  if (o.MaxSteps) d.Cpu().SetStepLimit(d.Cpu().Steps() + *o.MaxSteps);
}

int FinishRun(TRunDriver& d, const TOptions& o) {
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
      if (!gOut.Flush()) continue;
      if (prompt) gErr.Write("Eingabe (Zahl): ");
      gErr.Flush();
      bool tooLong = false;
      const TLineReader::TResult r = input.Next(line, tooLong);
      if (r == TLineReader::Interrupted) {
        d.Cancel();
      } else if (r == TLineReader::End) {
        if (prompt) gErr.Write("\n");
        Message("Programm wartet auf Eingabe");
        exitCode = ExitAwaitsInput;
      } else if (!d.Input(InputText(input, line, tooLong))) {
        ++rejected;
      }
    } else if (!d.GoOn()) {
      Message(" Status: " + d.StatusText());
      exitCode = stop == TRunStop::Ended ? ExitOk : stop == TRunStop::Breakpoint ? ExitBreakpoint : ExitRunError;
    }
  }
  // --back: the instructions taken back before the dump; the output already written
  // stays written.
  if (o.Back && *o.Back > 0 && !d.StepBack(*o.Back))
    Message(" Status: " + StepBackStatusText(d.Cpu(), false, *o.Back));
  if (!gOut.Flush()) throw TOutputFailure{};
  if (!o.DumpFile.empty()) {
    TOutputs out;
    out.Add(o.DumpFile, DumpJson(d.Cpu(), d.Status(), d.StatusText(), d.Output(),
                                 d.Cpu().InputsTaken() + rejected));
    out.Commit();
  }
  return exitCode;
}

namespace {
// The run object on the command line: output lines go to standard output; Ctrl+C, and an
// output nobody can receive any more, stop the run as the abort key does.
class TCliRun : public TProgramRun, public TRunDriver {
 public:
  TCliRun() : TProgramRun(SettingsMachine(), 1024) {}
  TCPU& Cpu() override { return TProgramRun::Cpu(); }
  TRunStop Stop() override { return TProgramRun::Stop(); }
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
  bool CancelRequested() const override { return gInterrupted || gOut.Failed(); }
  void OutputAdded(int16_t value) override { gOut.Line(std::to_string(value)); }
};
}  // namespace

int RunRun(const TOptions& o) {
  if (o.Mode != TRunMode::Run || o.Trace) return RunInWindow(o);
  const bool machineCode = EndsWithCod(o.File);
  if (!o.DumpFile.empty())
    CheckOutputs(Inputs(o, machineCode ? "das Programm selbst" : "der Quelltext selbst"),
                 {{"--dump", o.DumpFile}});

  TCliRun run;
  std::vector<std::pair<std::string, int16_t>> names;  // of the source, for --break
  if (machineCode) {
    bool loaded = false;
    try {
      loaded = run.LoadCodFile(o.File);
    } catch (const EFileError& e) {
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
  return DriveRun(run, o, names, [&run] {
    run.Reset();
    run.TProgramRun::Start();
  });
}

}  // namespace vorlux::cli

// vorlux-cli run: loads a machine-code file, or assembles a source, and runs the program in
// the chosen mode; INI reads standard input, OUTI writes standard output. Slow and step
// mode go through the window model as the window does: each tick of Timer1 and each press
// of the space bar comes as soon as the previous instruction is done.
#include <unistd.h>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/io.h"
#include "cli/json_dump.h"
#include "cli/session.h"
#include "common/integer_text.h"
#include "common/text_file.h"
#include "common/text_util.h"
#include "machine/codes.h"

namespace vorlux::cli {

namespace {
// The address a --break names: a number (integer text) from 0 to 4095, or a label of the
// source. Throws TFailure.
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

// --trace: each instruction, before it runs, as its line of the program view.
void TraceLine(void* context, TCPU& cpu) {
  const TCPUFormModel& form = *static_cast<TCPUFormModel*>(context);
  gErr.Line(form.FormatProgramLine(cpu.Command));
}
}  // namespace

int RunRun(const TOptions& o) {
  const bool machineCode = EndsWithCod(o.File);
  if (!o.DumpFile.empty())
    CheckOutputs(Inputs(o, machineCode ? "das Programm selbst" : "der Quelltext selbst"),
                 {{"--dump", o.DumpFile}});

  TMachine m;
  std::vector<std::pair<std::string, int16_t>> names;  // of the source, for --break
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
    std::string base;
    if (!AssembleAndLoadFile(m, o.File, base, nullptr, &names)) return ExitFailed;
  }
  for (const std::string& b : o.Breaks)
    m.Cpu.SetBreakpoint(BreakpointAddress(b, names), true);

  InstallInterruptHandler();

  if (o.MaxSteps) m.Cpu.SetStepLimit(m.Cpu.Steps() + *o.MaxSteps);
  if (o.Trace) m.Cpu.SetTraceHook(TraceLine, &m.Form);

  m.Form.ResetRun();
  m.Abbruch = false;
  switch (o.Mode) {
    case TRunMode::Run: m.Form.RunModeClick(); break;
    case TRunMode::Slow: m.Form.SlowModeClick(); break;
    case TRunMode::Step: m.Form.StepModeClick(); break;
  }
  m.Form.StartRun();

  int exitCode = -1;
  uint64_t rejected = 0;  // input lines that did not convert: read, but taken by no INI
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
        if (!m.Form.ConfirmInputLine(InputText(input, line, tooLong))) ++rejected;
      }
    } else if (o.Mode == TRunMode::Slow && m.Form.TimerEnabled()) {
      m.Form.Timer1Timer();  // the next tick
    } else if (o.Mode == TRunMode::Step && m.Cpu.Running) {
      // The space bar, with the focus outside the input window.
      m.Form.SetFocus(TFocus::DatenSpeicher);
      m.Form.KeyPress(' ');
    } else {
      Message(m.Form.StatusLineText());
      const int status = m.Form.LastStatus();
      exitCode = status == StatusEnded ? ExitOk : status == StatusBreakpoint ? ExitBreakpoint : ExitRunError;
    }
  }
  // --back: the instructions taken back before the dump; the output already written
  // stays written.
  if (o.Back && *o.Back > 0) {
    m.Form.StepBack(*o.Back);
    if (m.Form.LastStatus() == StatusNoStepBack) Message(m.Form.StatusLineText());
  }
  if (!gOut.Flush()) throw TOutputFailure{};
  if (!o.DumpFile.empty()) {
    TOutputs out;
    out.Add(o.DumpFile, DumpJson(m.Form, m.Cpu.InputsTaken() + rejected));
    out.Commit();
  }
  return exitCode;
}

}  // namespace vorlux::cli

// vorlux-cli run in slow and step mode, and with --trace: through the window model as the
// window does: each tick of Timer1 and each press of the space bar comes as soon as the
// previous instruction is done.
#include "cli/io.h"
#include "cli/exit_codes.h"
#include "cli/run_driver.h"
#include "cli/window_session.h"
#include "common/integer_text.h"
#include "common/text_file.h"

namespace vorlux::cli {

namespace {
// --trace: each instruction, before it runs, as its line of the program view.
void TraceLine(void* context, TCPU& cpu) {
  const TCPUFormModel& form = *static_cast<TCPUFormModel*>(context);
  gErr.Line(form.FormatProgramLine(cpu.Command));
}

class TWindowDriver : public TRunDriver {
 public:
  explicit TWindowDriver(TMachine& m, TRunMode mode) : M(m), Mode(mode) {}
  TCPU& Cpu() override { return M.Cpu; }
  TRunStop Stop() override { return M.Form.Stop(M.Shell.Aborted()); }
  bool GoOn() override {
    if (Mode == TRunMode::Slow && M.Form.TimerEnabled()) {
      M.Form.Timer1Timer();  // the next tick
      return true;
    }
    // The space bar, with the focus outside the input window; at a breakpoint the step
    // driver stops, as run and slow mode do.
    if (Mode == TRunMode::Step && M.Cpu.Running && M.Cpu.BreakpointStop() < 0) {
      M.Form.SetFocus(TFocus::DatenSpeicher);
      M.Form.KeyPress(' ');
      return true;
    }
    return false;
  }
  bool Input(std::string_view line) override {
    M.Form.SetFocus(TFocus::Eingabefenster);
    return M.Form.ConfirmInputLine(line);
  }
  void Cancel() override { M.Shell.DeliverAbort(); }
  bool StepBack(uint64_t count) override { return M.Form.StepBack(count); }
  int Status() override { return M.Form.LastStatus(); }
  std::string StatusText() override {
    const std::string& line = M.Form.StatusLineText();
    const std::string prefix = " Status: ";
    return line.compare(0, prefix.size(), prefix) == 0 ? line.substr(prefix.size()) : line;
  }
  std::vector<int16_t> Output() override {
    std::vector<int16_t> numbers;
    const TLineList& output = M.Form.Output();
    for (int k = 0; k < output.Count(); ++k) {
      int32_t v = 0;
      TryStrToInt(output.Text(k), v);
      numbers.push_back(static_cast<int16_t>(v));
    }
    return numbers;
  }

 private:
  TMachine& M;
  const TRunMode Mode;
};
}  // namespace

int RunInWindow(const TOptions& o) {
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
  if (o.Trace) m.Cpu.SetTraceHook(TraceLine, &m.Form);
  TWindowDriver driver(m, o.Mode);
  return DriveRun(driver, o, names, [&] {
    m.Form.ResetRun();
    m.Abbruch = false;
    switch (o.Mode) {
      case TRunMode::Run: m.Form.RunModeClick(); break;
      case TRunMode::Slow: m.Form.SlowModeClick(); break;
      case TRunMode::Step: m.Form.StepModeClick(); break;
    }
    m.Form.StartRun();
  });
}

}  // namespace vorlux::cli

/*
 * Loads programs into the model computer and starts or steps them through the window model. Both
 * loaders make their window calls only once the CPU has reported ok, and reset the run before
 * posting the waiting status.
 */
#include "workbench/workflow.h"

#include "common/text_util.h"
#include "machine/cpu.h"
#include "settings/settings.h"

namespace vorlux {

const char* const kLoadingMessage = "Der Programm-Code wird in den Modellrechner geladen...";
const char* const kListingMessage = "Das Assembler-Listing wird generiert...";

bool LoadAssembledProgram(TCPUFormModel& form, const std::string& base,
                          const TAssemblyResult& result) {
  TCPU& cpu = form.Cpu();
  bool ok = false;
  cpu.LoadProg(base + ".Cod", result.image, ok);
  if (!ok) return false;
  form.ResetRun();
  form.RefreshMemoryViews();
  const int16_t start = cpu.GetProgStartAdr();
  form.ShowAddress(start, ProgSpeicher);
  form.ShowAddress(start, DatenSpeicher);
  form.ShowProgramName(base + ".COD");
  form.ShowStatus(StatusWaiting);
  return true;
}

bool LoadMachineCodeFile(TCPUFormModel& form, const std::string& path) {
  bool ok = false;
  form.Cpu().LoadProgFile(path, ok);
  if (!ok) return false;
  form.ResetRun();
  form.ShowProgramName(BareName(path));
  form.ShowStatus(StatusWaiting);
  return true;
}

TSettingsCpu::TSettingsCpu(bool& abbruch) : TCPU(abbruch, vorlux::MemSize) {
  InitSystem(RegActivation, StackActivation);
}

// The flag is cleared before StartRun, so an abort left from an earlier run is not still set when
// the new one begins.
void StartProgram(TCPUFormModel& form) {
  form.Cpu().Abbruch() = false;
  form.StartRun();
}

void StepProgram(TCPUFormModel& form) {
  TCPU& cpu = form.Cpu();
  if (!cpu.Loaded || cpu.InRunLoop() || cpu.AwaitingInput()) return;
  // Step mode is chosen before either branch runs the program. A run under way continues without
  // StartProgram, so its abort flag is not cleared here.
  form.StepModeClick();
  if (cpu.Running)
    form.ContinueRun();
  else
    StartProgram(form);
}

}  // namespace vorlux

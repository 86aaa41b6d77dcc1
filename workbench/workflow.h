// The road from a source text to a program in the model computer: the steps of the
// assemble command (assemble_and_load.h puts them in their order) and the program menu's
// commands on the machine window model. The desktop program and vorlux-cli both go
// through these functions, so each rule stands here once.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "assembler/assemble.h"
#include "machine_window/cpu_form_model.h"
#include "workbench/program_assembly.h"

namespace vorlux {

// Message texts of the assemble-and-load workflow.
extern const char* const kLoadingMessage;   // "Der Programm-Code wird in den Modellrechner geladen..."
extern const char* const kListingMessage;   // "Das Assembler-Listing wird generiert..."


// Loads an assembled image into the machine (name base + ".Cod") and, when it fits,
// brings the window up to date: reset, memory views rebuilt, the start address shown in
// both views, caption base + ".COD", status 1. False when the image does not fit.
bool LoadAssembledProgram(TCPUFormModel& form, const std::string& base,
                          const TAssemblyResult& result);

// The program menu's load command: loads a machine-code file and, on success, resets the
// run, shows the file's bare name in the caption and posts status 1. False when the load
// failed (its status is on the status line). Throws EFileError when the file cannot be read.
bool LoadMachineCodeFile(TCPUFormModel& form, const std::string& path);

// A model computer set up as the program menu sets it up: the memory size of MemSize,
// InitSystem with the activation words of the settings.
class TSettingsCpu : public TCPU {
 public:
  explicit TSettingsCpu(bool& abbruch);
};

// The model computer and its window model as the program menu builds them, FormInit
// done, no renderer attached (a tool attaches its own shell).
struct TMenuMachine {
  TMenuMachine() { Form.FormInit(); }
  bool Abbruch = false;
  bool CPUWindowOpen = false;
  TSettingsCpu Cpu{Abbruch};
  TCPUFormModel Form{Cpu, CPUWindowOpen};
};

// The program menu's start command: clears the abort flag, then starts the run.
void StartProgram(TCPUFormModel& form);
// Programm > "Einzelschritt": step mode is chosen (during a run it posts status 4), then
// one instruction runs: the next one of the run, or the first one as Starten runs it.
// Nothing happens while a run-mode loop hands out control or an INI waits for its number.
void StepProgram(TCPUFormModel& form);

}  // namespace vorlux

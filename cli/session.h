// What the commands of vorlux-cli share: the settings as the options set them, the machine
// and its window model with the command line as the window's shell, the files a command
// reads, and assembling and loading a source as the assemble command does.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "cli/io.h"
#include "cli/options.h"
#include "machine_window/cpu_form_model.h"
#include "workbench/assemble_and_load.h"
#include "workbench/workflow.h"

namespace vorlux::cli {

// The settings: the configuration file (--config, else "Vorlux.Cfg" when there is one,
// else the defaults), then the options that set them. Throws TFailure.
void ApplySettings(const TOptions& o);

// The options that set the settings (--mem-size, --registers, --stacks, --config), for the
// commands that run a machine of the settings: the settings are applied (ApplySettings)
// for exactly the commands that take these rows.
const TOptionRows& SettingsOptions();

// The files the command reads: the program (programWhat says what it is) and the
// configuration file.
std::vector<TInput> Inputs(const TOptions& o, const char* programWhat);

// The window model's shell on the command line: output lines go to standard output,
// messages to standard error, and Ctrl+C acts as the abort key between two instructions.
class TCliShell : public TCPUFormShell {
 public:
  explicit TCliShell(TCPUFormModel& form) : FForm(form) {}
  void OutputLineAppended(const std::string& text) override { gOut.Line(text); }
  void ShowMessage(const std::string& text) override { Message(text); }
  // Ctrl+C, and an output nobody can receive any more, stop the run as the abort key does.
  void ProcessMessages() override;
  void DeliverAbort();
  bool Aborted() const { return FAborted; }

 private:
  TCPUFormModel& FForm;
  bool FAborted = false;
};

// The machine and its window, as the program menu builds them, with the command line's
// shell.
struct TMachine : TMenuMachine {
  TCliShell Shell{Form};
  TMachine();
};

// Reads a source file as the editor would hold it and returns the assembler's lines.
// Throws TFailure.
TSourceLines ReadSource(const std::string& path);

// Receives the listing line by line (UTF-8), as the workflow makes it.
using TListingOut = std::function<void(const std::string& utf8Line)>;

// Reads the source file and assembles and loads it through the assemble command's
// workflow; false with the message already written when it fails. base becomes the
// program's base name; listing, when given, receives the listing, names the names the
// program defines with their addresses.
bool AssembleAndLoadFile(TMachine& m, const std::string& source, std::string& base,
                         const TListingOut* listing = nullptr,
                         std::vector<std::pair<std::string, int16_t>>* names = nullptr);

// The file a name stands for, with its extension replaced by ".cod" or ".cod" added.
std::string WithCodExtension(const std::string& path);
// Whether the name ends in ".cod", in any case: a machine-code file.
bool EndsWithCod(const std::string& path);

}  // namespace vorlux::cli

// The machine and its window model as the program menu builds them, with the command line
// as the window's shell: for vorlux-cli's asm command and for runs in slow and step mode.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cli/session.h"
#include "machine_window/cpu_form_model.h"
#include "workbench/assemble_and_load.h"
#include "workbench/workflow.h"

namespace vorlux::cli {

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

// Receives the listing line by line (UTF-8), as the workflow makes it.
using TListingOut = std::function<void(const std::string& utf8Line)>;

// Reads the source file and assembles and loads it through the assemble command's
// workflow; false with the message already written when it fails. base becomes the
// program's base name; listing, when given, receives the listing, names the names the
// program defines with their addresses.
bool AssembleAndLoadFile(TMachine& m, const std::string& source, std::string& base,
                         const TListingOut* listing = nullptr,
                         std::vector<std::pair<std::string, int16_t>>* names = nullptr);

}  // namespace vorlux::cli

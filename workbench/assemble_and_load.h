// The assemble-and-load workflow: the assemble command's one order of steps from the
// source lines to a loaded program with its listing. The editor window, vorlux-cli and the
// checking of exercises all run it, each with its own small sink for what the workflow
// reports (messages, mode, gauge, listing) and the little it asks (the machine window,
// the copy of the source).
#pragma once
#include <string>
#include <vector>

#include "assembler/assemble.h"
#include "machine_window/cpu_form_model.h"
#include "workbench/program_assembly.h"

namespace vorlux {

extern const char* const kLoadingMode;    // "Laden:"
extern const char* const kCrashFileName;  // "Crash.ass", the copy of the source

// What the workflow reports to the window it runs for, and asks of it. Every operation
// has an empty default but MachineWindow, so a sink overrides what it shows; a sink of
// MachineWindow alone runs the workflow without a window and writes no file.
class TAssembleAndLoadSink : public TAssemblerEditor {
 public:
  // The message panel (which puts a blank in front), the faulty line and the gauge, from
  // the assembler and the workflow alike.
  void ShowMsg(const std::string& /*text*/) override {}
  void SelectLine(int /*lineNr*/) override {}
  void SetProgress(int /*value*/) override {}

  // The machine window's model, the one the program goes into. An editor opens the
  // window first when there is none (minimized, the source window staying in front).
  // Null: nothing is assembled.
  virtual TCPUFormModel* MachineWindow() = 0;
  // The gauge becomes visible, before the assembly starts.
  virtual void ShowGauge() {}
  // The mode panel.
  virtual void ShowMode(const std::string& /*mode*/) {}
  // The listing window of that caption (a new one, or the last of that caption emptied),
  // then its lines one by one (UTF-8), then the end, where its caret goes to the start.
  // Whether anybody shows the listing; if not, it is never made.
  virtual bool WantsListing() { return true; }
  virtual void BeginListing(const std::string& /*caption*/) {}
  virtual void ListingLine(const std::string& /*utf8Line*/) {}
  virtual void EndListing() {}
  // The program is loaded and its listing shown: the menu state may have changed.
  virtual void ProgramLoaded() {}
  // The source as the copy kCrashFileName holds it, written after every run of the
  // workflow, whatever it gave; false (the default): no copy.
  virtual bool SourceCopy(std::string& /*bytes*/) { return false; }
  // Where the copy goes: kCrashFileName in the working folder, unless the sink knows better.
  virtual std::string SourceCopyPath() { return kCrashFileName; }
  // The copy could not be written.
  virtual void ShowError(const std::string& /*text*/) {}
};

// Assembles the lines (Windows-1252) of the source named fileName and loads the program
// into the sink's machine window, as the assemble command does: the messages "Das Programm
// wird assembliert...", the assembler's error, "Der Programm-Code wird in den Modellrechner
// geladen..." in mode "Laden:", the overflow message, "Das Assembler-Listing wird
// generiert..." and base + ".Ass ohne Fehler assembliert."; the gauge from 0 through the
// assembly (to 60), the memory views (to 80) and the listing window base + ".LST" (to 100);
// at the end, in every case, the copy of the source.
// The listing is never held as a whole: it goes from the assembler to the sink line by
// line, so the result's Assembly.listing stays empty.
TAssembleAndLoadResult AssembleAndLoad(const std::string& fileName, const TSourceLines& lines,
                                       TAssembleAndLoadSink& sink);
TAssembleAndLoadResult AssembleAndLoad(const std::string& fileName,
                                       const std::vector<std::string>& cp1252Lines,
                                       TAssembleAndLoadSink& sink);

}  // namespace vorlux

// The assemble command's own steps, on a machine alone: the program name of a source, the
// result of assembling and loading, and assembling a source into a program run below any
// window (the exercise check, vorlux-cli's run mode). The editor's workflow
// (assemble_and_load.h) takes the same steps with the machine window.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/assemble.h"
#include "machine/program_run.h"

namespace vorlux {

extern const char* const kOverflowMessage;  // " Speicherüberlauf - Ladevorgang wird abgebrochen!"

// The program name: the bare name of the source file, cut before its first full stop
// (C:\KURS\TEST.ASS gives TEST, my.prog.ass gives my).
std::string ProgramBaseName(std::string_view fileName);
// base + ".Ass ohne Fehler assembliert."
std::string AssembledMessage(std::string_view base);

// The lines an editor holds for a text (UTF-8), as the assembler takes them
// (Windows-1252): lines end at CR LF, CR or LF; a break at the end opens no further line.
std::vector<std::string> AssemblerLines(std::string_view utf8Text);

enum class TAssembleOutcome : uint8_t {
  NoMachine,      // no machine to assemble for
  AssemblyError,  // the assembler stopped at a faulty line
  Overflow,       // the image does not fit into the memory
  Loaded          // loaded (with the machine window: brought up to date, the listing shown)
};

struct TAssembleAndLoadResult {
  TAssembleOutcome Outcome = TAssembleOutcome::NoMachine;
  std::string Base;         // the program name (ProgramBaseName of the file name)
  TAssemblyResult Assembly;
  // What went wrong, as one line: the assembler's error message, or the overflow message
  // without its leading blank; empty otherwise.
  std::string Failure;
  bool Loaded() const { return Outcome == TAssembleOutcome::Loaded; }
};

// The first steps of the assemble command: what the machine did can no longer be taken
// back, and the program name is the source's.
void BeginAssembly(TCPU& cpu, const std::string& fileName, TAssembleAndLoadResult& r);
// The assembler's result taken; false, with the outcome and the failure set, when it
// stopped at a faulty line.
bool TakeAssembly(TOpenAssembly& assembly, TAssembleAndLoadResult& r);
// The image did not fit.
void SetOverflow(TAssembleAndLoadResult& r);

// Assembles the lines (Windows-1252) of the source named fileName and loads the program
// into the run, as the assemble command does, without messages or copy of the source. The
// listing is made only when listing is given, which then receives its lines (UTF-8) once
// the program is loaded.
using TListingLines = std::function<void(const std::string& utf8Line)>;
TAssembleAndLoadResult AssembleIntoRun(const std::string& fileName, const TSourceLines& lines,
                                       TProgramRun& run, const TListingLines* listing = nullptr);

}  // namespace vorlux

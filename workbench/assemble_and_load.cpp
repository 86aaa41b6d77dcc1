#include "workbench/assemble_and_load.h"

#include "common/text_file.h"
#include "common/text_util.h"
#include "workbench/workflow.h"

namespace vorlux {

const char* const kLoadingMode = "Laden:";
const char* const kCrashFileName = "Crash.ass";

namespace {

void Assemble(const std::string& fileName, const TSourceLines& lines,
              TAssembleAndLoadSink& sink, TAssembleAndLoadResult& r) {
  TCPUFormModel* form = sink.MachineWindow();
  if (!form) return;
  // Assembling writes into the machine: what it did before can no longer be taken back.
  BeginAssembly(form->Cpu(), fileName, r);

  sink.ShowGauge();
  sink.SetProgress(0);
  // The listing stays in the assembler until the program is loaded, and goes to the
  // listing window line by line.
  TOpenAssembly assembly(form->Cpu(), lines, &sink);
  // An error stays in the panel, its line selected.
  if (!TakeAssembly(assembly, r)) return;

  sink.ShowMode(kLoadingMode);
  sink.ShowMsg(kLoadingMessage);
  if (!LoadAssembledProgram(*form, r.Base, r.Assembly)) {
    sink.ShowMsg(kOverflowMessage);
    SetOverflow(r);
    return;
  }

  if (sink.WantsListing()) {
    sink.ShowMsg(kListingMessage);
    sink.BeginListing(r.Base + ".LST");
    const size_t n = assembly.ListingSize();
    size_t i = 0;
    assembly.WriteListing([&](std::string_view line) {
      sink.ListingLine(Cp1252ToUtf8(line));
      sink.SetProgress(static_cast<int>(
          RoundHalfEven(80.0 + static_cast<double>(i) / static_cast<double>(n) * 20.0)));
      ++i;
    });
    sink.EndListing();
  }

  sink.SetProgress(100);
  sink.ShowMsg(AssembledMessage(r.Base));
  r.Outcome = TAssembleOutcome::Loaded;
  sink.ProgramLoaded();
}

}  // namespace

TAssembleAndLoadResult AssembleAndLoad(const std::string& fileName,
                                       const std::vector<std::string>& cp1252Lines,
                                       TAssembleAndLoadSink& sink) {
  return AssembleAndLoad(fileName, TSourceLines(cp1252Lines), sink);
}

TAssembleAndLoadResult AssembleAndLoad(const std::string& fileName, const TSourceLines& lines,
                                       TAssembleAndLoadSink& sink) {
  TAssembleAndLoadResult r;
  Assemble(fileName, lines, sink, r);
  // A copy of the source, whatever the assembly gave.
  std::string bytes, error;
  if (sink.SourceCopy(bytes) && !WriteFileAtomic(sink.SourceCopyPath(), bytes, error, TPathKind::OwnFile))
    sink.ShowError(error);
  return r;
}

}  // namespace vorlux

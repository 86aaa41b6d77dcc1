#include "workbench/assemble_and_load.h"

#include "common/text_file.h"
#include "common/text_util.h"
#include "workbench/workflow.h"

namespace vorlux {

const char* const kLoadingMode = "Laden:";
const char* const kCrashFileName = "Crash.ass";

namespace {

void Assemble(const std::string& fileName, const std::vector<std::string>& cp1252Lines,
              TAssembleAndLoadSink& sink, TAssembleAndLoadResult& r) {
  TCPUFormModel* form = sink.MachineWindow();
  if (!form) return;
  r.Base = ProgramBaseName(fileName);

  sink.ShowGauge();
  sink.SetProgress(0);
  r.Assembly = AssembleLines(form->Cpu(), cp1252Lines, &sink);
  if (!r.Assembly.ok) {
    // The error stays in the panel, its line selected.
    r.Outcome = TAssembleOutcome::AssemblyError;
    r.Failure = r.Assembly.message.substr(r.Assembly.message.empty() ? 0 : 1);
    return;
  }

  sink.ShowMode(kLoadingMode);
  sink.ShowMsg(kLoadingMessage);
  if (!LoadAssembledProgram(*form, r.Base, r.Assembly)) {
    sink.ShowMsg(kOverflowMessage);
    r.Outcome = TAssembleOutcome::Overflow;
    r.Failure = std::string(kOverflowMessage).substr(1);
    return;
  }

  sink.ShowMsg(kListingMessage);
  sink.BeginListing(r.Base + ".LST");
  const std::vector<std::string>& listing = r.Assembly.listing;
  const size_t n = listing.size();
  for (size_t i = 0; i < n; ++i) {
    sink.ListingLine(Cp1252ToUtf8(listing[i]));
    sink.SetProgress(static_cast<int>(
        RoundHalfEven(80.0 + static_cast<double>(i) / static_cast<double>(n) * 20.0)));
  }
  sink.EndListing();

  sink.SetProgress(100);
  sink.ShowMsg(AssembledMessage(r.Base));
  r.Outcome = TAssembleOutcome::Loaded;
  sink.ProgramLoaded();
}

}  // namespace

TAssembleAndLoadResult AssembleAndLoad(const std::string& fileName,
                                       const std::vector<std::string>& cp1252Lines,
                                       TAssembleAndLoadSink& sink) {
  TAssembleAndLoadResult r;
  Assemble(fileName, cp1252Lines, sink, r);
  // A copy of the source, whatever the assembly gave.
  std::string bytes, error;
  if (sink.SourceCopy(bytes) && !WriteFileAtomic(kCrashFileName, bytes, error, TPathKind::OwnFile))
    sink.ShowError(error);
  return r;
}

}  // namespace vorlux

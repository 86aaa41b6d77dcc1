/*
 * Assembling a source into a program run goes through small steps that pass one
 * TAssembleAndLoadResult along. BeginAssembly clears the machine's history and sets the name,
 * TakeAssembly moves the assembler's result in, and SetOverflow records an image that does not
 * fit. AssembleIntoRun puts them in order and stops at the first failure, so the outcome becomes
 * Loaded only at the end.
 */
#include "workbench/program_assembly.h"

#include "common/text_util.h"

namespace vorlux {

const char* const kOverflowMessage = " Speicherüberlauf - Ladevorgang wird abgebrochen!";

std::string ProgramBaseName(std::string_view fileName) {
  std::string base = BareName(fileName);
  const size_t dot = base.find('.');
  // Here the first full stop counts, unlike in BackupName, where the last one does.
  if (dot != std::string::npos) base.erase(dot);
  return base;
}

std::string AssembledMessage(std::string_view base) {
  std::string s(base);
  s += ".Ass ohne Fehler assembliert.";
  return s;
}

std::vector<std::string> AssemblerLines(std::string_view utf8Text) {
  return TSourceLines::FromUtf8(std::string(utf8Text)).ToVector();
}

void BeginAssembly(TCPU& cpu, const std::string& fileName, TAssembleAndLoadResult& r) {
  cpu.ClearHistory();
  r.Base = ProgramBaseName(fileName);
}

bool TakeAssembly(TOpenAssembly& assembly, TAssembleAndLoadResult& r) {
  // Moved before the test, so a failed assembly's details reach the caller too.
  r.Assembly = std::move(assembly.Result);
  if (r.Assembly.ok) return true;
  r.Outcome = TAssembleOutcome::AssemblyError;
  // Drops the message's first character. An empty message starts at 0, because substr(1) on it
  // would throw.
  r.Failure = r.Assembly.message.substr(r.Assembly.message.empty() ? 0 : 1);
  return false;
}

void SetOverflow(TAssembleAndLoadResult& r) {
  r.Outcome = TAssembleOutcome::Overflow;
  r.Failure = std::string(kOverflowMessage).substr(1);
}

TAssembleAndLoadResult AssembleIntoRun(const std::string& fileName, const TSourceLines& lines,
                                       TProgramRun& run, const TListingLines* listing) {
  TAssembleAndLoadResult r;
  BeginAssembly(run.Cpu(), fileName, r);
  // Must outlive the load: the listing is written from this object after its result has been moved
  // out.
  TOpenAssembly assembly(run.Cpu(), lines, nullptr);
  // Returning here means that a faulty source never reaches LoadImage.
  if (!TakeAssembly(assembly, r)) return r;
  if (!run.LoadImage(r.Base + ".Cod", r.Assembly.image)) {
    SetOverflow(r);
    return r;
  }
  // Unless asked for, the listing stays unmade.
  if (listing) assembly.WriteListing([listing](std::string_view line) { (*listing)(Cp1252ToUtf8(line)); });
  r.Outcome = TAssembleOutcome::Loaded;
  return r;
}

}  // namespace vorlux

/*
 * Runs one assembly from source lines to a finished result. TOpenAssembly puts a recorder between
 * the assembler and the caller's editor, runs Initialize and then Start, and fills Result from
 * what the assembler holds afterwards. The error text and line reach Result through the recorder,
 * because the assembler hands them only to its editor. AssembleLines builds on this, collects the
 * listing line by line and returns everything as one value.
 */
#include "assembler/assemble.h"

#include "machine/cpu.h"

namespace vorlux {

const char* const kAssemblingMessage = "Das Programm wird assembliert...";

void TPanelRecorder::ShowMsg(const std::string& text) {
  Panel = " " + text;
  if (FTarget != nullptr) FTarget->ShowMsg(text);
}

void TPanelRecorder::SelectLine(int lineNr) {
  Selected = lineNr;
  if (FTarget != nullptr) FTarget->SelectLine(lineNr);
}

void TPanelRecorder::SetProgress(int value) {
  if (FTarget != nullptr) FTarget->SetProgress(value);
}

// FRecorder is declared before FAssembler, so it is built first and destroyed last; the assembler
// keeps a pointer to it.
TOpenAssembly::TOpenAssembly(TCPU& cpu, const TSourceLines& lines, TAssemblerEditor* editor)
    : FRecorder(editor), FAssembler(cpu, &FRecorder) {
  FRecorder.ShowMsg(kAssemblingMessage);
  FAssembler.Initialize(lines);
  FAssembler.Start();
  Result.ok = FAssembler.AssembleOK();
  if (Result.ok) {
    Result.image = FAssembler.GetSourceCode();
    Result.codeLines = FAssembler.CodeLines;
    for (size_t i = 0; i < FAssembler.NameList.Count(); ++i) {
      const std::string& entry = FAssembler.NameList[i];
      Result.names.emplace_back(std::string(TAssembler::EntryName(entry)),
                                TAssembler::EntryAddress(entry));
    }
  } else {
    Result.errorLine = FRecorder.Selected;
  }
  Result.message = FRecorder.Panel;
}

void TOpenAssembly::WriteListing(const std::function<void(std::string_view)>& line) {
  if (Result.ok) FAssembler.WriteListing(line);
}

TAssemblyResult AssembleLines(TCPU& cpu, const TSourceLines& lines, TAssemblerEditor* editor) {
  TOpenAssembly assembly(cpu, lines, editor);
  std::vector<std::string> listing;
  listing.reserve(assembly.ListingSize());
  assembly.WriteListing([&](std::string_view line) { listing.emplace_back(line); });
  TAssemblyResult result = std::move(assembly.Result);
  result.listing = std::move(listing);
  return result;
}

TAssemblyResult AssembleLines(TCPU& cpu, const std::vector<std::string>& cp1252Lines,
                              TAssemblerEditor* editor) {
  return AssembleLines(cpu, TSourceLines(cp1252Lines), editor);
}

}  // namespace vorlux

#include "assembler/assemble.h"

#include "machine/cpu.h"

namespace vorlux {

const char* const kAssemblingMessage = "Das Programm wird assembliert...";

namespace {

// Passes everything on to the caller's editor and remembers what the panel shows.
class TRecordingEditor : public TAssemblerEditor {
 public:
  explicit TRecordingEditor(TAssemblerEditor* target) : FTarget(target) {}
  void ShowMsg(const std::string& text) override {
    Panel = " " + text;
    if (FTarget != nullptr) FTarget->ShowMsg(text);
  }
  void SelectLine(int lineNr) override {
    Selected = lineNr;
    if (FTarget != nullptr) FTarget->SelectLine(lineNr);
  }
  void SetProgress(int value) override {
    if (FTarget != nullptr) FTarget->SetProgress(value);
  }

  std::string Panel;
  int Selected = 0;

 private:
  TAssemblerEditor* FTarget;
};

}  // namespace

TAssemblyResult AssembleLines(TCPU& cpu, const std::vector<std::string>& cp1252Lines,
                              TAssemblerEditor* editor) {
  TRecordingEditor recorder(editor);
  recorder.ShowMsg(kAssemblingMessage);
  TAssembler assembler(cpu, &recorder);
  assembler.Initialize(cp1252Lines);
  assembler.Start();

  TAssemblyResult result;
  result.ok = assembler.AssembleOK();
  if (result.ok) {
    result.image = assembler.GetSourceCode();
    result.listing = assembler.GetListing();
  } else {
    result.errorLine = recorder.Selected;
  }
  result.message = recorder.Panel;
  return result;
}

}  // namespace vorlux

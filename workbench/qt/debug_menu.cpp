// The program menu's debugging commands: breakpoints on source lines and in the program
// view, the step back, and the line of the loaded source the machine stands at.
#include <QAction>

#include "machine_window/qt/cpu_form_widget.h"
#include "workbench/qt/editor/edit_form.h"
#include "workbench/qt/editor/source_marks.h"
#include "workbench/qt/main_form.h"
#include "workbench/workflow.h"

namespace vorlux::gui {

namespace {
constexpr char kSourceChanged[] = "Quelltext geändert - neu assemblieren";
constexpr char kNoInstruction[] = "Kein Befehl in dieser oder einer folgenden Zeile";
}  // namespace

TEditform* TMainForm::LoadedSource() const { return FLoadedSource.data(); }

void TMainForm::BreakpointItemClick() {
  if (TEditform* editor = ActiveEditor()) {
    ToggleBreakpointInEditor(*editor, editor->CaretLine());
  } else if (FCPUForm && ActiveChild() == FCPUForm) {
    CPUForm()->ToggleBreakpointAtCurrentLine();
  }
}

void TMainForm::ToggleBreakpointInEditor(TEditform& editor, int line) {
  TSourceMarks& marks = editor.Marks();
  TCPUForm* form = CPUForm();
  if (form && &editor == FLoadedSource && editor.AssembledUnchanged()) {
    // On the line of the instruction: the line itself, or the next one holding one.
    const int code = editor.SourceMap().CodeLineFrom(line);
    if (code == 0) {
      editor.ShowMsg(QString::fromUtf8(kNoInstruction));
      return;
    }
    const bool on = !marks.Breakpoint(code);
    marks.SetBreakpoint(code, on);
    form->Cpu().SetBreakpoint(editor.SourceMap().AddressOfLine(code), on);
    form->Model().BreakpointsChanged();
    return;
  }
  // Not the loaded program: the mark waits for the next assembly, which places it.
  marks.SetBreakpoint(line, !marks.Breakpoint(line));
}

void TMainForm::ClearBreakpointsItemClick() {
  if (TCPUForm* form = CPUForm()) {
    form->Cpu().ClearBreakpoints();
    form->Model().BreakpointsChanged();
  }
  for (QMdiSubWindow* child : ChildWindows())
    if (auto* editor = qobject_cast<TEditform*>(child)) editor->Marks().ClearBreakpoints();
}

void TMainForm::StepBackItemClick() {
  if (FCPUForm && !RunLoopBusy()) CPUForm()->Model().StepBack();
}

void TMainForm::StepItemClick() {
  if (FCPUForm && !RunLoopBusy()) StepProgram(CPUForm()->Model());
}

void TMainForm::BreakpointToggled(int32_t address, bool on) {
  TEditform* editor = FLoadedSource.data();
  if (!editor || !editor->AssembledUnchanged()) return;
  if (const int line = editor->SourceMap().LineOfAddress(address); line > 0)
    editor->Marks().SetBreakpoint(line, on);
}

void TMainForm::ForgetLoadedSource() {
  if (TEditform* editor = FLoadedSource.data()) editor->ForgetAssembled();
  FLoadedSource = nullptr;
}

void TMainForm::SourceLoaded(TEditform& editor, const TSourceMap& map) {
  FLoadedSource = &editor;
  editor.SetAssembled(map);
  if (TCPUForm* form = CPUForm()) {
    TCPU& cpu = form->Cpu();
    cpu.ClearBreakpoints();
    for (int line : editor.Marks().BreakpointLines()) cpu.SetBreakpoint(map.AddressOfLine(line), true);
    form->Model().BreakpointsChanged();
  }
  MachineStopped();
}

void TMainForm::MachineStopped() {
  TEditform* editor = FLoadedSource.data();
  TCPUForm* form = CPUForm();
  if (!editor || !form) return;
  if (!editor->AssembledUnchanged()) {
    editor->Marks().ShowStopLine(0);
    editor->ShowMsg(QString::fromUtf8(kSourceChanged));
    return;
  }
  // The instruction the program view marks (after a branch the counter stands before the
  // target until the next step, so it is no guide to the line).
  const int32_t shown = form->Model().ShownInstruction();
  editor->Marks().ShowStopLine(shown >= 0 ? editor->SourceMap().LineOfAddress(shown) : 0);
}

}  // namespace vorlux::gui

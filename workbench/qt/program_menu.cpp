// The commands on the model computer: the machine window, assembling and loading, start,
// reset, machine-code files and the input and output windows; and the settings dialogs,
// whose changes reach the machine through its window.
#include <QAction>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "common/format.h"
#include "common/qt/dialogs.h"
#include "common/text_file.h"
#include "common/text_util.h"
#include "settings/qt/opt_forms.h"
#include "settings/settings.h"
#include "workbench/files.h"
#include "workbench/qt/editor/edit_form.h"
#include "workbench/qt/editor/source_highlighter.h"
#include "workbench/qt/main_form.h"
#include "workbench/workflow.h"
#include "machine_window/qt/cpu_form_widget.h"

namespace vorlux::gui {

namespace {
constexpr char kReadOnlyWarning[] = "%s ist schreibgeschützt.";
}  // namespace

TCPUForm* TMainForm::CPUForm() const { return static_cast<TCPUForm*>(FCPUForm.data()); }

bool TMainForm::CPUFormCanClose() const { return !FCPUForm || CPUForm()->Model().CanClose(); }

bool TMainForm::CPUFormLoaded() const { return FCPUForm && CPUForm()->Cpu().Loaded; }

void TMainForm::CPUFormClosed() {
  if (QAction* moni = Item(QStringLiteral("MoniItem"))) moni->setChecked(false);
  UpdateMenuItems();
}

void TMainForm::ReportProgress(int percent) {
  if (TEditform* editor = ActiveEditor()) editor->SetProgress(percent);
}

void TMainForm::RequestCPUWindowClose() {
  if (FCPUForm) FCPUForm->close();
  // The settings have changed: the colours check registers and addresses against them.
  for (QMdiSubWindow* child : ChildWindows())
    if (auto* editor = qobject_cast<TEditform*>(child)) editor->Memo1()->Highlighter()->rehighlight();
}

void TMainForm::MoniBtnClick(QObject* requester) {
  if (!FCPUWindowOpen || !FCPUForm) {
    auto* form = new TCPUForm(*this, RegActivation, StackActivation, MemSize);
    FCPUForm = form;
    ConnectChild(form);
    form->FormInit();
    if (qobject_cast<TEditform*>(requester)) {
      form->showMinimized();
    } else {
      form->show();
      FMdiArea->setActiveSubWindow(form);
    }
  } else if (FCPUForm->isMinimized() || ActiveChild() != FCPUForm) {
    // Minimized, or open behind another window: the window comes forward.
    CPUForm()->ShowNormalAndActivate();
  } else {
    // The active window goes out of the way.
    FCPUForm->showMinimized();
  }
  if (QAction* moni = Item(QStringLiteral("MoniItem")))
    moni->setChecked(FCPUForm && !FCPUForm->isMinimized());
  UpdateMenuItems();
}

TEditform* TMainForm::OpenListingWindow(const QString& caption) {
  TEditform* found = nullptr;
  for (QMdiSubWindow* child : ChildWindows())
    if (auto* editor = qobject_cast<TEditform*>(child); editor && editor->windowTitle() == caption)
      found = editor;
  if (!found) found = NewEditWindow(caption);
  found->Memo1()->clear();
  return found;
}

bool TMainForm::RunLoopBusy() const { return FCPUForm && CPUForm()->RunLoopActive(); }

void TMainForm::AssemblyItemClick() {
  TEditform* editor = ActiveEditor();
  // While a run-mode loop is in progress its machine and memory stay as they are.
  if (!editor || RunLoopBusy()) return;
  editor->AssembleAndLoad();  // with the copy of the source in "Crash.ass"
}

void TMainForm::StartItemClick() {
  if (FCPUForm && !RunLoopBusy()) StartProgram(CPUForm()->Model());
}

void TMainForm::ResetItemClick() {
  if (FCPUForm && !RunLoopBusy()) CPUForm()->Model().ResetRun();
}

void TMainForm::LoadItemClick() {
  if (!FCPUForm || RunLoopBusy()) return;
  const QString path = RunFileDialog(false, QStringLiteral("Öffnen"),
                                     {QStringLiteral("Programmcode (*.cod)")}, QString());
  if (path.isEmpty()) return;
  LoadMachineCode(path);
}

void TMainForm::LoadMachineCode(const QString& path) {
  if (RunLoopBusy()) return;
  if (!FCPUWindowOpen || !FCPUForm) MoniBtnClick(nullptr);
  ForgetLoadedSource();
  LoadMachineCodeFile(CPUForm()->Model(), QFile::encodeName(path).toStdString());
  UpdateMenuItems();
}

namespace {
// A read-only file (its mode has no write bit) is warned about; saving goes elsewhere.
bool WarnIfReadOnly(QWidget* parent, const std::string& name) {
  if (!IsReadOnlyFile(name)) return false;
  ShowWarning(parent, QString::fromStdString(Format(kReadOnlyWarning, {BareName(name)})));
  return true;
}
}  // namespace

void TMainForm::SaveItemClick() {
  if (!FCPUForm) return;
  TCPU& cpu = CPUForm()->Cpu();
  if (cpu.ProgName.compare(0, 6, "NONAME") == 0 || WarnIfReadOnly(this, cpu.ProgName)) {
    SaveAsItemClick();
    return;
  }
  // The assembled program's name has no folder: the program chose it, not the user.
  const bool chosen = cpu.ProgName.find('/') != std::string::npos;
  cpu.WriteCodFile(cpu.ProgName, chosen ? TPathKind::Chosen : TPathKind::OwnFile);
}

void TMainForm::SaveAsItemClick() {
  if (!FCPUForm) return;
  TCPU& cpu = CPUForm()->Cpu();
  const QString path = RunFileDialog(true, QStringLiteral("Speichern unter"),
                                     {QStringLiteral("Programmcode (*.cod)")},
                                     QString::fromStdString(BareName(cpu.ProgName)));
  if (path.isEmpty()) return;
  cpu.ProgName = WithDefaultExtension(QFile::encodeName(path).toStdString(), ".cod");
  cpu.WriteCodFile(cpu.ProgName);
}

void TMainForm::MoniInputClearItemClick() {
  if (FCPUForm) CPUForm()->Model().ClearInputWindow();
}

void TMainForm::MoniOutputClearItemClick() {
  if (FCPUForm) CPUForm()->Model().ClearOutputWindow();
}

void TMainForm::RegisterItemClick() { ShowRegisterDialog(*this); }
void TMainForm::MemoryItemClick() { ShowMemoryDialog(*this); }
void TMainForm::PasswordItemClick() { ShowPasswordDialog(*this); }

}  // namespace vorlux::gui

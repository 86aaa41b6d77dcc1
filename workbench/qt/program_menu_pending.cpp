// Until the machine window and the settings dialogs are part of the build, their commands
// do nothing (their entries are in the menu from the start).
#include "workbench/qt/edit_form.h"
#include "workbench/qt/main_form.h"

namespace vorlux::gui {
TCPUForm* TMainForm::CPUForm() const { return nullptr; }
bool TMainForm::CPUFormCanClose() const { return true; }
bool TMainForm::CPUFormLoaded() const { return false; }
bool TMainForm::RunLoopBusy() const { return false; }
void TMainForm::CPUFormClosed() {}
void TMainForm::ReportProgress(int percent) {
  if (TEditform* editor = ActiveEditor()) editor->SetProgress(percent);
}
void TMainForm::RequestCPUWindowClose() {}
void TMainForm::MoniBtnClick(QObject*) {}
TEditform* TMainForm::OpenListingWindow(const QString&) { return nullptr; }
void TEditform::AssembleAndLoad() {}
void TMainForm::AssemblyItemClick() {}
void TMainForm::StartItemClick() {}
void TMainForm::ResetItemClick() {}
void TMainForm::LoadItemClick() {}
void TMainForm::SaveItemClick() {}
void TMainForm::SaveAsItemClick() {}
void TMainForm::MoniInputClearItemClick() {}
void TMainForm::MoniOutputClearItemClick() {}
void TMainForm::RegisterItemClick() {}
void TMainForm::MemoryItemClick() {}
void TMainForm::PasswordItemClick() {}
}  // namespace vorlux::gui

// The program menu's exercise commands: choosing the exercise of an editor window and
// checking the editor's text against its cases in the result window.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/qt/dialogs.h"
#include "common/text_util.h"
#include "settings/settings.h"
#include "workbench/check.h"
#include "workbench/exercise.h"
#include "workbench/qt/check_window.h"
#include "workbench/qt/class_check_window.h"
#include "machine_window/qt/cpu_form_widget.h"
#include "workbench/qt/editor/edit_form.h"
#include "workbench/qt/main_form.h"
#include "workbench/workflow.h"

namespace vorlux::gui {

namespace {
QStringList ExerciseFilters() {
  return {QStringLiteral("Aufgaben (*.aufgabe)"), QStringLiteral("Alle Dateien (*)")};
}
}  // namespace

void TMainForm::ExerciseOpenItemClick() {
  TEditform* editor = ActiveEditor();
  if (!editor) return;
  // The dialog offers the installed exercises, unless the last folder holds exercises.
  QString folder;
  if (QDir(DialogFolder()).entryList({QStringLiteral("*.aufgabe")}, QDir::Files).isEmpty())
    folder = InstalledFolder("aufgaben");
  const QString path =
      RunFileDialog(false, QStringLiteral("Aufgabe öffnen"), ExerciseFilters(), QString(), folder);
  if (path.isEmpty()) return;
  SetExerciseOf(*editor, path);
}

bool TMainForm::SetExerciseOf(TEditform& editor, const QString& path) {
  // A file that is no exercise is refused at once, with its line and column.
  TExercise exercise;
  std::string error;
  if (!ReadExercise(QFile::encodeName(path).toStdString(), exercise, error)) {
    ShowErrorBox(this, QString::fromStdString(error));
    return false;
  }
  editor.SetExercisePath(path);
  return true;
}

void TMainForm::CheckItemClick() {
  TEditform* editor = ActiveEditor();
  if (!editor) return;
  if (editor->ExercisePath().isEmpty()) {
    ExerciseOpenItemClick();
    if (editor->ExercisePath().isEmpty()) return;
  }
  // Read afresh: the teacher may have changed the file since it was chosen.
  TExercise exercise;
  std::string error;
  if (!ReadExercise(editor->ExercisePath().toStdString(), exercise, error)) {
    ShowErrorBox(this, QString::fromStdString(error));
    return;
  }
  TCheckProgram program;
  program.Name = BareName(editor->FileName().toStdString());
  program.SourceLines = editor->AssemblerSourceLines();
  TCheckWindow* window = editor->CheckWindow();
  if (!window) {
    window = new TCheckWindow(this);
    editor->SetCheckWindow(window);
  }
  window->Start(exercise, editor->ExercisePath(), std::move(program));
  window->show();
  window->raise();
}

void TMainForm::ClassCheckItemClick() {
  if (!FClassCheckWindow) {
    FClassCheckWindow = new TClassCheckWindow(this);
    connect(FClassCheckWindow, &TClassCheckWindow::CaseChosen, this, &TMainForm::OpenCheckCase);
  }
  FClassCheckWindow->show();
  FClassCheckWindow->raise();
  FClassCheckWindow->activateWindow();
}

void TMainForm::OpenCheckCase(const QString& path, const std::vector<int32_t>& input) {
  if (RunLoopBusy()) return;
  // The table gives way to the program; "Klasse prüfen..." brings it back as it was.
  if (FClassCheckWindow) FClassCheckWindow->hide();
  if (path.endsWith(QStringLiteral(".cod"), Qt::CaseInsensitive)) {
    if (!FCPUForm) MoniBtnClick(nullptr);
    ForgetLoadedSource();
    LoadMachineCodeFile(CPUForm()->Model(), QFile::encodeName(path).toStdString());
  } else {
    if (!OpenFile(path)) return;
    TEditform* editor = ActiveEditor();
    if (!editor) return;
    editor->AssembleAndLoad();
    // An assembler error stays in the editor with its line marked.
    if (LoadedSource() != editor) return;
  }
  // The case's numbers one a line, the caret on the first: Enter at each INI takes the next.
  std::string lines;
  for (size_t i = 0; i < input.size(); ++i) lines += (i ? "\r\n" : "") + std::to_string(input[i]);
  CPUForm()->Model().PutInputText(lines);
  CPUForm()->ShowNormalAndActivate();
  UpdateMenuItems();
  // The run goes on the desktop's settings, which the check may not have used.
  if (FClassCheckWindow) {
    const std::string note = OtherMachineNote(FClassCheckWindow->ExerciseMachine(), MemSize, RegActivation, StackActivation);
    if (!note.empty()) ShowStatusHint(QString::fromStdString(note));
  }
}

}  // namespace vorlux::gui

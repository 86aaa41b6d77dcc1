// The main window's commands for how the windows show their text: line numbers and zoom.
#include <QAction>
#include <QMdiSubWindow>

#include "common/qt/user_settings.h"
#include "common/zoom.h"
#include "machine_window/qt/cpu_form_widget.h"
#include "workbench/qt/editor/edit_form.h"
#include "workbench/qt/main_form.h"

namespace vorlux::gui {

// The command's checked state is stored for the user and passed to the open editors; listing
// windows are skipped.
void TMainForm::LineNumbersItemClick() {
  const bool on = Item(QStringLiteral("LineNumbersItem"))->isChecked();
  StoreLineNumbers(on);
  for (QMdiSubWindow* child : ChildWindows())
    if (auto* editor = qobject_cast<TEditform*>(child); editor && !editor->IsListing())
      editor->Memo1()->SetLineNumbersVisible(on);
}

// The machine window does its own zooming. For an edit window the new percentage is worked out
// here from its present one, and a null or other window stays as it is.
void TMainForm::ZoomWindow(QMdiSubWindow* window, int steps) {
  if (auto* machine = qobject_cast<TCPUForm*>(window)) {
    machine->ZoomBy(steps);
  } else if (auto* editor = qobject_cast<TEditform*>(window)) {
    const int percent = ZoomBySteps(editor->Memo1()->Zoom(), steps);
    editor->Memo1()->SetZoom(percent);
    // Listings and editors share a class, but their zoom is stored separately.
    StoreZoom(editor->IsListing() ? TZoomWindow::Listing : TZoomWindow::Editor, percent);
  }
}

}  // namespace vorlux::gui

// The main window's commands for how the windows show their text: line numbers.
#include <QAction>
#include <QMdiSubWindow>

#include "common/qt/user_settings.h"
#include "workbench/qt/edit_form.h"
#include "workbench/qt/main_form.h"

namespace vorlux::gui {

void TMainForm::LineNumbersItemClick() {
  const bool on = Item(QStringLiteral("LineNumbersItem"))->isChecked();
  StoreLineNumbers(on);
  for (QMdiSubWindow* child : ChildWindows())
    if (auto* editor = qobject_cast<TEditform*>(child); editor && !editor->IsListing())
      editor->Memo1()->SetLineNumbersVisible(on);
}

}  // namespace vorlux::gui

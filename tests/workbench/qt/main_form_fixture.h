// A main window for each test, without the start logo, active, in a temporary working
// directory.
#pragma once
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QTest>
#include <memory>

#include "tests/qt_support/qt_test_support.h"
#include "workbench/qt/editor/edit_form.h"
#include "workbench/qt/main_form.h"

namespace vorlux::test {

// Builds a main window without the start logo before each test, shows and activates it, and
// destroys it before the base class tears down; the helpers reach menu items by name and open
// editors.
class MainFormTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    main = std::make_unique<gui::TMainForm>(false);
    main->resize(1000, 700);
    main->show();
    Activate();
  }
  void TearDown() override {
    main.reset();
    GuiTest::TearDown();
  }
  void Activate() {
    QApplication::setActiveWindow(main.get());
    // As the last step of SetUp, a failure here makes GoogleTest skip the test body.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  }
  bool Enabled(const char* name) const { return main->Item(QString::fromLatin1(name))->isEnabled(); }
  void Trigger(const char* name) { main->Item(QString::fromLatin1(name))->trigger(); }
  gui::TEditform* NewEditor(const QString& text = QString()) {
    main->FileNewItemClick();
    gui::TEditform* editor = main->ActiveEditor();
    // Inserting through the memo marks it modified, so closing such an editor asks about saving.
    if (!text.isEmpty()) editor->Memo1()->insertPlainText(text);  // as typed: modified
    return editor;
  }

  std::unique_ptr<gui::TMainForm> main;
};

}  // namespace vorlux::test

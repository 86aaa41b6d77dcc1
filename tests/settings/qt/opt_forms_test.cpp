/*
 * Drives the three settings dialogs as real Qt windows with keys, clicks and changes of focus,
 * then checks the screen, the global settings and the configuration file. FakeHost plays the main
 * window: it keeps the hint text and counts the requests to close the machine window. A message
 * box waits for an answer, so a test queues that answer before the action that opens the box, and
 * Settle lets posted boxes and deletions run. The dialogs destroy themselves when closed, so a
 * form looked at afterwards is held in a QPointer.
 */
#include "settings/qt/opt_forms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <vector>

#include "settings/config_file.h"
#include "settings/opt_dialogs.h"
#include "settings/qt/opt_form1.h"
#include "settings/qt/opt_form2.h"
#include "settings/qt/opt_form3.h"
#include "settings/password.h"
#include "settings/settings.h"
#include "tests/qt_support/qt_test_support.h"

namespace vorlux {
namespace {

using gui::TOptForm1;
using gui::TOptForm2;
using gui::TOptForm3;

// Stands for the main window: a window of its own with a field to take the focus, its own
// hint, and a machine window that refuses to close while a run is in progress.
class FakeHost : public gui::TSettingsHost {
 public:
  FakeHost() {
    main.resize(400, 300);
    // The field is a child of main, which deletes it, so the class needs no destructor for it.
    field = new QLineEdit(&main);
    main.show();
  }
  QWidget* MainWidget() override { return &main; }
  void SetOwnHint(const QString& hint) override { ownHint = hint; }
  void RequestCPUWindowClose() override {
    ++closeRequests;
    // The request is counted even when it is refused. Tests can therefore tell "asked but still
    // running" from "never asked".
    if (cpuWindowOpen && !running) cpuWindowOpen = false;
  }

  QWidget main;
  QLineEdit* field;
  QString ownHint;
  int closeRequests = 0;
  bool cpuWindowOpen = false;
  bool running = false;
};

const QString kTeacher = QStringLiteral("Lehrer");

class OptFormsTest : public test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ResetSettings();
    // A plain password is accepted as the older stored form, so tests can set it directly without
    // computing a hash.
    SystemPassword = "Lehrer";
  }
  void TearDown() override {
    GuiTest::TearDown();
    ResetSettings();
  }

  template <class Form>
  static void Show(Form* form) {
    ASSERT_TRUE(form);
    // Qt gives the keyboard focus only to widgets in the active window, so checks of hasFocus
    // would fail before this point.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  }
  // Lets posted work run: message boxes shown after a dialog closed, deferred deletion.
  static void Settle() {
    // Several rounds, because work done in one round, such as closing a dialog, can post more work
    // for the next.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  // Typing, also characters beyond ASCII, as a keyboard delivers them.
  static void Type(QWidget* field, const QString& text) {
    for (QChar c : text) {
      // The key code is 0 because a line edit takes the character from the event's text, which
      // also works for letters without a key code of their own. The event goes straight to the
      // field, whether or not it has the focus.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(field, &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(field, &release);
    }
  }
  static void TypeAndReturn(QWidget* field, const QString& text) {
    Type(field, text);
    QTest::keyClick(field, Qt::Key_Return);
  }
  // isFile is false for a folder, so the one made by BlockConfig does not count as a written file.
  bool ConfigWritten() const { return QFileInfo(QDir(WorkDir()).filePath(kConfigFileName)).isFile(); }
  // A folder of the same name stands where the file should go, so opening that path for writing
  // fails.
  void BlockConfig() { ASSERT_TRUE(QDir(WorkDir()).mkdir(kConfigFileName)); }
  static void Restart() {
    // Back to the defaults first, so that what the test then finds must have come from the file.
    ResetSettings();
    ReadConfig();
  }
  // Expects the next box to be the bare message `text`, shown over the main window after
  // the dialog has gone from the screen.
  void ExpectMessageAfterClose(const char* text, QWidget* form) {
    // The answer runs later, when the form may already be deleted. The QPointer is then null,
    // where a plain pointer would dangle.
    QPointer<QWidget> dialog = form;
    Answer([this, text, dialog](QDialog& box) {
      auto* message = qobject_cast<QMessageBox*>(&box);
      EXPECT_TRUE(message);
      // The ASSERT macros return nothing and cannot be used in a function that returns a value, so
      // a box of the wrong kind is handled by hand.
      if (!message) return static_cast<int>(QMessageBox::Ok);
      EXPECT_EQ(message->text().toStdString(), text);
      EXPECT_TRUE(message->windowTitle().trimmed().isEmpty());
      EXPECT_EQ(message->icon(), QMessageBox::NoIcon);
      EXPECT_EQ(message->buttons().size(), 1);
      EXPECT_EQ(message->parentWidget(), &host.main);
      // Either state will do: the dialog already deleted, or hidden and waiting for its deletion.
      EXPECT_TRUE(!dialog || !dialog->isVisible()) << "the dialog is still on the screen";
      return static_cast<int>(QMessageBox::Ok);
    });
  }
  // The standard error box for a file that cannot be written, over `parent`.
  void ExpectWriteError(QWidget* parent) {
    Answer([parent](QDialog& box) {
      auto* message = qobject_cast<QMessageBox*>(&box);
      EXPECT_TRUE(message);
      if (!message) return static_cast<int>(QMessageBox::Ok);
      EXPECT_TRUE(message->text().startsWith(QStringLiteral("Die Datei 'Vorlux.Cfg' konnte nicht geschrieben werden")))
          << message->text().toStdString();
      EXPECT_EQ(message->icon(), QMessageBox::Critical);
      // The parent depends on the dialog: a dialog that stays open is the parent itself, one that
      // closes first leaves the main window.
      EXPECT_EQ(message->parentWidget(), parent);
      return static_cast<int>(QMessageBox::Ok);
    });
  }
  TOptForm1* OpenUnlockedRegisterDialog() {
    TOptForm1* form = gui::ShowRegisterDialog(host);
    Show(form);
    // Return in the password field starts the check, and the right password unlocks the boxes.
    TypeAndReturn(form->Eingabewort, kTeacher);
    EXPECT_TRUE(form->Model().Unlocked());
    return form;
  }

  FakeHost host;
};

// --- The windows -------------------------------------------------------------------------

TEST_F(OptFormsTest, WindowsCaptionsSizesColoursAndStacking) {
  // Building this table opens all three dialogs, so they are on the screen together; none of them
  // is modal.
  const struct {
    QWidget* form;
    const char* caption;
    QSize size;
    bool onTop;
  } cases[] = {
      {gui::ShowRegisterDialog(host), "Register- und Stackeinstellungen", {473, 304}, false},
      {gui::ShowMemoryDialog(host), "Hauptspeichereinstellungen", {292, 138}, true},
      {gui::ShowPasswordDialog(host), "Passwort-Dialog", {262, 205}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    ASSERT_TRUE(c.form);
    EXPECT_EQ(c.form->windowTitle().toStdString(), c.caption);
    EXPECT_TRUE(c.form->isVisible());
    EXPECT_FALSE(c.form->isModal());
    // The listed size is a lower bound. The window may come out larger, but its minimum equals its
    // maximum, so the user cannot resize it.
    EXPECT_GE(c.form->width(), c.size.width());
    EXPECT_GE(c.form->height(), c.size.height());
    EXPECT_EQ(c.form->minimumSize(), c.form->maximumSize()) << "fixed size";
    EXPECT_EQ(c.form->palette().color(QPalette::Window), QColor(0, 210, 210));
    EXPECT_EQ(c.form->windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.onTop);
    // Only the windows that stay on top belong to the main window; the register dialog
    // is an ordinary window that the main window may cover.
    EXPECT_EQ(c.form->parentWidget() == &host.main, c.onTop);
    const QRect screen = host.main.screen()->availableGeometry();
    // One pixel of play, because an odd difference has no whole half: a window 473 wide on a
    // screen 1920 wide would start at 723.5.
    EXPECT_LE(std::abs(c.form->frameGeometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(c.form->frameGeometry().center().y() - screen.center().y()), 1);
    // Every control fits into the window.
    for (QWidget* child : c.form->findChildren<QWidget*>()) {
      if (child->isVisible()) {
        EXPECT_TRUE(c.form->rect().contains(child->geometry())) << child->objectName().toStdString();
      }
    }
  }
}

TEST_F(OptFormsTest, PromptsInBothHintsEmptiedOnEveryClose) {
  // Each block below closes its dialog in another way: by the window's own close, by Escape and by
  // the cancel button. The main window's hint has to be empty after each of them, or it would keep
  // showing a prompt for a dialog that has gone.
  const QString opening = QString::fromUtf8(kPromptPassword);
  {
    TOptForm1* form = gui::ShowRegisterDialog(host);
    Show(form);
    EXPECT_EQ(host.ownHint, opening);
    EXPECT_EQ(form->property("hint").toString(), opening);
    TypeAndReturn(form->Eingabewort, kTeacher);
    EXPECT_EQ(host.ownHint, QString::fromUtf8(kPromptActivation));
    EXPECT_EQ(form->property("hint").toString(), QString::fromUtf8(kPromptActivation));
    form->close();  // the window's close box
    EXPECT_TRUE(host.ownHint.isEmpty());
  }
  {
    TOptForm2* form = gui::ShowMemoryDialog(host);
    Show(form);
    EXPECT_EQ(host.ownHint, QString::fromUtf8(kPromptMemSize));
    EXPECT_EQ(form->property("hint").toString(), QString::fromUtf8(kPromptMemSize));
    QTest::keyClick(form->SizeEdit, Qt::Key_Escape);
    EXPECT_TRUE(host.ownHint.isEmpty());
  }
  {
    TOptForm3* form = gui::ShowPasswordDialog(host);
    Show(form);
    EXPECT_EQ(host.ownHint, opening);
    EXPECT_EQ(form->property("hint").toString(), opening);
    TypeAndReturn(form->Passwort1, kTeacher);
    EXPECT_EQ(host.ownHint, QString::fromUtf8(kPromptNewPassword));
    QTest::mouseClick(form->CancelBtn, Qt::LeftButton);
    EXPECT_TRUE(host.ownHint.isEmpty());
  }
}

// --- Register and stack activation -------------------------------------------------------

TEST_F(OptFormsTest, RegisterBoxesInFourColumnsOfFourDisabledUntilThePassword) {
  TOptForm1* form = gui::ShowRegisterDialog(host);
  Show(form);
  EXPECT_TRUE(form->Eingabewort->hasFocus());
  EXPECT_EQ(form->CheckBoxReg[0]->text(), QStringLiteral("Register 0 (Akku)"));
  EXPECT_EQ(form->CheckBoxReg[15]->text(), QStringLiteral("Register 15"));
  EXPECT_EQ(form->CheckBoxStack[7]->text(), QStringLiteral("Stack 7"));
  // Grey marks the group captions as out of use until the password is accepted; the next test
  // expects them black.
  EXPECT_EQ(form->Label1->palette().color(QPalette::WindowText), QColor(128, 128, 128));
  // Both groups have the same layout, so one loop checks them. Positions are compared between
  // boxes and not with fixed pixels, which leaves room for other fonts and styles.
  for (const auto* group : {&form->CheckBoxReg, &form->CheckBoxStack}) {
    for (int k = 0; k < 16; ++k) {
      const QCheckBox* box = (*group)[static_cast<size_t>(k)];
      EXPECT_FALSE(box->isEnabled());
      EXPECT_FALSE(box->isChecked());
      // Column k / 4, row k % 4.
      const QCheckBox* top = (*group)[static_cast<size_t>(k / 4 * 4)];
      // For k = 6 the column is 1 and the row 2: the box shares its x with box 4, the top of its
      // column, and its y with box 2, the first in its row.
      const QCheckBox* left = (*group)[static_cast<size_t>(k % 4)];
      EXPECT_EQ(box->x(), top->x()) << k;
      EXPECT_EQ(box->y(), left->y()) << k;
      if (k % 4 != 0) {
        // Inside a column each box lies below the one before it. The top box of a column has no
        // such neighbour and is left out.
        EXPECT_GT(box->y(), (*group)[static_cast<size_t>(k - 1)]->y()) << k;
      }
      if (k >= 4) {
        // Box k - 4 is in the same row one column to the left, so the columns run from left to
        // right.
        EXPECT_GT(box->x(), (*group)[static_cast<size_t>(k - 4)]->x()) << k;
      }
    }
  }
  // The whole stack group lies below the register group, whose lowest row is that of box 3.
  EXPECT_GT(form->CheckBoxStack[0]->y(), form->CheckBoxReg[3]->y());
}

TEST_F(OptFormsTest, RegisterRightPasswordShowsTheDefaultBoxes) {
  TOptForm1* form = OpenUnlockedRegisterDialog();
  EXPECT_TRUE(form->CheckBoxReg[0]->hasFocus());
  EXPECT_EQ(form->Label1->palette().color(QPalette::WindowText), QColor(0, 0, 0));
  EXPECT_EQ(form->Label2->palette().color(QPalette::WindowText), QColor(0, 0, 0));
  for (int k = 0; k < 16; ++k) {
    EXPECT_TRUE(form->CheckBoxReg[static_cast<size_t>(k)]->isEnabled());
    // The default register word 3 has bits 0 and 1 set, so just the first two boxes are checked.
    EXPECT_EQ(form->CheckBoxReg[static_cast<size_t>(k)]->isChecked(), k < 2) << k;
    EXPECT_FALSE(form->CheckBoxStack[static_cast<size_t>(k)]->isChecked()) << k;
  }
}

TEST_F(OptFormsTest, RegisterOkStoresTheCheckedBoxesAndAsksTheMachineWindowToClose) {
  const struct {
    std::vector<int> regs, stacks;
    uint16_t reg, stack;
  } cases[] = {
      {{15}, {15}, 32768, 32768},
      {{}, {}, 0, 0},
  };
  for (const auto& c : cases) {
    ResetSettings();
    SystemPassword = "Lehrer";
    // The host serves both rounds, so its counter has to start again for the check of exactly one
    // request.
    host.closeRequests = 0;
    QPointer<TOptForm1> form = OpenUnlockedRegisterDialog();
    // Unlocking has checked the default boxes. A click toggles, so only boxes that are checked are
    // clicked to clear them.
    for (QCheckBox* box : form->CheckBoxReg)
      if (box->isChecked()) test::ClickIndicator(box);
    for (int k : c.regs) {
      // Register boxes are set with the space bar and stack boxes with the mouse, so both ways of
      // checking a box are covered.
      form->CheckBoxReg[static_cast<size_t>(k)]->setFocus();
      QTest::keyClick(form->CheckBoxReg[static_cast<size_t>(k)], Qt::Key_Space);
    }
    for (int k : c.stacks) test::ClickIndicator(form->CheckBoxStack[static_cast<size_t>(k)]);
    QTest::mouseClick(form->OkBtn, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(form.isNull()) << "destroyed when closed";
    EXPECT_EQ(host.closeRequests, 1);
    // Compared twice: here as the values in force at once, and after Restart as the values from
    // the file.
    EXPECT_EQ(RegActivation, c.reg);
    EXPECT_EQ(StackActivation, c.stack);
    Restart();
    EXPECT_EQ(RegActivation, c.reg);
    EXPECT_EQ(StackActivation, c.stack);
  }
}

TEST_F(OptFormsTest, RegisterOkDuringARunStoresAndTheMachineWindowStays) {
  host.cpuWindowOpen = true;
  host.running = true;
  // Focus and clicks follow while the machine window is open and running. That state must not keep
  // the dialog from storing.
  TOptForm1* form = OpenUnlockedRegisterDialog();
  test::ClickIndicator(form->CheckBoxStack[3]);
  QTest::keyClick(form->OkBtn, Qt::Key_Return);  // Return on the focused button presses it
  Settle();
  EXPECT_EQ(host.closeRequests, 1);
  EXPECT_TRUE(host.cpuWindowOpen);
  Restart();
  // Box 3 alone is 1 << 3 = 8.
  EXPECT_EQ(StackActivation, 8);
}

TEST_F(OptFormsTest, WrongPasswordClosesTheDialogThenTells) {
  // In both password dialogs, letter case counts.
  const std::vector<std::function<QWidget*()>> opens = {
      [this] { return gui::ShowRegisterDialog(host); }, [this] { return gui::ShowPasswordDialog(host); }};
  for (const auto& open : opens) {
    for (const char* typed : {"lehrer", "Lehrer ", ""}) {
      QPointer<QWidget> form = open();
      ASSERT_TRUE(QTest::qWaitForWindowActive(form));
      // The two dialogs name their password fields differently, so the field is looked up by the
      // name that belongs to the form.
      auto* field = form->findChild<QLineEdit*>(form->objectName() == "OptForm1" ? "Eingabewort" : "Passwort1");
      ExpectMessageAfterClose(kMsgWrongPassword, form);
      TypeAndReturn(field, QString::fromUtf8(typed));
      // The dialog must be off the screen as soon as the key has been handled, before Settle lets
      // the message appear.
      EXPECT_FALSE(form && form->isVisible());
      Settle();
      // Zero shows that the message box really came. Without this check a box that never opened
      // would go unnoticed.
      EXPECT_EQ(PendingAnswers(), 0u) << typed;
      EXPECT_TRUE(form.isNull());
    }
  }
  EXPECT_EQ(RegActivation, kDefaultRegActivation);
  EXPECT_EQ(SystemPassword, "Lehrer");
  EXPECT_FALSE(ConfigWritten());
}

TEST_F(OptFormsTest, FocusLeavingThePasswordFieldInsideTheDialogChecks) {
  // Tab to the OK button checks (wrong: closes and tells).
  QPointer<TOptForm1> form = gui::ShowRegisterDialog(host);
  Show(form.data());
  QTest::keyClicks(form->Eingabewort, "falsch");
  ExpectMessageAfterClose(kMsgWrongPassword, form);
  QTest::keyClick(form->Eingabewort, Qt::Key_Tab);
  Settle();
  EXPECT_TRUE(form.isNull());

  // Right password, Tab: the boxes open with the focus on the first.
  form = gui::ShowRegisterDialog(host);
  Show(form.data());
  QTest::keyClicks(form->Eingabewort, kTeacher);
  QTest::keyClick(form->Eingabewort, Qt::Key_Tab);
  EXPECT_TRUE(form->Model().Unlocked());
  EXPECT_TRUE(form->CheckBoxReg[0]->hasFocus());
}

TEST_F(OptFormsTest, OtherWindowsAndEscapeDoNotCheck) {
  for (bool registerDialog : {true, false}) {
    SCOPED_TRACE(registerDialog ? "register dialog" : "password dialog");
    // The QPointer and the plain pointers below are filled again for each dialog opened. The plain
    // ones are valid only while that dialog lives.
    QPointer<QDialog> form;
    QLineEdit* field;
    QPushButton* button;
    if (registerDialog) {
      auto* f = gui::ShowRegisterDialog(host);
      form = f;
      field = f->Eingabewort;
      button = f->OkBtn;
    } else {
      auto* f = gui::ShowPasswordDialog(host);
      form = f;
      field = f->Passwort1;
      button = f->OKBtn;
    }
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QTest::keyClicks(field, "falsch");
    // The teacher clicks into the main window and comes back: no check yet.
    host.main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.main));
    host.field->setFocus();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    Settle();
    // The field did lose the focus, but to another window and not to a control of the dialog, so
    // even a wrong entry brings no box.
    EXPECT_TRUE(seen.empty());
    ASSERT_TRUE(form && form->isVisible());
    // When a window becomes active again Qt returns the focus to the widget that had it, so the
    // teacher can go on typing.
    EXPECT_TRUE(field->hasFocus());
    // A click on OK while the main window is active moves the dialog's focus: that checks.
    host.main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.main));
    // Queued before the dialog is activated and clicked, because the click takes the focus from
    // the password field and so starts the check.
    ExpectMessageAfterClose(kMsgWrongPassword, form);
    form->activateWindow();
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(form.isNull());
    // The message just shown is in this list, and the steps below need it empty to prove that no
    // further box appeared.
    seen.clear();

    // Escape closes without a check or a message; so does the cancel button.
    for (bool escape : {true, false}) {
      if (registerDialog) {
        auto* f = gui::ShowRegisterDialog(host);
        form = f;
        field = f->Eingabewort;
        button = f->AbbruchBtn;
      } else {
        auto* f = gui::ShowPasswordDialog(host);
        form = f;
        field = f->Passwort1;
        button = f->CancelBtn;
      }
      ASSERT_TRUE(QTest::qWaitForWindowActive(form));
      QTest::keyClicks(field, "falsch");
      // Clicking the cancel button also takes the focus out of the password field inside the
      // dialog. The wrong entry must still not be judged, because the focus goes to that button.
      if (escape)
        QTest::keyClick(field, Qt::Key_Escape);
      else
        QTest::mouseClick(button, Qt::LeftButton);
      Settle();
      EXPECT_TRUE(form.isNull());
      EXPECT_TRUE(seen.empty());
    }
  }
}

TEST_F(OptFormsTest, RegisterReturnWalksTheBoxesAndFromStack15BackToThePassword) {
  TOptForm1* form = OpenUnlockedRegisterDialog();
  QTest::keyClick(form->CheckBoxReg[0], Qt::Key_Return);
  EXPECT_TRUE(form->CheckBoxReg[1]->hasFocus());
  form->CheckBoxReg[15]->setFocus();
  // Enter on the number pad has a key code of its own and must act like Return. From Register 15
  // it leads to the first stack box.
  QTest::keyClick(form->CheckBoxReg[15], Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(form->CheckBoxStack[0]->hasFocus());
  // A change, then Return on the last box: back in the password field; leaving it again
  // keeps the teacher's choice, and OK stores it.
  QTest::keyClick(form->CheckBoxStack[0], Qt::Key_Space);
  EXPECT_TRUE(form->CheckBoxStack[0]->isChecked());
  form->CheckBoxStack[15]->setFocus();
  QTest::keyClick(form->CheckBoxStack[15], Qt::Key_Return);
  EXPECT_TRUE(form->Eingabewort->hasFocus());
  EXPECT_TRUE(seen.empty()) << "Return on a box never presses a button";
  EXPECT_TRUE(form->isVisible());
  // The field still holds the accepted password or any other text; either way, leaving it must not
  // load the stored words over the change.
  QTest::keyClick(form->Eingabewort, Qt::Key_Tab);
  EXPECT_TRUE(form->CheckBoxStack[0]->isChecked());
  form->OkBtn->click();
  Settle();
  // Stack box 0 alone is 1, and the register word still has its default boxes 0 and 1, so 3.
  EXPECT_EQ(StackActivation, 1);
  EXPECT_EQ(RegActivation, 3);
}

TEST_F(OptFormsTest, RegisterOkThatCannotWriteShowsTheErrorAndStaysOpen) {
  BlockConfig();
  TOptForm1* form = OpenUnlockedRegisterDialog();
  test::ClickIndicator(form->CheckBoxStack[15]);
  // The box belongs to the dialog here, because the dialog stays open after the failed write.
  ExpectWriteError(form);
  QTest::mouseClick(form->OkBtn, Qt::LeftButton);
  Settle();
  EXPECT_EQ(PendingAnswers(), 0u);
  EXPECT_TRUE(form->isVisible());
  // This dialog asks the machine window to close only after a successful write, so a failed one
  // leaves the count at 0.
  EXPECT_EQ(host.closeRequests, 0);
  EXPECT_EQ(StackActivation, 32768);  // in force for the rest of the run
}

// --- Memory size -------------------------------------------------------------------------

TEST_F(OptFormsTest, MemoryBarTakesTheKeyboardInEvenSteps) {
  TOptForm2* form = gui::ShowMemoryDialog(host);
  Show(form);
  EXPECT_EQ(form->SizeEdit->text(), QStringLiteral("1024"));
  EXPECT_EQ(form->SizeBar->value(), 1024);
  EXPECT_EQ(form->SizeBar->minimum(), 256);
  EXPECT_EQ(form->SizeBar->maximum(), 4096);
  QTest::keyClick(form->SizeEdit, Qt::Key_Tab);
  ASSERT_TRUE(form->SizeBar->hasFocus());
  // The steps build on each other, starting at 1024. Arrow and page keys both move by 2, so 1024
  // goes to 1026 and 1028, and at the ends the bar stays put: Right at 4096 and Left at 256 change
  // nothing.
  const struct {
    Qt::Key key;
    int position;
  } steps[] = {{Qt::Key_Right, 1026}, {Qt::Key_Right, 1028}, {Qt::Key_Left, 1026},
               {Qt::Key_PageDown, 1028}, {Qt::Key_PageUp, 1026}, {Qt::Key_Down, 1028}, {Qt::Key_Up, 1026}, {Qt::Key_End, 4096},
               {Qt::Key_Right, 4096}, {Qt::Key_Home, 256}, {Qt::Key_Left, 256}};
  for (const auto& s : steps) {
    QTest::keyClick(form->SizeBar, s.key);
    EXPECT_EQ(form->SizeBar->value(), s.position) << s.key;
    EXPECT_EQ(form->SizeEdit->text(), QString::number(s.position));
  }
  EXPECT_EQ(MemSize, 1024) << "nothing in force before OK";
}

TEST_F(OptFormsTest, MemoryBarDraggedToAnOddPositionGoesToTheEvenOneBelow) {
  TOptForm2* form = gui::ShowMemoryDialog(host);
  Show(form);
  // With the slider marked as held down, the new position counts as a drag by the mouse. The
  // correction to an even value has to work in that state too.
  form->SizeBar->setSliderDown(true);
  form->SizeBar->setSliderPosition(3001);  // the thumb dragged
  EXPECT_EQ(form->SizeBar->value(), 3000);
  EXPECT_EQ(form->SizeEdit->text(), QStringLiteral("3000"));
  // Let go of the thumb before clicking OK, as a user would.
  form->SizeBar->setSliderDown(false);
  QTest::mouseClick(form->OkBtn, Qt::LeftButton);
  EXPECT_EQ(MemSize, 3000);
}

TEST_F(OptFormsTest, MemoryTypedSizeIsIgnoredReturnTakesTheBar) {
  host.cpuWindowOpen = true;
  QPointer<TOptForm2> form = gui::ShowMemoryDialog(host);
  Show(form.data());
  // The bar is at 2048 while the text will say 3000, so the stored size shows which of the two was
  // used.
  form->SizeBar->setValue(2048);
  form->SizeEdit->selectAll();
  TypeAndReturn(form->SizeEdit, QStringLiteral("3000"));
  Settle();
  EXPECT_TRUE(form.isNull());
  EXPECT_EQ(MemSize, 2048);
  EXPECT_EQ(host.closeRequests, 1);
  // No run is in progress, so the host grants the request and the machine window closes.
  EXPECT_FALSE(host.cpuWindowOpen);
  Restart();
  EXPECT_EQ(MemSize, 2048);
}

TEST_F(OptFormsTest, MemoryOkDuringARunStoresAndTheMachineWindowStays) {
  host.cpuWindowOpen = true;
  host.running = true;
  TOptForm2* form = gui::ShowMemoryDialog(host);
  Show(form);
  form->SizeBar->setFocus();
  QTest::keyClick(form->SizeBar, Qt::Key_End);
  // Return on the scroll bar counts as OK, so the dialog can be finished without leaving the bar.
  QTest::keyClick(form->SizeBar, Qt::Key_Return);
  Settle();
  EXPECT_EQ(MemSize, 4096);
  EXPECT_EQ(host.closeRequests, 1);
  EXPECT_TRUE(host.cpuWindowOpen);
  Restart();
  EXPECT_EQ(MemSize, 4096);
}

TEST_F(OptFormsTest, MemoryEscapeChangesNothing) {
  QPointer<TOptForm2> form = gui::ShowMemoryDialog(host);
  Show(form.data());
  // The bar has moved, but without OK the size in force remains the default 1024 and no file is
  // written.
  form->SizeBar->setValue(4000);
  QTest::keyClick(form->SizeBar, Qt::Key_Escape);
  Settle();
  EXPECT_TRUE(form.isNull());
  EXPECT_EQ(MemSize, 1024);
  EXPECT_EQ(host.closeRequests, 0);
  EXPECT_FALSE(ConfigWritten());
}

TEST_F(OptFormsTest, MemoryOkThatCannotWriteShowsTheErrorAndStaysOpen) {
  BlockConfig();
  host.cpuWindowOpen = true;
  TOptForm2* form = gui::ShowMemoryDialog(host);
  Show(form);
  form->SizeBar->setValue(512);
  // As in the register dialog the error appears over the form, which stays open.
  ExpectWriteError(form);
  QTest::mouseClick(form->OkBtn, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(host.closeRequests, 1) << "asked to close before the write";
  // The size is taken over before the write and holds for this run even though the file could not
  // be written.
  EXPECT_EQ(MemSize, 512);
}

// --- System password ---------------------------------------------------------------------

TEST_F(OptFormsTest, PasswordFieldsShowStarsHoldThirtyAndRefuseUnstorableCharacters) {
  TOptForm3* form = gui::ShowPasswordDialog(host);
  Show(form);
  QLineEdit* field = form->Passwort1;
  EXPECT_FALSE(form->Passwort2->isEnabled());
  EXPECT_FALSE(form->Passwort3->isEnabled());
  EXPECT_EQ(form->Label2->palette().color(QPalette::WindowText), QColor(128, 128, 128));
  Type(field, QString::fromUtf8("Grüße€"));
  // Six stars for six characters: they are counted as characters and not as UTF-8 bytes, of which
  // ü, ß and € take more than one.
  EXPECT_EQ(field->displayText(), QStringLiteral("******"));
  Type(field, QString::fromUtf8("日本"));  // refused as typed
  EXPECT_EQ(field->text(), QString::fromUtf8("Grüße€"));
  // The letters a and b could be stored, but one unsuitable character refuses the whole insertion.
  // Taking just part of it would leave the user with a password he cannot see to be shortened.
  field->insert(QString::fromUtf8("a日b"));  // pasted: refused as a whole
  EXPECT_EQ(field->text(), QString::fromUtf8("Grüße€"));
  QTest::keyClicks(field, QString(40, QLatin1Char('x')));
  // Six characters were there already, so 24 of the 40 typed ones fit and the rest are dropped.
  EXPECT_EQ(field->text().size(), 30);
  // Never to the clipboard.
  QApplication::clipboard()->setText(QStringLiteral("vorher"));
  // Something has to be selected, or copying would have nothing to copy and the check would pass
  // without proving anything.
  field->selectAll();
  QTest::keySequence(field, QKeySequence::Copy);
  // The shortcut and the methods are separate ways to the clipboard, so each is tried. The text
  // set before has to survive them all.
  field->copy();
  field->cut();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("vorher"));
}

TEST_F(OptFormsTest, PasswordFieldsAreEmptiedWhenTheDialogCloses) {
  TOptForm3* form = gui::ShowPasswordDialog(host);
  Show(form);
  TypeAndReturn(form->Passwort1, kTeacher);
  ASSERT_TRUE(form->Passwort2->hasFocus());
  // Closing may delete the fields together with the dialog. The pointers tell a field that is gone
  // from one that still exists and must be empty.
  QPointer<QLineEdit> fields[] = {form->Passwort1, form->Passwort2, form->Passwort3};
  QTest::keyClicks(form->Passwort2, "Neu");
  QTest::keyClicks(form->Passwort3, "Neu");
  QTest::keyClick(form->Passwort3, Qt::Key_Escape);
  for (const auto& field : fields) {
    if (field) {
      EXPECT_TRUE(field->text().isEmpty());
    }
  }
  // The password field of the register dialog has to follow the same rule.
  TOptForm1* other = gui::ShowRegisterDialog(host);
  Show(other);
  QPointer<QLineEdit> word = other->Eingabewort;
  QTest::keyClicks(word, "etwas");
  other->close();
  if (word) {
    EXPECT_TRUE(word->text().isEmpty());
  }
  EXPECT_EQ(SystemPassword, "Lehrer");
}

TEST_F(OptFormsTest, PasswordInvalidNewEntriesTellAndKeepTheOldOne) {
  // The messages are spelled out here instead of taken from the constants, so a change of wording
  // or line break fails this test.
  const struct {
    const char *newText, *repeat, *message;
  } cases[] = {
      {"", "", "Eingabe ungültig!!\r\nSystempasswort bleibt erhalten!"},
      {"Neues1", "Neues2", "Kein gültiges Passwort eingegeben!!\r\nSystempasswort bleibt erhalten!"},
  };
  for (const auto& c : cases) {
    QPointer<TOptForm3> form = gui::ShowPasswordDialog(host);
    Show(form.data());
    TypeAndReturn(form->Passwort1, kTeacher);
    // Return in the first new field moves on to the repeat even when the field is empty; the
    // entries are judged only at OK.
    TypeAndReturn(form->Passwort2, QString::fromUtf8(c.newText));
    EXPECT_TRUE(form->Passwort3->hasFocus());
    ExpectMessageAfterClose(c.message, form);
    TypeAndReturn(form->Passwort3, QString::fromUtf8(c.repeat));  // Return in Passwort3 is OK
    Settle();
    EXPECT_EQ(PendingAnswers(), 0u);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(SystemPassword, "Lehrer");
  }
  EXPECT_FALSE(ConfigWritten());
}

TEST_F(OptFormsTest, NewPasswordHoldsInBothDialogsAlsoAfterARestart) {
  TOptForm3* form = gui::ShowPasswordDialog(host);
  Show(form);
  TypeAndReturn(form->Passwort1, kTeacher);
  Type(form->Passwort2, QString::fromUtf8("Prüfung"));
  Type(form->Passwort3, QString::fromUtf8("Prüfung"));
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(seen.empty()) << "no message";
  // A new password does not affect the machine, so its window is not asked to close.
  EXPECT_EQ(host.closeRequests, 0);
  Restart();
  EXPECT_TRUE(IsPasswordHash(SystemPassword));  // stored as its hash only
  // The hash is made from the Windows-1252 bytes, so the comparison needs ü as the single byte FC.
  // The literal is split because the f after it is a hex digit too.
  EXPECT_TRUE(StoredPasswordMatches(SystemPassword, "Pr\xFC" "fung"));

  QPointer<TOptForm1> reg = gui::ShowRegisterDialog(host);
  Show(reg.data());
  // The register dialog reads the same stored password, so the old one must now bring the message
  // for a wrong password there.
  ExpectMessageAfterClose(kMsgWrongPassword, reg);
  TypeAndReturn(reg->Eingabewort, kTeacher);  // the old one no longer
  Settle();
  reg = gui::ShowRegisterDialog(host);
  Show(reg.data());
  TypeAndReturn(reg->Eingabewort, QString::fromUtf8("Prüfung"));
  EXPECT_TRUE(reg->Model().Unlocked());
}

// A damaged hash read from the file: the dialog, once on the screen, says which password
// holds.
TEST_F(OptFormsTest, ADamagedStoredPasswordIsSaidOverTheOpenDialog) {
  StoredPasswordDamaged = true;
  // Both locals are filled by the answer below, which captures them by reference and runs while
  // this test waits in Show or Settle.
  QPointer<QWidget> over;
  QString text;
  Answer([&](QDialog& box) {
    auto* message = qobject_cast<QMessageBox*>(&box);
    EXPECT_TRUE(message);
    if (message) text = message->text();
    // Kept for a comparison after the box has gone, because the form's address is known only once
    // ShowPasswordDialog has returned.
    over = box.parentWidget();
    EXPECT_TRUE(over && over->isVisible());
    return static_cast<int>(QMessageBox::Ok);
  });
  QPointer<TOptForm3> form = gui::ShowPasswordDialog(host);
  Show(form.data());
  Settle();
  EXPECT_EQ(PendingAnswers(), 0u);
  EXPECT_EQ(text.toStdString(), kMsgStoredPasswordDamaged);
  // The message belongs to the dialog itself and not to the main window, since the dialog stays
  // open for the entry.
  EXPECT_EQ(over.data(), static_cast<QWidget*>(form.data()));
  if (form) form->close();
  StoredPasswordDamaged = false;
}

TEST_F(OptFormsTest, PasswordChangeThatCannotWriteTellsOverTheMainWindow) {
  BlockConfig();
  QPointer<TOptForm3> form = gui::ShowPasswordDialog(host);
  Show(form.data());
  TypeAndReturn(form->Passwort1, kTeacher);
  QTest::keyClicks(form->Passwort2, "Neu");
  QTest::keyClicks(form->Passwort3, "Neu");
  // The dialog closes before the write is tried, so the error can only appear over the main
  // window.
  ExpectWriteError(&host.main);
  QTest::keyClick(form->Passwort3, Qt::Key_Return);
  Settle();
  EXPECT_EQ(PendingAnswers(), 0u);
  EXPECT_TRUE(form.isNull());
  EXPECT_TRUE(PasswordMatches("Neu"));  // in force for the rest of the run
}

}  // namespace
}  // namespace vorlux

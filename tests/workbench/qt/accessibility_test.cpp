// What a screen reader finds, read through Qt's accessibility interfaces offscreen: every
// tool button and control named, the displays with their caption and value, a status
// change announced.
#include <QAccessible>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

#include "machine_window/qt/bevel_panel.h"
#include "machine_window/qt/cpu_form_widget.h"
#include "settings/settings.h"
#include "tests/workbench/qt/main_form_fixture.h"

namespace vorlux::test {
namespace {

// Runs on the main form of the base fixture and puts the settings back on both sides of each test,
// since texts such as "inaktiv" are expected for the defaults.
class AccessibilityTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    ResetSettings();
  }
  void TearDown() override {
    ResetSettings();
    MainFormTest::TearDown();
  }
  // Asks for a text the way a screen reader does. An object without an interface gives a readable
  // marker instead of a null access, so the comparison fails with a clear message.
  static std::string Spoken(QObject* object, QAccessible::Text t = QAccessible::Name) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(object);
    return a ? a->text(t).toStdString() : std::string("(no interface)");
  }
};

TEST_F(AccessibilityTest, EveryToolButtonAndTheEditorHaveNames) {
  // Searches the whole tree below the main form, so buttons of other owners turn up too and are
  // sorted out in the loop.
  const QList<QToolButton*> buttons = main->findChildren<QToolButton*>();
  int named = 0;
  for (QToolButton* button : buttons) {
    if (!main->Button(button->objectName())) continue;  // the tool bar's own, not the menus'
    EXPECT_EQ(Spoken(button), button->toolTip().toStdString()) << button->objectName().toStdString();
    // Without this, a button with neither tip nor name would pass the comparison above, as two
    // empty texts are equal.
    EXPECT_FALSE(button->toolTip().isEmpty());
    ++named;
  }
  // Keeps the loop from passing on too few buttons, or none. Adding or removing a tool button
  // means changing this number.
  EXPECT_EQ(named, 19);
  gui::TEditform* editor = NewEditor();
  EXPECT_EQ(Spoken(editor->Memo1()), "Quelltext");
  EXPECT_EQ(Spoken(main->findChild<QLabel*>(QStringLiteral("SystemStatus"))), "Statuszeile");
}

TEST_F(AccessibilityTest, TheMachineWindowSaysCaptionsAndValues) {
  // The machine window is opened first; the form is fetched only afterwards.
  main->MoniBtnClick();
  gui::TCPUForm* form = main->CPUForm();
  ASSERT_NE(form, nullptr);
  form->Cpu().SetReg(6, 12);   // Akku
  form->Cpu().SetReg(7, -3);   // Register 1
  // Finds a display by its object name and gives null if there is none, which is why each use in
  // the loops is preceded by an assertion.
  auto panel = [&](const char* name) { return form->findChild<gui::TBevelPanel*>(QLatin1String(name)); };
  const std::pair<const char*, const char*> displays[] = {
      {"Akku", "Akku, 12"},
      {"Reg1", "Register 1, -3"},
      {"Reg2", "Register 2, inaktiv"},        // not activated by default
      {"Befehlsreg", "Befehlszähler, 0"},
      {"Stack0", "Stack 0, inaktiv"},
  };
  // The name joins caption and value, so register 7 holding -3 is read as "Register 1, -3"; an
  // inactive display says so in place of a number.
  for (const auto& [name, spoken] : displays) {
    ASSERT_NE(panel(name), nullptr) << name;
    EXPECT_EQ(Spoken(panel(name)), spoken) << name;
    EXPECT_EQ(QAccessible::queryAccessibleInterface(panel(name))->role(), QAccessible::StaticText);
  }
  // The value can also be asked for alone, without the caption.
  EXPECT_EQ(Spoken(panel("Akku"), QAccessible::Value), "12");
  const std::pair<const char*, const char*> controls[] = {
      {"RunMode", "Laufart Run"},           {"Slowmode", "Laufart Slow"},
      {"Stepmode", "Laufart Step"},         {"Modebar", "Geschwindigkeit"},
      {"ProgSpeicher", "Programmspeicher"}, {"DatenSpeicher", "Datenspeicher"},
      {"Eingabefenster", "Eingabefenster"}, {"Ausgabefenster", "Ausgabefenster"},
  };
  for (const auto& [name, spoken] : controls) {
    // Looked up as a plain QWidget because the list mixes buttons, a scroll bar, lists and text
    // fields.
    QWidget* w = form->findChild<QWidget*>(QLatin1String(name));
    ASSERT_NE(w, nullptr) << name;
    EXPECT_EQ(Spoken(w), spoken) << name;
  }
  // The speed bar tells its value.
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(form->findChild<QScrollBar*>(QStringLiteral("Modebar")));
  // Null for a widget that offers no value, so the test has to stop here before the next line uses
  // it.
  ASSERT_NE(bar->valueInterface(), nullptr);
  EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), form->findChild<QScrollBar*>(QStringLiteral("Modebar"))->value());

  // The status line is a status bar whose changes are announced.
  gui::TBevelPanel* status = panel("Meldungszeile");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(status)->role(), QAccessible::StatusBar);
  EXPECT_EQ(Spoken(status), " Status: Rechner im Leerlauf");
  QStringList announced;
  // Connected after the first reading, so the list holds only what later changes announce. No
  // event loop runs before the check below, so the announcement has to arrive within the
  // ShowStatus call itself.
  QObject::connect(status, &gui::TBevelPanel::Announced, [&](const QString& text) { announced << text; });
  form->Model().ShowStatus(StatusEnded);
  EXPECT_EQ(Spoken(status), " Status: Programm beendet");
  EXPECT_EQ(announced, QStringList{QStringLiteral(" Status: Programm beendet")});
  form->Cpu().SetReg(6, 13);  // a register's change is read when asked, not announced
  // Still the one announcement from the status change, while the next line shows that the new
  // register value is there for whoever asks.
  EXPECT_EQ(announced.size(), 1);
  EXPECT_EQ(Spoken(panel("Akku")), "Akku, 13");
}

}  // namespace
}  // namespace vorlux::test

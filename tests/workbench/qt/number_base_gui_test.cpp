// Number bases in the machine window: the context menu of a display and Optionen >
// Zahlendarstellung, remembered for the user.
#include <QLabel>
#include <QMenu>
#include <memory>

#include "machine_window/qt/bevel_panel.h"
#include "machine_window/qt/cpu_form_widget.h"
#include "settings/settings.h"
#include "tests/workbench/qt/main_form_fixture.h"

namespace vorlux::test {
namespace {

// Checks that a number base chosen for a display shows at once in the open machine window and is
// stored as well. One test picks it in the display's context menu, the other through an action of
// the main window. The stored bases outlive a window, so the fixture notes the ones it finds, sets
// all displays to signed before a window opens, and puts the old ones back at the end.
class NumberBaseTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    ResetSettings();
    for (int d = 0; d < kNumberDisplayCount; ++d) {
      before_[d] = gui::TCPUForm::StoredNumberBase(static_cast<TNumberDisplay>(d));
      gui::TCPUForm::StoreNumberBase(static_cast<TNumberDisplay>(d), TNumberBase::Signed);
    }
  }
  // Runs after a failed ASSERT in the test body too, so a base stored by a test does not reach the
  // next one.
  void TearDown() override {
    for (int d = 0; d < kNumberDisplayCount; ++d)
      gui::TCPUForm::StoreNumberBase(static_cast<TNumberDisplay>(d), before_[d]);
    ResetSettings();
    MainFormTest::TearDown();
  }
  // The click toggles: with the window already up it would minimize it. Call this again only after
  // the earlier window is gone.
  gui::TCPUForm* OpenMachine() {
    main->MoniBtnClick();
    return main->CPUForm();
  }
  TNumberBase before_[kNumberDisplayCount] = {};
};

TEST_F(NumberBaseTest, TheContextMenuChangesADisplayAndTheChoiceIsRemembered) {
  gui::TCPUForm* form = OpenMachine();
  ASSERT_NE(form, nullptr);
  form->Cpu().SetReg(6, 12);
  auto* akku = form->findChild<gui::TBevelPanel*>(QStringLiteral("Akku"));
  ASSERT_NE(akku, nullptr);
  EXPECT_EQ(akku->Text(), QStringLiteral("12"));
  EXPECT_EQ(akku->contextMenuPolicy(), Qt::CustomContextMenu);
  // Owned here, and released before the form is closed further down.
  std::unique_ptr<QMenu> menu(form->NumberBaseMenu(TNumberDisplay::Registers, form));
  QStringList entries;
  for (QAction* a : menu->actions()) entries << a->text();
  EXPECT_EQ(entries, (QStringList{QStringLiteral("Dezimal mit Vorzeichen"), QStringLiteral("Dezimal ohne Vorzeichen"),
                                  QStringLiteral("Hexadezimal"), QStringLiteral("Binär")}));
  EXPECT_TRUE(menu->actions()[0]->isChecked());
  menu->actions()[3]->trigger();  // Binär
  // 12 is 8 + 4, so 1100, filled with zeros to the 16 digits of a register.
  EXPECT_EQ(akku->Text(), QStringLiteral("0000000000001100"));
  EXPECT_EQ(gui::TCPUForm::StoredNumberBase(TNumberDisplay::Registers), TNumberBase::Binary);

  // The next machine window starts with the choice.
  menu.reset();
  form->close();
  // Deferred deletions wait for an event loop, so they are delivered by hand; otherwise the old
  // window could still be there when the next is opened.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  form = OpenMachine();
  ASSERT_NE(form, nullptr);
  form->Cpu().SetReg(6, -5);
  // -5 in 16 bits is 65536 - 5 = 65531: all ones except the digit worth 4.
  EXPECT_EQ(form->findChild<gui::TBevelPanel*>(QStringLiteral("Akku"))->Text(),
            QStringLiteral("1111111111111011"));
}

TEST_F(NumberBaseTest, OptionenSetsTheDataViewOfTheOpenWindow) {
  gui::TCPUForm* form = OpenMachine();
  ASSERT_NE(form, nullptr);
  auto* heading = form->findChild<QLabel*>(QStringLiteral("SpeicherfensterLabel"));
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->text(), QStringLiteral(" Adr.  HexWert  IntWert "));
  QAction* hex = main->findChild<QAction*>(QStringLiteral("NumberItem22"));  // Datenspeicher, Hexadezimal
  ASSERT_NE(hex, nullptr);
  hex->trigger();
  EXPECT_EQ(form->Model().NumberBase(TNumberDisplay::DataView), TNumberBase::Hex);
  EXPECT_EQ(form->Model().View(DatenSpeicher).Lines[0].Text, "$0000:  $0000");
  // In hexadecimal the IntWert column is dropped from the heading as well as from the lines.
  EXPECT_EQ(heading->text(), QStringLiteral(" Adr.  HexWert"));
  // The choice counts for one display; the registers keep the signed base from SetUp.
  EXPECT_EQ(form->Model().NumberBase(TNumberDisplay::Registers), TNumberBase::Signed);
  EXPECT_EQ(gui::TCPUForm::StoredNumberBase(TNumberDisplay::DataView), TNumberBase::Hex);
}

}  // namespace
}  // namespace vorlux::test

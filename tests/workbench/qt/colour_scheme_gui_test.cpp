// The colour scheme: Optionen > Farbschema turns every window light or dark at once.
#include <QMdiArea>

#include "common/qt/colour_scheme_qt.h"
#include "machine_window/qt/bevel_panel.h"
#include "machine_window/qt/cpu_form_widget.h"
#include "machine_window/qt/line_list_view.h"
#include "tests/workbench/qt/main_form_fixture.h"

namespace vorlux::test {
namespace {

// Switches the scheme through the main window's menu handler, first to dark and then to light, and
// after each switch compares the colours of the MDI background, an open editor and the machine
// window with those of the scheme. SetUp notes the stored choice before a test changes it.
// TearDown stores and applies it again while the main window still exists, so the next test starts
// from the same scheme.
class ColourSchemeTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    before_ = gui::StoredSchemeChoice();
  }
  void TearDown() override {
    gui::StoreSchemeChoice(before_);
    gui::ApplySchemeChoice(before_);
    MainFormTest::TearDown();
  }
  TSchemeChoice before_ = TSchemeChoice::Desktop;
};

// Drops the alpha byte, which rgb() fills with 0xFF for an opaque colour: white 0xFFFFFFFF becomes
// 0x00FFFFFF and compares equal to a plain RGB value.
QRgb Rgb(const QColor& c) { return c.rgb() & 0xFFFFFFu; }

TEST_F(ColourSchemeTest, EveryWindowFollowsTheChosenScheme) {
  gui::TEditform* editor = NewEditor(QStringLiteral(" START 0\n EOJ\n END\n"));
  main->MoniBtnClick();
  gui::TCPUForm* form = main->CPUForm();
  ASSERT_NE(form, nullptr);
  // Both passes use the same open windows, so the second one also shows that windows already dark
  // turn light again.
  for (auto [choice, scheme] : {std::pair{TSchemeChoice::Dark, TScheme::Dark},
                                std::pair{TSchemeChoice::Light, TScheme::Light}}) {
    SCOPED_TRACE(static_cast<int>(scheme));
    main->SchemeItemClick(choice);
    EXPECT_EQ(gui::StoredSchemeChoice(), choice);
    EXPECT_EQ(gui::ActiveScheme(), scheme);
    // The init capture makes a copy, because C++17 does not let a lambda capture a structured
    // binding by its name.
    auto colour = [scheme = scheme](TRole role) { return SchemeColour(role, scheme); };
    EXPECT_EQ(Rgb(main->MdiArea()->background().color()), colour(TRole::MainBackground));
    EXPECT_EQ(Rgb(editor->Memo1()->palette().color(QPalette::Base)), colour(TRole::EditorBackground));
    EXPECT_EQ(Rgb(editor->Memo1()->palette().color(QPalette::Text)), colour(TRole::EditorText));
    auto* akku = form->findChild<gui::TBevelPanel*>(QStringLiteral("Akku"));
    ASSERT_NE(akku, nullptr);
    EXPECT_EQ(Rgb(akku->Colour()), colour(TRole::DisplayBackground));
    auto* label = form->findChild<QLabel*>(QStringLiteral("AkkuLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(Rgb(label->palette().color(QPalette::WindowText)), colour(TRole::DisplayText));
    auto* view = form->findChild<gui::TLineListView*>(QStringLiteral("ProgSpeicher"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Rgb(view->palette().color(QPalette::Base)), colour(TRole::DisplayBackground));
    EXPECT_EQ(Rgb(view->palette().color(QPalette::Text)), colour(TRole::DisplayText));
  }
}

}  // namespace
}  // namespace vorlux::test

// What the editor shows beside the text itself: syntax colours, the line-number gutter
// with the mark of an assembler error.
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>

#include "settings/settings.h"
#include "tests/workbench/qt/main_form_fixture.h"
#include "workbench/qt/editor/line_gutter.h"
#include "workbench/qt/editor/source_highlighter.h"

namespace vorlux::test {
namespace {

using gui::TLineGutter;
using gui::TSourceHighlighter;

// Reads back character formats and gutter marks from editors opened through the fixture.
// FormatAt() fetches the format at a position and Looks() compares it with the one the highlighter
// defines for a class, so the tests name classes and not colours. Assemble() starts the assembler
// by its shortcut, which updates the error mark and, for a correct source, leads to a listing
// window. Tests of remembered settings put a new main window in place of the old one; pointers
// into the old window must not be used after that.
class EditorViewTest : public MainFormTest {
 protected:
  // The format the highlighter gave the character at column (from 0) of line (from 1).
  static QTextCharFormat FormatAt(gui::TEditform* editor, int line, int column) {
    QApplication::processEvents();  // a new window's text is coloured once it is shown
    // Lines count from 1 here and blocks from 0 in Qt, hence the step down by one.
    const QTextBlock block = editor->Memo1()->document()->findBlockByNumber(line - 1);
    for (const QTextLayout::FormatRange& r : block.layout()->formats())
      if (column >= r.start && column < r.start + r.length) return r.format;
    // No range covers this character, so it has the default format, which Looks() then compares
    // like any other.
    return QTextCharFormat();
  }
  // Compares only the text colour, weight, italics and underline; two classes that differ in
  // something else would count as alike.
  static bool Looks(const QTextCharFormat& f, TSourceClass cls) {
    const QTextCharFormat want = TSourceHighlighter::Format(cls);
    return f.foreground() == want.foreground() && f.fontWeight() == want.fontWeight() &&
           f.fontItalic() == want.fontItalic() && f.fontUnderline() == want.fontUnderline();
  }
  // Ctrl+A means assemble in this program, not the usual "select all", although the key goes to
  // the text field.
  void Assemble(gui::TEditform* editor) { QTest::keyClick(editor->Memo1(), Qt::Key_A, Qt::ControlModifier); }
};

TEST_F(EditorViewTest, ColoursFollowTheAssemblersClasses) {
  gui::TEditform* editor =
      NewEditor(QStringLiteral("LOOP     LDA   0,'5'  ; laden\n         LDX   1,ZAHL\n\xE4RGER    EOJ"));
  struct Expect {
    int line, column;
    TSourceClass cls;
  };
  const Expect cases[] = {
      {1, 0, TSourceClass::Label},    {1, 3, TSourceClass::Label},    {1, 4, TSourceClass::Plain},
      {1, 9, TSourceClass::Mnemonic}, {1, 15, TSourceClass::Register}, {1, 16, TSourceClass::Plain},
      {1, 17, TSourceClass::Literal}, {1, 19, TSourceClass::Literal},  {1, 22, TSourceClass::Comment},
      {2, 9, TSourceClass::Unknown},  {2, 11, TSourceClass::Unknown},  {2, 15, TSourceClass::Plain},
      {3, 0, TSourceClass::Unknown},  {3, 9, TSourceClass::Mnemonic},
  };
  for (const Expect& e : cases)
    EXPECT_TRUE(Looks(FormatAt(editor, e.line, e.column), e.cls))
        << "line " << e.line << " column " << e.column << " class " << static_cast<int>(e.cls);
  // Not recognised is told by more than its colour.
  EXPECT_TRUE(FormatAt(editor, 2, 10).fontUnderline());

  // Typing changes the colours of that line at once.
  QTextCursor cursor(editor->Memo1()->document()->findBlockByNumber(1));
  // Column 11 is the X of LDX; replacing it gives LDA. With the mnemonic known, the operand ZAHL
  // at column 17 is coloured as a name too.
  cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 11);
  cursor.deleteChar();
  cursor.insertText(QStringLiteral("A"));
  EXPECT_TRUE(Looks(FormatAt(editor, 2, 9), TSourceClass::Mnemonic));
  EXPECT_TRUE(Looks(FormatAt(editor, 2, 17), TSourceClass::Name));
}

TEST_F(EditorViewTest, ColoursFollowTheTeachersRegisterSettings) {
  // The mask is a global that outlives the window, so the old value is kept here and put back at
  // the end.
  const uint16_t before = RegActivation;
  RegActivation = 0x0003;  // Akku and register 1
  gui::TEditform* editor = NewEditor(QStringLiteral(" LDR 2,1"));
  EXPECT_TRUE(Looks(FormatAt(editor, 1, 5), TSourceClass::Unknown));
  // Each bit stands for one register, bit 0 for register 0: 0x0003 lacks register 2 and 0x0007
  // includes it. Column 5 of the source is that 2.
  RegActivation = 0x0007;  // as the register dialog leaves it after OK
  // Assigning the variable recolours nothing by itself; the open editor takes up the new mask
  // through this call.
  main->RequestCPUWindowClose();
  EXPECT_TRUE(Looks(FormatAt(editor, 1, 5), TSourceClass::Register));
  RegActivation = before;
}

TEST_F(EditorViewTest, ACharacterOutsideTheCodePageKeepsTheColumns) {
  // A character of two UTF-16 units is one character to the assembler.
  gui::TEditform* editor = NewEditor(QStringLiteral("* \U0001F600\n") + QStringLiteral("X\U0001F600 LDA 0,Y"));
  EXPECT_TRUE(Looks(FormatAt(editor, 1, 3), TSourceClass::Comment));
  EXPECT_TRUE(Looks(FormatAt(editor, 2, 0), TSourceClass::Unknown));
  EXPECT_TRUE(Looks(FormatAt(editor, 2, 2), TSourceClass::Unknown));
  // Columns here are UTF-16 units: X is 0, the emoji 1 and 2, the space 3, so LDA starts at 4.
  // Counting the emoji as one unit would shift every colour after it to the left.
  EXPECT_TRUE(Looks(FormatAt(editor, 2, 4), TSourceClass::Mnemonic));
  EXPECT_TRUE(Looks(FormatAt(editor, 2, 10), TSourceClass::Name));
}

TEST_F(EditorViewTest, GutterShowsLineNumbersAndTheErrorLine) {
  gui::TEditform* editor = NewEditor(QStringLiteral(" START 0\n EOJ\n LDX 1,2\n END"));
  TLineGutter* gutter = editor->Memo1()->Gutter();
  EXPECT_TRUE(editor->Memo1()->LineNumbersVisible());
  EXPECT_TRUE(gutter->isVisible());
  EXPECT_GT(gutter->width(), 0);
  // The text area starts exactly where the gutter ends, so neither covers the other.
  EXPECT_EQ(editor->Memo1()->viewport()->x(), gutter->width());
  EXPECT_TRUE(gutter->RowRect(4).isValid());

  Assemble(editor);
  EXPECT_EQ(gutter->MarkedLines(TLineGutter::kErrorMark), QList<int>{3});
  // The mark stays with its line when a line is inserted above it.
  QTextCursor top(editor->Memo1()->document());
  top.insertText(QStringLiteral("* Kommentar\n"));
  EXPECT_EQ(gutter->MarkedLines(TLineGutter::kErrorMark), QList<int>{4});
  // Once the line is right, the next assembly takes the mark away.
  QTextCursor bad(editor->Memo1()->document()->findBlockByNumber(3));
  // Selects the whole line, so that insertText() replaces it instead of adding to it.
  bad.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  bad.insertText(QStringLiteral(" LDR 1,0"));
  // Makes this editor the active one again, whichever window the first assembly left in front, so
  // that the shortcut reaches it.
  editor->activateWindow();
  main->MdiArea()->setActiveSubWindow(editor);
  Assemble(editor);
  EXPECT_TRUE(gutter->MarkedLines(TLineGutter::kErrorMark).isEmpty());
}

TEST_F(EditorViewTest, LineNumbersSwitchOffForEveryEditorAndStayOff) {
  gui::TEditform* first = NewEditor();
  QAction* item = main->Item(QStringLiteral("LineNumbersItem"));
  ASSERT_TRUE(item->isCheckable());
  EXPECT_TRUE(item->isChecked());
  EXPECT_EQ(item->text().remove(QLatin1Char('&')).toStdString(), "Zeilennummern");
  const int withNumbers = first->Memo1()->Gutter()->width();
  item->trigger();
  EXPECT_FALSE(first->Memo1()->LineNumbersVisible());
  // The column of marks stays, so breakpoints and the machine's line still show.
  EXPECT_TRUE(first->Memo1()->Gutter()->isVisible());
  EXPECT_LT(first->Memo1()->Gutter()->width(), withNumbers);
  EXPECT_EQ(first->Memo1()->viewport()->x(), first->Memo1()->Gutter()->width());
  EXPECT_FALSE(NewEditor()->Memo1()->LineNumbersVisible());

  // The next start of the program remembers the choice.
  main = std::make_unique<gui::TMainForm>(false);
  main->show();
  EXPECT_FALSE(main->Item(QStringLiteral("LineNumbersItem"))->isChecked());
  EXPECT_FALSE(NewEditor()->Memo1()->LineNumbersVisible());
  main->Item(QStringLiteral("LineNumbersItem"))->trigger();
  EXPECT_TRUE(main->ActiveEditor()->Memo1()->LineNumbersVisible());
}

TEST_F(EditorViewTest, CtrlPlusEnlargesTheTextAndCtrlZeroRestoresIt) {
  gui::TEditform* editor = NewEditor(QStringLiteral("         EOJ"));
  gui::TMemo* memo = editor->Memo1();
  const auto pixels = [memo] { return memo->font().pixelSize(); };
  const int gutterWidth = memo->Gutter()->width();
  EXPECT_EQ(pixels(), 15);
  QTest::keyClick(memo, Qt::Key_Plus, Qt::ControlModifier);
  // 15 pixels times 1.25 are 18.75, rounded to 19.
  EXPECT_EQ(pixels(), 19);  // 125 %
  // The keypad's plus carries an extra modifier and must zoom just like the one on the main keys.
  QTest::keyClick(memo, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
  // 22.5 becomes 22 here, while 13.5 becomes 14 at 90 % below: both halves go to the even number.
  EXPECT_EQ(pixels(), 22);  // 150 %
  EXPECT_EQ(memo->Gutter()->font().pixelSize(), 22);
  EXPECT_GT(memo->Gutter()->width(), gutterWidth);
  QTest::keyClick(memo, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(pixels(), 19);
  QTest::keyClick(memo, Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(pixels(), 15);
  EXPECT_EQ(memo->Gutter()->width(), gutterWidth);
  EXPECT_EQ(memo->toPlainText().toStdString(), "         EOJ");  // nothing typed

  // Ctrl with the wheel, one step per notch; the wheel alone scrolls.
  QWheelEvent up(QPointF(5, 5), memo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                 Qt::ControlModifier, Qt::NoScrollPhase, false);
  // Wheel events of a scroll area arrive at its viewport, so the event is sent there and not to
  // the memo.
  QApplication::sendEvent(memo->viewport(), &up);
  EXPECT_EQ(pixels(), 19);
  QWheelEvent down(QPointF(5, 5), memo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -240), Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
  // An angle of 120 is one notch, so -240 takes two steps in one event: from 125 % to 100 % and on
  // to 90 %.
  QApplication::sendEvent(memo->viewport(), &down);
  EXPECT_EQ(pixels(), 14);  // 90 %
  main->Item(QStringLiteral("ZoomNormalItem"))->trigger();
  EXPECT_EQ(pixels(), 15);
}

TEST_F(EditorViewTest, ZoomIsRememberedForEachKindOfWindow) {
  gui::TEditform* editor = NewEditor(QStringLiteral("X        LDA   0,'7'\n         EOJ\n         END"));
  // Three steps up from 100: 125, 150, 175.
  for (int i = 0; i < 3; ++i) Trigger("ZoomInItem");
  EXPECT_EQ(editor->Memo1()->Zoom(), 175);
  Assemble(editor);
  gui::TEditform* listing = nullptr;
  for (QMdiSubWindow* child : main->ChildWindows())
    if (auto* e = qobject_cast<gui::TEditform*>(child); e && e->IsListing()) listing = e;
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(listing->Memo1()->Zoom(), 100);  // listings have a zoom of their own
  // The zoom command works on the active window, so the listing is brought to normal size and
  // activated first; otherwise the editor's zoom could change instead.
  listing->showNormal();
  main->MdiArea()->setActiveSubWindow(listing);
  Trigger("ZoomOutItem");
  EXPECT_EQ(listing->Memo1()->Zoom(), 90);
  EXPECT_EQ(editor->Memo1()->Zoom(), 175);

  // After a restart new windows open at the zoom last chosen for their kind.
  main = std::make_unique<gui::TMainForm>(false);
  main->show();
  gui::TEditform* again = NewEditor(QStringLiteral("X        LDA   0,'7'\n         EOJ\n         END"));
  EXPECT_EQ(again->Memo1()->Zoom(), 175);
  // 15 times 1.75 are 26.25, rounded to 26.
  EXPECT_EQ(again->Memo1()->font().pixelSize(), 26);
  Assemble(again);
  for (QMdiSubWindow* child : main->ChildWindows()) {
    if (auto* e = qobject_cast<gui::TEditform*>(child); e && e->IsListing()) {
      EXPECT_EQ(e->Memo1()->Zoom(), 90);
    }
  }
}

TEST_F(EditorViewTest, AnotherKindOfMarkCanBeAdded) {
  gui::TEditform* editor = NewEditor(QStringLiteral("a\nb\nc"));
  TLineGutter* gutter = editor->Memo1()->Gutter();
  int painted = 0;
  const int dot = gutter->AddMarkKind([&painted](QPainter&, const QRect&, const QRect&) { ++painted; });
  EXPECT_NE(dot, TLineGutter::kErrorMark);
  gutter->SetMark(dot, 2);
  gutter->SetMark(dot, 9);  // past the text: no mark
  EXPECT_EQ(gutter->MarkedLines(dot), QList<int>{2});
  EXPECT_TRUE(gutter->MarkedLines(TLineGutter::kErrorMark).isEmpty());
  // repaint() paints before it returns, so the count can be read at once: one call for the one
  // mark that was set.
  gutter->repaint();
  EXPECT_EQ(painted, 1);
  int clicked = 0;
  QObject::connect(gutter, &TLineGutter::LineClicked, [&clicked](int line, Qt::MouseButton) { clicked = line; });
  QTest::mouseClick(gutter, Qt::LeftButton, Qt::NoModifier, gutter->RowRect(3).center());
  EXPECT_EQ(clicked, 3);
  // This also leaves the painter without a mark to draw once the test is over, which matters
  // because it refers to the local counter.
  gutter->ClearMark(dot, 2);
  EXPECT_TRUE(gutter->MarkedLines(dot).isEmpty());
}

TEST_F(EditorViewTest, ListingColoursItsSourceColumnsOnly) {
  gui::TEditform* editor = NewEditor(QStringLiteral("X        LDA   0,'7'\n         EOJ\n         END"));
  Assemble(editor);
  gui::TEditform* listing = nullptr;
  for (QMdiSubWindow* child : main->ChildWindows())
    if (auto* e = qobject_cast<gui::TEditform*>(child); e && e->IsListing()) listing = e;
  ASSERT_NE(listing, nullptr);
  EXPECT_FALSE(listing->Memo1()->LineNumbersVisible());
  EXPECT_FALSE(listing->Memo1()->GutterShown());
  EXPECT_EQ(listing->Memo1()->viewport()->x(), 0);
  // Find the listing line of source line 1.
  int line = 0;
  for (QTextBlock b = listing->Memo1()->document()->begin(); b.isValid(); b = b.next())
    if (b.text().startsWith(QStringLiteral("0001  "))) line = b.blockNumber() + 1;
  ASSERT_GT(line, 0);
  // Source columns are counted from this offset: +10 falls inside LDA, +15 on the register and +18
  // on the 7 between its quotes.
  const int source = TSourceHighlighter::kListingSourceColumn;
  EXPECT_TRUE(Looks(FormatAt(listing, line, 0), TSourceClass::Plain));  // the line number
  EXPECT_TRUE(Looks(FormatAt(listing, line, source), TSourceClass::Label));
  EXPECT_TRUE(Looks(FormatAt(listing, line, source + 10), TSourceClass::Mnemonic));
  EXPECT_TRUE(Looks(FormatAt(listing, line, source + 15), TSourceClass::Register));
  EXPECT_TRUE(Looks(FormatAt(listing, line, source + 18), TSourceClass::Literal));
  // The cross-reference list above it stays plain.
  for (QTextBlock b = listing->Memo1()->document()->begin();
       b.isValid() && b.text() != QString::fromStdString(TAssembler::ListingTitle()); b = b.next())
    EXPECT_TRUE(b.layout()->formats().isEmpty()) << b.text().toStdString();
}

}  // namespace
}  // namespace vorlux::test

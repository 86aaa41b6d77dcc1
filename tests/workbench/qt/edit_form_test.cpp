// The editor window: caret position, line selection, status bar, save question.
#include <QLabel>
#include <QMessageBox>
#include <QTextBlock>

#include "tests/workbench/qt/main_form_fixture.h"

namespace vorlux::test {
namespace {

// Drives editor windows by cursor moves and simulated keys and reads back their bars, selection,
// text and title. Each test opens its own editors, so none depends on what another typed. After a
// change made by code, a key click has to follow before the bars are read, since its release is
// what refreshes them.
class EditFormTest : public MainFormTest {};

TEST_F(EditFormTest, PositionBarCountsFromOne) {
  gui::TEditform* editor = NewEditor();
  EXPECT_EQ(editor->PosBarText().toStdString(), "   1:1   ");
  EXPECT_EQ(editor->ModusBarText().toStdString(), " Eingabe");
  QString text;
  for (int i = 1; i <= 12; ++i) text += QStringLiteral("Zeile %1\n").arg(i);
  editor->Memo1()->setPlainText(text);
  QTextCursor cursor(editor->Memo1()->document()->findBlockByNumber(11));
  cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 5);
  editor->Memo1()->setTextCursor(cursor);
  QTest::keyClick(editor->Memo1(), Qt::Key_Shift);  // a key release updates the bar
  EXPECT_EQ(editor->PosBarText().toStdString(), "   6:12  ");
  // Five digits of each fit into the panel.
  editor->ShowPosition(12345, 54321);
  const auto* bar = editor->findChild<QLabel*>(QStringLiteral("PosBar"));
  ASSERT_NE(bar, nullptr);
  // contentsRect() leaves out the label's frame and margins, so the text is measured against the
  // space it can really use.
  EXPECT_GE(bar->contentsRect().width(), bar->fontMetrics().horizontalAdvance(bar->text()));
}

TEST_F(EditFormTest, SelectLineSelectsTheWholeLine) {
  gui::TEditform* editor = NewEditor();
  editor->Memo1()->setPlainText(QStringLiteral("eins\nzwei\ndrei"));
  editor->SelectLine(1);
  EXPECT_EQ(editor->Memo1()->textCursor().selectionStart(), 0);
  EXPECT_EQ(editor->Memo1()->textCursor().selectedText().toStdString(), "eins");
  editor->SelectLine(3);  // the last line, without a final line break
  EXPECT_EQ(editor->Memo1()->textCursor().selectedText().toStdString(), "drei");
  EXPECT_TRUE(editor->Memo1()->hasFocus());
}

TEST_F(EditFormTest, AKeyReleaseEndsWhatTheAssemblyShowed) {
  gui::TEditform* editor = NewEditor();
  editor->SetGaugeVisible(true);
  editor->SetProgress(40);
  editor->ShowMode(QStringLiteral("Laden:"));
  editor->ShowMsg(QStringLiteral("Fehler"));
  EXPECT_EQ(editor->MsgBText().toStdString(), " Fehler");
  EXPECT_EQ(editor->Gauge()->value(), 40);
  // The text is empty, so the Right key moves and changes nothing; the bars must be reset by the
  // key alone.
  QTest::keyClick(editor->Memo1(), Qt::Key_Right);
  EXPECT_FALSE(editor->Gauge()->isVisible());
  EXPECT_EQ(editor->ModusBarText().toStdString(), " Eingabe");
  EXPECT_EQ(editor->MsgBText().toStdString(), " ");
}

TEST_F(EditFormTest, TabInsertsATabAndTheQuestionNamesTheCaption) {
  gui::TEditform* editor = NewEditor();
  QTest::keyClick(editor->Memo1(), Qt::Key_Tab);
  EXPECT_EQ(editor->Memo1()->toPlainText().toStdString(), "\t");
  editor->SetFileName(QStringLiteral("/tmp/kurs/TEST.ASS"));
  EXPECT_EQ(editor->windowTitle().toStdString(), "TEST.ASS");
  QString asked;
  // Queued before close(), because the question is modal and close() does not return until it is
  // answered.
  AnswerButton(QMessageBox::No, &asked);
  QPointer<gui::TEditform> alive(editor);
  editor->close();
  // The closed window is deleted by a deferred event, which has to be delivered here before the
  // QPointer can turn null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(asked.toStdString(), "Änderungen speichern in 'TEST.ASS'?");
  EXPECT_FALSE(alive);
  EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/kurs/TEST.ASS")));
  // An unchanged window closes without a question.
  gui::TEditform* clean = NewEditor();
  clean->close();
}

}  // namespace
}  // namespace vorlux::test

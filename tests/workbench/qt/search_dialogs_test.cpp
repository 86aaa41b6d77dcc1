/*
 * Drives the find and replace dialogs with clicks and keys against real text editors, and checks
 * the selection, the text and the messages that result. The dialogs get their target through a
 * callback that returns the editor of the current child window, or null if that child is no
 * editor. Expected messages are queued before the click that causes them, and a count of zero
 * pending answers afterwards shows that they did appear. Positions are offsets into the document
 * in UTF-16 units, with a line break counting as one.
 */
#include "workbench/qt/search_dialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <memory>

#include "tests/qt_support/qt_test_support.h"

namespace vorlux::gui {
namespace {

// A frame like the main window: an editor window, a listing window (read-only) and a
// child that is no editor (as the machine window).
class SearchDialogsTest : public test::GuiTest {
 protected:
  // The frame owns the area, and the area owns its child windows with their editors, so the raw
  // pointers are valid only until TearDown resets the frame.
  void SetUp() override {
    GuiTest::SetUp();
    frame = std::make_unique<QMainWindow>();
    area = new QMdiArea;
    frame->setCentralWidget(area);
    editor = new QPlainTextEdit;
    listing = new QPlainTextEdit;
    listing->setReadOnly(true);
    editorWindow = area->addSubWindow(editor);
    listingWindow = area->addSubWindow(listing);
    machineWindow = area->addSubWindow(new QWidget);
    frame->resize(900, 600);
    frame->show();
    area->setActiveSubWindow(editorWindow);
    // Evaluated when a search needs its target, so a test can switch windows while a dialog stays
    // open. For the machine window the cast gives null, which stands for no editor.
    search = new TSearchDialogs(frame.get(), [this]() -> QPlainTextEdit* {
      QMdiSubWindow* current = area->currentSubWindow();
      return current ? qobject_cast<QPlainTextEdit*>(current->widget()) : nullptr;
    });
  }
  void TearDown() override {
    // The widgets go before the base class tears down its own part.
    frame.reset();
    GuiTest::TearDown();
  }

  // Setting the text also clears the undo history, so a later undo cannot reach back into an
  // earlier part of the test.
  void SetText(QPlainTextEdit* control, const QString& text, int caret = 0) {
    control->setPlainText(text);
    Select(control, caret, caret);
  }
  // Puts the anchor at from and the caret at to. With both equal there is no selection, just a
  // caret.
  static void Select(QPlainTextEdit* control, int from, int to) {
    QTextCursor c = control->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    control->setTextCursor(c);
  }
  static QString Selected(QPlainTextEdit* control) { return control->textCursor().selectedText(); }
  // Without a selection this is the position of the caret, and some tests use it for that.
  static int SelStart(QPlainTextEdit* control) { return control->textCursor().selectionStart(); }

  // Fills in a dialog the way a user does.
  static void Type(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  // Queues one answer and returns at once; the checks run when the message box opens. If no box
  // opens they never run, so callers also look at PendingAnswers.
  void ExpectMessage(const QString& text) {
    Answer([text](QDialog& dialog) {
      auto* box = qobject_cast<QMessageBox*>(&dialog);
      EXPECT_NE(box, nullptr);
      if (box) {
        EXPECT_EQ(box->windowTitle().toStdString(), "Vorlux");
        EXPECT_EQ(box->text().toStdString(), text.toStdString());
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
      }
      return static_cast<int>(QMessageBox::Ok);
    });
  }

  std::unique_ptr<QMainWindow> frame;
  QMdiArea* area = nullptr;
  QPlainTextEdit* editor = nullptr;
  QPlainTextEdit* listing = nullptr;
  QMdiSubWindow* editorWindow = nullptr;
  QMdiSubWindow* listingWindow = nullptr;
  QMdiSubWindow* machineWindow = nullptr;
  TSearchDialogs* search = nullptr;
};

// The search text is still empty, and the message quotes it as it is instead of staying silent.
TEST_F(SearchDialogsTest, FindNextBeforeAnySearchReportsTheEmptyText) {
  ExpectMessage(QStringLiteral("Der Suchtext \"\" wurde nicht gefunden."));
  search->SearchMoreItemClick();
  EXPECT_EQ(PendingAnswers(), 0u);
}

TEST_F(SearchDialogsTest, FindDialogWalksThroughTheTextAndKeepsItsSettings) {
  SetText(editor, QStringLiteral("ADD 1,2 add "));
  search->SearchItemClick();
  TFindReplaceDialog* find = search->FindDialog();
  ASSERT_TRUE(find->isVisible());
  EXPECT_FALSE(find->isModal());
  EXPECT_TRUE(find->DownBtn->isChecked());
  EXPECT_FALSE(find->MatchCaseBox->isChecked());
  EXPECT_FALSE(find->WholeWordBox->isChecked());
  EXPECT_FALSE(find->FindBtn->isEnabled()) << "nothing to search for yet";
  Type(find->FindEdit, QStringLiteral("add"));
  // While the dialog has the focus no child of the frame is active; the current one counts.
  QTest::mouseClick(find->FindBtn, Qt::LeftButton);
  EXPECT_EQ(SelStart(editor), 0);
  EXPECT_EQ(Selected(editor), QStringLiteral("ADD"));
  search->SearchMoreItemClick();  // F3
  // The search goes on behind the selected hit at 0 to 3 and reaches the lower-case word at 8. The
  // next one finds nothing more and does not wrap round to the start.
  EXPECT_EQ(SelStart(editor), 8);
  EXPECT_EQ(Selected(editor), QStringLiteral("add"));
  ExpectMessage(QStringLiteral("Der Suchtext \"add\" wurde nicht gefunden."));
  QTest::keyClick(find->FindEdit, Qt::Key_Return);  // the default button
  EXPECT_EQ(PendingAnswers(), 0u);
  EXPECT_EQ(SelStart(editor), 8) << "no hit leaves the selection";

  // Closed and opened again: text and options are still there.
  find->MatchCaseBox->setChecked(true);
  QTest::mouseClick(find->CancelBtn, Qt::LeftButton);
  EXPECT_FALSE(find->isVisible());
  Select(editor, 0, 0);
  // The box was ticked after the last search and the dialog is hidden, yet the setting already
  // counts: the capitals at 0 are passed over.
  search->SearchMoreItemClick();
  EXPECT_EQ(SelStart(editor), 8) << "with case only the lower-case word";
  search->SearchItemClick();
  EXPECT_TRUE(find->isVisible());
  EXPECT_EQ(find->FindText(), QStringLiteral("add"));
  EXPECT_TRUE(find->MatchCaseBox->isChecked());

  // Upwards from the end, and the replace dialog's search leaves F3's text alone.
  find->UpBtn->setChecked(true);
  find->MatchCaseBox->setChecked(false);
  Select(editor, 12, 12);
  QTest::mouseClick(find->FindBtn, Qt::LeftButton);
  EXPECT_EQ(SelStart(editor), 8);
  search->ReplaceItemClick();
  Type(search->ReplaceDialog()->FindEdit, QStringLiteral("1,2"));
  Select(editor, 0, 0);
  QTest::mouseClick(search->ReplaceDialog()->FindBtn, Qt::LeftButton);
  EXPECT_EQ(Selected(editor), QStringLiteral("1,2"));
  QTest::keyClick(search->ReplaceDialog()->FindEdit, Qt::Key_F3);  // F3 in either dialog
  // F3 still uses the find dialog's text and its upward direction, although pressed in the replace
  // dialog. From the selected "1,2" at 4 it goes back to 0; downwards it would have hit the word
  // at 8.
  EXPECT_EQ(Selected(editor), QStringLiteral("ADD"));
  EXPECT_TRUE(find->isVisible() && search->ReplaceDialog()->isVisible());
}

TEST_F(SearchDialogsTest, ButtonsDoNothingWhileNoEditorIsCurrent) {
  // The caret starts inside the first word, at 1, so that even a mere move of the caret would show
  // up in the checks below.
  SetText(editor, QStringLiteral("R1 R1"), 1);
  search->SearchItemClick();
  Type(search->FindDialog()->FindEdit, QStringLiteral("R1"));
  search->ReplaceItemClick();
  TFindReplaceDialog* replace = search->ReplaceDialog();
  Type(replace->FindEdit, QStringLiteral("R1"));
  Type(replace->ReplaceEdit, QStringLiteral("R2"));
  area->setActiveSubWindow(machineWindow);
  for (QPushButton* b : {search->FindDialog()->FindBtn, replace->FindBtn, replace->ReplaceBtn,
                         replace->ReplaceAllBtn})
    QTest::mouseClick(b, Qt::LeftButton);
  search->SearchMoreItemClick();
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("R1 R1"));
  EXPECT_EQ(SelStart(editor), 1);
  EXPECT_FALSE(editor->textCursor().hasSelection());
  EXPECT_TRUE(seen.empty()) << "no message either";
}

TEST_F(SearchDialogsTest, ReplaceAndReplaceAll) {
  search->ReplaceItemClick();
  TFindReplaceDialog* replace = search->ReplaceDialog();
  Type(replace->FindEdit, QStringLiteral("LDA"));
  Type(replace->ReplaceEdit, QStringLiteral("STA"));

  // A selection that differs only in case is replaced; the next hit is only selected.
  SetText(editor, QStringLiteral("lda 1\nLDA 2"));
  Select(editor, 0, 3);
  QTest::mouseClick(replace->ReplaceBtn, Qt::LeftButton);
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("STA 1\nLDA 2"));
  // The replaced word has the same length, so the second line still starts at 6: five characters
  // and the line break come before it.
  EXPECT_EQ(SelStart(editor), 6);
  EXPECT_EQ(Selected(editor), QStringLiteral("LDA"));
  ExpectMessage(QStringLiteral("Der Suchtext \"LDA\" wurde nicht gefunden."));
  QTest::mouseClick(replace->ReplaceBtn, Qt::LeftButton);
  EXPECT_EQ(PendingAnswers(), 0u);
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("STA 1\nSTA 2"));
  // The second click replaces the selected word at 6 to 9 and then looks for another. As there is
  // none, the message appears and the caret stays at 9.
  EXPECT_EQ(SelStart(editor), 9);
  EXPECT_FALSE(editor->textCursor().hasSelection()) << "the caret after the insertion";

  // Replace all says nothing and is undone in one step.
  Type(replace->FindEdit, QStringLiteral("R1"));
  Type(replace->ReplaceEdit, QStringLiteral("R2"));
  SetText(editor, QStringLiteral("R1 R1 R1 "));
  QTest::mouseClick(replace->ReplaceAllBtn, Qt::LeftButton);
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("R2 R2 R2 "));
  // The last replacement covers 6 to 8, and the caret ends behind it, before the final space.
  EXPECT_EQ(SelStart(editor), 8);
  EXPECT_TRUE(seen.size() == 1) << "only the message of the replace button";
  editor->undo();
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("R1 R1 R1 "));

  // Upwards with a replacement that contains the find text: ends, each one replaced once.
  Type(replace->ReplaceEdit, QStringLiteral("R1R1"));
  replace->UpBtn->setChecked(true);
  // The caret is at the end, 8, so an upward run has all three words in front of it, at 6, 3 and
  // 0.
  SetText(editor, QStringLiteral("R1\nR1 R1"), 8);
  QTest::mouseClick(replace->ReplaceAllBtn, Qt::LeftButton);
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("R1R1\nR1R1 R1R1"));
  // The last word replaced is the one at 0, and the caret stands behind its four new characters.
  // Searching on upwards from there would meet the inserted text again, so the run must not count
  // it as a new hit.
  EXPECT_EQ(SelStart(editor), 4);
}

TEST_F(SearchDialogsTest, TheListingWindowIsSearchedButNotChanged) {
  SetText(listing, QStringLiteral("0000 LDA 1"));
  area->setActiveSubWindow(listingWindow);
  search->ReplaceItemClick();
  TFindReplaceDialog* replace = search->ReplaceDialog();
  Type(replace->FindEdit, QStringLiteral("LDA"));
  Type(replace->ReplaceEdit, QStringLiteral("STA"));
  QTest::mouseClick(replace->ReplaceAllBtn, Qt::LeftButton);
  QTest::mouseClick(replace->ReplaceBtn, Qt::LeftButton);
  EXPECT_EQ(listing->toPlainText(), QStringLiteral("0000 LDA 1"));
  // Checked before the find button is used: both replace buttons leave a read-only text without
  // even selecting a hit.
  EXPECT_FALSE(listing->textCursor().hasSelection());
  QTest::mouseClick(replace->FindBtn, Qt::LeftButton);
  EXPECT_EQ(SelStart(listing), 5);
  EXPECT_EQ(Selected(listing), QStringLiteral("LDA"));
}

TEST_F(SearchDialogsTest, PositionsAcrossLineBreaksAndWideCharactersAndAHitScrolledIntoView) {
  SetText(editor, QStringLiteral("\U0001F600 Zähler\nhler ZÄHLER"));
  search->SearchItemClick();
  TFindReplaceDialog* find = search->FindDialog();
  find->WholeWordBox->setChecked(true);
  Type(find->FindEdit, QStringLiteral("hler"));
  QTest::mouseClick(find->FindBtn, Qt::LeftButton);
  // The first character takes units 0 and 1, the space 2, Z 3 and the umlaut 4, so the hit starts
  // at 5. It counts as a whole word because the umlaut is treated as a word boundary, and the
  // capital one at 17 is found for the same reason.
  EXPECT_EQ(SelStart(editor), 5) << "after the umlaut, behind a character of two UTF-16 units";
  QTest::mouseClick(find->FindBtn, Qt::LeftButton);
  EXPECT_EQ(SelStart(editor), 10);
  QTest::mouseClick(find->FindBtn, Qt::LeftButton);
  EXPECT_EQ(SelStart(editor), 17);
  EXPECT_EQ(Selected(editor), QStringLiteral("HLER"));

  QString lines;
  for (int i = 0; i < 3000; ++i) lines += QStringLiteral("         NOPR\n");
  SetText(editor, lines + QStringLiteral("ZIEL     EOJ\n"));
  // Starts from the top, so the hit can only be in view if the search itself scrolls there.
  editor->verticalScrollBar()->setValue(0);
  Type(find->FindEdit, QStringLiteral("ziel"));
  QTest::mouseClick(find->FindBtn, Qt::LeftButton);
  // Each filler line has nine blanks, four letters and a line break, 14 in all, so the target
  // starts at 42000.
  EXPECT_EQ(SelStart(editor), 3000 * 14);
  EXPECT_GT(editor->verticalScrollBar()->value(), 2900);
  EXPECT_TRUE(editor->viewport()->rect().contains(editor->cursorRect()));
}

}  // namespace
}  // namespace vorlux::gui

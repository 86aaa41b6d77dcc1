/*
 * Connects the two search dialogs with the text control of the current editor. A button or F3
 * emits a signal, TSearchDialogs asks for the current control and reads the dialog's fields, and
 * SearchInEditor or ReplaceInEditor turns text and selection into the routine's form, calls it and
 * sets the result as the control's selection. Editor and routine have position counts of their
 * own, so a position has to pass through ToRoutine or ToEditor of the very text it belongs to. A
 * search without a hit ends in ShowNotFound, whichever dialog started it.
 */
#include "workbench/qt/search_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>

#include "common/qt/dialogs.h"

namespace vorlux::gui {

namespace {

// The view points into the string's own buffer, so it holds only while s lives unchanged. In
// TextOf the string is a temporary that ends with the statement, so what is made from the view
// there has to take a copy.
std::u16string_view Utf16(const QString& s) {
  return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size())};
}

QString FromUtf16(const std::u16string& s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// The control's text as the search routine sees it. The raw text keeps every character
// at its cursor position (a block break is one paragraph separator).
TSearchText TextOf(const QPlainTextEdit& control) {
  return TSearchText::FromUtf16(Utf16(control.document()->toRawText()));
}

// Start and length in the routine's positions. Qt gives selectionStart as the smaller end
// whichever way the user dragged, so the length does not wrap below zero. Without a selection both
// ends are the cursor position and the length is 0.
TSelection SelectionOf(const QPlainTextEdit& control, const TSearchText& text) {
  const QTextCursor cursor = control.textCursor();
  const size_t from = text.ToRoutine(static_cast<size_t>(cursor.selectionStart()));
  const size_t to = text.ToRoutine(static_cast<size_t>(cursor.selectionEnd()));
  return {from, to - from};
}

// text must be what the control holds at this moment. Both ends are converted: start 10 and length
// 3 select from ToEditor(10) to ToEditor(13), because a converted start plus the raw length could
// miss the end where the two counts differ.
void Select(QPlainTextEdit& control, const TSearchText& text, TSelection selection) {
  QTextCursor cursor(control.document());
  cursor.setPosition(static_cast<int>(text.ToEditor(selection.start)));
  // The call before placed anchor and cursor together; KeepAnchor now moves the cursor alone,
  // which makes the selection.
  cursor.setPosition(static_cast<int>(text.ToEditor(selection.start + selection.length)),
                     QTextCursor::KeepAnchor);
  // The cursor above is a separate object, and the control shows nothing of it until it is handed
  // over here.
  control.setTextCursor(cursor);
  control.ensureCursorVisible();
}

}  // namespace

// --- TFindReplaceDialog --------------------------------------------------------------------

TFindReplaceDialog::TFindReplaceDialog(bool withReplace, QWidget* parent) : QDialog(parent) {
  setObjectName(withReplace ? QStringLiteral("ReplaceDialog") : QStringLiteral("FindDialog"));
  setWindowTitle(withReplace ? QStringLiteral("Ersetzen") : QStringLiteral("Suchen"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setModal(false);

  // The fields, labels and buttons are made without a parent. They get the dialog as owner, which
  // later deletes them, when their layouts are put into the one built on this below.
  auto* fields = new QGridLayout;
  FindEdit = new QLineEdit;
  FindEdit->setObjectName(QStringLiteral("FindEdit"));
  FindEdit->setMinimumWidth(240);
  auto* findLabel = new QLabel(QStringLiteral("Suchen &nach:"));
  findLabel->setBuddy(FindEdit);
  fields->addWidget(findLabel, 0, 0);
  fields->addWidget(FindEdit, 0, 1);
  if (withReplace) {
    // In the find dialog ReplaceEdit and both replace buttons stay null; ReplaceText, Present and
    // UpdateButtons test for that.
    ReplaceEdit = new QLineEdit;
    ReplaceEdit->setObjectName(QStringLiteral("ReplaceEdit"));
    auto* replaceLabel = new QLabel(QStringLiteral("Ersetzen &durch:"));
    replaceLabel->setBuddy(ReplaceEdit);
    fields->addWidget(replaceLabel, 1, 0);
    fields->addWidget(ReplaceEdit, 1, 1);
  }

  MatchCaseBox = new QCheckBox(QStringLiteral("&Groß-/Kleinschreibung beachten"));
  MatchCaseBox->setObjectName(QStringLiteral("MatchCaseBox"));
  WholeWordBox = new QCheckBox(QStringLiteral("Nur ganzes W&ort"));
  WholeWordBox->setObjectName(QStringLiteral("WholeWordBox"));
  auto* checks = new QVBoxLayout;
  checks->addWidget(WholeWordBox);
  checks->addWidget(MatchCaseBox);
  checks->addStretch();

  auto* direction = new QGroupBox(QStringLiteral("Richtung"));
  UpBtn = new QRadioButton(QStringLiteral("&Aufwärts"));
  UpBtn->setObjectName(QStringLiteral("UpBtn"));
  DownBtn = new QRadioButton(QStringLiteral("A&bwärts"));
  DownBtn->setObjectName(QStringLiteral("DownBtn"));
  // One of the two has to be checked from the start. They exclude each other because they share
  // the group box as parent, so Options needs to read DownBtn alone.
  DownBtn->setChecked(true);
  auto* directionRow = new QHBoxLayout(direction);
  directionRow->addWidget(UpBtn);
  directionRow->addWidget(DownBtn);

  auto* options = new QHBoxLayout;
  options->addLayout(checks);
  options->addWidget(direction, 0, Qt::AlignTop);

  auto* left = new QVBoxLayout;
  left->addLayout(fields);
  left->addLayout(options);
  left->addStretch();

  auto* buttons = new QVBoxLayout;
  FindBtn = new QPushButton(QStringLiteral("&Weitersuchen"));
  FindBtn->setObjectName(QStringLiteral("FindBtn"));
  FindBtn->setDefault(true);
  buttons->addWidget(FindBtn);
  connect(FindBtn, &QPushButton::clicked, this, &TFindReplaceDialog::FindClicked);
  if (withReplace) {
    ReplaceBtn = new QPushButton(QStringLiteral("&Ersetzen"));
    ReplaceBtn->setObjectName(QStringLiteral("ReplaceBtn"));
    ReplaceAllBtn = new QPushButton(QStringLiteral("A&lle ersetzen"));
    ReplaceAllBtn->setObjectName(QStringLiteral("ReplaceAllBtn"));
    buttons->addWidget(ReplaceBtn);
    buttons->addWidget(ReplaceAllBtn);
    connect(ReplaceBtn, &QPushButton::clicked, this, [this] { emit ReplaceClicked(false); });
    connect(ReplaceAllBtn, &QPushButton::clicked, this, [this] { emit ReplaceClicked(true); });
  }
  CancelBtn = new QPushButton(QStringLiteral("Abbrechen"));
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  buttons->addWidget(CancelBtn);
  buttons->addStretch();
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // Push buttons in a dialog are auto-default, so the one with the focus would take over the Enter
  // key. With that off, Enter in a field goes to FindBtn, the default set above.
  for (QPushButton* b : {FindBtn, ReplaceBtn, ReplaceAllBtn, CancelBtn})
    if (b) b->setAutoDefault(false);

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(FindEdit, &QLineEdit::textChanged, this, &TFindReplaceDialog::UpdateButtons);
  // textChanged does not fire for a field that starts empty, so the first state is set by hand.
  UpdateButtons();
}

QString TFindReplaceDialog::FindText() const { return FindEdit->text(); }

QString TFindReplaceDialog::ReplaceText() const {
  return ReplaceEdit ? ReplaceEdit->text() : QString();
}

TSearchOptions TFindReplaceDialog::Options() const {
  TSearchOptions options;
  options.down = DownBtn->isChecked();
  options.matchCase = MatchCaseBox->isChecked();
  options.wholeWord = WholeWordBox->isChecked();
  return options;
}

void TFindReplaceDialog::Present() {
  if (!FPlaced && parentWidget()) {
    // The first time near the upper right corner of the main window, so that the dialog
    // covers little of the text it searches; the replace dialog below the find dialog.
    adjustSize();
    // Done once, so that a later Present leaves the dialog where the user has moved it. adjustSize
    // has to come first because width() is read here: with a right frame edge of 1000 and a dialog
    // 400 wide, the left edge goes to 1000 - 400 - 40 = 560. In a narrow window std::max holds it
    // at the frame's left edge.
    const QRect frame = parentWidget()->window()->frameGeometry();
    move(std::max(frame.left(), frame.right() - width() - 40),
         frame.top() + (ReplaceEdit ? 300 : 110));
    FPlaced = true;
  }
  // show changes nothing for a dialog that is already visible; raise and activateWindow bring that
  // one forward.
  show();
  raise();
  activateWindow();
  FindEdit->setFocus();
  FindEdit->selectAll();
}

// F3 is the main window's "Weitersuchen" also while a dialog has the focus.
void TFindReplaceDialog::keyPressEvent(QKeyEvent* e) {
  // Only F3 without a modifier is taken here. The rest, Enter and Escape among it, has to reach
  // QDialog or the dialog would lose its usual keys.
  if (e->key() == Qt::Key_F3 && e->modifiers() == Qt::NoModifier) {
    emit FindNextKey();
    return;
  }
  QDialog::keyPressEvent(e);
}

// As in the system's standard dialogs, the buttons that search wait for a find text.
void TFindReplaceDialog::UpdateButtons() {
  const bool any = !FindEdit->text().isEmpty();
  for (QPushButton* b : {FindBtn, ReplaceBtn, ReplaceAllBtn})
    if (b) b->setEnabled(any);
}

// --- The editor side -----------------------------------------------------------------------

bool SearchInEditor(QPlainTextEdit& control, const QString& pattern, const TSearchOptions& options) {
  // A snapshot: the old selection, the hit and the new selection are all positions in it, so the
  // control must not change before Select.
  const TSearchText text = TextOf(control);
  const std::vector<TSearchChar> chars = SearchCharsFromUtf16(Utf16(pattern));
  const auto hit = SearchInText(text, SelectionOf(control, text), chars, options);
  if (!hit) return false;
  // The hit is only a start; the length is the pattern's, counted in routine characters.
  Select(control, text, {*hit, chars.size()});
  return true;
}

bool ReplaceInEditor(QPlainTextEdit& control, const QString& find, const QString& replacement,
                     const TSearchOptions& options) {
  const TSearchText text = TextOf(control);
  // This is the search routine's function, not the slot of the same name in TSearchDialogs. It
  // works out the new text in memory, and the control changes only below.
  const TReplaceOutcome outcome =
      Ersetzen(text, SelectionOf(control, text), SearchCharsFromUtf16(Utf16(find)),
               SearchCharsFromUtf16(Utf16(replacement)), options);
  // editFrom and editTo bound the edit in the old text; newTo is the same end in the new text,
  // moved by the change in length. With 10 characters, an edit from 2 to 5 and a new text of 12,
  // newTo is 5 + 12 - 10 = 7, so 2 to 7 of the new text replaces 2 to 5 of the old.
  if (outcome.changed) {
    // All replacements as one edit of the span they cover: one step to undo.
    const size_t newTo = outcome.editTo + outcome.newText.size() - text.size();
    QTextCursor cursor(control.document());
    cursor.setPosition(static_cast<int>(text.ToEditor(outcome.editFrom)));
    cursor.setPosition(static_cast<int>(text.ToEditor(outcome.editTo)), QTextCursor::KeepAnchor);
    cursor.insertText(FromUtf16(outcome.newText.ToUtf16(outcome.editFrom, newTo)));
  }
  // The selection is counted in newText, which the control holds by now if something was replaced,
  // so the old text must not convert it.
  if (outcome.changed || outcome.found) Select(control, outcome.newText, outcome.selection);
  // True asks for the message, the reverse of SearchInEditor, where false does.
  return outcome.showNotFound;
}

QString NotFoundText(const QString& findText) {
  return QString::fromStdString(NotFoundMessage(findText.toStdString()));
}

// --- TSearchDialogs ------------------------------------------------------------------------

TSearchDialogs::TSearchDialogs(QWidget* mainWindow, std::function<QPlainTextEdit*()> currentText)
    : QObject(mainWindow), FMainWindow(mainWindow), FCurrentText(std::move(currentText)) {
  FFindDialog = new TFindReplaceDialog(false, mainWindow);
  FReplaceDialog = new TFindReplaceDialog(true, mainWindow);
  connect(FFindDialog, &TFindReplaceDialog::FindClicked, this, [this] { Suchen(*FFindDialog); });
  connect(FReplaceDialog, &TFindReplaceDialog::FindClicked, this,
          [this] { Suchen(*FReplaceDialog); });
  connect(FReplaceDialog, &TFindReplaceDialog::ReplaceClicked, this, &TSearchDialogs::Ersetzen);
  // F3 in the replace dialog also searches with the find dialog's text and options, as the menu
  // command does.
  for (TFindReplaceDialog* dialog : {FFindDialog.data(), FReplaceDialog.data()})
    connect(dialog, &TFindReplaceDialog::FindNextKey, this, &TSearchDialogs::SearchMoreItemClick);
}

TSearchDialogs::~TSearchDialogs() {
  // The dialogs are children of the main window too, which may have deleted them already. The
  // QPointer is then null and delete does nothing, where a plain pointer would be freed twice.
  delete FFindDialog.data();
  delete FReplaceDialog.data();
}

void TSearchDialogs::SearchItemClick() { FFindDialog->Present(); }

void TSearchDialogs::SearchMoreItemClick() { Suchen(*FFindDialog); }

void TSearchDialogs::ReplaceItemClick() { FReplaceDialog->Present(); }

void TSearchDialogs::Suchen(TFindReplaceDialog& dialog) {
  QPlainTextEdit* control = FCurrentText ? FCurrentText() : nullptr;
  if (!control) return;
  const QString find = dialog.FindText();
  if (!SearchInEditor(*control, find, dialog.Options())) ShowNotFound(find);
}

void TSearchDialogs::Ersetzen(bool all) {
  QPlainTextEdit* control = FCurrentText ? FCurrentText() : nullptr;
  if (!control || control->isReadOnly()) return;  // a listing window is not changed
  TSearchOptions options = FReplaceDialog->Options();
  // Exactly one of the two flags is set for a click.
  options.replace = !all;
  options.replaceAll = all;
  const QString find = FReplaceDialog->FindText();
  if (ReplaceInEditor(*control, find, FReplaceDialog->ReplaceText(), options)) ShowNotFound(find);
}

void TSearchDialogs::ShowNotFound(const QString& findText) {
  // Back to the dialog (or window) that was in front once the message is confirmed.
  QPointer<QWidget> front = QApplication::activeWindow();
  ShowPlainMessage(FMainWindow, NotFoundText(findText));
  // The pointer is null if that window was deleted while the message stood, and a window hidden
  // meanwhile is left alone.
  if (front && front->isVisible()) front->activateWindow();
}

}  // namespace vorlux::gui

/*
 * Gives the workbench its source editor: a text control with a mark gutter, set in an MDI window
 * whose status bar shows position, mode, progress and messages. Key and mouse events pass from
 * TMemo by signals to TEditform, which refreshes the status bar and asks the main form to update
 * its menus or zoom. Text is held with plain line breaks and turned into bytes only on saving or
 * copying. Assembling runs through a sink that routes messages, gauge and listing back to windows;
 * on success the document revision is remembered, and source lines match machine addresses only
 * while it stays the same.
 */
#include "workbench/qt/editor/edit_form.h"

#include "common/qt/colour_scheme_qt.h"
#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMessageBox>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "common/format.h"
#include "common/qt/dialogs.h"
#include "common/qt/user_settings.h"
#include "common/text_util.h"
#include "common/zoom.h"
#include "machine_window/qt/cpu_form_widget.h"
#include "workbench/assemble_and_load.h"
#include "workbench/files.h"
#include "workbench/qt/check_window.h"
#include "workbench/qt/editor/line_gutter.h"
#include "workbench/qt/editor/source_highlighter.h"
#include "workbench/qt/editor/source_marks.h"
#include "workbench/qt/hints.h"
#include "workbench/qt/icons.h"
#include "workbench/qt/main_form.h"
#include "workbench/workflow.h"

namespace vorlux::gui {

const char* const TEditform::kSaveQuestion = "Änderungen speichern in '%s'?";

namespace {
QFont PixelFont(const char* family, int pixels) {
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(pixels);
  return font;
}

// A width of 0 leaves the size to the layout. Otherwise the width is only an upper bound, because
// setMinimumWidth(0) takes back the lower bound that setFixedWidth has set. Plain text format
// keeps a '<' in a message or file name from being read as markup.
QLabel* Panel(QWidget* parent, int width, int fontPixels, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setFont(PixelFont("Arial", fontPixels));
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setTextFormat(Qt::PlainText);
  if (width > 0) label->setFixedWidth(width);
  label->setMinimumWidth(0);
  return label;
}

bool IsModifierKey(int key) {
  return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr;
}

// The text control's raw text with one '\n' per line break, as the file's lines are kept.
QString PlainText(QString text) {
  // toRawText separates blocks with U+2029 and soft breaks with U+2028; neither would be taken for
  // the '\n' that the callers work with.
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}
}  // namespace

// --- TMemo -------------------------------------------------------------------------------

TMemo::TMemo(TMainForm& main, QWidget* parent) : QPlainTextEdit(parent), FMain(main) {
  setObjectName(QStringLiteral("Memo1"));
  setFrameShape(QFrame::NoFrame);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setTabChangesFocus(false);
  FHighlighter = new TSourceHighlighter(document(), TSourceHighlighter::TMode::Source);
  FGutter = new TLineGutter(*this);
  connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { UpdateGutterWidth(); });
  connect(this, &QPlainTextEdit::updateRequest, this, &TMemo::UpdateGutter);
  // Needs the gutter, whose font and width it sets, so it comes after the gutter has been created.
  SetZoom(kNormalZoom);
  ApplySchemeColours();
}

// Starts from the application's palette rather than the control's own, so a repeated call after a
// change of scheme takes over the new colours.
void TMemo::ApplySchemeColours() {
  // The selection stays visible while another window (a search dialog) has the focus.
  QPalette pal = QApplication::palette(this);
  pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
               pal.color(QPalette::Active, QPalette::HighlightedText));
  pal.setColor(QPalette::Base, SchemeColor(TRole::EditorBackground));
  pal.setColor(QPalette::Text, SchemeColor(TRole::EditorText));
  setPalette(pal);
}

// The style sheet holds the colours as fixed names, so it has to be built again whenever the
// scheme changes. In it %1 is the background and %2 the filled part.
void TEditform::ApplyGaugeColours() {
  FGauge->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid gray; background: %1; }"
                                       "QProgressBar::chunk { background: %2; }")
                            .arg(SchemeColor(TRole::GaugeBackground).name(), SchemeColor(TRole::GaugeChunk).name()));
}

bool TEditform::event(QEvent* event) {
  if (event->type() == QEvent::ApplicationPaletteChange && FGauge) ApplyGaugeColours();
  return QMdiSubWindow::event(event);
}



bool TMemo::event(QEvent* e) {
  if (e->type() == QEvent::ApplicationPaletteChange) {
    ApplySchemeColours();
    FHighlighter->ApplyScheme();
    FGutter->update();
  }
  // The text control claims Ctrl+A (select all), Ctrl+D and others for itself; here they
  // belong to the main window's menu.
  if (e->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(e);
    // An ignored override lets Qt run the menu's shortcut; accepting it would send the key to the
    // text control instead. The flag is set here because a shortcut that fires brings no key
    // press, yet the release of its keys still arrives at keyReleaseEvent.
    if (FMain.IsMenuShortcut(QKeySequence(key->keyCombination()))) {
      FShortcutKeysDown = true;
      e->ignore();
      return true;
    }
  }
  return QPlainTextEdit::event(e);
}

void TMemo::keyPressEvent(QKeyEvent* e) {
  // Ctrl or Shift alone does not end the time in which a command's keys count as held; any other
  // key does, unless the test below finds a menu shortcut again.
  if (!IsModifierKey(e->key())) FShortcutKeysDown = false;
  // A menu shortcut that comes here belongs to a disabled entry: it does nothing.
  if (FMain.IsMenuShortcut(QKeySequence(e->keyCombination()))) {
    FShortcutKeysDown = true;
    e->accept();
    return;
  }
  // A line break is always a real one (no soft break inside a line).
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
      (e->modifiers() & Qt::ShiftModifier)) {
    // Shift+Enter would insert a line separator inside the block. Line numbers here are block
    // numbers, so two visible lines would then count as one and the marks and error lines below
    // would be off by one. The same key is therefore passed on without Shift.
    QKeyEvent plain(QEvent::KeyPress, e->key(), e->modifiers() & ~Qt::ShiftModifier, e->text());
    QPlainTextEdit::keyPressEvent(&plain);
    return;
  }
  QPlainTextEdit::keyPressEvent(e);
}

void TMemo::keyReleaseEvent(QKeyEvent* e) {
  QPlainTextEdit::keyReleaseEvent(e);
  // Releasing the keys of a menu command (Ctrl+A, in whatever order) keeps what the
  // command showed, until the next key is pressed.
  if (FShortcutKeysDown) return;
  // A key held down produces a release for each repeat; only the real one refreshes the status bar
  // and the menus.
  if (!e->isAutoRepeat()) emit KeyReleased();
}

void TMemo::mousePressEvent(QMouseEvent* e) {
  FShortcutKeysDown = false;
  QPlainTextEdit::mousePressEvent(e);
}

void TMemo::mouseReleaseEvent(QMouseEvent* e) {
  // The base class goes first, so the caret and selection are final when the slots read them.
  // Clicked refreshes the status bar before MouseReleased updates the menus.
  QPlainTextEdit::mouseReleaseEvent(e);
  emit Clicked();
  emit MouseReleased();
}

void TMemo::resizeEvent(QResizeEvent* e) {
  QPlainTextEdit::resizeEvent(e);
  PlaceGutter();
}

void TMemo::PlaceGutter() {
  // Left of the text, as high as the text's area (the scroll bar below stays free).
  const QRect text = viewport()->geometry();
  const int width = FGutterShown ? FGutter->WidthNeeded() : 0;
  // The viewport margin set in UpdateGutterWidth makes the room for this: with a needed width of
  // 40 the text starts at x = 40 and the gutter at 0. A hidden gutter gets width 0.
  FGutter->setGeometry(text.left() - width, text.top(), width, text.height());
}

void TMemo::wheelEvent(QWheelEvent* e) {
  if (!(e->modifiers() & Qt::ControlModifier)) {
    QPlainTextEdit::wheelEvent(e);
    return;
  }
  // The new zoom is not set here but asked of the main form through the signal. The event is
  // accepted even when no whole step results, so turning the wheel with Ctrl held does not scroll
  // the text.
  if (const int steps = WheelZoomSteps(FWheelAngle, e->angleDelta().y())) emit ZoomRequested(steps);
  e->accept();
}

void TMemo::SetLineNumbersVisible(bool visible) {
  // Without the numbers the gutter keeps its column of marks, so a breakpoint or the line
  // the machine stands at still shows beside its line.
  FLineNumbers = visible;
  FGutter->SetNumbersShown(visible);
  UpdateGutterWidth();
}

// Goes further than SetLineNumbersVisible(false), which keeps the column of marks: here the column
// goes too and the text moves to the left edge.
void TMemo::HideGutter() {
  FGutterShown = false;
  FGutter->setVisible(false);
  UpdateGutterWidth();
}

QFont TMemo::NormalFont() { return PixelFont("Courier New", kFontPixels); }

// The size is computed from kFontPixels each time, not from the current font, so rounding does not
// add up over many steps. The tab stop is a pixel distance and must follow the font to stay at 8
// blanks; the gutter needs its font before its width is measured.
void TMemo::SetZoom(int percent) {
  FZoom = percent;
  const QFont font = PixelFont("Courier New", ZoomedLength(kFontPixels, percent));
  setFont(font);
  FGutter->setFont(font);
  setTabStopDistance(8 * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
  UpdateGutterWidth();
}

void TMemo::UpdateGutterWidth() {
  // The margin moves the viewport, and PlaceGutter reads the viewport's position, so the margin
  // has to be set first.
  setViewportMargins(FGutterShown ? FGutter->WidthNeeded() : 0, 0, 0, 0);
  PlaceGutter();
}

void TMemo::UpdateGutter(const QRect& rect, int dy) {
  if (!FGutterShown) return;
  // A dy other than 0 means the text was scrolled: the gutter's pixels are shifted by the same
  // amount. Otherwise only the strip beside the changed rectangle is repainted.
  if (dy != 0)
    FGutter->scroll(0, dy);
  else
    FGutter->update(0, rect.y(), FGutter->width(), rect.height());
}

// --- TEditform ---------------------------------------------------------------------------

TEditform::TEditform(TMainForm& main, const QString& fileName) : FMain(main) {
  // The window is destroyed once its close is accepted, so nothing that runs later may capture it;
  // closeEvent relies on this rule.
  setAttribute(Qt::WA_DeleteOnClose);
  setProperty(kHintProperty, QStringLiteral("Editorfenster"));
  setWindowIcon(ProgramIcon());
  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  FMemo1 = new TMemo(main, body);
  FMemo1->setAccessibleName(QStringLiteral("Quelltext"));
  column->addWidget(FMemo1, 1);
  FMarks = new TSourceMarks(*FMemo1);
  // The click goes to the main form because a breakpoint in the loaded program must be set in the
  // machine as well as in the marks.
  connect(FMarks, &TSourceMarks::Clicked, this, [this](int line) { FMain.ToggleBreakpointInEditor(*this, line); });
  // A changed text no longer shows where the machine stands.
  connect(FMemo1->document(), &QTextDocument::contentsChanged, this, [this] {
    // The signal also comes for changes of formatting, so the revision decides whether the text is
    // still the assembled one.
    if (FMarks->StopLine() > 0 && !AssembledUnchanged()) FMarks->ShowStopLine(0);
  });

  auto* statusbar = new QFrame(body);
  statusbar->setObjectName(QStringLiteral("Statusbar"));
  statusbar->setFixedHeight(18);
  statusbar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* row = new QHBoxLayout(statusbar);
  row->setContentsMargins(1, 0, 1, 0);
  row->setSpacing(1);
  FPosBar = Panel(statusbar, 50, 13, QString());
  FPosBar->setAccessibleName(QStringLiteral("Zeile und Spalte"));
  FPosBar->setObjectName(QStringLiteral("PosBar"));
  // Wide enough for five digits of column and line, in whatever font the system gives.
  FPosBar->setFixedWidth(std::max(50, FPosBar->fontMetrics().horizontalAdvance(QStringLiteral("99999:99999")) +
                                          2 * FPosBar->frameWidth() + 6));
  FModusBar = Panel(statusbar, 120, 12, QStringLiteral(" Eingabe"));
  FModusBar->setAccessibleName(QStringLiteral("Modus"));
  FModusBar->setObjectName(QStringLiteral("ModusBar"));
  // The gauge is a child of the mode panel and lies over its text, so the mode is covered while
  // the gauge is visible.
  FGauge = new QProgressBar(FModusBar);
  FGauge->setObjectName(QStringLiteral("Gauge"));
  FGauge->setRange(0, 100);
  FGauge->setValue(0);
  FGauge->setTextVisible(false);
  FGauge->setGeometry(0, 1, 120, 14);
  ApplyGaugeColours();
  FGauge->hide();
  FMsgB = Panel(statusbar, 0, 12, QString());
  FMsgB->setAccessibleName(QStringLiteral("Meldung"));
  FMsgB->setObjectName(QStringLiteral("MsgB"));
  // With the Ignored policy a long message is cut off instead of widening the window; the panel
  // takes the space the others leave.
  FMsgB->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(FPosBar);
  row->addWidget(FModusBar);
  row->addWidget(FMsgB, 1);
  FExerciseBar = Panel(statusbar, 0, 12, QString());
  FExerciseBar->setAccessibleName(QStringLiteral("Aufgabe"));
  FExerciseBar->setObjectName(QStringLiteral("AufgabeBar"));
  FExerciseBar->hide();
  row->addWidget(FExerciseBar);
  column->addWidget(statusbar);
  setWidget(body);

  connect(FMemo1, &TMemo::KeyReleased, this, &TEditform::Memo1KeyUp);
  connect(FMemo1, &TMemo::Clicked, this, &TEditform::Memo1Click);
  connect(FMemo1, &TMemo::MouseReleased, this, &TEditform::Memo1MouseUp);
  connect(FMemo1, &TMemo::ZoomRequested, this, [this](int steps) { FMain.ZoomWindow(this, steps); });
  FMemo1->SetZoom(StoredZoom(TZoomWindow::Editor));
  FMemo1->SetLineNumbersVisible(StoredLineNumbers());
  // Only the name and title are set; the file is not read until LoadFile.
  SetFileName(fileName);
  resize(560, 380);
}

void TEditform::SetFileName(const QString& fileName) {
  FFileName = fileName;
  setWindowTitle(QString::fromStdString(BareName(fileName.toStdString())));
}

namespace {
// A text's lines as the editor holds them, whatever line ends they had.
QString EditorText(const std::string& utf8) {
  QStringList lines;
  for (const std::string& line : SplitLines(utf8)) lines << QString::fromStdString(line);
  return lines.join(QLatin1Char('\n'));
}
}  // namespace

bool TEditform::ReadSource(const std::string& path, TSourceText& source, std::string& error) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes, error)) return false;
  // A zero byte marks the file as binary. This also turns away UTF-16 text, where a plain letter
  // such as 'A' is stored as 41 00.
  if (bytes.find('\0') != std::string::npos) {
    error = "Die Datei '" + path + "' ist keine Textdatei.";
    return false;
  }
  source.Text = EditorText(DecodeText(bytes, source.Encoding));
  return true;
}

void TEditform::SetSource(const TSourceText& source) {
  FEncoding = source.Encoding;
  FMemo1->setPlainText(source.Text);
  FMemo1->moveCursor(QTextCursor::Start);
  // Comes after the text is set, so a freshly loaded file counts as unmodified and closes without
  // a question.
  FMemo1->document()->setModified(false);
}

bool TEditform::LoadFile(std::string& error) {
  TSourceText source;
  // The file is read into a separate source first; if that fails, the window keeps its text and
  // encoding.
  if (!ReadSource(FFileName.toStdString(), source, error)) return false;
  SetSource(source);
  return true;
}

void TEditform::SetText(const std::string& utf8) {
  FMemo1->setPlainText(EditorText(utf8));
  FMemo1->moveCursor(QTextCursor::Start);
}

void TEditform::RestoreText(const std::string& bytes, TextEncoding encoding) {
  // Kept as a save writes it: Windows-1252 stays Windows-1252, even where its bytes would
  // also read as UTF-8.
  TextEncoding read = encoding;
  // The bytes C3 A4 are "ä" in UTF-8 but "Ã¤" in Windows-1252, so a known Windows-1252 text must
  // not go through detection. What DecodeText finds lands in a scratch variable; the window keeps
  // the encoding the caller gave.
  SetText(encoding == TextEncoding::Windows1252 ? Cp1252ToUtf8(bytes) : DecodeText(bytes, read));
  FEncoding = encoding;
  // The restored text counts as unsaved, so closing the window asks about it.
  FMemo1->document()->setModified(true);
}

std::string TEditform::EncodeRawText(const QString& raw, TextEncoding wanted, TextEncoding& used) {
  const std::string text = JoinLinesCrLf(SplitLines(PlainText(raw).toStdString()));
  // Windows-1252 is given up only when a character does not fit: a text with '€' stays as wanted,
  // one with 'Ω' becomes UTF-8. Any other wanted encoding is kept.
  used = wanted == TextEncoding::Windows1252 && !FitsCp1252(text) ? TextEncoding::Utf8 : wanted;
  return EncodeText(text, used);
}

std::string TEditform::EncodedText(TextEncoding& used) const {
  return EncodeRawText(FMemo1->document()->toRawText(), FEncoding, used);
}

void TEditform::Caret(int& line, int& column) const {
  const QTextCursor cursor = FMemo1->textCursor();
  line = cursor.blockNumber() + 1;
  column = cursor.positionInBlock() + 1;
}

void TEditform::SetCaret(int line, int column) {
  QTextDocument* document = FMemo1->document();
  QTextBlock block = document->findBlockByNumber(std::max(line, 1) - 1);
  if (!block.isValid()) block = document->lastBlock();
  QTextCursor cursor(block);
  // A block's length includes its separator: for "abc" it is 4, so column 10 gives min(9, 3) = 3,
  // the place after the 'c'. A line beyond the end goes to the last line, one below 1 to the
  // first.
  cursor.setPosition(block.position() + std::clamp(column - 1, 0, std::max(block.length() - 1, 0)));
  FMemo1->setTextCursor(cursor);
  FMemo1->ensureCursorVisible();
  int shownLine = 0, shownColumn = 0;
  Caret(shownLine, shownColumn);
  // Caret returns the line first, ShowPosition takes the column first. The values are read back so
  // that the clamped position is shown, not the requested one.
  ShowPosition(shownColumn, shownLine);
}

std::string TEditform::TextBytesForSave() {
  TextEncoding used = FEncoding;
  std::string bytes = EncodedText(used);
  if (used != FEncoding) {
    // The switch to UTF-8 stays with the window, so the next save already asks for UTF-8 and the
    // message is not repeated.
    FEncoding = used;
    ShowMsg(QStringLiteral(
        "Der Text enthält Zeichen, die Windows-1252 nicht kennt: gespeichert als UTF-8."));
  }
  return bytes;
}

std::string TEditform::Text() const { return PlainText(FMemo1->document()->toRawText()).toStdString(); }

QStringList TEditform::Lines() const {
  QStringList lines;
  for (const std::string& line : SplitLines(Text())) lines << QString::fromStdString(line);
  return lines;
}

std::vector<std::string> TEditform::AssemblerSourceLines() const {
  return AssemblerLines(PlainText(FMemo1->document()->toRawText()).toStdString());
}

void TEditform::ShowMsg(const std::string& text) { ShowMsg(QString::fromStdString(text)); }

void TEditform::ShowMsg(const QString& text) {
  FMsgB->setText(QLatin1Char(' ') + text);
  // Painted at once instead of through the event loop, so that messages appear while
  // AssembleAndLoad is still at work.
  if (isVisible()) repaint();
}

void TEditform::SetExercisePath(const QString& path) {
  FExercisePath = path;
  FExerciseBar->setText(QStringLiteral(" Aufgabe: ") + QFileInfo(path).fileName() + QLatin1Char(' '));
  FExerciseBar->setToolTip(path);
  // An empty path hides the panel again.
  FExerciseBar->setVisible(!path.isEmpty());
}

TCheckWindow* TEditform::CheckWindow() const { return FCheckWindow; }
void TEditform::SetCheckWindow(TCheckWindow* window) { FCheckWindow = window; }

void TEditform::ShowMode(const QString& text) { FModusBar->setText(QLatin1Char(' ') + text); }

void TEditform::ShowPosition(int column, int line) {
  FPosBar->setText(QString::fromStdString(Format("%4d:%-4d", {column, line})));
}

// Reports the start of the selection, not the moving end as Caret does: after dragging from column
// 3 to 8 it gives 3. It also puts the focus into the text.
void TEditform::CaretPos(int& column, int& line) {
  const QTextCursor cursor = FMemo1->textCursor();
  const QTextBlock block = FMemo1->document()->findBlock(cursor.selectionStart());
  FMemo1->setFocus();
  column = cursor.selectionStart() - block.position() + 1;
  line = block.blockNumber() + 1;
}

void TEditform::SelectLine(int lineNr) {
  const QTextBlock block = FMemo1->document()->findBlockByNumber(lineNr - 1);
  // Lines count from 1; for 0 or a line past the end neither the selection nor the focus changes.
  if (!block.isValid()) return;
  FMemo1->setFocus();
  QTextCursor cursor(block);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  FMemo1->setTextCursor(cursor);
}

void TEditform::SetProgress(int value) {
  // An unchanged value costs no repaint, which matters when progress is reported very often.
  if (FGauge->value() == value) return;
  FGauge->setValue(value);
  if (FGauge->isVisible()) FGauge->repaint();
}

void TEditform::SetGaugeVisible(bool visible) { FGauge->setVisible(visible); }

// Puts the status bar back to input: the last message, the mode and the gauge go. It runs on
// clicks, key releases and when the window is shown, which is why TMemo holds back the release of
// a menu command's keys.
void TEditform::Memo1Click() {
  ShowMsg(QString());
  ShowMode(QStringLiteral("Eingabe"));
  FGauge->hide();
  int column = 0, line = 0;
  CaretPos(column, line);
  ShowPosition(column, line);
}

void TEditform::Memo1KeyUp() {
  Memo1Click();
  FMain.UpdateMenuItems();
}

void TEditform::Memo1MouseUp() { FMain.UpdateMenuItems(); }

bool TEditform::QueryClose() {
  // An agreement is remembered, so closeEvent does not ask again when QueryClose was already
  // answered. Cancel is not remembered, and the next attempt asks anew.
  if (FCloseAgreed || !FMemo1->document()->isModified()) return true;
  const std::string question = Format(kSaveQuestion, {windowTitle().toStdString()});
  switch (AskYesNoCancel(this, QString::fromStdString(question))) {
    case QMessageBox::Yes:
      // Only a text that was really written lets the window go.
      FCloseAgreed = FMain.FileSaveItemClick(this);
      return FCloseAgreed;
    case QMessageBox::No:
      FCloseAgreed = true;
      return true;
    default:
      return false;
  }
}

void TEditform::closeEvent(QCloseEvent* event) {
  if (!QueryClose()) {
    event->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(event);
  if (event->isAccepted()) {
    TMainForm* main = &FMain;
    // The windows are arranged in a later pass of the event loop, when this close has finished.
    // The timer belongs to the main form and captures only that, since this window may be gone by
    // then.
    QTimer::singleShot(0, main, [main] { main->WindowCascadeItemClick(); });
  }
}

void TEditform::showEvent(QShowEvent* event) {
  QMdiSubWindow::showEvent(event);
  Memo1Click();
}

// --- Assemble and load ------------------------------------------------------------------

namespace {
// The editor window as the workflow's sink: its status bar shows the messages, the mode
// and the gauge; the listing goes into a listing window of the main window.
class TEditorSink : public TAssembleAndLoadSink {
 public:
  TEditorSink(TEditform& editor, TMainForm& main) : FEditor(editor), FMain(main) {}

  void ShowMsg(const std::string& text) override { FEditor.ShowMsg(text); }
  void SelectLine(int lineNr) override { FEditor.SelectLine(lineNr); }
  void SetProgress(int value) override { FEditor.SetProgress(value); }

  TCPUFormModel* MachineWindow() override {
    if (!FMain.CPUWindowOpen()) {
      FMain.MoniBtnClick(&FEditor);  // minimized: the editor stays the active window
      // Opening another window can take the activation away, so the editor is made active again.
      BringEditorToFront();
    }
    TCPUForm* form = FMain.CPUForm();
    return form ? &form->Model() : nullptr;
  }
  void ShowGauge() override { FEditor.SetGaugeVisible(true); }
  void ShowMode(const std::string& mode) override {
    FEditor.ShowMode(QString::fromStdString(mode));
  }

  void BeginListing(const std::string& caption) override {
    FListing = FMain.OpenListingWindow(QString::fromStdString(caption));
    FListing->showMinimized();
    BringEditorToFront();
    // Turned into a listing before any text goes in, so the highlighter is already in listing mode
    // when the lines arrive.
    FListing->MakeListing();
    // The listing goes into the document piece by piece in one edit block, without undo,
    // as setPlainText does it with the whole text; the window is laid out once, at the end.
    QTextDocument* document = FListing->Memo1()->document();
    // The document's undo setting is kept here for EndListing, which must follow to close the edit
    // block and restore it.
    FUndo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    FCursor = QTextCursor(document);
    FCursor.beginEditBlock();
    FPiece.clear();
    FFirstLine = true;
  }
  // The gauge moves with the lines taken.
  void ListingLine(const std::string& utf8Line) override {
    // The break goes before every line but the first: "a" and "b" become "a\nb", with no empty
    // line at the end.
    if (!FFirstLine) FPiece += QLatin1Char('\n');
    FFirstLine = false;
    FPiece += QString::fromStdString(utf8Line);
    // Lines are gathered until 65536 characters are reached, so the document sees few large
    // insertions instead of one per line.
    if (FPiece.size() >= kPiece) {
      FCursor.insertText(FPiece);
      FPiece.clear();
    }
  }
  void EndListing() override {
    // The remainder that did not fill a whole piece; without this the end of the listing would be
    // lost.
    FCursor.insertText(FPiece);
    FPiece.clear();
    FPiece.squeeze();
    FCursor.endEditBlock();
    FCursor = QTextCursor();
    FListing->Memo1()->document()->setUndoRedoEnabled(FUndo);
    FListing->Memo1()->moveCursor(QTextCursor::Start);
    // A listing was not typed by the user, so closing it must not ask to save.
    FListing->Memo1()->document()->setModified(false);
  }
  void ProgramLoaded() override { FMain.UpdateMenuItems(); }

  bool SourceCopy(std::string& bytes) override {
    TextEncoding used;
    // EncodedText instead of TextBytesForSave: the copy changes neither the window's encoding nor
    // its message, and the encoding used is dropped.
    bytes = FEditor.EncodedText(used);
    return true;
  }
  std::string SourceCopyPath() override { return FMain.OwnFiles().Writable(kCrashFileName); }
  void ShowError(const std::string& text) override {
    ShowErrorBox(&FMain, QString::fromStdString(text));
  }

 private:
  void BringEditorToFront() {
    FEditor.show();
    FMain.MdiArea()->setActiveSubWindow(&FEditor);
  }

  TEditform& FEditor;
  TMainForm& FMain;
  static constexpr qsizetype kPiece = 1 << 16;
  TEditform* FListing = nullptr;
  QTextCursor FCursor;
  QString FPiece;
  bool FUndo = true;
  bool FFirstLine = true;
};
}  // namespace

void TEditform::AssembleAndLoad() {
  TEditorSink sink(*this, FMain);
  FMemo1->Gutter()->ClearMarks(TLineGutter::kErrorMark);
  // Done before assembling, so that after a failure no editor counts as the loaded one and
  // breakpoint clicks only set marks.
  FMain.ForgetLoadedSource();
  // The text comes from the editor, not from the file, so unsaved changes are assembled too.
  const TAssembleAndLoadResult result = vorlux::AssembleAndLoad(FFileName.toStdString(), TSourceLines::FromUtf8(Text()), sink);
  if (result.Outcome == TAssembleOutcome::AssemblyError && result.Assembly.errorLine > 0)
    FMemo1->Gutter()->SetMark(TLineGutter::kErrorMark, result.Assembly.errorLine);
  // The main form calls back SetAssembled here and then copies the breakpoints into the machine.
  if (result.Loaded()) FMain.SourceLoaded(*this, TSourceMap(result.Assembly.codeLines));
}

void TEditform::MakeListing() {
  // A second call changes nothing.
  if (FListing) return;
  FListing = true;
  FMemo1->SetWantTabs(false);
  FMemo1->setReadOnly(true);
  FMemo1->Highlighter()->SetMode(TSourceHighlighter::TMode::Listing);
  FMemo1->SetLineNumbersVisible(false);
  FMemo1->HideGutter();  // a listing holds its own line numbers and takes no marks
  FMemo1->SetZoom(StoredZoom(TZoomWindow::Listing));
}

void TEditform::SetAssembled(const TSourceMap& map) {
  FSourceMap = map;
  FAssembledRevision = FMemo1->document()->revision();
  // The marked lines are read before they are cleared, and the placed lines take their stead. The
  // main form reads them right after this to set the machine's breakpoints, so they must already
  // be on lines with code.
  const std::vector<int> placed = map.PlaceBreakpoints(FMarks->BreakpointLines());
  FMarks->ClearBreakpoints();
  for (int line : placed) FMarks->SetBreakpoint(line, true);
}

void TEditform::ForgetAssembled() {
  // A negative revision stands for "not assembled"; AssembledUnchanged then answers false whatever
  // the document's revision. The breakpoint marks stay for the next assembly.
  FAssembledRevision = -1;
  FSourceMap = TSourceMap();
  FMarks->ShowStopLine(0);
}

bool TEditform::AssembledUnchanged() const {
  return FAssembledRevision >= 0 && FMemo1->document()->revision() == FAssembledRevision;
}

// Counted from 1, like the lines of the marks and of the source map.
int TEditform::CaretLine() const { return FMemo1->textCursor().blockNumber() + 1; }

}  // namespace vorlux::gui

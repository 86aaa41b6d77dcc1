/*
 * Runs one check of an exercise on a worker thread and shows it as a table. Start fills one row
 * per case with a waiting text and starts the thread, which works on its own copies and leaves its
 * answer in shared objects. When the thread has finished, a handler in the window's thread passes
 * that answer to Show, which finds the rows again by index. Cancel only sets the shared flag, so
 * that handler still reports; Stop also cuts the handler off and waits. Zooming rescales the fonts
 * and refits the columns.
 */
#include "workbench/qt/check_window.h"

#include "common/qt/colour_scheme_qt.h"
#include <QBrush>
#include <QColor>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <new>

#include "common/qt/user_settings.h"
#include "common/qt/zoom_keys.h"
#include "common/zoom.h"

namespace vorlux::gui {

const char* const TCheckWindow::kCaption = "Prüfen";

namespace {

// In the order of the header labels; ColCount comes last and so equals the number of columns, 6.
enum TColumn { ColName, ColOutcome, ColInput, ColExpected, ColActual, ColReason, ColCount };

QString Joined(const std::vector<std::string>& lines) {
  QStringList list;
  for (const std::string& l : lines) list << QString::fromStdString(l);
  return list.join(QStringLiteral(", "));
}

template <class T>
QString Numbers(const std::vector<T>& values) {
  QStringList list;
  for (T v : values) list << QString::number(v);
  return list.join(QStringLiteral(", "));
}

}  // namespace

TCheckWindow::TCheckWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CheckWindow"));
  setWindowTitle(QString::fromUtf8(kCaption));
  setModal(false);
  auto* column = new QVBoxLayout(this);
  FTitle = new QLabel(this);
  FTitle->setObjectName(QStringLiteral("Titel"));
  // Titles and texts come from the exercise, so characters such as < are shown as typed and not
  // read as markup.
  FTitle->setTextFormat(Qt::PlainText);
  FText = new QLabel(this);
  FText->setObjectName(QStringLiteral("Text"));
  FText->setTextFormat(Qt::PlainText);
  FText->setWordWrap(true);
  FProgram = new QLabel(this);
  FProgram->setObjectName(QStringLiteral("Programm"));
  FProgram->setTextFormat(Qt::PlainText);
  FCases = new QTreeWidget(this);
  FCases->setObjectName(QStringLiteral("Faelle"));
  FCases->setRootIsDecorated(false);
  FCases->setColumnCount(ColCount);
  FCases->setHeaderLabels({QStringLiteral("Fall"), QStringLiteral("Ergebnis"),
                           QStringLiteral("Eingabe"), QStringLiteral("Erwartete Ausgabe"),
                           QStringLiteral("Ausgabe"), QStringLiteral("Grund")});
  FCases->header()->setStretchLastSection(true);
  FCases->setSelectionMode(QAbstractItemView::SingleSelection);
  FScore = new QLabel(this);
  FScore->setWordWrap(true);
  FScore->setObjectName(QStringLiteral("Ergebnis"));
  auto* buttons = new QDialogButtonBox(this);
  FClose = buttons->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
  FClose->setObjectName(QStringLiteral("SchliessenBtn"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  column->addWidget(FTitle);
  column->addWidget(FText);
  column->addWidget(FProgram);
  column->addWidget(FCases, 1);
  column->addWidget(FScore);
  column->addWidget(buttons);
  resize(760, 400);
  // Kept before the first SetZoom, which replaces the window's own font.
  FNormalFont = font();
  AddZoomShortcuts(*this, [this](int steps) { ZoomBy(steps); });
  SetZoom(StoredZoom(TZoomWindow::Check));
}

// Sizes are worked out from the normal font and not from the current one, so repeated steps do not
// build on each other. With 10 pt normal and 150 %, the text gets 15 pt and the title 15 * 1.25 =
// 18.75 pt.
void TCheckWindow::SetZoom(int percent) {
  FZoom = ValidZoom(percent);
  QFont base = FNormalFont;
  // A font given in pixels reports a point size of -1 and is scaled by its pixel size instead.
  if (base.pointSizeF() > 0)
    base.setPointSizeF(FNormalFont.pointSizeF() * FZoom / 100.0);
  else
    base.setPixelSize(ZoomedLength(FNormalFont.pixelSize(), FZoom));
  setFont(base);
  QFont big = base;
  big.setBold(true);
  if (big.pointSizeF() > 0)
    big.setPointSizeF(base.pointSizeF() * 1.25);
  else
    big.setPixelSize(ZoomedLength(base.pixelSize(), 125));
  FTitle->setFont(big);
  QFont bold = base;
  bold.setBold(true);
  FScore->setFont(bold);
  // Without rows there is nothing to measure, as in the constructor's call.
  if (FCases->topLevelItemCount() > 0) FitColumns();
}

// Stores FZoom as SetZoom left it, after ValidZoom, and not the value asked for.
void TCheckWindow::ZoomBy(int steps) {
  SetZoom(ZoomBySteps(FZoom, steps));
  StoreZoom(TZoomWindow::Check, FZoom);
}

TCheckWindow::~TCheckWindow() { Stop(); }

QString TCheckWindow::ScoreText() const { return FScore->text(); }
QString TCheckWindow::TitleText() const { return FTitle->text(); }

// The thread runs on until it sees the flag, so Running() stays true until the finish handler has
// been called. Before the first Start there is no flag yet.
void TCheckWindow::Cancel() {
  if (FCancel) FCancel->store(true);
}

void TCheckWindow::Stop() { StopCheckThread(FThread, FCancel.get(), this); }

void StopCheckThread(QThread*& thread, std::atomic<bool>* cancel, QObject* receiver) {
  if (!thread) return;
  if (cancel) cancel->store(true);
  // Done before the wait: the thread emits its finished signal while ending, which would queue a
  // call to the receiver.
  QObject::disconnect(thread, nullptr, receiver, nullptr);
  // Every case looks at the flag every few thousand instructions: this is short.
  thread->wait();
  // Only after the wait, since deleting a QThread that still runs ends the program.
  delete thread;
  thread = nullptr;
}

void TCheckWindow::Start(const TExercise& exercise, const QString& exercisePath,
                         TCheckProgram program) {
  // First of all, because FCancel is replaced below and is the window's only hold on the old
  // thread's flag.
  Stop();
  FExercise = exercise;
  setWindowTitle(QString::fromUtf8(kCaption) + QStringLiteral(": ") +
                 QString::fromStdString(exercise.Title));
  FTitle->setText(QString::fromStdString(exercise.Title));
  FText->setText(QString::fromStdString(exercise.Text));
  FText->setVisible(!exercise.Text.empty());
  FProgram->setText(QStringLiteral("Programm: ") + QString::fromStdString(program.Name) +
                    QStringLiteral("     Aufgabe: ") + QFileInfo(exercisePath).fileName());
  FCases->clear();
  for (const TExerciseCase& c : exercise.Cases) {
    auto* row = new QTreeWidgetItem(FCases);
    row->setText(ColName, QString::fromStdString(c.Name));
    row->setText(ColOutcome, QStringLiteral("wird geprüft..."));
  }
  FScore->setText(QStringLiteral("Die Fälle werden geprüft..."));

  // Flag, result and failure mark are shared by the thread and the finish handler, so they live
  // until the last of them lets go.
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  auto result = std::make_shared<TCheckResult>();
  auto failed = std::make_shared<bool>(false);
  FCancel = cancel;
  // The program is moved into the thread here; its name has to be read before this point.
  QThread* thread = QThread::create([exercise, program = std::move(program), cancel, result, failed] {
    try {
      *result = CheckProgram(exercise, program, cancel.get());
    } catch (const std::bad_alloc&) {
      *failed = true;
    }
  });
  FThread = thread;
  connect(thread, &QThread::finished, this, [this, thread, result, failed] {
    // A finish that was already queued when Stop ran can still arrive; it is ignored once FThread
    // is null or names another thread.
    if (thread != FThread) return;
    FThread->deleteLater();
    // Cleared before Finished is emitted, so that a receiver sees Running() as false and may start
    // the next check.
    FThread = nullptr;
    if (*failed)
      FScore->setText(QStringLiteral("Nicht genügend Arbeitsspeicher: die Prüfung wurde abgebrochen."));
    else
      Show(*result);
    emit Finished();
  });
  thread->start(QThread::LowPriority);
}

void TCheckWindow::Show(const TCheckResult& result) {
  const QBrush passed(SchemeColor(TRole::CheckPassed));
  const QBrush failed(SchemeColor(TRole::CheckFailed));
  const QString hidden = QStringLiteral("(versteckt)");
  // Cases and rows are matched by position; cases beyond the last row are not shown.
  for (size_t i = 0; i < result.Cases.size(); ++i) {
    QTreeWidgetItem* row = FCases->topLevelItem(static_cast<int>(i));
    if (!row) break;
    const TCaseResult& c = result.Cases[i];
    row->setText(ColOutcome, c.Passed() ? QStringLiteral("bestanden") : QStringLiteral("nicht bestanden"));
    row->setForeground(ColOutcome, c.Passed() ? passed : failed);
    const QString reason = QString::fromStdString(PupilReason(c));
    row->setText(ColReason, reason);
    row->setToolTip(ColReason, reason);
    // A hidden case keeps its outcome and reason; just its numbers are covered.
    if (c.Hidden) {
      row->setText(ColInput, hidden);
      row->setText(ColExpected, hidden);
      row->setText(ColActual, hidden);
    } else {
      row->setText(ColInput, Numbers(c.Input));
      row->setText(ColExpected, Numbers(c.Expected));
      row->setText(ColActual, Joined(c.Actual) + (c.ActualCut ? QStringLiteral(", …") : QString()));
    }
  }
  FitColumns();
  // Qualified, because the member function ScoreText would hide the free one.
  std::string score = vorlux::ScoreText(result.PassedCount(), static_cast<int>(result.Cases.size()));
  // Why no case could run, said once.
  if (result.Failed()) score += " - " + result.FailureText();
  FScore->setText(QString::fromStdString(score));
}

void TCheckWindow::FitColumns() {
  // Every column as wide as its texts; the window grows to show the reasons whole (a
  // reason cut off stays readable in its tooltip).
  int needed = 0;
  for (int col = 0; col < ColCount; ++col) {
    FCases->resizeColumnToContents(col);
    FCases->setColumnWidth(col, FCases->columnWidth(col) + FCases->fontMetrics().averageCharWidth() * 2);
    needed += FCases->columnWidth(col);
  }
  // Window width less viewport width is what surrounds the columns. A window of 760 with a
  // viewport of 730 and columns of 900 asks for 900 + 30 + 4 = 934.
  GrowToShow(*this, needed + width() - FCases->viewport()->width() + 4);
}

void GrowToShow(QWidget& window, int needed) {
  if (needed <= window.width()) return;
  const QScreen* screen = window.screen();
  // On a screen with 1920 usable pixels the room is 1824: a need of 934 is met in full, one of
  // 2000 is cut to 1824. Without a screen the need is taken as it is.
  const int room = screen ? screen->availableGeometry().width() * 95 / 100 : needed;
  window.resize(std::min(needed, room), window.height());
  if (screen) {  // grown to the right: kept on the screen
    const QRect area = screen->availableGeometry();
    QRect frame = window.frameGeometry();
    // Right edge first, then left, so the left edge wins if both cannot fit. The frame is used
    // because move() places the window including its border.
    if (frame.right() > area.right()) frame.moveRight(area.right());
    if (frame.left() < area.left()) frame.moveLeft(area.left());
    window.move(frame.topLeft());
  }
}

}  // namespace vorlux::gui

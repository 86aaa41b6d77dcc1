/*
 * Checks a whole class's programs against one exercise on a worker thread, then shows a sortable
 * table, a summary and, on request, a report file. The folder and file buttons both lead through
 * StartNames to Start, which finds and reads the programs before the thread begins. Progress
 * returns as queued calls; the results return in a shared vector that the finish handler moves
 * into FResults. FResults and FPaths belong together by index and are never reordered: ClassOrder
 * yields sorted indices, and the case cells carry their index, so sorting the table does no harm.
 */
#include "workbench/qt/class_check_window.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <new>

#include "common/qt/colour_scheme_qt.h"
#include "common/qt/dialogs.h"
#include "common/text_file.h"
#include "common/text_util.h"
#include "workbench/check_report.h"
#include "workbench/class_check.h"
#include "workbench/qt/check_window.h"
#include "workbench/qt/file_dialog.h"

namespace vorlux::gui {

const char* const TClassCheckWindow::kCaption = "Klasse prüfen";

namespace {

QString FromLocal(const std::string& s) { return QString::fromStdString(s); }
std::string ToLocal(const QString& s) { return QFile::encodeName(s).toStdString(); }

// A pupil's name, sorted as a class list sorts it.
class TNameItem : public QTableWidgetItem {
 public:
  explicit TNameItem(const std::string& name) : QTableWidgetItem(FromLocal(name)), FName(name) {}
  // The table calls this operator when it sorts. ClassOrder compares with the same GermanLess, so
  // the table's first order and the report's agree. Against an item of another kind the plain text
  // decides.
  bool operator<(const QTableWidgetItem& other) const override {
    if (const auto* o = dynamic_cast<const TNameItem*>(&other)) return GermanLess(FName, o->FName);
    return QTableWidgetItem::operator<(other);
  }

 private:
  std::string FName;
};

// A number shown as text that sorts by its value.
class TNumberItem : public QTableWidgetItem {
 public:
  TNumberItem(double value, const QString& text) : QTableWidgetItem(text), FValue(value) {
    setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  // Compared as text, "10" would come before "9"; by value 9 comes first.
  bool operator<(const QTableWidgetItem& other) const override {
    if (const auto* o = dynamic_cast<const TNumberItem*>(&other)) return FValue < o->FValue;
    return QTableWidgetItem::operator<(other);
  }

 private:
  double FValue;
};

QString NumbersText(const std::vector<int32_t>& values) {
  QStringList list;
  for (int32_t v : values) list << QString::number(v);
  return list.join(QStringLiteral(", "));
}

// The data roles of a case cell.
constexpr int kProgramRole = Qt::UserRole;      // the program's file
// Set on case cells alone, so its presence also tells CellActivated that a cell stands for a case.
constexpr int kCaseRole = Qt::UserRole + 1;     // the case's index
// An index into FResults, not a table row: rows move when the user sorts, this number stays right.
constexpr int kResultRole = Qt::UserRole + 2;   // the result's index

}  // namespace

TClassCheckWindow::TClassCheckWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ClassCheckWindow"));
  setWindowTitle(QString::fromUtf8(kCaption));
  setModal(false);
  auto* column = new QVBoxLayout(this);
  auto* choose = new QHBoxLayout;
  FExerciseLabel = new QLabel(QStringLiteral("Noch keine Aufgabe gewählt."), this);
  FExerciseLabel->setObjectName(QStringLiteral("Aufgabe"));
  FExerciseLabel->setTextFormat(Qt::PlainText);
  FExerciseBtn = new QPushButton(QStringLiteral("&Aufgabe wählen..."), this);
  FExerciseBtn->setObjectName(QStringLiteral("AufgabeBtn"));
  FFolderBtn = new QPushButton(QStringLiteral("&Ordner prüfen..."), this);
  FFolderBtn->setObjectName(QStringLiteral("OrdnerBtn"));
  FFilesBtn = new QPushButton(QStringLiteral("&Dateien prüfen..."), this);
  FFilesBtn->setObjectName(QStringLiteral("DateienBtn"));
  choose->addWidget(FExerciseBtn);
  choose->addWidget(FFolderBtn);
  choose->addWidget(FFilesBtn);
  choose->addStretch(1);
  auto* progressRow = new QHBoxLayout;
  FProgress = new QProgressBar(this);
  FProgress->setObjectName(QStringLiteral("Fortschritt"));
  FProgress->setAccessibleName(QStringLiteral("Fortschritt der Prüfung"));
  FProgress->setFormat(QStringLiteral("%v von %m Programmen"));
  // Not 0 to 0, which Qt shows as a busy bar in constant motion.
  FProgress->setRange(0, 1);
  FProgress->setValue(0);
  FProgress->setTextVisible(false);  // until a check starts
  FCancelBtn = new QPushButton(QStringLiteral("A&bbrechen"), this);
  FCancelBtn->setObjectName(QStringLiteral("AbbrechenBtn"));
  progressRow->addWidget(FProgress, 1);
  progressRow->addWidget(FCancelBtn);
  FTable = new QTableWidget(this);
  FTable->setObjectName(QStringLiteral("Klasse"));
  FTable->setAccessibleName(QStringLiteral("Ergebnisse der Klasse"));
  FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTable->setSelectionMode(QAbstractItemView::SingleSelection);
  FTable->verticalHeader()->setVisible(false);
  FTable->horizontalHeader()->setStretchLastSection(true);
  FTable->setWordWrap(false);
  FSummary = new QLabel(this);
  FSummary->setObjectName(QStringLiteral("Zusammenfassung"));
  FSummary->setTextFormat(Qt::PlainText);
  FSummary->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(this);
  FSaveBtn = buttons->addButton(QStringLiteral("Bericht &speichern..."), QDialogButtonBox::ActionRole);
  FSaveBtn->setObjectName(QStringLiteral("BerichtBtn"));
  QPushButton* close = buttons->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("SchliessenBtn"));
  column->addWidget(FExerciseLabel);
  column->addLayout(choose);
  column->addLayout(progressRow);
  column->addWidget(FTable, 1);
  column->addWidget(FSummary);
  column->addWidget(buttons);
  connect(FExerciseBtn, &QPushButton::clicked, this, &TClassCheckWindow::ChooseExercise);
  connect(FFolderBtn, &QPushButton::clicked, this, &TClassCheckWindow::ChooseFolder);
  connect(FFilesBtn, &QPushButton::clicked, this, &TClassCheckWindow::ChooseFiles);
  connect(FCancelBtn, &QPushButton::clicked, this, &TClassCheckWindow::Cancel);
  connect(FSaveBtn, &QPushButton::clicked, this, &TClassCheckWindow::SaveReportAs);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(FTable, &QTableWidget::cellDoubleClicked, this, &TClassCheckWindow::CellActivated);
  resize(820, 480);
  UpdateButtons();
}

// Waits for the worker, whose progress callback holds a bare pointer to this window, before the
// window goes.
TClassCheckWindow::~TClassCheckWindow() { Stop(); }

QString TClassCheckWindow::SummaryText() const { return FSummary->text(); }

// Works out the buttons from FThread, FHaveExercise and FResults, so it has to be called after
// these have changed. While a check runs, only cancelling is offered of the five; a report needs
// at least one result.
void TClassCheckWindow::UpdateButtons() {
  const bool running = Running();
  FExerciseBtn->setEnabled(!running);
  FFolderBtn->setEnabled(!running && FHaveExercise);
  FFilesBtn->setEnabled(!running && FHaveExercise);
  FCancelBtn->setEnabled(running);
  FSaveBtn->setEnabled(!running && !FResults.empty());
}

// Sets the flag and no more. The finish handler still runs and shows what the thread returned,
// with a sentence saying that the check was broken off.
void TClassCheckWindow::Cancel() {
  if (FCancel) FCancel->store(true);
}

void TClassCheckWindow::Stop() { StopCheckThread(FThread, FCancel.get(), this); }

namespace {
// Returns the first chosen path, or an empty string when the dialog was cancelled. The full
// selection goes to several, which stays untouched on a cancel; ChooseFiles relies on that and
// looks only at its list.
QString AskPath(QWidget* parent, const QString& title, QFileDialog::FileMode mode,
                const QStringList& filters, QStringList* several = nullptr) {
  QFileDialog dialog(parent, title);
  PrepareFileDialog(dialog);
  dialog.setFileMode(mode);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  if (several) *several = dialog.selectedFiles();
  return dialog.selectedFiles().first();
}
}  // namespace

void TClassCheckWindow::ChooseExercise() {
  const QString path = AskPath(this, QStringLiteral("Aufgabe wählen"), QFileDialog::ExistingFile,
                               {QStringLiteral("Aufgaben (*.aufgabe)"), QStringLiteral("Alle Dateien (*)")});
  if (path.isEmpty()) return;
  // Read into a local object, so a file that cannot be read leaves the exercise chosen before in
  // place.
  TExercise exercise;
  std::string error;
  if (!ReadExercise(ToLocal(path), exercise, error)) {
    ShowErrorBox(this, FromLocal(error));
    return;
  }
  FExercise = std::move(exercise);
  FExercisePath = path;
  FHaveExercise = true;
  FExerciseLabel->setText(QStringLiteral("Aufgabe: ") + FromLocal(FExercise.Title) + QStringLiteral(" (") +
                          QFileInfo(path).fileName() + QStringLiteral(")"));
  UpdateButtons();
}

void TClassCheckWindow::ChooseFolder() {
  const QString path = AskPath(this, QStringLiteral("Ordner der Klasse wählen"), QFileDialog::Directory, {});
  // A folder travels as a list with one name; Start treats folders and files alike and leaves the
  // difference to FindPrograms.
  if (!path.isEmpty()) StartNames({path});
}

void TClassCheckWindow::ChooseFiles() {
  QStringList files;
  AskPath(this, QStringLiteral("Programme wählen"), QFileDialog::ExistingFiles,
          {QStringLiteral("Programme (*.ass *.ASS *.cod *.COD)"), QStringLiteral("Alle Dateien (*)")}, &files);
  if (!files.isEmpty()) StartNames(files);
}

// Start receives references to the window's own members here, so its assignments to FExercise and
// FExercisePath are assignments to themselves. Start must therefore not clear either one before
// its last use of the arguments.
void TClassCheckWindow::StartNames(const QStringList& names) {
  QString error;
  if (!Start(FExercise, FExercisePath, names, error)) ShowErrorBox(this, error);
}

bool TClassCheckWindow::Start(const TExercise& exercise, const QString& exercisePath,
                              const QStringList& names, QString& error) {
  Stop();
  // Gathered in a local list first: if a name fails, Start returns with the former exercise, table
  // and results still in place, though a running check has been stopped by then.
  std::vector<TFoundProgram> found;
  bool emptyFolder = false;
  for (const QString& name : names) {
    std::string message;
    if (!FindPrograms(ToLocal(name), found, emptyFolder, message)) {
      error = FromLocal(message);
      return false;
    }
  }
  FExercise = exercise;
  FExercisePath = exercisePath;
  FHaveExercise = true;
  FExerciseLabel->setText(QStringLiteral("Aufgabe: ") + FromLocal(exercise.Title) + QStringLiteral(" (") +
                          QFileInfo(exercisePath).fileName() + QStringLiteral(")"));
  FPaths.clear();
  FSkipped.clear();
  for (const TFoundProgram& f : found) {
    // A program with a reason for skipping gets no table row; its name and reason go to the end of
    // the summary.
    if (f.Skipped.empty())
      FPaths.push_back(f.Path);
    else
      FSkipped.push_back(BareName(f.Path) + ": übersprungen, " + f.Skipped);
  }
  // Decided before the progress bar and the thread are set up, so the bar's range below ends at 1
  // or more.
  if (FPaths.empty()) {
    error = QStringLiteral("Es gibt kein Programm zu prüfen: dort steht keine .ass- oder .cod-Datei.");
    return false;
  }
  // The names a report shows: the file's own name, never the teacher's folders.
  auto programs = std::make_shared<std::vector<TCheckProgram>>();
  // Read in the order of FPaths. ShowResults later takes FPaths[i] as the file of FResults[i], so
  // nothing may be left out or moved between the two.
  for (const std::string& p : FPaths) {
    programs->push_back(ReadCheckProgram(p));
    programs->back().Name = BareName(p);
  }
  FResults.clear();
  FTable->clear();
  FTable->setRowCount(0);
  FCancelled = false;
  FProgress->setRange(0, static_cast<int>(programs->size()));
  FProgress->setValue(0);
  FProgress->setTextVisible(true);
  FSummary->setText(QStringLiteral("Die Programme werden geprüft..."));

  // A new flag for each run, so cancelling an earlier run cannot break off this one.
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  auto results = std::make_shared<std::vector<TCheckResult>>(programs->size());
  FCancel = cancel;
  TClassCheckWindow* self = this;
  auto failed = std::make_shared<bool>(false);
  // The exercise is copied into the thread, because the window's own may be replaced; the programs
  // are shared and not copied.
  QThread* thread = QThread::create([self, exercise, programs, results, cancel, failed] {
    try {
      *results = CheckPrograms(exercise, *programs, 0, cancel.get(), [self](size_t done) {
        // This callback does not run in the window's thread, and widgets may be touched only
        // there. The count is therefore sent as a queued call, and the worker does not wait for it
        // to be handled.
        const int count = static_cast<int>(done);
        QMetaObject::invokeMethod(self, [self, count] { self->Progressed(count); }, Qt::QueuedConnection);
      });
    } catch (const std::bad_alloc&) {
      *failed = true;
    }
  });
  FThread = thread;
  connect(thread, &QThread::finished, this, [this, thread, results, cancel, failed] {
    // Leaves out a finish that was still queued when Stop ended its thread.
    if (thread != FThread) return;
    FThread->deleteLater();
    // Before ShowResults and UpdateButtons: the latter asks Running() and would otherwise keep the
    // buttons locked.
    FThread = nullptr;
    FCancelled = cancel->load();
    // After a memory failure the list is empty, which gives a table without rows and keeps the
    // report button off.
    FResults = *failed ? std::vector<TCheckResult>() : std::move(*results);
    ShowResults();
    // After ShowResults, which writes a summary of its own that this one has to replace.
    if (*failed) FSummary->setText(QStringLiteral("Nicht genügend Arbeitsspeicher: die Prüfung wurde abgebrochen."));
    UpdateButtons();
    emit Finished();
  });
  thread->start(QThread::LowPriority);
  // Once FThread is set, so that Cancel becomes available and the choosing buttons are locked.
  UpdateButtons();
  return true;
}

// A progress call can still be waiting when the run is over; it is dropped then, so it cannot pull
// back the full bar that ShowResults leaves.
void TClassCheckWindow::Progressed(int done) {
  if (Running()) FProgress->setValue(done);
}

void TClassCheckWindow::ShowResults() {
  // Off while the table is filled: with sorting on, setting a cell in the sort column could move
  // its row at once, and the remaining cells would land in another pupil's row.
  FTable->setSortingEnabled(false);
  // The columns are the name, one per case, then points, percent and hint. With 3 cases that makes
  // 7, with points in column 4, percent in 5 and the hint in 6.
  const int cases = static_cast<int>(FExercise.Cases.size());
  QStringList headers{QStringLiteral("Name")};
  for (const TExerciseCase& c : FExercise.Cases)
    headers << FromLocal(c.Name) + (c.Hidden ? QStringLiteral(" (versteckt)") : QString());
  headers << QStringLiteral("Punkte") << QStringLiteral("Prozent") << QStringLiteral("Hinweis");
  FTable->setColumnCount(static_cast<int>(headers.size()));
  FTable->setHorizontalHeaderLabels(headers);
  FTable->setRowCount(static_cast<int>(FResults.size()));
  const QColor passedColour = SchemeColor(TRole::CheckPassed), failedColour = SchemeColor(TRole::CheckFailed);
  int row = 0, allPassed = 0;
  // index points into FResults and FPaths, row into the table; the two differ as soon as the files
  // are not in name order.
  for (size_t index : ClassOrder()) {
    const TCheckResult& r = FResults[index];
    auto* name = new TNameItem(PupilId(r.Program));
    name->setToolTip(FromLocal(r.Program));
    FTable->setItem(row, 0, name);
    // Stops at the shorter of the two lists. Cells without a result stay empty, and a double click
    // on them does nothing.
    for (int c = 0; c < cases && c < static_cast<int>(r.Cases.size()); ++c) {
      const TCaseResult& cr = r.Cases[static_cast<size_t>(c)];
      auto* cell = new QTableWidgetItem(cr.Passed() ? QStringLiteral("✓") : QStringLiteral("✗"));
      cell->setTextAlignment(Qt::AlignCenter);
      cell->setForeground(cr.Passed() ? passedColour : failedColour);
      // Read aloud and shown as a tooltip: what the mark means, and why a case failed.
      QString tip = cr.Passed() ? QStringLiteral("bestanden") : QStringLiteral("nicht bestanden");
      // When the program as a whole failed, the reason is not repeated at each case; the hint
      // column and the summary give it.
      if (!cr.Passed() && !r.Failed()) tip += QStringLiteral(": ") + FromLocal(cr.Reason);
      if (!cr.Input.empty()) tip += QStringLiteral("\nEingabe: ") + NumbersText(cr.Input);
      cell->setToolTip(tip);
      cell->setData(Qt::AccessibleTextRole, tip);
      // The path is kept in the cell itself, so a double click needs no lookup by row.
      cell->setData(kProgramRole, FromLocal(FPaths[index]));
      cell->setData(kCaseRole, c);
      cell->setData(kResultRole, static_cast<int>(index));
      FTable->setItem(row, CaseColumn(c), cell);
    }
    if (r.AllPassed()) ++allPassed;
    const int score = r.Score(), max = r.MaxScore();
    FTable->setItem(row, cases + 1, new TNumberItem(score, QString::number(score)));
    // Sorted by the fraction, not by the text: 7 of 8 points sorts as 0.875. Without any points to
    // reach the value is 0, which avoids a division by zero.
    FTable->setItem(row, cases + 2, new TNumberItem(max > 0 ? static_cast<double>(score) / max : 0.0,
                                                    FromLocal(PercentText(score, max))));
    FTable->item(row, cases + 1)->setToolTip(QStringLiteral("%1 von %2 Punkten").arg(score).arg(max));
    auto* hint = new QTableWidgetItem(r.Failed() ? FromLocal(r.FailureText()) : QString());
    hint->setToolTip(hint->text());
    FTable->setItem(row, cases + 3, hint);
    ++row;
  }
  FTable->setSortingEnabled(true);
  // Every new result starts sorted by name, even if the user had sorted the last one by another
  // column.
  FTable->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
  // Measured without the stretch, which would give the last column only the room left.
  FTable->horizontalHeader()->setStretchLastSection(false);
  FTable->resizeColumnsToContents();
  // The window grows to show the whole table, as far as the screen allows.
  int needed = FTable->verticalScrollBar()->sizeHint().width() + 2 * FTable->frameWidth();
  for (int c = 0; c < FTable->columnCount(); ++c) needed += FTable->columnWidth(c);
  // Adds what the window has around the table: a window of 820 with a table of 800 adds 20 to the
  // needed width.
  GrowToShow(*this, needed + width() - FTable->width());
  // Switched on again after measuring, so the hint column fills the width that is left.
  FTable->horizontalHeader()->setStretchLastSection(true);
  // Counts the programs that have a result; skipped ones are not part of either number.
  QString summary = QStringLiteral("%1 von %2 Programmen haben alle Fälle bestanden.")
                        .arg(allPassed).arg(FResults.size());
  if (FCancelled) summary = QStringLiteral("Die Prüfung wurde abgebrochen. ") + summary;
  // Why a program could not run, in full (the table's column may be cut on a small screen).
  for (size_t index : ClassOrder())
    if (FResults[index].Failed())
      summary += QStringLiteral("\n") + FromLocal(PupilId(FResults[index].Program)) +
                 QStringLiteral(": ") + FromLocal(FResults[index].FailureText());
  for (const std::string& s : FSkipped) summary += QStringLiteral("\n") + FromLocal(s);
  FSummary->setText(summary);
  // The bar ends full after a cancel or a memory failure as well; the summary tells how the run
  // ended.
  FProgress->setValue(FProgress->maximum());
}

// Returns indices instead of moving the results, which would break their tie to FPaths. Results
// named C, A, B give 1, 2, 0. Equal names keep the order in which the files were found.
std::vector<size_t> TClassCheckWindow::ClassOrder() const {
  std::vector<size_t> order(FResults.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
    return GermanLess(PupilId(FResults[a].Program), PupilId(FResults[b].Program));
  });
  return order;
}

void TClassCheckWindow::CellActivated(int row, int column) {
  const QTableWidgetItem* cell = FTable->item(row, column);
  // Name, points, percent and hint cells carry no case index and are ignored.
  if (!cell || !cell->data(kCaseRole).isValid()) return;
  const size_t index = static_cast<size_t>(cell->data(kResultRole).toInt());
  const size_t c = static_cast<size_t>(cell->data(kCaseRole).toInt());
  // The indices were stored when the table was filled, so they are held against the present data
  // before use.
  if (index >= FResults.size() || c >= FExercise.Cases.size()) return;
  emit CaseChosen(cell->data(kProgramRole).toString(), FExercise.Cases[c].Input);
}

// The ending of the path decides the format, and an unknown one is refused before any report is
// built. everyCase matters for .csv alone; with .json or .html it has no effect.
bool TClassCheckWindow::SaveReport(const QString& path, QString& error, bool everyCase) const {
  TReportFormat format = TReportFormat::Csv;
  if (!ReportFormatOf(ToLocal(path), format)) {
    error = QStringLiteral("Der Bericht braucht einen Namen auf .csv, .json oder .html.");
    return false;
  }
  // Copied in name order, so the report does not depend on how the user has sorted the table.
  std::vector<TCheckResult> sorted;
  for (size_t index : ClassOrder()) sorted.push_back(FResults[index]);
  const TReportInfo info{ToLocal(FExercisePath), ReportDateNow()};
  std::string message;
  const std::string bytes = everyCase && format == TReportFormat::Csv ? CsvCaseReport(FExercise, sorted)
                                                                      : Report(format, FExercise, sorted, info);
  if (!WriteFileAtomic(ToLocal(path), bytes, message)) {
    error = FromLocal(message);
    return false;
  }
  return true;
}

void TClassCheckWindow::SaveReportAs() {
  QFileDialog dialog(this, QStringLiteral("Bericht speichern"));
  PrepareFileDialog(dialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Kept in a variable to be compared with the chosen filter below: two filters end in .csv, so
  // the file name cannot tell which table is wanted.
  const QString everyCase = QStringLiteral("Tabelle aller Fälle (*.csv)");
  dialog.setNameFilters({QStringLiteral("Tabelle für die Notenliste (*.csv)"), everyCase,
                         QStringLiteral("Lernplattform (*.json)"), QStringLiteral("Webseite (*.html)")});
  dialog.selectFile(QStringLiteral("bericht.csv"));
  if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  QString path = dialog.selectedFiles().first();
  // Asked only to test the name; SaveReport finds the format again from the finished path.
  TReportFormat format;
  if (!ReportFormatOf(ToLocal(path), format)) {
    // The extension of the chosen filter, when the name has none of its own.
    const QString filter = dialog.selectedNameFilter();
    // Takes the text from the dot up to the closing bracket. In "Lernplattform (*.json)" the star
    // is at 15 and the bracket at 21, so 5 characters from 16 give ".json", and "bericht" becomes
    // "bericht.json".
    const int star = filter.indexOf(QStringLiteral("*."));
    if (star >= 0) path += filter.mid(star + 1, filter.indexOf(QLatin1Char(')'), star) - star - 1);
  }
  QString error;
  if (!SaveReport(path, error, dialog.selectedNameFilter() == everyCase)) ShowErrorBox(this, error);
}

}  // namespace vorlux::gui

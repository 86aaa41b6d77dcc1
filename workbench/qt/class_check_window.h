// The window of "Klasse prüfen": the teacher chooses an exercise and a folder of pupils'
// programs (or several files); the check runs in the background with a progress bar and
// can be cancelled; a table shows the pupils against the cases with a mark per cell, the
// points and the percentage of each, sortable by name (class-list order) and by points. A
// double click on a case opens that pupil's program ready to step through the case; every
// report format can be saved from here.
#pragma once
#include <QDialog>
#include <QStringList>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "workbench/check.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QThread;

namespace vorlux::gui {

class TClassCheckWindow : public QDialog {
  Q_OBJECT
 public:
  static const char* const kCaption;  // "Klasse prüfen"

  explicit TClassCheckWindow(QWidget* parent);
  ~TClassCheckWindow() override;

  // Checks the programs the names stand for (folders or files) against the exercise; a
  // check still running is stopped first. False with a German message when a folder
  // cannot be read or there is no program to check.
  bool Start(const TExercise& exercise, const QString& exercisePath, const QStringList& names,
             QString& error);
  bool Running() const { return FThread != nullptr; }
  void Cancel();

  // The table: one row per pupil, the columns "Name", one per case, "Punkte", "Prozent"
  // and "Hinweis" (why no case ran, said once).
  QTableWidget* Table() const { return FTable; }
  int CaseColumn(int caseIndex) const { return 1 + caseIndex; }
  QString SummaryText() const;
  QProgressBar* Progress() const { return FProgress; }
  // The results in the order of the programs found; the path each came from.
  const std::vector<TCheckResult>& Results() const { return FResults; }
  // Writes the report in the format the name asks for (.csv, .json, .html); everyCase
  // asks for the CSV of every case instead of the one row per pupil.
  bool SaveReport(const QString& path, QString& error, bool everyCase = false) const;

  // The buttons' commands, each asking through a file dialog.
  void ChooseExercise();
  void ChooseFolder();
  void ChooseFiles();
  void SaveReportAs();

 signals:
  // The check has ended (or was cancelled); the table is filled.
  void Finished();
  // A double click on a case: the program's file and the case's input lines.
  void CaseChosen(const QString& programPath, const std::vector<int32_t>& input);

 public:
  // The machine the exercise's cases run on.
  const TExerciseMachine& ExerciseMachine() const { return FExercise.Machine; }

 private:
  void StartNames(const QStringList& names);
  // The indexes of the results in the order of a German class list.
  std::vector<size_t> ClassOrder() const;
  void ShowResults();
  void Progressed(int done);
  void CellActivated(int row, int column);
  void Stop();
  void UpdateButtons();

  QLabel* FExerciseLabel = nullptr;
  QPushButton* FExerciseBtn = nullptr;
  QPushButton* FFolderBtn = nullptr;
  QPushButton* FFilesBtn = nullptr;
  QPushButton* FCancelBtn = nullptr;
  QPushButton* FSaveBtn = nullptr;
  QProgressBar* FProgress = nullptr;
  QTableWidget* FTable = nullptr;
  QLabel* FSummary = nullptr;
  QThread* FThread = nullptr;
  std::shared_ptr<std::atomic<bool>> FCancel;
  bool FCancelled = false;
  TExercise FExercise;
  QString FExercisePath;
  bool FHaveExercise = false;
  std::vector<std::string> FPaths;        // the programs checked, in the order found
  std::vector<TCheckResult> FResults;     // their results, same order
  std::vector<std::string> FSkipped;      // "name: übersprungen, reason"
};

}  // namespace vorlux::gui

// The result window of "Prüfen": the exercise's title and text, one row per case (passed
// or failed with its reason; for a visible case its input, the expected and the actual
// output) and the score. The check runs on a thread of its own, each case on a machine of
// its own, so neither the interface nor the machine window is held up or touched.
#pragma once
#include <QDialog>
#include <QFont>
#include <QPointer>
#include <atomic>
#include <memory>

#include "workbench/check.h"

class QLabel;
class QPushButton;
class QThread;
class QTreeWidget;

namespace vorlux::gui {

class TCheckWindow : public QDialog {
  Q_OBJECT
 public:
  static const char* const kCaption;  // "Prüfen"

  explicit TCheckWindow(QWidget* parent);
  ~TCheckWindow() override;

  // Starts checking the program against the exercise; a check still running is stopped
  // and its result dropped.
  void Start(const TExercise& exercise, const QString& exercisePath, TCheckProgram program);
  bool Running() const { return FThread != nullptr; }
  // Stops a running check (its cases end as "Prüfung abgebrochen").
  void Cancel();

  // The projector zoom of the window's text (Ctrl with +, - or 0), remembered for the user.
  void SetZoom(int percent);
  void ZoomBy(int steps);
  int Zoom() const { return FZoom; }

  QTreeWidget* Cases() const { return FCases; }
  QString ScoreText() const;
  QString TitleText() const;

 signals:
  void Finished();

 private:
  void Show(const TCheckResult& result);
  void FitColumns();
  void Stop();

  QLabel* FTitle = nullptr;
  QLabel* FText = nullptr;
  QLabel* FProgram = nullptr;
  QTreeWidget* FCases = nullptr;
  QLabel* FScore = nullptr;
  QPushButton* FClose = nullptr;
  QThread* FThread = nullptr;
  std::shared_ptr<std::atomic<bool>> FCancel;
  TExercise FExercise;
  QFont FNormalFont;
  int FZoom = 100;
};

// Stops a check's thread: sets its cancel flag, drops its signals to the receiver and
// waits for it to end; the thread is deleted and the pointer cleared.
void StopCheckThread(QThread*& thread, std::atomic<bool>* cancel, QObject* receiver);

// Widens a window to the width its contents need, as far as the screen allows (95 % of
// it), and keeps it on the screen.
void GrowToShow(QWidget& window, int neededWidth);

}  // namespace vorlux::gui

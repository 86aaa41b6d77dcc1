// The desktop program's side of the kept texts (workbench/recovery.h): it watches the
// editor windows, writes a changed text a little after the typing stops (on a thread of
// its own, so that no keystroke waits for the disk), removes it when the text is saved or
// its window closed, offers the texts of a run that did not end normally at the start,
// and keeps the session.
#pragma once
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <string>

#include "workbench/recovery.h"

namespace vorlux::gui {

class TMainForm;
class TEditform;
class TRecoveryWriter;

class TRecoveryKeeper : public QObject {
  Q_OBJECT
 public:
  // The dialog at the start.
  static const char* const kQuestion;  // "Nicht gespeicherte Texte wiederherstellen?"

  explicit TRecoveryKeeper(TMainForm& main);
  // Waits for the writes under way. The files stay unless Finish ran: a program that did
  // not end normally leaves them for the next start.
  ~TRecoveryKeeper() override;

  // This instance's folder in the user's state folder; without one nothing is kept (the
  // reason is told at the start).
  void Start();
  const std::string& StartError() const { return FStartError; }
  std::string Folder() const;
  // The file of an editor's text (empty when it has none yet).
  std::string FileOf(TEditform* editor) const;

  void Watch(TEditform* editor);
  // Writes every changed text at once and waits until it is on disk.
  void SaveNow();

  // At the start: the texts of runs that did not end normally, offered in one dialog,
  // then the files of the last session.
  void RestoreAtStart();
  void OfferRecovery();
  void RestoreSession();

  // The normal end: the session is written (or removed, when it is not to come back),
  // every kept text goes.
  void Finish();

 private:
  struct TSlot {
    int Number = 0;
    bool Dirty = false;    // changed since the last write
    bool Written = false;  // a file of it exists (or is being written)
  };
  void Changed(TEditform* editor);
  void ModificationChanged(TEditform* editor, bool modified);
  void Forget(TEditform* editor);
  void TimerFired();
  void WriteDue();
  void ReportError(const QString& message);

  TMainForm& FMain;
  std::string FStateDir;
  std::string FStartError;
  std::shared_ptr<TRecoveryInstance> FInstance;
  std::unique_ptr<TRecoveryWriter> FWriter;
  QHash<TEditform*, TSlot> FSlots;
  int FNextSlot = 1;
  QTimer FTimer;
  QElapsedTimer FLastChange;   // the last change not yet written
  QElapsedTimer FFirstChange;  // the first change not yet written
  QString FLastError;
  bool FFinished = false;
};

}  // namespace vorlux::gui

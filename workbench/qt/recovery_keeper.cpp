/*
 * Keeps copies of unsaved texts on disk while the user types, and offers them again after an end
 * that was not normal. A change marks the editor's slot and starts a timer; when it is due, the
 * text is copied on the window's thread and handed to a single writer thread, which encodes and
 * writes it. Start has to come before Watch, and RestoreAtStart after Start, since it shows
 * Start's error. Finish stores the list of open files for the next session and removes the kept
 * copies.
 */
#include "workbench/qt/recovery_keeper.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "common/qt/dialogs.h"
#include "common/qt/user_settings.h"
#include "common/text_util.h"
#include "common/user_dirs.h"
#include "workbench/files.h"
#include "workbench/qt/editor/edit_form.h"
#include "workbench/qt/main_form.h"

namespace vorlux::gui {

const char* const TRecoveryKeeper::kQuestion = "Nicht gespeicherte Texte wiederherstellen?";

// One thread that does the keeper's file work in the order it was asked for, so that a
// write and a later removal of the same text never change places.
class TRecoveryWriter {
 public:
  TRecoveryWriter() : FThread([this] { Run(); }) {}
  // Jobs still queued are done before the thread ends: Run returns only when FStop is set and the
  // queue is empty.
  ~TRecoveryWriter() {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FStop = true;
    }
    FWake.notify_all();
    FThread.join();
  }
  void Post(std::function<void()> job) {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FJobs.push_back(std::move(job));
    }
    FWake.notify_all();
  }
  // Returns when every job posted so far is done.
  void Wait() {
    std::unique_lock<std::mutex> lock(FMutex);
    // An empty queue is not enough: the last job has left it but may still be running, which FBusy
    // shows.
    FIdle.wait(lock, [this] { return FJobs.empty() && !FBusy; });
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
      FWake.wait(lock, [this] { return FStop || !FJobs.empty(); });
      if (FJobs.empty()) return;  // stopped, and nothing left to do
      std::function<void()> job = std::move(FJobs.front());
      FJobs.pop_front();
      FBusy = true;
      // The job runs without the lock, so that Post does not hold up the window's thread while a
      // file is written.
      lock.unlock();
      job();
      lock.lock();
      FBusy = false;
      if (FJobs.empty()) FIdle.notify_all();
    }
  }

  std::mutex FMutex;
  std::condition_variable FWake, FIdle;
  std::deque<std::function<void()>> FJobs;
  bool FBusy = false;
  bool FStop = false;
  std::thread FThread;  // last: starts when everything above is ready
};

namespace {

QString FromBytes(const std::string& s) { return QString::fromStdString(s); }

QString TimeText(int64_t seconds) {
  return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

}  // namespace

TRecoveryKeeper::TRecoveryKeeper(TMainForm& main) : QObject(&main), FMain(main) {
  FTimer.setSingleShot(true);
  connect(&FTimer, &QTimer::timeout, this, &TRecoveryKeeper::TimerFired);
}

// Jobs use the keeper's pointer to report errors, so the writer has to end while the keeper still
// exists.
TRecoveryKeeper::~TRecoveryKeeper() {
  FTimer.stop();
  FWriter.reset();  // the writes under way are finished first
}

// A failure leaves FInstance null and its reason in FStartError, for RestoreAtStart to show.
// Without an instance Watch, WriteDue and SaveNow do nothing, and a window that Watch passed over
// is not picked up later.
void TRecoveryKeeper::Start() {
  FStateDir = UserStateDir(FStartError);
  if (FStateDir.empty()) return;
  auto instance = std::make_shared<TRecoveryInstance>();
  if (!instance->Open(FStateDir, FStartError)) return;
  FInstance = std::move(instance);
  FWriter = std::make_unique<TRecoveryWriter>();
}

std::string TRecoveryKeeper::Folder() const { return FInstance ? FInstance->Folder() : std::string(); }

// The path is given as soon as a write has been posted, which can be before the file is on disk.
std::string TRecoveryKeeper::FileOf(TEditform* editor) const {
  const auto it = FSlots.constFind(editor);
  if (!FInstance || it == FSlots.constEnd() || !it->Written) return std::string();
  return FInstance->FilePath(it->Number);
}

void TRecoveryKeeper::Watch(TEditform* editor) {
  if (!FInstance) return;
  // Slot numbers count up and are not used again, so a removal posted for a closed window cannot
  // hit the file of a newer one.
  FSlots.insert(editor, TSlot{FNextSlot++, false, false});
  QTextDocument* document = editor->Memo1()->document();
  connect(document, &QTextDocument::contentsChanged, this, [this, editor] { Changed(editor); });
  connect(document, &QTextDocument::modificationChanged, this,
          [this, editor](bool modified) { ModificationChanged(editor, modified); });
  connect(editor, &QObject::destroyed, this, [this, editor] { Forget(editor); });
}

// A keystroke comes here: it only marks the text and, for the first change, starts the
// timer; the timer looks again when it fires.
void TRecoveryKeeper::Changed(TEditform* editor) {
  const auto it = FSlots.find(editor);
  if (it == FSlots.end()) return;
  it->Dirty = true;
  FLastChange.start();
  if (!FTimer.isActive()) {
    // Set only while the timer is idle, so it keeps the start of a burst of typing while
    // FLastChange moves with each change.
    FFirstChange.start();
    FTimer.start(kAutosaveDelayMs);
  }
}

void TRecoveryKeeper::TimerFired() {
  const qint64 quiet = FLastChange.elapsed();
  const qint64 waiting = FFirstChange.elapsed();
  // Waits for a pause in typing, but not past the maximum. If the delay were 2000 ms and the
  // maximum 10000, a last change 500 ms ago and a first one 9000 ms ago would give min(1500,
  // 1000), so 1000 ms more.
  if (quiet < kAutosaveDelayMs && waiting < kAutosaveMaxDelayMs) {
    FTimer.start(static_cast<int>(std::min<qint64>(kAutosaveDelayMs - quiet, kAutosaveMaxDelayMs - waiting)));
    return;
  }
  WriteDue();
}

void TRecoveryKeeper::ModificationChanged(TEditform* editor, bool modified) {
  if (modified) {
    Changed(editor);  // also a text marked so without a change (a restored one)
    return;
  }
  // Saved (or loaded): the file holds the text now, the kept copy goes.
  const auto it = FSlots.find(editor);
  if (it == FSlots.end()) return;
  it->Dirty = false;
  if (!it->Written) return;
  // Cleared at once, so that closing the window later posts no second removal.
  it->Written = false;
  const int slot = it->Number;
  FWriter->Post([instance = FInstance, slot] { instance->Remove(slot); });
}

// Runs from QObject's destroyed signal, when the TEditform part is already gone: the pointer
// serves as a key and must not be called through.
void TRecoveryKeeper::Forget(TEditform* editor) {
  // A window closed on purpose (saved, unchanged, or "Nein" to the question).
  const auto it = FSlots.find(editor);
  if (it == FSlots.end()) return;
  if (it->Written && !FFinished) {
    const int slot = it->Number;
    FWriter->Post([instance = FInstance, slot] { instance->Remove(slot); });
  }
  FSlots.erase(it);
}

void TRecoveryKeeper::WriteDue() {
  if (!FInstance || FFinished) return;
  size_t kept = 0;
  // Counted first, so that at the limit texts with a kept copy are still updated and only new ones
  // are refused.
  for (const TSlot& slot : FSlots) kept += slot.Written ? 1 : 0;
  for (auto it = FSlots.begin(); it != FSlots.end(); ++it) {
    if (!it->Dirty) continue;
    // Cleared before the checks, so a listing or an unmodified text is not looked at again until
    // it changes.
    it->Dirty = false;
    TEditform* editor = it.key();
    if (editor->IsListing() || !editor->Memo1()->document()->isModified()) continue;
    if (!it->Written && kept >= kMaxRecoveryFiles) {
      ReportError(QStringLiteral("Es werden höchstens %1 nicht gespeicherte Texte gesichert; '%2' ist nicht dabei.")
                      .arg(kMaxRecoveryFiles)
                      .arg(editor->windowTitle()));
      continue;
    }
    if (!it->Written) ++kept;
    // Set when the write is posted, not when it is done; a removal posted later stands behind it
    // in the queue.
    it->Written = true;
    // Taken here, cheaply; turned into the bytes of the file and written on the writer's
    // thread.
    TRecoveryText text;
    text.FileName = editor->FileName().toStdString();
    text.ExercisePath = editor->ExercisePath().toStdString();
    text.Encoding = editor->Encoding();
    editor->Caret(text.Line, text.Column);
    text.Time = static_cast<int64_t>(std::time(nullptr));
    const QString raw = editor->Memo1()->document()->toRawText();
    const int slot = it->Number;
    // The job gets copies because the document belongs to the window's thread. Its share of the
    // instance keeps that alive until the job is done, and an error goes back queued because
    // message boxes belong on the window's thread.
    FWriter->Post([this, instance = FInstance, slot, text = std::move(text), raw]() mutable {
      TextEncoding used;
      text.Bytes = TEditform::EncodeRawText(raw, text.Encoding, used);
      // The encoding really used is stored with the bytes, since RestoreText is given both.
      text.Encoding = used;
      std::string error;
      if (!instance->Write(slot, text, error)) {
        const QString message = FromBytes(error);
        QMetaObject::invokeMethod(this, [this, message] { ReportError(message); }, Qt::QueuedConnection);
      }
    });
  }
}

void TRecoveryKeeper::SaveNow() {
  if (!FInstance) return;
  FTimer.stop();
  WriteDue();
  FWriter->Wait();
}

void TRecoveryKeeper::ReportError(const QString& message) {
  // Told once; the editors go on as before.
  if (message == FLastError) return;
  FLastError = message;
  ShowWarning(&FMain, QStringLiteral("Nicht gespeicherte Texte werden nicht gesichert:\n") + message);
}

// --- The start ---------------------------------------------------------------------------

void TRecoveryKeeper::RestoreAtStart() {
  if (!FStartError.empty()) {
    ShowWarning(&FMain, QStringLiteral("Nicht gespeicherte Texte können nicht gesichert werden:\n") +
                            FromBytes(FStartError));
    return;
  }
  // Recovered texts open first, so that RestoreSession finds their windows and does not open the
  // same file twice.
  OfferRecovery();
  RestoreSession();
}

// The claimed files are removed after restoring or discarding, and released on Cancel or Escape.
// With no entries there is no question, and they are removed at once.
void TRecoveryKeeper::OfferRecovery() {
  if (FStateDir.empty()) return;
  TOrphanedRecovery orphans;
  orphans.Claim(FStateDir, Folder());
  QStringList messages;
  for (const std::string& m : orphans.Messages) messages << FromBytes(m);
  if (orphans.Entries.empty()) {
    if (!messages.isEmpty()) ShowWarning(&FMain, messages.join(QLatin1Char('\n')));
    orphans.RemoveClaimed();  // nothing in them to restore
    return;
  }
  QStringList lines;
  for (const TRecoveryEntry& e : orphans.Entries) {
    const QString first = FromBytes(RecoveryFirstLine(e.Text));
    lines << QStringLiteral("%1, %2:  %3")
                 .arg(FromBytes(BareName(e.Text.FileName)), TimeText(e.Text.Time),
                      first.isEmpty() ? QStringLiteral("(leer)") : first);
  }
  QString details = lines.join(QLatin1Char('\n'));
  if (!messages.isEmpty()) details += QStringLiteral("\n\n") + messages.join(QLatin1Char('\n'));
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(kApplicationTitle), QString::fromUtf8(kQuestion),
                  QMessageBox::Yes | QMessageBox::Discard | QMessageBox::Cancel, MessageParent(&FMain));
  box.setObjectName(QStringLiteral("RecoveryDialog"));
  box.setInformativeText(QStringLiteral("Beim letzten Mal wurde Vorlux nicht normal beendet. Gesichert sind:\n\n") +
                         details);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("&Wiederherstellen"));
  box.button(QMessageBox::Discard)->setText(QStringLiteral("&Verwerfen"));
  box.button(QMessageBox::Cancel)->setText(QStringLiteral("&Später"));
  SetMinimumBoxWidth(box, 90 * box.fontMetrics().averageCharWidth());
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (ExecModal(box)) {
    case QMessageBox::Yes: {
      // Oldest first, so that the newest text ends on top.
      for (auto it = orphans.Entries.rbegin(); it != orphans.Entries.rend(); ++it) {
        const TRecoveryText& text = it->Text;
        TEditform* editor = FMain.NewEditWindow(FromBytes(text.FileName));
        editor->RestoreText(text.Bytes, text.Encoding);
        editor->SetCaret(text.Line, text.Column);
        if (!text.ExercisePath.empty()) editor->SetExercisePath(FromBytes(text.ExercisePath));
      }
      FMain.UpdateMenuItems();
      // Kept by this instance before the old files go.
      SaveNow();
      orphans.RemoveClaimed();
      break;
    }
    case QMessageBox::Discard:
      orphans.RemoveClaimed();
      break;
    default:
      orphans.Release();  // offered again at the next start
      break;
  }
}

// A list that cannot be read is reported and nothing is opened; a single file that fails to open
// is skipped and the rest go on.
void TRecoveryKeeper::RestoreSession() {
  if (FStateDir.empty() || !StoredSessionRestore()) return;
  std::vector<TSessionFile> files;
  std::string error;
  if (!ReadSession(FStateDir, files, error)) {
    ShowWarning(&FMain, FromBytes(error));
    return;
  }
  for (const TSessionFile& f : files) {
    const QString path = FromBytes(f.Path);
    // A file deleted since is left out, and so is one shown already (a restored text).
    if (!QFileInfo::exists(path)) continue;
    bool open = false;
    for (QMdiSubWindow* child : FMain.ChildWindows())
      if (auto* editor = qobject_cast<TEditform*>(child)) open = open || editor->FileName() == path;
    if (open) continue;
    TEditform* editor = FMain.OpenFileInNewWindow(path);
    if (!editor) continue;
    editor->SetCaret(f.Line, f.Column);
    if (!f.ExercisePath.empty() && QFileInfo::exists(FromBytes(f.ExercisePath)))
      editor->SetExercisePath(FromBytes(f.ExercisePath));
  }
}

// --- The end -----------------------------------------------------------------------------

void TRecoveryKeeper::Finish() {
  if (FFinished) return;
  FTimer.stop();
  if (!FStateDir.empty()) {
    std::vector<TSessionFile> files;
    if (StoredSessionRestore()) {
      for (QMdiSubWindow* child : FMain.ChildWindows()) {
        auto* editor = qobject_cast<TEditform*>(child);
        // Unnamed texts and listings have no file to reopen.
        if (!editor || editor->IsListing() || IsUnnamed(editor->FileName().toStdString())) continue;
        if (files.size() == kMaxSessionFiles) break;
        TSessionFile f;
        f.Path = QFileInfo(editor->FileName()).absoluteFilePath().toStdString();
        f.ExercisePath = editor->ExercisePath().toStdString();
        editor->Caret(f.Line, f.Column);
        files.push_back(std::move(f));
      }
    }
    std::string error;
    if (!WriteSession(FStateDir, files, error)) ShowErrorBox(&FMain, FromBytes(error));
  }
  // From here on WriteDue writes nothing, and Forget posts no removal as the windows close.
  FFinished = true;
  if (FInstance) {
    // Without the wait, a write still queued could put a file back after RemoveAll.
    FWriter->Wait();
    FInstance->RemoveAll();
  }
}

// --- The main window's commands ------------------------------------------------------

void TMainForm::RestoreAtStart() { FRecovery->RestoreAtStart(); }

// Optionen > "Sitzung wiederherstellen", remembered for the user.
void TMainForm::SessionItemClick() { StoreSessionRestore(Item(QStringLiteral("SessionItem"))->isChecked()); }

}  // namespace vorlux::gui

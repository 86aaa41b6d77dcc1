// Unsaved texts kept by the desktop program: written a little after typing, removed on
// save, on a deliberate close and at a normal exit, offered back after a run that did not
// end normally (also after a real kill -9), and the session that comes back.
#include <QDir>
#include <QDirIterator>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QTextBlock>
#include <csignal>
#include <sys/stat.h>

#include "common/qt/user_settings.h"
#include "common/user_dirs.h"
#include "tests/workbench/qt/main_form_fixture.h"
#include "workbench/qt/recovery_keeper.h"
#include "workbench/recovery.h"

namespace vorlux::test {
namespace {

// Fixture for tests that run the main window against a state folder on disk. The keeper writes
// kept files there, OfferRecovery reads those left by instances that have ended, and the helpers
// below look at the folder directly or fill it. Dialogs are modal, so a test queues its answers
// before the call that opens them.
class RecoveryGuiTest : public MainFormTest {
 protected:
  // Checks with EXPECT because the ASSERT macros need a function that returns void; on failure the
  // empty path is still returned.
  std::string State() const {
    std::string error;
    const std::string dir = UserStateDir(error);
    EXPECT_FALSE(dir.empty()) << error;
    return dir;
  }
  // Goes through main on each call. The session test replaces main, so a reference held across
  // that would point into a destroyed form.
  gui::TRecoveryKeeper& Keeper() { return main->Recovery(); }
  // The kept files of every instance (names ending in .rec).
  QStringList KeptFiles() const {
    QStringList files;
    // Looks into subfolders because each instance keeps its files in a folder of its own. The
    // count therefore includes files of dead and of other running instances, not just those of
    // main.
    QDirIterator it(QString::fromStdString(State() + "/recovery"), {QStringLiteral("*.rec")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
  }
  // Types by key events, so the text arrives as a user's edit and leaves the document modified,
  // which is what makes the keeper store it.
  gui::TEditform* Typed(const QString& text) {
    gui::TEditform* editor = NewEditor();
    QTest::keyClicks(editor->Memo1(), text);
    return editor;
  }
  // The folder of an instance that did not end normally, holding one text.
  std::string DeadInstance(const TRecoveryText& text) {
    // The local object is what makes this instance dead: it is destroyed on return while its
    // folder stays on disk. A test that wants a running instance keeps its TRecoveryInstance in
    // scope instead.
    TRecoveryInstance instance;
    std::string error;
    EXPECT_TRUE(instance.Open(State(), error)) << error;
    EXPECT_TRUE(instance.Write(1, text, error)) << error;
    return instance.Folder();
  }
  static TRecoveryText Text(const char* name, const char* bytes) {
    TRecoveryText t;
    t.FileName = name;
    t.Bytes = bytes;
    // Seconds since the epoch, at 17:00 UTC on the day the restore test looks for in the dialog.
    // In a time zone seven or more hours ahead of UTC the local day would already be the next one.
    t.Time = 1766336400;
    // Line and column count from 1, so column 4 comes back as position 3 within the block.
    t.Line = 2;
    t.Column = 4;
    return t;
  }
  // Answers the dialog with the button, after checking what it offers.
  void AnswerRecovery(int button, QString* shown = nullptr, int* defaultButton = nullptr) {
    // The lambda runs only when the dialog opens and writes through the copied pointers then, so
    // shown and defaultButton must point to variables that live until that time.
    Answer([=](QDialog& dialog) {
      auto* box = qobject_cast<QMessageBox*>(&dialog);
      EXPECT_NE(box, nullptr);
      // A dialog of another kind is rejected, so the test fails on the check above instead of
      // hanging in a modal loop.
      if (!box) return static_cast<int>(QDialog::Rejected);
      if (shown) *shown = box->text() + QLatin1Char('\n') + box->informativeText();
      if (defaultButton) *defaultButton = box->standardButton(box->defaultButton());
      return button;
    });
  }
};

TEST_F(RecoveryGuiTest, AChangedTextIsKeptAfterTheTypingStopsAndNotBefore) {
  gui::TEditform* editor = Typed(QStringLiteral("Zaunkoenig"));
  // Typing writes nothing at once.
  EXPECT_TRUE(KeptFiles().isEmpty());
  // qWaitFor runs the event loop, which lets the keeper's timer fire, and returns as soon as one
  // file is there. The factor of three only leaves room for a slow machine.
  EXPECT_TRUE(QTest::qWaitFor([&] { return KeptFiles().size() == 1; }, 3 * kAutosaveMaxDelayMs));
  const std::string file = Keeper().FileOf(editor);
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.rfind(State(), 0), 0u);  // in the state folder, not the working folder
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // Readable and writable for the owner alone, as the file holds the user's text.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string bytes = ReadAll(file);
  EXPECT_NE(bytes.find("Datei=NONAME1.ASS"), std::string::npos);
  // The ten letters of the word leave the caret behind the tenth, which is column 11 when counting
  // from 1.
  EXPECT_NE(bytes.find("Position=1:11"), std::string::npos);
  // A blank line separates the header from the text. The text was typed without a line end, yet it
  // is stored with CR LF after its last line.
  EXPECT_NE(bytes.find("\n\nZaunkoenig\r\n"), std::string::npos);
  EXPECT_TRUE(QDir(WorkDir()).entryList({QStringLiteral("*.rec")}).isEmpty());
  // An unchanged editor (a file just opened) is not kept.
  WriteAll(WorkPath("OFFEN.ASS"), "x\r\n");
  ASSERT_NE(main->OpenFileInNewWindow(QDir(WorkDir()).filePath(QStringLiteral("OFFEN.ASS"))), nullptr);
  Keeper().SaveNow();
  EXPECT_EQ(KeptFiles().size(), 1);
}

TEST_F(RecoveryGuiTest, SavingClosingWithoutSavingAndANormalExitRemoveTheKeptText) {
  gui::TEditform* saved = Typed(QStringLiteral("gespeichert"));
  gui::TEditform* dropped = Typed(QStringLiteral("verworfen"));
  Typed(QStringLiteral("bis zum Ende"));
  Keeper().SaveNow();
  ASSERT_EQ(KeptFiles().size(), 3);
  // Fetched before the save, because the path is needed afterwards to see that the file has gone.
  const std::string savedFile = Keeper().FileOf(saved);
  AnswerFile(QDir(WorkDir()).filePath(QStringLiteral("PROG.ASS")));
  ASSERT_TRUE(main->FileSaveItemClick(saved));
  Keeper().SaveNow();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(savedFile)));
  // Changed again after the save: kept again.
  QTest::keyClicks(saved->Memo1(), QStringLiteral("!"));
  Keeper().SaveNow();
  EXPECT_EQ(KeptFiles().size(), 3);

  AnswerButton(QMessageBox::No);
  dropped->close();
  // The closed editor is deleted through a posted event. No event loop runs here, so the event is
  // delivered by hand; otherwise the editor could still exist when the keeper saves.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Keeper().SaveNow();
  EXPECT_EQ(KeptFiles().size(), 2);

  const std::string folder = Keeper().Folder();
  // Two answers for two modified editors: the saved one, changed again by the exclamation mark,
  // and the one never saved.
  AnswerButton(QMessageBox::No);
  AnswerButton(QMessageBox::No);
  EXPECT_TRUE(main->close());
  EXPECT_FALSE(QDir(QString::fromStdString(folder)).exists());
  EXPECT_TRUE(KeptFiles().isEmpty());
}

TEST_F(RecoveryGuiTest, RestoreOpensTheTextsUnderTheirOldNamesModified) {
  TRecoveryText text = Text("/nirgends/SUMME.ASS", "* Summe\r\n         LDA   1,'5'\r\n");
  text.ExercisePath = "/nirgends/summe.aufgabe";
  const std::string dead = DeadInstance(text);
  QString shown;
  int defaultButton = 0;
  AnswerRecovery(QMessageBox::Yes, &shown, &defaultButton);
  Keeper().OfferRecovery();
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Nicht gespeicherte Texte wiederherstellen?"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("SUMME.ASS, 21.12.2025"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("* Summe")));
  EXPECT_EQ(defaultButton, QMessageBox::Yes);
  gui::TEditform* editor = main->ActiveEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->FileName(), QStringLiteral("/nirgends/SUMME.ASS"));
  EXPECT_EQ(editor->windowTitle(), QStringLiteral("SUMME.ASS"));
  // The stored CR LF pairs become single line breaks, and the one after the last line does not add
  // an empty third line.
  EXPECT_EQ(editor->Memo1()->toPlainText(), QStringLiteral("* Summe\n         LDA   1,'5'"));
  // Must be modified although just opened: the text differs from what is on disk under that name,
  // so closing has to ask.
  EXPECT_TRUE(editor->Memo1()->document()->isModified());
  EXPECT_EQ(editor->CaretLine(), 2);
  EXPECT_EQ(editor->Memo1()->textCursor().positionInBlock(), 3);
  EXPECT_EQ(editor->ExercisePath(), QStringLiteral("/nirgends/summe.aufgabe"));
  // Kept by this instance now; the old folder is gone.
  EXPECT_FALSE(QDir(QString::fromStdString(dead)).exists());
  EXPECT_FALSE(Keeper().FileOf(editor).empty());
  EXPECT_EQ(KeptFiles().size(), 1);
}

TEST_F(RecoveryGuiTest, DiscardRemovesLaterKeepsAndARunningInstanceIsLeftAlone) {
  // A second instance that still runs: its texts are not offered.
  TRecoveryInstance running;
  std::string error;
  ASSERT_TRUE(running.Open(State(), error));
  ASSERT_TRUE(running.Write(1, Text("LAEUFT.ASS", "x"), error));

  const std::string later = DeadInstance(Text("A.ASS", "a"));
  AnswerRecovery(QMessageBox::Cancel);  // "Später", also Escape
  Keeper().OfferRecovery();
  // Putting the question off leaves the folder untouched, so the same text is offered again by the
  // next call, which then discards it.
  EXPECT_TRUE(QDir(QString::fromStdString(later)).exists());
  EXPECT_TRUE(main->ChildWindows().isEmpty());

  QString shown;
  AnswerRecovery(QMessageBox::Discard, &shown);
  Keeper().OfferRecovery();
  EXPECT_FALSE(shown.contains(QStringLiteral("LAEUFT.ASS")));
  EXPECT_FALSE(QDir(QString::fromStdString(later)).exists());
  EXPECT_TRUE(main->ChildWindows().isEmpty());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(running.FilePath(1))));
  // Nothing left to offer: no dialog.
  Keeper().OfferRecovery();
}

TEST_F(RecoveryGuiTest, DamagedAndPlantedFilesAreSkippedWithAMessage) {
  const std::string dead = DeadInstance(Text("GUT.ASS", "gut\r\n"));
  // The header announces 5 bytes but only the 2 bytes "ab" follow, so the file counts as damaged.
  WriteAll(dead + "/2.rec", "Vorlux-Wiederherstellung 1\nDatei=KAPUTT.ASS\nLaenge=5\n\nab");
  // A symbolic link is refused as not being a kept file at all, with a message different from that
  // for a damaged one.
  ASSERT_EQ(::symlink("/etc/passwd", (dead + "/3.rec").c_str()), 0);
  QString shown;
  AnswerRecovery(QMessageBox::Yes, &shown);
  Keeper().OfferRecovery();
  EXPECT_TRUE(shown.contains(QStringLiteral("2.rec' ist beschädigt"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("3.rec' ist keine Sicherung")));
  ASSERT_EQ(main->ChildWindows().size(), 1);
  EXPECT_EQ(main->ActiveEditor()->windowTitle(), QStringLiteral("GUT.ASS"));

  // Only damaged ones: a message, no question.
  const std::string broken = DeadInstance(Text("X.ASS", "x"));
  // Overwrites the only text DeadInstance stored, so nothing in this folder can be restored.
  WriteAll(broken + "/1.rec", "kaputt");
  QString message;
  AnswerButton(QMessageBox::Ok, &message);
  Keeper().OfferRecovery();
  EXPECT_TRUE(message.contains(QStringLiteral("beschädigt")));
}

TEST_F(RecoveryGuiTest, TheSessionComesBackUnlessSwitchedOff) {
  WriteAll(WorkPath("EINS.ASS"), "a\r\nb\r\nc\r\n");
  WriteAll(WorkPath("ZWEI.ASS"), "z\r\n");
  gui::TEditform* one = main->OpenFileInNewWindow(QDir(WorkDir()).filePath(QStringLiteral("EINS.ASS")));
  ASSERT_NE(one, nullptr);
  one->SetCaret(3, 2);
  one->SetExercisePath(QDir(WorkDir()).filePath(QStringLiteral("EINS.ASS")));  // any existing file
  ASSERT_NE(main->OpenFileInNewWindow(QDir(WorkDir()).filePath(QStringLiteral("ZWEI.ASS"))), nullptr);
  NewEditor();  // unnamed: not part of the session
  ASSERT_TRUE(main->close());

  // The new form is built before the assignment destroys the old one. Closing the old form first
  // is therefore what ends its session before the new one starts.
  main = std::make_unique<gui::TMainForm>(false);
  main->show();
  main->RestoreAtStart();
  ASSERT_EQ(main->ChildWindows().size(), 2);
  auto* first = qobject_cast<gui::TEditform*>(main->ChildWindows()[0]);
  EXPECT_EQ(first->windowTitle(), QStringLiteral("EINS.ASS"));
  EXPECT_EQ(first->CaretLine(), 3);
  EXPECT_EQ(first->Memo1()->textCursor().positionInBlock(), 1);
  EXPECT_EQ(first->ExercisePath(), QDir(WorkDir()).filePath(QStringLiteral("EINS.ASS")));
  // Unlike a recovered text, a session file is read again from disk and so starts unmodified.
  EXPECT_FALSE(first->Memo1()->document()->isModified());

  // Switched off in Optionen: the next start opens nothing.
  QAction* option = main->Item(QStringLiteral("SessionItem"));
  EXPECT_TRUE(option->isChecked());
  option->trigger();
  // Checked before the close, so the option has to be stored when it is triggered and not only at
  // exit.
  EXPECT_FALSE(gui::StoredSessionRestore());
  ASSERT_TRUE(main->close());
  main = std::make_unique<gui::TMainForm>(false);
  main->show();
  main->RestoreAtStart();
  EXPECT_TRUE(main->ChildWindows().isEmpty());
}

// The program killed with SIGKILL a while after typing: the text is on disk, and the next
// start offers it back.
TEST_F(RecoveryGuiTest, AKilledProgramsTextComesBack) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // The child must share the state folder of this test, or its kept files would not appear in
  // KeptFiles. Its settings go to a folder of their own below the working folder.
  env.insert(QStringLiteral("XDG_STATE_HOME"), QString::fromLocal8Bit(qgetenv("XDG_STATE_HOME")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(WorkDir()).filePath(QStringLiteral("config")));
  child.setProcessEnvironment(env);
  child.setWorkingDirectory(WorkDir());
  child.start(QStringLiteral(VORLUX_KILL_HELPER), {QStringLiteral("Eisvogel wartet")});
  ASSERT_TRUE(child.waitForStarted());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // Waits for the whole text and not merely for a file, since a file could be written while
        // only part of the text is typed. The longer limit also covers the start of the child.
        for (const QString& f : KeptFiles())
          if (ReadAll(f.toStdString()).find("Eisvogel wartet") != std::string::npos) return true;
        return false;
      },
      4 * kAutosaveMaxDelayMs))
      << child.readAllStandardError().toStdString();
  ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
  // The child has to be gone before recovery is offered, since texts of a running instance are
  // left out.
  ASSERT_TRUE(child.waitForFinished());
  // QProcess reports an end by signal as CrashExit, which shows that the child did not exit by
  // itself and tidy up.
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

  AnswerRecovery(QMessageBox::Yes);
  Keeper().OfferRecovery();
  gui::TEditform* editor = main->ActiveEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->windowTitle(), QStringLiteral("NONAME1.ASS"));
  EXPECT_EQ(editor->Memo1()->toPlainText(), QStringLiteral("Eisvogel wartet"));
  EXPECT_TRUE(editor->Memo1()->document()->isModified());
}

}  // namespace
}  // namespace vorlux::test

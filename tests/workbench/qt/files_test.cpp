// Source files in the desktop program: open, save with backup, save as, history.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <sys/stat.h>

#include "tests/workbench/qt/main_form_fixture.h"
#include "workbench/files.h"

namespace vorlux::test {
namespace {

// Opens and saves real files in the fixture's work folder and compares their bytes, the window
// titles and the history in the file menu. Open() runs the menu command with a prepared answer to
// the file dialog. Dialogs are modal, so their answers must be queued before the command that
// shows them, in the order in which the dialogs will come. Several tests close or replace the main
// window to see what the next start reads from history.lst and Vorlux.Cfg; such relative names
// count on the work folder being the current directory.
class FilesTest : public MainFormTest {
 protected:
  QString Path(const char* name) const { return QDir(WorkDir()).filePath(QString::fromLatin1(name)); }
  gui::TEditform* Open(const char* name) {
    AnswerFile(Path(name));
    main->FileOpenItemClick();
    return main->ActiveEditor();
  }
  // Takes the entries between the printer item and the exit item and skips separators, so an empty
  // history gives an empty list. The order is that of the menu, newest first.
  std::vector<std::string> HistoryCaptions() const {
    std::vector<std::string> captions;
    bool afterPrinter = false;
    for (QAction* a : main->FileMenu()->actions()) {
      if (a->objectName() == QLatin1String("PrinterItem")) afterPrinter = true;
      else if (a->objectName() == QLatin1String("FileExitItem")) break;
      else if (afterPrinter && !a->isSeparator()) captions.push_back(a->text().toStdString());
    }
    return captions;
  }
  std::string Text(gui::TEditform* e) const { return e->Memo1()->toPlainText().toStdString(); }
};

TEST_F(FilesTest, OpenReadsTheLinesAndSavingKeepsABackup) {
  WriteAll(WorkPath("PROG.ASS"), "LDA 1\r\nSTA 2\rEOJ\n");
  gui::TEditform* editor = Open("PROG.ASS");
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->windowTitle().toStdString(), "PROG.ASS");
  // CR LF, a lone CR and a lone LF each end a line, and the last break does not add an empty line.
  EXPECT_EQ(Text(editor), "LDA 1\nSTA 2\nEOJ");
  EXPECT_FALSE(editor->Memo1()->document()->isModified());
  EXPECT_EQ(editor->Memo1()->textCursor().position(), 0);

  editor->Memo1()->setPlainText(QStringLiteral("ERSTE"));
  EXPECT_TRUE(main->FileSaveItemClick());
  editor->Memo1()->setPlainText(QStringLiteral("ZWEITE"));
  EXPECT_TRUE(main->FileSaveItemClick());
  EXPECT_EQ(ReadAll(WorkPath("PROG.ASS")), "ZWEITE\r\n");
  // The backup holds the state before the latest save only: the second save replaces the LDA
  // lines, saved by the first, with ERSTE.
  EXPECT_EQ(ReadAll(WorkPath("PROG.bak")), "ERSTE\r\n");
  EXPECT_FALSE(editor->Memo1()->document()->isModified());
}

TEST_F(FilesTest, OpeningAnOpenFileBringsItsWindowToTheFront) {
  WriteAll(WorkPath("A.ASS"), "a\r\n");
  WriteAll(WorkPath("B.ASS"), "b\r\n");
  gui::TEditform* a = Open("A.ASS");
  Open("B.ASS");
  // The same pointer comes back, so the third open made no second window, and the history gained
  // no double entry.
  EXPECT_EQ(Open("A.ASS"), a);
  EXPECT_EQ(main->ChildWindows().size(), 2);
  EXPECT_EQ(HistoryCaptions().size(), 2u);
}

TEST_F(FilesTest, EncodingIsKeptAndWidenedOnlyWhenNeeded) {
  WriteAll(WorkPath("ALT.ASS"), "Z\xE4hler\r\n");  // Windows-1252
  gui::TEditform* editor = Open("ALT.ASS");
  EXPECT_EQ(Text(editor), "Zähler");
  editor->Memo1()->appendPlainText(QStringLiteral("Größe"));
  ASSERT_TRUE(main->FileSaveItemClick());
  // The literal is split before the e, since e is a hexadecimal digit and would otherwise be read
  // as part of \xDF.
  EXPECT_EQ(ReadAll(WorkPath("ALT.ASS")), "Z\xE4hler\r\nGr\xF6\xDF" "e\r\n");
  // A character Windows-1252 cannot hold: saved as UTF-8 instead of a "?".
  editor->Memo1()->appendPlainText(QStringLiteral("\u2192"));
  ASSERT_TRUE(main->FileSaveItemClick());
  EXPECT_EQ(ReadAll(WorkPath("ALT.ASS")), "Zähler\r\nGröße\r\n\u2192\r\n");
  EXPECT_NE(editor->MsgBText().indexOf(QStringLiteral("UTF-8")), -1);
}

TEST_F(FilesTest, AByteOrderMarkIsKeptOnSave) {
  WriteAll(WorkPath("BOM.ASS"), "\xEF\xBB\xBFLDA 1\r\n");
  gui::TEditform* editor = Open("BOM.ASS");
  EXPECT_EQ(Text(editor), "LDA 1");
  editor->Memo1()->appendPlainText(QStringLiteral("EOJ"));
  ASSERT_TRUE(main->FileSaveItemClick());
  EXPECT_EQ(ReadAll(WorkPath("BOM.ASS")), "\xEF\xBB\xBFLDA 1\r\nEOJ\r\n");
}

TEST_F(FilesTest, AFileThatCannotBeReadLeavesNoWindow) {
  QString error;
  // The length is given because the string holds NUL bytes, at which a plain C string would end.
  // The split after \x7F keeps the E from being read as a hexadecimal digit.
  WriteAll(WorkPath("BIN.ASS"), std::string("\x7F" "ELF\0\0", 6));
  AnswerFile(Path("BIN.ASS"));
  AnswerButton(QMessageBox::Ok, &error);
  main->FileOpenItemClick();
  QApplication::processEvents();
  EXPECT_NE(error.indexOf(QStringLiteral("BIN.ASS")), -1) << error.toStdString();
  EXPECT_TRUE(main->ChildWindows().isEmpty());
  EXPECT_TRUE(main->HistoryList().empty());
}

TEST_F(FilesTest, NamedPipesAreRefusedAndNeverWaitedFor) {
  // Nobody writes these pipes: opening one to read would wait for ever.
  ASSERT_EQ(::mkfifo(WorkPath("PIPE.ASS").c_str(), 0600), 0);
  QString error;
  // Starts at -1, so that 0 below can only come from the answer having run while the box was open.
  qsizetype windowsBehindTheBox = -1;
  AnswerFile(Path("PIPE.ASS"));
  Answer([&](QDialog& box) {
    error = static_cast<QMessageBox&>(box).text();
    windowsBehindTheBox = main->ChildWindows().size();
    return static_cast<int>(QMessageBox::Ok);
  });
  main->FileOpenItemClick();
  EXPECT_EQ(error.toStdString(), "Die Datei '" + Path("PIPE.ASS").toStdString() + "' ist keine normale Datei.");
  // Refused before a window is made: none opens behind the message, none takes a number.
  EXPECT_EQ(windowsBehindTheBox, 0);
  EXPECT_TRUE(main->ChildWindows().isEmpty());
  main->FileNewItemClick();
  EXPECT_EQ(main->ActiveChild()->windowTitle().toStdString(), "NONAME1.ASS");

  // "history.lst" and "Vorlux.Cfg" as pipes at start: refused aloud; at the end the
  // history file replaces its pipe.
  main.reset();
  ASSERT_EQ(::mkfifo("history.lst", 0600), 0);
  ASSERT_EQ(::mkfifo("Vorlux.Cfg", 0600), 0);
  QString cfgError, historyError;
  // The answers are used in this order, which fixes that the configuration is read before the
  // history.
  AnswerButton(QMessageBox::Ok, &cfgError);
  AnswerButton(QMessageBox::Ok, &historyError);
  main = std::make_unique<gui::TMainForm>(false);
  EXPECT_EQ(cfgError.toStdString(), "Die Datei '" + WorkPath("Vorlux.Cfg") + "' ist keine normale Datei.");
  EXPECT_EQ(historyError.toStdString(), "Die Datei '" + WorkPath("history.lst") + "' ist keine normale Datei.");
  ::unlink("Vorlux.Cfg");
  // Closing writes the history; the check below looks at the directory entry itself with lstat(),
  // which neither opens it nor follows a link.
  ASSERT_TRUE(main->close());
  struct stat st {};
  ASSERT_EQ(::lstat("history.lst", &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(FilesTest, AnUnreadableConfigurationKeepsTheHistory) {
  // The history is read all the same, so the exit does not write an empty list over it.
  main->AddToHistory(Path("summe.ass"));
  // This close writes the entry to history.lst, where the next start has to find it.
  ASSERT_TRUE(main->close());
  main.reset();
  ASSERT_EQ(::mkfifo("Vorlux.Cfg", 0600), 0);
  QString cfgError;
  AnswerButton(QMessageBox::Ok, &cfgError);
  main = std::make_unique<gui::TMainForm>(false);
  EXPECT_EQ(cfgError.toStdString(), "Die Datei '" + WorkPath("Vorlux.Cfg") + "' ist keine normale Datei.");
  ASSERT_EQ(main->HistoryList().size(), 1u);
  // This close writes the list again; had the failed configuration left it empty, the last start
  // below would find no entry.
  ASSERT_TRUE(main->close());
  main.reset();
  ::unlink("Vorlux.Cfg");
  main = std::make_unique<gui::TMainForm>(false);
  EXPECT_EQ(main->HistoryList().size(), 1u);
}

TEST_F(FilesTest, UnnamedWindowsGoThroughSaveAsUntilNamed) {
  gui::TEditform* editor = NewEditor(QStringLiteral("LDA 1"));
  QString preset;
  Answer([&preset](QDialog& d) {
    auto& fd = static_cast<QFileDialog&>(d);
    preset = fd.selectedFiles().value(0);
    // Picks the very name that was offered, which still counts as unnamed and is not accepted.
    fd.selectFile(QDir(QDir::currentPath()).filePath(QStringLiteral("NONAME1.ASS")));
    return static_cast<int>(QDialog::Accepted);
  });
  AnswerCancel();  // the name still holds NONAME: the dialog comes again
  EXPECT_FALSE(main->FileSaveItemClick());
  EXPECT_TRUE(preset.endsWith(QStringLiteral("NONAME1.ASS")));
  EXPECT_FALSE(QFile::exists(Path("NONAME1.ASS")));
  EXPECT_TRUE(editor->Memo1()->document()->isModified());

  AnswerFile(Path("prog"));  // no full stop: ".ass" is added
  EXPECT_TRUE(main->FileSaveItemClick());
  EXPECT_EQ(editor->windowTitle().toStdString(), "prog.ass");
  EXPECT_EQ(ReadAll(WorkPath("prog.ass")), "LDA 1\r\n");
  AnswerFile(Path("prog.txt"));
  EXPECT_TRUE(main->FileSaveAsItemClick());
  EXPECT_EQ(ReadAll(WorkPath("prog.txt")), "LDA 1\r\n");
  EXPECT_EQ(HistoryCaptions(), (std::vector<std::string>{Path("prog.txt").toStdString(),
                                                         Path("prog.ass").toStdString()}));
  // Only the file's own name counts: a full stop in the folder's name does not.
  QDir().mkdir(Path("v1.0"));
  AnswerFile(Path("v1.0/prog"));
  EXPECT_TRUE(main->FileSaveAsItemClick());
  // The title shows the name without its folder, so it equals the earlier one; the bytes in v1.0
  // prove that the new file was written.
  EXPECT_EQ(editor->windowTitle().toStdString(), "prog.ass");
  EXPECT_EQ(ReadAll(WorkPath("v1.0/prog.ass")), "LDA 1\r\n");
}

TEST_F(FilesTest, AReadOnlySourceIsNotReplacedEvenByRoot) {
  WriteAll(WorkPath("R.ASS"), "alt\r\n");
  ::chmod(WorkPath("R.ASS").c_str(), 0444);
  gui::TEditform* editor = Open("R.ASS");
  editor->Memo1()->insertPlainText(QStringLiteral("neu"));
  QString error;
  AnswerButton(QMessageBox::Ok, &error);
  // Mode 0444 does not hold back root, so the refusal has to come from the program looking at the
  // file's mode and not from a failed write.
  EXPECT_FALSE(main->FileSaveItemClick());
  EXPECT_NE(error.indexOf(QStringLiteral("schreibgeschützt")), -1) << error.toStdString();
  EXPECT_EQ(ReadAll(WorkPath("R.ASS")), "alt\r\n");
  EXPECT_TRUE(editor->Memo1()->document()->isModified());
}

TEST_F(FilesTest, AFailedSaveChangesNothingOnDisk) {
  WriteAll(WorkPath("T.ASS"), "alt\r\n");
  WriteAll(WorkPath("T.bak"), "vorher\r\n");
  gui::TEditform* editor = Open("T.ASS");
  editor->Memo1()->selectAll();
  editor->Memo1()->insertPlainText(QStringLiteral("neu"));
  // The folder refuses new files (root is not stopped by permissions, so a full name
  // collision is used: the temporary file's folder vanishes).
  const QString folder = Path("weg");
  QDir().mkdir(folder);
  // The folder weg exists but its sub does not, so no file can be created there, not even by root.
  editor->SetFileName(folder + QStringLiteral("/sub/T.ASS"));
  QString error;
  AnswerButton(QMessageBox::Ok, &error);
  EXPECT_FALSE(main->FileSaveItemClick());
  EXPECT_NE(error.indexOf(QStringLiteral("konnte nicht geschrieben werden")), -1) << error.toStdString();
  EXPECT_TRUE(editor->Memo1()->document()->isModified());
  EXPECT_EQ(ReadAll(WorkPath("T.ASS")), "alt\r\n");
  EXPECT_EQ(ReadAll(WorkPath("T.bak")), "vorher\r\n");
}

TEST_F(FilesTest, YesToTheSaveQuestionClosesOnlyAfterASuccessfulSave) {
  gui::TEditform* editor = NewEditor(QStringLiteral("wichtig"));
  QPointer<gui::TEditform> alive(editor);
  AnswerButton(QMessageBox::Yes);
  // Yes leads to Save As because the window has no name yet. Cancelling that must also cancel the
  // close, or the text would be lost.
  AnswerCancel();  // Save As cancelled
  editor->close();
  QApplication::processEvents();
  ASSERT_TRUE(alive);
  EXPECT_EQ(Text(editor), "wichtig");
  AnswerButton(QMessageBox::Yes);
  AnswerFile(Path("WICHTIG.ASS"));
  editor->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(alive);
  EXPECT_EQ(ReadAll(WorkPath("WICHTIG.ASS")), "wichtig\r\n");
}

TEST_F(FilesTest, HistoryKeepsTheFourNewestOpens) {
  for (const char* name : {"F1.ASS", "F2.ASS", "F3.ASS", "F4.ASS", "F5.ASS"}) {
    WriteAll(WorkPath(name), "x\r\n");
    Open(name);
  }
  const std::vector<std::string> newestFirst = {Path("F5.ASS").toStdString(), Path("F4.ASS").toStdString(),
                                                Path("F3.ASS").toStdString(), Path("F2.ASS").toStdString()};
  EXPECT_EQ(HistoryCaptions(), newestFirst);
  // With its window still open, F3.ASS would only come to the front; closing all windows makes the
  // next open a real one.
  main->WindowAllCloseItemClick();
  Open("F3.ASS");  // again through the dialog: does not move
  EXPECT_EQ(HistoryCaptions(), newestFirst);
  ASSERT_TRUE(main->close());
  const std::string bytes = ReadAll("history.lst");
  // Four records of 256 bytes each, 1024 in all; the fifth file opened has pushed out F1.ASS.
  ASSERT_EQ(bytes.size(), 4 * 256u);
  // The file stores the oldest entry first, the reverse of the menu, hence the reversed range.
  EXPECT_EQ(ParseHistory(bytes).Paths,
            (std::vector<std::string>(newestFirst.rbegin(), newestFirst.rend())));
}

TEST_F(FilesTest, HistoryFileOfSixRecordsAndABrokenOne) {
  std::vector<std::string> six;
  for (int i = 1; i <= 6; ++i) six.push_back(WorkPath(("H" + std::to_string(i) + ".ASS").c_str()));
  WriteAll("history.lst", HistoryFileBytes(six));
  main = std::make_unique<gui::TMainForm>(false);
  EXPECT_EQ(HistoryCaptions().size(), 6u);
  WriteAll(WorkPath("NEU.ASS"), "x\r\n");
  Open("NEU.ASS");
  // A list that was read with six entries keeps six, though a fresh one stops at four. The new
  // entry pushes out the oldest, six[0], which leaves six[1] last in the menu.
  EXPECT_EQ(HistoryCaptions().size(), 6u);
  EXPECT_EQ(HistoryCaptions().back(), six[1]);
  EXPECT_EQ(HistoryCaptions().front(), Path("NEU.ASS").toStdString());

  // 300 bytes: one record, then an input/output error; no entries in the menu.
  WriteAll("history.lst", HistoryFileBytes({six[0]}) + std::string(44, 'x'));
  QString error;
  AnswerButton(QMessageBox::Ok, &error);
  main = std::make_unique<gui::TMainForm>(false);
  EXPECT_NE(error.indexOf(QStringLiteral("E/A-Fehler")), -1);
  // The complete record stays in the list although the menu shows none of it, so the two are
  // checked apart.
  EXPECT_EQ(main->HistoryList().size(), 1u);
  EXPECT_TRUE(HistoryCaptions().empty());
}

TEST_F(FilesTest, AHistoryEntryOpensItsFileWhereverTheWorkingDirectoryIs) {
  QDir().mkdir(QStringLiteral("a&b"));
  const QString file = QDir(WorkDir()).filePath(QStringLiteral("a&b/K.ASS"));
  WriteAll(file.toStdString(), "KURS\r\n");
  WriteAll("history.lst", HistoryFileBytes({file.toStdString()}));
  main = std::make_unique<gui::TMainForm>(false);
  QAction* entry = nullptr;
  // The entry is found by the path in its data, since its text has the ampersand doubled; a single
  // one would mark a shortcut letter in a Qt menu.
  for (QAction* a : main->FileMenu()->actions())
    if (a->data().toString() == file) entry = a;
  ASSERT_NE(entry, nullptr);
  EXPECT_NE(entry->text().indexOf(QStringLiteral("a&&b")), -1);  // shows an ampersand
  // Away from the work folder only an absolute path still leads to the file.
  QDir::setCurrent(QDir::rootPath());
  entry->trigger();
  ASSERT_NE(main->ActiveEditor(), nullptr);
  EXPECT_EQ(Text(main->ActiveEditor()), "KURS");
  // Sets the current directory back, because other steps use relative names such as history.lst.
  QDir::setCurrent(WorkDir());
}

}  // namespace
}  // namespace vorlux::test

// The folder the program was started in: files named on the command line, the program's
// own files ("Crash.ass", "history.lst", "Vorlux.Cfg") staying there whatever folder a file
// dialog went to, and the user's state folder where the start folder is read-only.
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QMenu>
#include <sys/stat.h>

#include <cstdlib>

#include "machine_window/qt/cpu_form_widget.h"
#include "settings/config_file.h"
#include "settings/settings.h"
#include "tests/workbench/qt/main_form_fixture.h"
#include "workbench/files.h"

namespace vorlux::test {
namespace {

const char kSum[] =
    "         START 0\r\n"
    "         INI   ZAHL\r\n"
    "         OUTI  ZAHL\r\n"
    "         EOJ\r\n"
    "ZAHL     DS    F\r\n"
    "         END\r\n";

class StartFolderTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    ResetSettings();
    QDir().mkdir(QStringLiteral("kurs"));
    WriteAll(WorkPath("kurs/summe.ass"), kSum);
  }
  void TearDown() override {
    ResetSettings();
    MainFormTest::TearDown();
  }
  QString Path(const char* name) const { return QDir(WorkDir()).filePath(QString::fromLatin1(name)); }
  void Assemble() { QTest::keyClick(main->ActiveEditor()->Memo1(), Qt::Key_A, Qt::ControlModifier); }
};

TEST_F(StartFolderTest, FilesOfTheCommandLineOpenAsTheirKindAsks) {
  WriteAll(WorkPath("kurs/summe.aufgabe"),
           "titel = \"Summe\"\ntext = \"x\"\n[[fall]]\nname = \"a\"\neingabe = [1]\nausgabe = [1]\n");
  main->OpenFiles({Path("kurs/summe.aufgabe")});  // no editor yet: a new one takes it
  ASSERT_NE(main->ActiveEditor(), nullptr);
  EXPECT_EQ(main->ActiveEditor()->ExercisePath(), Path("kurs/summe.aufgabe"));

  main->OpenFiles({Path("kurs/summe.ass"), Path("kurs/summe.aufgabe")});
  gui::TEditform* editor = main->ActiveEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->windowTitle(), QStringLiteral("summe.ass"));
  EXPECT_EQ(editor->Memo1()->toPlainText().count(QLatin1Char('\n')), 5);
  EXPECT_EQ(editor->ExercisePath(), Path("kurs/summe.aufgabe"));  // for the active editor
  EXPECT_EQ(main->HistoryList(), std::vector<std::string>{WorkPath("kurs/summe.ass")});

  Assemble();
  ASSERT_NE(main->CPUForm(), nullptr);
  main->CPUForm()->Cpu().WriteCodFile(WorkPath("kurs/summe.cod"));
  main->CPUForm()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(main->CPUForm(), nullptr);
  // Machine code goes into the model computer, whose window opens for it.
  main->OpenFiles({Path("kurs/summe.cod")});
  ASSERT_NE(main->CPUForm(), nullptr);
  EXPECT_TRUE(main->CPUForm()->Cpu().Loaded);
  EXPECT_EQ(main->CPUForm()->Cpu().ProgName, WorkPath("kurs/summe.cod"));
}

TEST_F(StartFolderTest, OwnFilesStayInTheStartFolderWhereverTheDialogWent) {
  AnswerFile(Path("kurs/summe.ass"));
  main->FileOpenItemClick();
  ASSERT_NE(main->ActiveEditor(), nullptr);
  EXPECT_EQ(QDir::currentPath(), WorkDir());
  EXPECT_EQ(main->DialogFolder(), Path("kurs"));  // where the next dialog opens
  QString folderSeen;
  Answer([&](QDialog& d) {
    folderSeen = static_cast<QFileDialog&>(d).directory().absolutePath();
    return static_cast<int>(QDialog::Rejected);
  });
  main->FileOpenItemClick();
  EXPECT_EQ(folderSeen, Path("kurs"));

  Assemble();
  EXPECT_EQ(ReadAll(WorkPath("Crash.ass")), kSum);
  EXPECT_FALSE(QFile::exists(Path("kurs/Crash.ass")));
  WriteConfig();
  EXPECT_TRUE(QFile::exists(Path("Vorlux.Cfg")));
  EXPECT_FALSE(QFile::exists(Path("kurs/Vorlux.Cfg")));
  main->CPUForm()->close();
  ASSERT_TRUE(main->close());
  EXPECT_EQ(ParseHistory(ReadAll(WorkPath("history.lst"))).Paths,
            std::vector<std::string>{WorkPath("kurs/summe.ass")});
  EXPECT_FALSE(QFile::exists(Path("kurs/history.lst")));
}

TEST_F(StartFolderTest, AReadOnlyStartFolderSendsCrashAndHistoryToTheStateFolder) {
  // Started in a read-only folder (no write bit: read-only for root as well).
  QDir().mkdir(QStringLiteral("state"));
  QDir().mkdir(QStringLiteral("nur-lesen"));
  const QByteArray oldState = qgetenv("XDG_STATE_HOME");
  qputenv("XDG_STATE_HOME", QFile::encodeName(Path("state")));
  ::chmod(WorkPath("nur-lesen").c_str(), 0555);
  QDir::setCurrent(Path("nur-lesen"));
  main = std::make_unique<gui::TMainForm>(false);
  main->show();
  Activate();
  main->OpenFiles({Path("kurs/summe.ass")});
  Assemble();
  Assemble();  // no error box, at no assembly: an unexpected dialog would fail the test
  EXPECT_EQ(ReadAll(WorkPath("state/vorlux/Crash.ass")), kSum);
  main->CPUForm()->close();
  ASSERT_TRUE(main->close());
  EXPECT_EQ(ParseHistory(ReadAll(WorkPath("state/vorlux/history.lst"))).Paths.size(), 1u);
  // The next start in that folder finds its history again.
  main = std::make_unique<gui::TMainForm>(false);
  EXPECT_EQ(main->HistoryList().size(), 1u);
  main.reset();
  QDir::setCurrent(WorkDir());
  ::chmod(WorkPath("nur-lesen").c_str(), 0755);
  EXPECT_FALSE(QFile::exists(Path("nur-lesen/Crash.ass")));
  if (oldState.isNull())
    qunsetenv("XDG_STATE_HOME");
  else
    qputenv("XDG_STATE_HOME", oldState);
}

TEST_F(StartFolderTest, AnExampleOpensAsACopyInTheWorkingFolder) {
  QAction* entry = nullptr;
  for (QAction* a : main->ExamplesMenu()->actions())
    if (a->text() == QLatin1String("summe.ass")) entry = a;
  ASSERT_NE(entry, nullptr) << "the examples are offered in Datei > Beispiele";
  const QString example = QDir(main->InstalledFolder("examples")).filePath(QStringLiteral("summe.ass"));
  const std::string original = ReadAll(example.toStdString());
  entry->trigger();
  ASSERT_NE(main->ActiveEditor(), nullptr);
  EXPECT_EQ(main->ActiveEditor()->FileName(), Path("summe.ass"));
  EXPECT_EQ(ReadAll(WorkPath("summe.ass")), original);

  // The name is taken: the user names the copy, in the working folder.
  main->ActiveEditor()->Memo1()->insertPlainText(QStringLiteral("* eigene Zeile\n"));
  ASSERT_TRUE(main->FileSaveItemClick());
  QString folderSeen, presetSeen;
  Answer([&](QDialog& d) {
    auto& fd = static_cast<QFileDialog&>(d);
    folderSeen = fd.directory().absolutePath();
    presetSeen = QFileInfo(fd.selectedFiles().value(0)).fileName();
    fd.selectFile(Path("summe2"));
    return static_cast<int>(QDialog::Accepted);
  });
  entry->trigger();
  EXPECT_EQ(folderSeen, WorkDir());
  EXPECT_EQ(presetSeen, QStringLiteral("summe.ass"));
  EXPECT_EQ(main->ActiveEditor()->FileName(), Path("summe2.ass"));
  EXPECT_EQ(ReadAll(WorkPath("summe2.ass")), original);
  EXPECT_NE(ReadAll(WorkPath("summe.ass")), original);  // the pupil's own copy stays
  EXPECT_EQ(ReadAll(example.toStdString()), original);   // and the example as it was
  AnswerCancel();
  entry->trigger();  // cancelled: nothing new
  EXPECT_EQ(main->ActiveEditor()->FileName(), Path("summe2.ass"));
}

TEST_F(StartFolderTest, TheExerciseDialogOffersTheInstalledExercises) {
  main->FileNewItemClick();
  QString folderSeen;
  Answer([&](QDialog& d) {
    folderSeen = static_cast<QFileDialog&>(d).directory().absolutePath();
    return static_cast<int>(QDialog::Rejected);
  });
  main->ExerciseOpenItemClick();
  EXPECT_EQ(folderSeen, QDir(main->InstalledFolder("aufgaben")).absolutePath());
  EXPECT_TRUE(QFile::exists(QDir(folderSeen).filePath(QStringLiteral("summe.aufgabe"))));
}

}  // namespace
}  // namespace vorlux::test

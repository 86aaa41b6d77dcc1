// "Aufgabe öffnen..." and "Prüfen" (F5): the editor's exercise, the result window with one
// row per case, hidden cases without their numbers, a program that never ends, and the
// machine window left as it was.
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QFontInfo>
#include <QSignalSpy>
#include <QTreeWidget>

#include "machine_window/qt/cpu_form_widget.h"
#include "settings/settings.h"
#include "tests/workbench/other_threads_cpu.h"
#include "tests/workbench/qt/main_form_fixture.h"
#include "workbench/qt/check_window.h"
#include "workbench/workflow.h"

namespace vorlux::test {
namespace {

// The sum program of the examples.
QString SumProgram() {
  return QString::fromStdString(ReadAll(VORLUX_EXAMPLES "/summe.ass"));
}

const char kExercise[] =
    "titel = \"Summe bis 0\"\n"
    "text = \"Lies Zahlen ein, bis eine 0 kommt.\"\n"
    "[einstellungen]\nmax_schritte = 20000\n"
    "[[fall]]\nname = \"drei Zahlen\"\neingabe = [5, 7, 0]\nausgabe = [12]\n"
    "[[fall]]\nname = \"sofort 0\"\neingabe = [0]\nausgabe = [0]\nversteckt = true\n";

class ExerciseMenuTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    ResetSettings();
    WriteAll(WorkPath("summe.aufgabe"), kExercise);
  }
  QString ExercisePath() const { return QDir(WorkDir()).filePath(QStringLiteral("summe.aufgabe")); }
  // F5 in the editor; the first time answers the file dialog with the exercise.
  gui::TCheckWindow* Check(gui::TEditform* editor) {
    if (editor->ExercisePath().isEmpty()) AnswerFile(ExercisePath());
    Activate();  // back from the result window to the main window, as a click does
    QTest::keyClick(editor->Memo1(), Qt::Key_F5);
    gui::TCheckWindow* window = editor->CheckWindow();
    if (!window) return nullptr;
    QSignalSpy done(window, &gui::TCheckWindow::Finished);
    if (window->Running()) {
      EXPECT_TRUE(done.wait(20000));
    }
    return window;
  }
  QStringList Row(gui::TCheckWindow* w, int i) const {
    QStringList cells;
    QTreeWidgetItem* item = w->Cases()->topLevelItem(i);
    for (int c = 0; item && c < item->columnCount(); ++c) cells << item->text(c);
    return cells;
  }
};

TEST_F(ExerciseMenuTest, F5WithTheSumProgramPassesEveryCase) {
  gui::TEditform* editor = NewEditor(SumProgram());
  EXPECT_TRUE(Enabled("CheckItem"));
  EXPECT_TRUE(Enabled("ExerciseOpenItem"));
  gui::TCheckWindow* w = Check(editor);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(editor->ExercisePath(), ExercisePath());
  EXPECT_EQ(editor->ExerciseBarText(), QStringLiteral(" Aufgabe: summe.aufgabe "));
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Prüfen: Summe bis 0"));
  EXPECT_EQ(w->TitleText(), QStringLiteral("Summe bis 0"));
  EXPECT_EQ(w->ScoreText(), QStringLiteral("2 von 2 Fällen bestanden"));
  EXPECT_EQ(Row(w, 0), (QStringList{"drei Zahlen", "bestanden", "5, 7, 0", "12", "12", ""}));
  EXPECT_EQ(Row(w, 1),
            (QStringList{"sofort 0", "bestanden", "(versteckt)", "(versteckt)", "(versteckt)", ""}));
  // Checking is no assembling: no machine window, no Crash.ass.
  EXPECT_EQ(main->CPUForm(), nullptr);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(WorkPath("Crash.ass"))));
}

TEST_F(ExerciseMenuTest, TheResultWindowZoomsForAProjectorAndKeepsItsZoom) {
  gui::TEditform* editor = NewEditor(SumProgram());
  gui::TCheckWindow* w = Check(editor);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  const QFont normal = w->Cases()->font();
  const int normalWidth = w->Cases()->columnWidth(0);
  QTest::keyClick(w, Qt::Key_Plus, Qt::ControlModifier);
  QTest::keyClick(w, Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_GT(w->Zoom(), 100);
  EXPECT_GT(QFontInfo(w->Cases()->font()).pixelSize(), QFontInfo(normal).pixelSize());
  EXPECT_GT(w->Cases()->columnWidth(0), normalWidth);  // the columns follow the text
  QTest::keyClick(w, Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(w->Zoom(), 100);
  EXPECT_EQ(QFontInfo(w->Cases()->font()).pixelSize(), QFontInfo(normal).pixelSize());
  // A new result window starts at the zoom the user chose last.
  QTest::keyClick(w, Qt::Key_Plus, Qt::ControlModifier);
  const int zoom = w->Zoom();
  EXPECT_GT(zoom, 100);
  w->close();
  gui::TCheckWindow another(main.get());
  EXPECT_EQ(another.Zoom(), zoom);
}

TEST_F(ExerciseMenuTest, AWrongProgramShowsTheFailedCaseAndItsReason) {
  QString wrong = SumProgram();
  ASSERT_NE(wrong.indexOf(QStringLiteral("LA    1,0")), -1);
  wrong.replace(QStringLiteral("LA    1,0"), QStringLiteral("LA    1,1"));
  gui::TEditform* editor = NewEditor(wrong);
  gui::TCheckWindow* w = Check(editor);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->ScoreText(), QStringLiteral("0 von 2 Fällen bestanden"));
  EXPECT_EQ(Row(w, 0), (QStringList{"drei Zahlen", "nicht bestanden", "5, 7, 0", "12", "13",
                                    "Ausgabe weicht ab: Zeile 1 ist 13, erwartet 12"}));
  // The pupil learns that the hidden case failed, not its numbers.
  EXPECT_EQ(Row(w, 1), (QStringList{"sofort 0", "nicht bestanden", "(versteckt)", "(versteckt)",
                                    "(versteckt)", "Ausgabe weicht ab"}));

  // Mended and checked again: the same window, the exercise kept.
  editor->Memo1()->setPlainText(SumProgram());
  EXPECT_EQ(Check(editor), w);
  EXPECT_EQ(w->ScoreText(), QStringLiteral("2 von 2 Fällen bestanden"));
}

TEST_F(ExerciseMenuTest, AProgramThatNeverEndsLeavesTheWindowResponsive) {
  gui::TEditform* editor =
      NewEditor(QStringLiteral("         START 0\nX        B     X\n         END\n"));
  AnswerFile(ExercisePath());
  QTest::keyClick(editor->Memo1(), Qt::Key_F5);
  gui::TCheckWindow* w = editor->CheckWindow();
  ASSERT_NE(w, nullptr);
  // The interface goes on while the cases run: the menu state is there at once.
  EXPECT_TRUE(Enabled("AssemblyItem"));
  QSignalSpy done(w, &gui::TCheckWindow::Finished);
  if (w->Running()) {
    ASSERT_TRUE(done.wait(20000));
  }
  EXPECT_TRUE(Row(w, 0).value(5).startsWith(QStringLiteral("Schrittgrenze erreicht (")));
  EXPECT_EQ(w->ScoreText(), QStringLiteral("0 von 2 Fällen bestanden"));
}

TEST_F(ExerciseMenuTest, ClosingTheProgramDuringACheckStopsIt) {
  const char kEndless[] = "         START 0\nX        B     X\n         END\n";
  const auto exercise = [](uint64_t steps) {
    return "titel = \"x\"\n[einstellungen]\nmax_schritte = " + std::to_string(steps) +
           "\n[[fall]]\nname = \"a\"\nausgabe = []\n[[fall]]\nname = \"b\"\nausgabe = []\n";
  };
  // What a case of the most steps costs on this computer and in this build: ten times a
  // case of a tenth of them.
  TExercise tenth;
  std::string error;
  ASSERT_TRUE(ParseExercise(exercise(kMaxExerciseSteps / 10), tenth, error)) << error;
  tenth.Cases.resize(1);
  TCheckProgram endless;
  endless.Name = "p.ass";
  endless.SourceLines = AssemblerLines(kEndless);
  const double cpuBefore = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  ASSERT_EQ(CheckProgram(tenth, endless).Cases[0].Outcome, TCaseOutcome::StepLimit);
  const double caseSeconds = 10 * (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuBefore);

  WriteAll(WorkPath("lang.aufgabe"), exercise(kMaxExerciseSteps));
  gui::TEditform* editor = NewEditor(QString::fromLatin1(kEndless));
  AnswerFile(QDir(WorkDir()).filePath(QStringLiteral("lang.aufgabe")));
  const double othersBefore = OtherThreadsCpuSeconds();
  QTest::keyClick(editor->Memo1(), Qt::Key_F5);
  QPointer<gui::TCheckWindow> w = editor->CheckWindow();
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->Running());
  // The first case runs once the check's thread has computed for a while.
  ASSERT_TRUE(QTest::qWaitFor([&] { return OtherThreadsCpuSeconds() - othersBefore >= 0.02; }, 20000));
  ASSERT_TRUE(w->Running());
  editor->Memo1()->document()->setModified(false);
  const double othersAtClose = OtherThreadsCpuSeconds();
  QElapsedTimer wall;
  wall.start();
  main.reset();  // the window goes with the main window; its check is stopped, not waited out
  const double computedOn = OtherThreadsCpuSeconds() - othersAtClose;
  EXPECT_FALSE(w);
  EXPECT_LT(computedOn, caseSeconds / 4)
      << "after the close the check computed on for " << computedOn << " s (a case takes "
      << caseSeconds << " s); closing took " << wall.elapsed() << " ms";
}

TEST_F(ExerciseMenuTest, CheckingLeavesTheMachineWindowAndItsProgram) {
  gui::TEditform* editor = NewEditor(SumProgram());
  QTest::keyClick(editor->Memo1(), Qt::Key_A, Qt::ControlModifier);
  gui::TCPUForm* form = main->CPUForm();
  ASSERT_NE(form, nullptr);
  const std::string status = form->Model().StatusLineText();
  const std::string caption = form->Model().Caption();
  const int16_t ic = form->Cpu().GetReg(BefZaehler);
  form->Model().SetInputText("42");
  ASSERT_NE(Check(editor), nullptr);
  EXPECT_EQ(form->Model().StatusLineText(), status);
  EXPECT_EQ(form->Model().Caption(), caption);
  EXPECT_EQ(form->Cpu().GetReg(BefZaehler), ic);
  EXPECT_EQ(form->Model().InputText(), "42");
  EXPECT_TRUE(form->Model().Output().Lines.empty());
}

TEST_F(ExerciseMenuTest, AMalformedExerciseIsRefusedWithItsLine) {
  WriteAll(WorkPath("kaputt.aufgabe"), "titel = \"x\"\n[[fall]\n");
  gui::TEditform* editor = NewEditor(SumProgram());
  AnswerFile(QDir(WorkDir()).filePath(QStringLiteral("kaputt.aufgabe")));
  QString text;
  AnswerButton(QMessageBox::Ok, &text);
  Trigger("ExerciseOpenItem");
  EXPECT_NE(text.indexOf(QStringLiteral("ist fehlerhaft: Zeile 2, Spalte 8:")), -1) << text.toStdString();
  EXPECT_TRUE(editor->ExercisePath().isEmpty());
  // Cancelled: F5 does nothing more.
  AnswerCancel();
  QTest::keyClick(editor->Memo1(), Qt::Key_F5);
  EXPECT_EQ(editor->CheckWindow(), nullptr);
  EXPECT_EQ(PendingAnswers(), 0u);
}

}  // namespace
}  // namespace vorlux::test

// "Klasse prüfen": a folder of pupils' programs checked in the background, the table of
// pupils against cases in class-list order, sorting by points, a cancelled check, a double
// click that opens a pupil's program with the case's input, and the saved report.
#include <QDir>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableWidget>

#include "machine_window/qt/cpu_form_widget.h"
#include "settings/settings.h"
#include "tests/workbench/qt/main_form_fixture.h"
#include "workbench/qt/class_check_window.h"

namespace vorlux::test {
namespace {

// Two cases worth a point each, the second hidden: 5 + 7 gives 12, and a lone 0 gives 0. The step
// limit ends a program that would otherwise run on. No memory size is given, which matters for the
// note tested further down.
const char kExercise[] =
    "titel = \"Summe bis 0\"\n"
    "[einstellungen]\nmax_schritte = 20000\n"
    "[[fall]]\nname = \"drei Zahlen\"\neingabe = [5, 7, 0]\nausgabe = [12]\n"
    "[[fall]]\nname = \"sofort 0\"\neingabe = [0]\nausgabe = [0]\nversteckt = true\n";

// Prints 12 whatever it reads: passes the first case only.
const char kTwelve[] = "  START 0\r\n  OUTI ZWOELF\r\n  EOJ\r\nZWOELF DC '12'\r\n  END\r\n";

// Each test gets a fresh class of five: three correct programs, one that passes a single case and
// one that does not assemble. The expected rows, points and summaries below all follow from this
// mix.
class ClassCheckWindowTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    // Needed before each test, as the double-click test leaves MemSize at 2048 and does not put it
    // back itself.
    ResetSettings();
    WriteAll(WorkPath("summe.aufgabe"), kExercise);
    ASSERT_TRUE(QDir(WorkDir()).mkdir(QStringLiteral("klasse")));
    const std::string sum = ReadAll(VORLUX_EXAMPLES "/summe.ass");
    // The names mix upper case, lower case and an umlaut, and are written out of order. Sorting by
    // character code would give Bert, Ulla, anna, zoe, Ülrike; the class list wants anna, Bert,
    // Ulla, Ülrike, zoe.
    WriteAll(WorkPath("klasse/Ülrike.ass"), sum);
    WriteAll(WorkPath("klasse/anna.ass"), sum);
    WriteAll(WorkPath("klasse/Bert.ass"), kTwelve);
    WriteAll(WorkPath("klasse/zoe.ass"), "  START 0\r\n  ADDX 1,2\r\n  END\r\n");
    WriteAll(WorkPath("klasse/Ulla.ass"), sum);
  }
  // Goes through the menu entry's handler, as a user would, and gives null if no window came of
  // it.
  gui::TClassCheckWindow* Open() {
    main->ClassCheckItemClick();
    return main->findChild<gui::TClassCheckWindow*>();
  }
  // Checks the class folder and waits for the table.
  gui::TClassCheckWindow* CheckClass() {
    // Callers must check for null. Failures further down are only recorded, so the window is
    // returned even then.
    gui::TClassCheckWindow* w = Open();
    if (!w) return nullptr;
    TExercise exercise;
    std::string error;
    EXPECT_TRUE(ReadExercise(WorkPath("summe.aufgabe"), exercise, error)) << error;
    // Attached before Start so that no signal is missed. The wait below runs the event loop,
    // through which the background check reports, for at most 20 seconds.
    QSignalSpy done(w, &gui::TClassCheckWindow::Finished);
    QString message;
    EXPECT_TRUE(w->Start(exercise, QString::fromStdString(WorkPath("summe.aufgabe")),
                         {QDir(WorkDir()).filePath(QStringLiteral("klasse"))}, message))
        << message.toStdString();
    EXPECT_TRUE(done.wait(20000));
    return w;
  }
  // Reads the rows in the order they are shown, so it reflects the current sorting. A cell without
  // an item counts as empty text and does not shorten the list.
  static QStringList Column(const QTableWidget* t, int column) {
    QStringList cells;
    for (int r = 0; r < t->rowCount(); ++r) cells << (t->item(r, column) ? t->item(r, column)->text() : QString());
    return cells;
  }
  // Gives -1 for an unknown name. The row holds only until the table is sorted again.
  static int Row(const QTableWidget* t, const QString& name) {
    for (int r = 0; r < t->rowCount(); ++r)
      if (t->item(r, 0)->text() == name) return r;
    return -1;
  }
};

TEST_F(ClassCheckWindowTest, TheTableShowsEveryPupilAgainstTheCasesInClassListOrder) {
  gui::TClassCheckWindow* w = CheckClass();
  ASSERT_NE(w, nullptr);
  const QTableWidget* t = w->Table();
  EXPECT_EQ(Column(t, 0), (QStringList{"anna", "Bert", "Ulla", "Ülrike", "zoe"}));
  EXPECT_EQ(t->horizontalHeaderItem(1)->text(), QStringLiteral("drei Zahlen"));
  EXPECT_EQ(t->horizontalHeaderItem(2)->text(), QStringLiteral("sofort 0 (versteckt)"));
  // Read downwards, one entry per pupil: zoe's program does not assemble, so it fails both cases.
  EXPECT_EQ(Column(t, 1), (QStringList{"✓", "✓", "✓", "✓", "✗"}));
  EXPECT_EQ(Column(t, 2), (QStringList{"✓", "✗", "✓", "✓", "✗"}));
  EXPECT_EQ(Column(t, 3), (QStringList{"2", "1", "2", "2", "0"}));
  // Points in per cent of the two possible, with a decimal comma: Bert's 1 of 2 is "50,0".
  EXPECT_EQ(Column(t, 4), (QStringList{"100,0", "50,0", "100,0", "100,0", "0,0"}));
  // Why a case failed is in its cell; a program that does not assemble says so once.
  EXPECT_TRUE(t->item(1, 2)->toolTip().startsWith(QStringLiteral("nicht bestanden: ")));
  // The assembler's message stands in the last column, once for the program; the next line makes
  // sure it is not repeated in the case cells.
  EXPECT_TRUE(t->item(4, 5)->text().contains(QStringLiteral("ADDX"))) << t->item(4, 5)->text().toStdString();
  EXPECT_FALSE(t->item(4, 1)->toolTip().contains(QStringLiteral("ADDX")));
  // Only programs that pass every case count: anna, Ulla and Ülrike. The progress bar counts
  // programs, not cases, and so ends at 5.
  EXPECT_TRUE(w->SummaryText().startsWith(QStringLiteral("3 von 5 Programmen")));
  EXPECT_EQ(w->Progress()->value(), 5);
}

TEST_F(ClassCheckWindowTest, SortsByPointsAndBackByName) {
  gui::TClassCheckWindow* w = CheckClass();
  ASSERT_NE(w, nullptr);
  QTableWidget* t = w->Table();
  t->sortItems(3, Qt::AscendingOrder);
  // Only the first two rows are fixed, zoe with 0 points and Bert with 1. The other three tie at 2
  // and may come in any order.
  EXPECT_EQ(Column(t, 0).mid(0, 2), (QStringList{"zoe", "Bert"}));
  t->sortItems(0, Qt::DescendingOrder);
  // The exact reverse of the class list, so a click on the name column has to use the same
  // ordering as the first display.
  EXPECT_EQ(Column(t, 0), (QStringList{"zoe", "Ülrike", "Ulla", "Bert", "anna"}));
}

TEST_F(ClassCheckWindowTest, ADoubleClickOpensThePupilsProgramWithTheCaseInput) {
  gui::TClassCheckWindow* w = CheckClass();
  ASSERT_NE(w, nullptr);
  QTableWidget* t = w->Table();
  // Looked up by name rather than by a fixed row, so the test does not depend on the sorting.
  const int bert = Row(t, QStringLiteral("Bert"));
  ASSERT_GE(bert, 0);
  QTableWidgetItem* cell = t->item(bert, w->CaseColumn(0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  // Scrolling comes before the rectangle is taken, because visualItemRect gives viewport
  // coordinates that scrolling would shift.
  t->scrollToItem(cell);
  const QRect rect = t->visualItemRect(cell);
  QSignalSpy chosen(w, &gui::TClassCheckWindow::CaseChosen);
  // A real double click begins with a single one. The count of 1 below shows that this first click
  // does not choose a case by itself.
  QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
  QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
  ASSERT_EQ(chosen.count(), 1);
  ASSERT_NE(main->CPUForm(), nullptr);
  EXPECT_EQ(main->LoadedSource()->FileName(), QDir(WorkDir()).filePath(QStringLiteral("klasse/Bert.ass")));
  // The case's input [5, 7, 0] becomes one line per number. The model separates lines with CR LF,
  // while the text field gives back plain line feeds.
  EXPECT_EQ(main->CPUForm()->Model().InputText(), "5\r\n7\r\n0");
  // The caret stands before the first number, so nothing of the input is skipped.
  EXPECT_EQ(main->CPUForm()->Model().InputCaret(), 0u);
  EXPECT_EQ(main->CPUForm()->Eingabefenster()->toPlainText(), QStringLiteral("5\n7\n0"));
  EXPECT_FALSE(w->isVisible()) << "the table gives way to the program";
  // The desktop's machine is the exercise's: nothing to say. With another memory size the
  // teacher learns that the run may go otherwise than in the check.
  EXPECT_FALSE(main->SystemStatusText().startsWith(QStringLiteral("Hinweis")));
  MemSize = 2048;
  // The first double click hid the window, so it has to be shown again before the same cell can be
  // hit.
  w->show();
  QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
  EXPECT_EQ(main->SystemStatusText(),
            QStringLiteral("Hinweis: Die Aufgabe prüft mit 1024 statt 2048 Bytes Speicher; hier kann der Lauf anders ausgehen."));
}

TEST_F(ClassCheckWindowTest, ACancelledCheckSaysSoAndReportsWhatRan) {
  // A program that never ends, many times: cancelled long before the step limits.
  const std::string loop = "  START 0\r\nL B L\r\n  END\r\n";
  // With the five programs from SetUp this makes 45. Each loops until its limit of 100000000
  // steps, which leaves plenty of work when the cancel comes.
  for (int i = 0; i < 40; ++i) WriteAll(WorkPath(("klasse/s" + std::to_string(i) + ".ass").c_str()), loop);
  WriteAll(WorkPath("lang.aufgabe"),
           "titel = \"Lang\"\n[einstellungen]\nmax_schritte = 100000000\n"
           "[[fall]]\nname = \"a\"\nausgabe = [1]\n");
  gui::TClassCheckWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TExercise exercise;
  std::string error;
  ASSERT_TRUE(ReadExercise(WorkPath("lang.aufgabe"), exercise, error)) << error;
  QSignalSpy done(w, &gui::TClassCheckWindow::Finished);
  QString message;
  ASSERT_TRUE(w->Start(exercise, QStringLiteral("lang.aufgabe"), {QDir(WorkDir()).filePath(QStringLiteral("klasse"))},
                       message));
  // Start returns while the check is still going on; otherwise there would be nothing to cancel.
  EXPECT_TRUE(w->Running());
  w->Cancel();
  // Finished is sent for a cancelled check too, so waiting for it covers both endings.
  ASSERT_TRUE(done.wait(20000));
  EXPECT_FALSE(w->Running());
  EXPECT_TRUE(w->SummaryText().startsWith(QStringLiteral("Die Prüfung wurde abgebrochen.")));
  // Programs that never got their turn keep a row as well, so the teacher sees the whole class.
  EXPECT_EQ(w->Table()->rowCount(), 45);
}

TEST_F(ClassCheckWindowTest, TheReportIsSavedInTheFormatItsNameAsksFor) {
  gui::TClassCheckWindow* w = CheckClass();
  ASSERT_NE(w, nullptr);
  QString error;
  // The ending of the file name picks the format: .html and .csv are written, anything unknown
  // such as .txt is refused with an error text.
  ASSERT_TRUE(w->SaveReport(QString::fromStdString(WorkPath("bericht.html")), error)) << error.toStdString();
  const std::string html = ReadAll(WorkPath("bericht.html"));
  EXPECT_NE(html.find("<html"), std::string::npos);
  EXPECT_EQ(html.find(WorkDir().toStdString()), std::string::npos) << "no folder of the teacher's machine";
  ASSERT_TRUE(w->SaveReport(QString::fromStdString(WorkPath("bericht.csv")), error));
  // One row per pupil: name, points, possible points, per cent. Semicolons separate the fields
  // because the comma is the decimal sign.
  EXPECT_NE(ReadAll(WorkPath("bericht.csv")).find("Bert;1;2;50,0"), std::string::npos);
  // The last argument switches to one row per program and case, so Bert's failed second case has a
  // line of its own.
  ASSERT_TRUE(w->SaveReport(QString::fromStdString(WorkPath("faelle.csv")), error, true));
  EXPECT_NE(ReadAll(WorkPath("faelle.csv")).find("Bert.ass;sofort 0;nein"), std::string::npos);
  EXPECT_FALSE(w->SaveReport(QString::fromStdString(WorkPath("bericht.txt")), error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace vorlux::test

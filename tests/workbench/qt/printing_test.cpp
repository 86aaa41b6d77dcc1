// Printing the editor's text: the line stream and a real print job into a PDF file.
#include <QFontMetricsF>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "tests/workbench/qt/main_form_fixture.h"
#include "workbench/qt/printing.h"

namespace vorlux::test {
namespace {

// Checks the printing of the editor's text at two levels. The layout tests call the layout and
// font functions directly and compare the results with measured font widths and heights. The
// others print through the main window: an answer queued beforehand turns the print dialog's
// printer to a PDF file, and pdftotext reads that file back. The answer must therefore be queued
// before the print command, and these tests are skipped where pdftotext is missing.
TEST(PrintLayout, TabsWrapsAndPages) {
  // Whatever font the machine gives for the editor's: the page is measured in its widths.
  QFont font(QStringLiteral("Courier New"));
  font.setPixelSize(20);
  const QFontMetricsF m(font);
  // Adds up the advances of single characters; measuring the whole string at once could give
  // another width, for instance through kerning.
  const auto width = [&m](const QString& text) {
    qreal w = 0;
    for (const QChar c : text) w += m.horizontalAdvance(c);
    return w;
  };
  const qreal line = m.lineSpacing();
  // Tab stops every eight average widths.
  std::vector<gui::TPrintRun> runs =
      gui::LayOutPrintText({QStringLiteral("a\tb")}, m, 20 * m.averageCharWidth(), 3.5 * line);
  // The tab gives no run of its own, it only splits the line: "a" ends before the first stop, so
  // "b" starts at 8 average widths, well inside the 20 of the line.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].Text.toStdString(), "a");
  EXPECT_EQ(runs[1].Text.toStdString(), "b");
  EXPECT_NEAR(runs[1].Position.x(), 8 * m.averageCharWidth(), 0.01);
  // "0123456789" fits a line, with half of the next character; three lines fit a page.
  runs = gui::LayOutPrintText(
      {QStringLiteral("0123456789AB"), QStringLiteral("x"), QStringLiteral("y")}, m,
      width(QStringLiteral("0123456789")) + width(QStringLiteral("A")) / 2, 3.5 * line);
  // The first text breaks into 10 and 2 characters, so three texts give four printed lines. A page
  // of 3.5 line heights holds three whole ones; the spare half keeps rounding from deciding.
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].Text.toStdString(), "0123456789");
  EXPECT_EQ(runs[1].Text.toStdString(), "AB");  // continued on the next printed line
  EXPECT_EQ(runs[1].Page, 0);
  EXPECT_EQ(runs[1].Position.x(), 0);
  EXPECT_EQ(runs[2].Text.toStdString(), "x");
  EXPECT_EQ(runs[2].Page, 0);
  EXPECT_EQ(runs[3].Text.toStdString(), "y");
  EXPECT_EQ(runs[3].Page, 1);  // the fourth printed line starts a new page
  // The position is that of the baseline, one ascent below the top, and it starts again on each
  // page.
  EXPECT_NEAR(runs[3].Position.y(), m.ascent(), 0.01);
}

TEST(PrintLayout, PixelFontsBecomePointsForThePrinter) {
  QFont screen(QStringLiteral("Courier New"));
  screen.setPixelSize(15);
  // At 96 pixels to the inch, 15 pixels are 15 * 72 / 96 = 11.25 points.
  EXPECT_DOUBLE_EQ(gui::PrintFont(screen).pointSizeF(), 11.25);
}

class PrintTest : public MainFormTest {};

TEST_F(PrintTest, PrintsTheEditorsLinesIntoAPdfFile) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  gui::TEditform* editor = NewEditor(QStringLiteral("        START 0\nLOOP    INI\n        EOJ"));
  const QString pdf = QDir(WorkDir()).filePath(QStringLiteral("druck.pdf"));
  // Runs in place of the user while the dialog is open; the cast relies on the print dialog being
  // the one that takes this answer.
  Answer([&pdf](QDialog& dialog) {
    auto& print = static_cast<QPrintDialog&>(dialog);
    print.printer()->setOutputFormat(QPrinter::PdfFormat);
    print.printer()->setOutputFileName(pdf);
    return static_cast<int>(QDialog::Accepted);
  });
  main->PrintItemClick();
  QProcess run;
  // With -layout the columns stay apart as on the page, and "-" sends the text to standard output,
  // where it is read below.
  run.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(run.waitForFinished(20000));
  const QString text = QString::fromUtf8(run.readAllStandardOutput());
  EXPECT_NE(text.indexOf(QStringLiteral("START 0")), -1) << text.toStdString();
  // LOOP and INI must share a line with nothing else on it, which also shows that the line breaks
  // were printed. The number of spaces may vary with the font.
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\n\\s*LOOP +INI *\\n"))))
      << text.toStdString();
  EXPECT_NE(text.indexOf(QStringLiteral("EOJ")), -1);
  EXPECT_TRUE(editor->Memo1()->document()->isModified());  // printing leaves the text alone
}

TEST_F(PrintTest, TheTextKeepsAtLeastFifteenMillimetresFromThePaperEdge) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  NewEditor(QStringLiteral("ERSTE    START 0"));
  const QString pdf = QDir(WorkDir()).filePath(QStringLiteral("rand.pdf"));
  Answer([&pdf](QDialog& dialog) {
    auto& print = static_cast<QPrintDialog&>(dialog);
    print.printer()->setOutputFormat(QPrinter::PdfFormat);
    print.printer()->setOutputFileName(pdf);
    return static_cast<int>(QDialog::Accepted);
  });
  main->PrintItemClick();
  QProcess run;
  // With -bbox each word comes with its box, in points from the top left corner of the page.
  run.start(pdftotext, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(run.waitForFinished(20000));
  const QString boxes = QString::fromUtf8(run.readAllStandardOutput());
  // ERSTE stands in the first column of the first line, so its box shows both the left and the top
  // margin.
  const QRegularExpressionMatch word = QRegularExpression(
      QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>ERSTE</word>")).match(boxes);
  ASSERT_TRUE(word.hasMatch()) << boxes.toStdString();
  const double mm = 72.0 / 25.4;  // points
  // 15 mm are about 42.5 points, with half a point allowed for rounding. The upper limit of 16 mm,
  // about 45.4 points, shows that the left margin is not much wider either.
  EXPECT_GE(word.captured(1).toDouble(), 15 * mm - 0.5);
  EXPECT_GE(word.captured(2).toDouble(), 15 * mm - 0.5);
  EXPECT_LE(word.captured(1).toDouble(), 16 * mm);
}

TEST_F(PrintTest, TheZoomOfTheScreenIsNotPrinted) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  QString text;
  for (int i = 1; i <= 120; ++i) text += QStringLiteral("ZEILE%1   EOJ\n").arg(i);
  gui::TEditform* editor = NewEditor(text);
  // Prints the editor once and returns the number of pages. Each call queues its own answer and
  // takes its own file name, so the second count cannot come from the first file.
  const auto pages = [&](const char* name) {
    const QString pdf = QDir(WorkDir()).filePath(QString::fromLatin1(name));
    Answer([&pdf](QDialog& dialog) {
      auto& print = static_cast<QPrintDialog&>(dialog);
      print.printer()->setOutputFormat(QPrinter::PdfFormat);
      print.printer()->setOutputFileName(pdf);
      return static_cast<int>(QDialog::Accepted);
    });
    main->PrintItemClick();
    QProcess run;
    run.start(pdftotext, {pdf, QStringLiteral("-")});
    EXPECT_TRUE(run.waitForFinished(20000));
    // pdftotext ends each page with a form feed.
    return run.readAllStandardOutput().count('\f');
  };
  const auto normal = pages("normal.pdf");
  for (int i = 0; i < 6; ++i) Trigger("ZoomInItem");
  // Makes sure the zoom took effect, since equal page counts would prove nothing otherwise. Text
  // printed at three times the size would need more pages.
  EXPECT_EQ(editor->Memo1()->Zoom(), 300);
  EXPECT_EQ(pages("gross.pdf"), normal);
}

TEST_F(PrintTest, PagesCopiesAndOrderAsTheDialogChose) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  QString text;
  // Enough lines for a third page, each with its number, so that a page can be told by its first
  // line.
  for (int i = 1; i <= 300; ++i) text += QStringLiteral("Zeile%1\n").arg(i);
  NewEditor(text);
  const QString pdf = QDir(WorkDir()).filePath(QStringLiteral("seiten.pdf"));
  // Pages 2 and 3, two collated copies, last page first.
  Answer([&pdf](QDialog& dialog) {
    QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    printer->setPrintRange(QPrinter::PageRange);
    printer->setFromTo(2, 3);
    printer->setCopyCount(2);
    printer->setCollateCopies(true);
    printer->setPageOrder(QPrinter::LastPageFirst);
    return static_cast<int>(QDialog::Accepted);
  });
  main->PrintItemClick();
  QProcess run;
  run.start(pdftotext, {pdf, QStringLiteral("-")});
  ASSERT_TRUE(run.waitForFinished(20000));
  // The form feed after the last page would leave an empty piece at the end, which is skipped.
  const QStringList pages = QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
  // Two pages in two copies. Collated and last page first, they come as 3, 2, 3, 2; uncollated
  // they would come as 3, 3, 2, 2.
  ASSERT_EQ(pages.size(), 4);
  auto firstLine = [](const QString& page) { return page.trimmed().section(QLatin1Char('\n'), 0, 0).toStdString(); };
  const std::string third = firstLine(pages[0]), second = firstLine(pages[1]);
  EXPECT_NE(third, second);
  EXPECT_NE(second, "Zeile1");  // the first page is not printed
  EXPECT_EQ(firstLine(pages[2]), third);
  EXPECT_EQ(firstLine(pages[3]), second);
  // Skips the five letters of "Zeile" and compares numbers, because as text "Zeile100" would sort
  // before "Zeile99".
  EXPECT_GT(std::stoi(third.substr(5)), std::stoi(second.substr(5)));  // page 3 before page 2
  // The dialog shows the choices again next time.
  Answer([](QDialog& dialog) {
    QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
    EXPECT_EQ(printer->copyCount(), 2);
    EXPECT_EQ(printer->fromPage(), 2);
    EXPECT_EQ(printer->pageOrder(), QPrinter::LastPageFirst);
    return static_cast<int>(QDialog::Rejected);
  });
  // The checks in the answer run during this call, while the dialog is open.
  main->PrintItemClick();
}

}  // namespace
}  // namespace vorlux::test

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

TEST(PrintLayout, TabsWrapsAndPages) {
  QFont font(QStringLiteral("Liberation Mono"));
  font.setPixelSize(20);
  const QFontMetricsF m(font);
  const qreal cw = m.averageCharWidth();
  const qreal line = m.lineSpacing();
  // Ten characters fit a line; three lines fit a page.
  const std::vector<gui::TPrintRun> runs = gui::LayOutPrintText(
      {QStringLiteral("a\tb"), QStringLiteral("0123456789AB"), QStringLiteral("x"), QStringLiteral("y")},
      m, 10.5 * cw, 3.5 * line);
  ASSERT_EQ(runs.size(), 6u);
  EXPECT_EQ(runs[0].Text.toStdString(), "a");
  EXPECT_EQ(runs[1].Text.toStdString(), "b");
  EXPECT_NEAR(runs[1].Position.x(), 8 * cw, 0.01);  // the tab stop of eight average widths
  EXPECT_EQ(runs[2].Text.toStdString(), "0123456789");
  EXPECT_EQ(runs[3].Text.toStdString(), "AB");  // continued on the next printed line
  EXPECT_EQ(runs[3].Page, 0);
  EXPECT_EQ(runs[4].Text.toStdString(), "x");
  EXPECT_EQ(runs[4].Page, 1);  // the fourth printed line starts a new page
  EXPECT_NEAR(runs[4].Position.y(), m.ascent(), 0.01);
  EXPECT_EQ(runs[5].Page, 1);
}

TEST(PrintLayout, PixelFontsBecomePointsForThePrinter) {
  QFont screen(QStringLiteral("Courier New"));
  screen.setPixelSize(15);
  EXPECT_DOUBLE_EQ(gui::PrintFont(screen).pointSizeF(), 11.25);
}

class PrintTest : public MainFormTest {};

TEST_F(PrintTest, PrintsTheEditorsLinesIntoAPdfFile) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  gui::TEditform* editor = NewEditor(QStringLiteral("        START 0\nLOOP    INI\n        EOJ"));
  const QString pdf = QDir(WorkDir()).filePath(QStringLiteral("druck.pdf"));
  Answer([&pdf](QDialog& dialog) {
    auto& print = static_cast<QPrintDialog&>(dialog);
    print.printer()->setOutputFormat(QPrinter::PdfFormat);
    print.printer()->setOutputFileName(pdf);
    return static_cast<int>(QDialog::Accepted);
  });
  main->PrintItemClick();
  QProcess run;
  run.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(run.waitForFinished(20000));
  const QString text = QString::fromUtf8(run.readAllStandardOutput());
  EXPECT_NE(text.indexOf(QStringLiteral("START 0")), -1) << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\n\\s*LOOP +INI *\\n"))))
      << text.toStdString();
  EXPECT_NE(text.indexOf(QStringLiteral("EOJ")), -1);
  EXPECT_TRUE(editor->Memo1()->document()->isModified());  // printing leaves the text alone
}

}  // namespace
}  // namespace vorlux::test

/*
 * Turns lines of text into positioned runs and paints the chosen pages of them. LayOutPrintText
 * does the breaking into printed lines and pages without drawing; PrintText calls it once to check
 * the page choice before the job starts, and again with the painter's own page size once the job
 * is open. Both layouts use the same metrics, made from the font that PrintFont converts.
 */
#include "workbench/qt/printing.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <stdexcept>
#include <string>

namespace vorlux::gui {

std::vector<TPrintRun> LayOutPrintText(const QStringList& lines, const QFontMetricsF& metrics,
                                       qreal pageWidth, qreal pageHeight) {
  std::vector<TPrintRun> runs;
  const qreal lineHeight = metrics.lineSpacing();
  const qreal tabWidth = 8 * metrics.averageCharWidth();
  int page = 0;
  qreal top = 0;  // top of the current printed line
  auto newPrintedLine = [&] {
    top += lineHeight;
    if (top + lineHeight > pageHeight && top > 0) {
      ++page;
      top = 0;
    }
  };
  bool first = true;
  for (const QString& line : lines) {
    if (!first) newPrintedLine();
    first = false;
    qreal x = 0;
    QString run;
    qreal runX = 0;
    auto flush = [&] {
      if (!run.isEmpty()) runs.push_back({page, QPointF(runX, top + metrics.ascent()), run});
      run.clear();
    };
    for (const QChar c : line) {
      if (c == QLatin1Char('\t')) {
        flush();
        // A tab moves at least to the next stop: with tabs of 40, x = 39 goes to 40 and x = 40
        // goes to 80.
        x = (static_cast<int>(x / tabWidth) + 1) * tabWidth;
        if (x > pageWidth) {
          newPrintedLine();
          x = 0;
        }
        runX = x;
        continue;
      }
      const qreal w = metrics.horizontalAdvance(c);
      // At x = 0 a character wider than the page is placed anyway; breaking first would only leave
      // an empty line.
      if (x + w > pageWidth && x > 0) {
        flush();
        newPrintedLine();
        x = 0;
      }
      if (run.isEmpty()) runX = x;
      run += c;
      x += w;
    }
    flush();
  }
  return runs;
}

QFont PrintFont(const QFont& screenFont) {
  QFont font = screenFont;
  // 16 pixels become 12 points. Qt gives -1 for a font set in points, which then stays as it is.
  if (screenFont.pixelSize() > 0) font.setPointSizeF(screenFont.pixelSize() * 72.0 / 96.0);
  return font;
}

void PrintText(QPagedPaintDevice& device, const QFont& screenFont, const QStringList& lines,
               const TPrintChoice& choice) {
  const QFont font = PrintFont(screenFont);
  const QFontMetricsF metrics(font, &device);
  // The pages are known before the job begins, so that a range beyond the text starts none.
  const QRectF printable = device.pageLayout().paintRectPixels(device.logicalDpiX());
  std::vector<TPrintRun> runs = LayOutPrintText(lines, metrics, printable.width(), printable.height());
  // Runs come in page order and blank lines make none, so blank lines at the end add no page; an
  // empty text counts as one page.
  auto countPages = [&runs] { return runs.empty() ? 1 : runs.back().Page + 1; };
  int pageCount = countPages();
  std::vector<int> pages = PrintedPages(pageCount, choice);
  const std::string tooFew = "Fehler beim Drucken: Der Text hat nur " + std::to_string(pageCount) +
                             (pageCount == 1 ? " Seite." : " Seiten.");
  if (pages.empty()) throw std::runtime_error(tooFew);
  QPainter painter;
  if (!painter.begin(&device))
    throw std::runtime_error("Fehler beim Drucken: Der Drucker konnte nicht geöffnet werden.");
  painter.setFont(font);
  const QRectF page = painter.viewport();
  runs = LayOutPrintText(lines, metrics, page.width(), page.height());
  pageCount = countPages();
  pages = PrintedPages(pageCount, choice);
  if (pages.empty()) {
    painter.end();
    throw std::runtime_error(tooFew);
  }
  // Where each page's runs begin (runs come page by page).
  std::vector<size_t> first(static_cast<size_t>(pageCount) + 1, runs.size());
  for (size_t i = runs.size(); i-- > 0;) first[static_cast<size_t>(runs[i].Page)] = i;
  // A page without runs takes the start of the next one, which makes its range empty. With runs on
  // pages 0, 0 and 2, first becomes 0, 2, 2, 3, and page 1 draws nothing.
  for (size_t p = static_cast<size_t>(pageCount); p-- > 0;) first[p] = std::min(first[p], first[p + 1]);
  for (size_t k = 0; k < pages.size(); ++k) {
    // The painter's begin has already opened the first page.
    if (k > 0 && !device.newPage()) {
      painter.end();
      throw std::runtime_error("Fehler beim Drucken: Eine neue Seite konnte nicht begonnen werden.");
    }
    const size_t p = static_cast<size_t>(pages[k]);
    for (size_t i = first[p]; i < first[p + 1]; ++i) painter.drawText(runs[i].Position, runs[i].Text);
  }
  if (!painter.end())
    throw std::runtime_error("Fehler beim Drucken: Der Druckauftrag konnte nicht abgeschlossen werden.");
}

}  // namespace vorlux::gui

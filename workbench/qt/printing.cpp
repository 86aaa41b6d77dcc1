#include "workbench/qt/printing.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <stdexcept>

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
        x = (static_cast<int>(x / tabWidth) + 1) * tabWidth;
        if (x > pageWidth) {
          newPrintedLine();
          x = 0;
        }
        runX = x;
        continue;
      }
      const qreal w = metrics.horizontalAdvance(c);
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
  if (screenFont.pixelSize() > 0) font.setPointSizeF(screenFont.pixelSize() * 72.0 / 96.0);
  return font;
}

void PrintText(QPagedPaintDevice& device, const QFont& screenFont, const QStringList& lines) {
  QPainter painter;
  if (!painter.begin(&device))
    throw std::runtime_error("Fehler beim Drucken: Der Drucker konnte nicht geöffnet werden.");
  const QFont font = PrintFont(screenFont);
  painter.setFont(font);
  const QFontMetricsF metrics(font, &device);
  const QRectF page = painter.viewport();
  const std::vector<TPrintRun> runs = LayOutPrintText(lines, metrics, page.width(), page.height());
  int current = 0;
  for (const TPrintRun& run : runs) {
    while (current < run.Page) {
      if (!device.newPage()) {
        painter.end();
        throw std::runtime_error("Fehler beim Drucken: Eine neue Seite konnte nicht begonnen werden.");
      }
      ++current;
    }
    painter.drawText(run.Position, run.Text);
  }
  if (!painter.end())
    throw std::runtime_error("Fehler beim Drucken: Der Druckauftrag konnte nicht abgeschlossen werden.");
}

}  // namespace vorlux::gui

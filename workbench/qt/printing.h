// Printing a text as a stream of lines: top to bottom, a new page when the next line does
// not fit, over-long lines continued on the next printed line, tabs to the next multiple
// of eight average character widths. Nothing else is printed.
#pragma once
#include <QFont>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <vector>

#include "workbench/print_order.h"

class QPagedPaintDevice;
class QFontMetricsF;

namespace vorlux::gui {

// One piece of text at its place on a page.
struct TPrintRun {
  int Page = 0;
  QPointF Position;  // left end of the base line, in device pixels
  QString Text;
};

// Lays the lines out on pages of the given printable size.
std::vector<TPrintRun> LayOutPrintText(const QStringList& lines, const QFontMetricsF& metrics,
                                       qreal pageWidth, qreal pageHeight);

// The editor's font for a device: sizes given in screen pixels become points, so the
// print has the size the screen shows (at 96 pixels per inch).
QFont PrintFont(const QFont& screenFont);

// Prints the lines on the device (an opened printer or a PDF writer): the pages the choice
// names, in its order (see PrintedPages). Throws std::runtime_error with a German message
// when the job fails or the range holds no page of the text.
void PrintText(QPagedPaintDevice& device, const QFont& screenFont, const QStringList& lines,
               const TPrintChoice& choice = TPrintChoice());

}  // namespace vorlux::gui

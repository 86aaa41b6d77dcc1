/*
 * Paints the strip beside the editor's text and keeps the marks on its lines. A mark is a pair of
 * kind index and text cursor, and its line number is worked out from the cursor's block when asked
 * for, so edits need no bookkeeping here. Painting and mouse clicks both walk the text blocks down
 * from the first visible one, adding up block heights, so a click finds the row that was drawn
 * there. Line numbers count from 1 at the interface, block numbers from 0 inside.
 */
#include "workbench/qt/editor/line_gutter.h"

#include "common/qt/colour_scheme_qt.h"
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <algorithm>

#include "workbench/qt/editor/edit_form.h"

namespace vorlux::gui {

namespace {

// The error mark: a warm band behind the row and a red triangle pointing at the line.

void PaintErrorMark(QPainter& painter, const QRect& markArea, const QRect& rowArea) {
  painter.fillRect(rowArea, SchemeColor(TRole::ErrorBand));
  // The insets leave room around the triangle: a mark area 20 pixels square gives one 13 wide and
  // 12 high, starting 4 from the left and top.
  const QRectF r = QRectF(markArea).adjusted(markArea.width() * 0.2, markArea.height() * 0.2,
                                            -markArea.width() * 0.15, -markArea.height() * 0.2);
  QPainterPath triangle;
  triangle.moveTo(r.left(), r.top());
  triangle.lineTo(r.right(), r.center().y());
  triangle.lineTo(r.left(), r.bottom());
  triangle.closeSubpath();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillPath(triangle, SchemeColor(TRole::ErrorTriangle));
  // The same painter goes on to draw the other marks and rows, so the hint is switched off again.
  painter.setRenderHint(QPainter::Antialiasing, false);
}

}  // namespace

TLineGutter::TLineGutter(TMemo& memo) : QWidget(&memo), FMemo(memo) {
  setObjectName(QStringLiteral("LineGutter"));
  // Qt no longer clears the background before a paint, so paintEvent has to fill the whole exposed
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Must stay the first kind added: kErrorMark is 0 and relies on this entry's index.
  AddMarkKind(PaintErrorMark, true);
}

// The index returned is the kind's identity in every other call. Kinds are only appended, so an
// index stays valid as long as the gutter.
int TLineGutter::AddMarkKind(TMarkPainter painter, bool emphasise) {
  FKinds.push_back({std::move(painter), emphasise});
  return static_cast<int>(FKinds.size()) - 1;
}

int TLineGutter::IndexOf(int kind, int lineNr) const {
  for (int i = 0; i < FMarks.size(); ++i)
    if (FMarks[i].Kind == kind && FMarks[i].Line.blockNumber() + 1 == lineNr) return i;
  return -1;
}

void TLineGutter::SetMark(int kind, int lineNr) {
  // An unknown kind is ignored, and so is a line that already has this mark.
  if (kind < 0 || kind >= static_cast<int>(FKinds.size()) || HasMark(kind, lineNr)) return;
  const QTextBlock block = FMemo.document()->findBlockByNumber(lineNr - 1);
  if (!block.isValid()) return;
  // The document moves the cursor along with its text, which keeps the mark on its line through
  // edits above.
  FMarks.append({kind, QTextCursor(block)});
  update();
}

void TLineGutter::ClearMark(int kind, int lineNr) {
  const int i = IndexOf(kind, lineNr);
  if (i < 0) return;
  FMarks.removeAt(i);
  update();
}

void TLineGutter::ClearMarks(int kind) {
  const auto before = FMarks.size();
  FMarks.removeIf([kind](const TMark& m) { return m.Kind == kind; });
  if (FMarks.size() != before) update();
}

bool TLineGutter::HasMark(int kind, int lineNr) const { return IndexOf(kind, lineNr) >= 0; }

// Marks are stored in the order they were set, hence the sort. A line can appear twice when
// deleting text has brought two marks together.
QList<int> TLineGutter::MarkedLines(int kind) const {
  QList<int> lines;
  for (const TMark& m : FMarks)
    if (m.Kind == kind) lines << m.Line.blockNumber() + 1;
  std::sort(lines.begin(), lines.end());
  return lines;
}

int TLineGutter::MarkColumnWidth() const { return FMemo.fontMetrics().height(); }

// Only repaints. WidthNeeded gives a different result from now on, and applying it is up to the
// owner of the layout.
void TLineGutter::SetNumbersShown(bool shown) {
  FNumbers = shown;
  update();
}

int TLineGutter::WidthNeeded() const {
  // The extra pixel is for the separating line at the right edge.
  if (!FNumbers) return MarkColumnWidth() + 1;
  int digits = 1;
  // One digit more for each division by ten: 1234 lines go through 123 and 12 to 1, giving 4
  // digits. The minimum of two keeps the width steady when a short text reaches its tenth line.
  for (int n = std::max(1, FMemo.blockCount()); n >= 10; n /= 10) ++digits;
  digits = std::max(digits, 2);
  const QFontMetrics metrics = FMemo.fontMetrics();
  return MarkColumnWidth() + metrics.horizontalAdvance(QLatin1Char('9')) * digits + metrics.averageCharWidth();
}

QRect TLineGutter::RowRect(int lineNr) const {
  const QTextBlock block = FMemo.document()->findBlockByNumber(lineNr - 1);
  if (!block.isValid() || !block.isVisible()) return QRect();
  const QRectF geometry = FMemo.blockBoundingGeometry(block).translated(FMemo.contentOffset());
  const QRect row(0, static_cast<int>(geometry.top()), width(), static_cast<int>(geometry.height()));
  // A row scrolled out of the gutter gives the same empty rectangle as a missing or hidden line.
  return row.intersects(rect()) ? row : QRect();
}

void TLineGutter::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), SchemeColor(TRole::GutterBackground));
  painter.setPen(SchemeColor(TRole::GutterLine));
  painter.drawLine(width() - 1, event->rect().top(), width() - 1, event->rect().bottom());

  // The rows of the lines in view: their marks, then their numbers.
  const int markWidth = MarkColumnWidth();
  QTextBlock block = FMemo.firstVisibleBlock();
  if (!block.isValid()) return;
  QFont plain = FMemo.font();
  QFont bold = plain;
  bold.setBold(true);
  const int numberRight = width() - FMemo.fontMetrics().averageCharWidth() / 2 - 1;
  qreal top = FMemo.blockBoundingGeometry(block).translated(FMemo.contentOffset()).top();
  while (block.isValid() && top <= event->rect().bottom()) {
    const qreal height = FMemo.blockBoundingRect(block).height();
    // Rows above the exposed area are not drawn, but their height still counts towards top below.
    if (block.isVisible() && top + height >= event->rect().top()) {
      const QRect row(0, static_cast<int>(top), width() - 1, static_cast<int>(height));
      const QRect markArea(0, row.top(), markWidth, std::min(row.height(), markWidth));
      bool emphasise = false;
      // Going by kind first, not by mark, makes later kinds paint over earlier ones whatever order
      // the marks were set in.
      for (size_t kind = 0; kind < FKinds.size(); ++kind)
        for (const TMark& m : FMarks)
          if (m.Kind == static_cast<int>(kind) && m.Line.block() == block) {
            FKinds[kind].Painter(painter, markArea, row);
            emphasise = emphasise || FKinds[kind].Emphasise;
          }
      if (!FNumbers) {
        // The continue skips the step at the end of the loop, so it is taken here; without it the
        // loop would never end.
        top += height;
        block = block.next();
        continue;
      }
      painter.setFont(emphasise ? bold : plain);
      painter.setPen(SchemeColor(emphasise ? TRole::GutterNumberEmphasised : TRole::GutterNumber));
      painter.drawText(QRect(markWidth, row.top(), numberRight - markWidth, row.height()),
                       Qt::AlignRight | Qt::AlignTop, QString::number(block.blockNumber() + 1));
    }
    top += height;
    block = block.next();
  }
}

void TLineGutter::mousePressEvent(QMouseEvent* event) {
  QTextBlock block = FMemo.firstVisibleBlock();
  const qreal y = event->position().y();
  qreal top = block.isValid() ? FMemo.blockBoundingGeometry(block).translated(FMemo.contentOffset()).top() : 0;
  while (block.isValid() && top <= height()) {
    const qreal h = FMemo.blockBoundingRect(block).height();
    // The lower edge belongs to the next row, so a click hits one row at most; below the last line
    // nothing is emitted.
    if (y >= top && y < top + h) {
      emit LineClicked(block.blockNumber() + 1, event->button());
      return;
    }
    top += h;
    block = block.next();
  }
}

}  // namespace vorlux::gui

/*
 * Puts the debugger's breakpoints and stop line onto an editor by way of its gutter. Breakpoints
 * are stored only as gutter marks and read back from there, so they follow the text through edits.
 * The stop line is also remembered as a number and drawn across the text as an extra selection.
 * The gutter must exist before this object is made, since the constructor registers two mark kinds
 * and listens to its clicks.
 */
#include "workbench/qt/editor/source_marks.h"

#include "common/qt/colour_scheme_qt.h"
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>

#include "workbench/qt/editor/edit_form.h"
#include "workbench/qt/editor/line_gutter.h"

namespace vorlux::gui {

TSourceMarks::TSourceMarks(TMemo& memo) : QObject(&memo), FMemo(memo) {
  TLineGutter& gutter = *memo.Gutter();
  // Registered before the breakpoint kind so that the dot is painted over the stop row's
  // background and not hidden by it.
  FStopKind = gutter.AddMarkKind(
      [](QPainter& p, const QRect&, const QRect& row) { p.fillRect(row, SchemeColor(TRole::StopLine)); }, true);
  FBreakpointKind = gutter.AddMarkKind([](QPainter& p, const QRect& mark, const QRect&) {
    // Leaves 2 pixels around the dot: a mark area 18 pixels square gives a diameter of 14. It
    // never gets smaller than 4.
    const int d = std::max(4, std::min(mark.width(), mark.height()) - 4);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(SchemeColor(TRole::BreakpointDot));
    p.drawEllipse(QRect(mark.center().x() - d / 2, mark.center().y() - d / 2, d, d));
    p.restore();
  });
  connect(&gutter, &TLineGutter::LineClicked, this, [this](int line, Qt::MouseButton button) {
    if (button == Qt::LeftButton) emit Clicked(line);
  });
}

bool TSourceMarks::Breakpoint(int line) const { return FMemo.Gutter()->HasMark(FBreakpointKind, line); }

// Setting a mark twice or clearing a missing one does nothing, so callers need not ask first.
void TSourceMarks::SetBreakpoint(int line, bool on) {
  if (on)
    FMemo.Gutter()->SetMark(FBreakpointKind, line);
  else
    FMemo.Gutter()->ClearMark(FBreakpointKind, line);
}

std::vector<int> TSourceMarks::BreakpointLines() const {
  const QList<int> marked = FMemo.Gutter()->MarkedLines(FBreakpointKind);
  std::vector<int> lines(marked.begin(), marked.end());
  // Two marks meet on one line when the lines between them are deleted.
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

void TSourceMarks::ClearBreakpoints() { FMemo.Gutter()->ClearMarks(FBreakpointKind); }

void TSourceMarks::ShowStopLine(int line) {
  const QTextBlock block = FMemo.document()->findBlockByNumber(line - 1);
  if (line <= 0 || !block.isValid()) line = 0;
  // Returns early only when there was no stop line and there is none now. The same line given
  // again is marked anew and scrolled back into view.
  if (line == 0 && FStopLine == 0) return;
  FStopLine = line;
  TLineGutter& gutter = *FMemo.Gutter();
  gutter.ClearMarks(FStopKind);
  QList<QTextEdit::ExtraSelection> selections;
  if (line > 0) {
    gutter.SetMark(FStopKind, line);
    QTextEdit::ExtraSelection stop;
    stop.cursor = QTextCursor(block);
    stop.format.setBackground(SchemeColor(TRole::StopLine));
    // The cursor selects no text, so this property is what stretches the background over the whole
    // row.
    stop.format.setProperty(QTextFormat::FullWidthSelection, true);
    selections << stop;
    // Into view without moving the caret: the scroll bar counts lines (no wrapping).
    QScrollBar* bar = FMemo.verticalScrollBar();
    const int lineHeight = std::max(1, FMemo.fontMetrics().lineSpacing());
    const int visible = std::max(1, FMemo.viewport()->height() / lineHeight);
    const int index = line - 1;
    if (index < bar->value() || index >= bar->value() + visible)
      bar->setValue(std::max(0, index - visible / 3));
  }
  // Replaces the whole list of selections, so an empty one removes the previous stop row.
  FMemo.setExtraSelections(selections);
}

}  // namespace vorlux::gui

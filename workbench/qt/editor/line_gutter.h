// The gutter left of an editor's text: the line numbers as the assembler counts the lines
// (the first line is 1), in the editor's font, grey, and a column of marks beside single
// lines. The line of an assembler error is one kind of mark; further kinds (a breakpoint,
// the line a run stopped at) are added with a painter of their own. A mark stays with
// its line when lines are inserted or removed above it.
#pragma once
#include <QList>
#include <QTextCursor>
#include <QWidget>
#include <functional>
#include <vector>

class QPlainTextEdit;

namespace vorlux::gui {

class TMemo;

class TLineGutter : public QWidget {
  Q_OBJECT

 public:
  // Draws one kind of mark on a line's row: markArea is the square mark column left of
  // the number, rowArea the gutter's whole row (for a background).
  using TMarkPainter = std::function<void(QPainter& painter, const QRect& markArea, const QRect& rowArea)>;

  // The kind every gutter has: the line the assembler reported an error in.
  static constexpr int kErrorMark = 0;

  explicit TLineGutter(TMemo& memo);

  // A new kind of mark; kinds added later are drawn over earlier ones. emphasise: the
  // number of a marked line is drawn dark and bold.
  int AddMarkKind(TMarkPainter painter, bool emphasise = false);
  // Marks on lines counted from 1; a line past the text is not marked.
  void SetMark(int kind, int lineNr);
  void ClearMark(int kind, int lineNr);
  void ClearMarks(int kind);
  bool HasMark(int kind, int lineNr) const;
  QList<int> MarkedLines(int kind) const;

  // With the numbers off only the column of marks is shown.
  void SetNumbersShown(bool shown);
  // The width the gutter needs for the text's line numbers (when shown) and the mark column.
  int WidthNeeded() const;
  // The gutter's row of a line (in gutter coordinates), empty when not in view.
  QRect RowRect(int lineNr) const;

 signals:
  // A click on a line's row (lines from 1).
  void LineClicked(int lineNr, Qt::MouseButton button);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  struct TKind {
    TMarkPainter Painter;
    bool Emphasise = false;
  };
  struct TMark {
    int Kind = 0;
    QTextCursor Line;  // at the start of the marked line's block
  };
  int MarkColumnWidth() const;
  int IndexOf(int kind, int lineNr) const;

  TMemo& FMemo;
  bool FNumbers = true;
  std::vector<TKind> FKinds;
  QList<TMark> FMarks;
};

}  // namespace vorlux::gui

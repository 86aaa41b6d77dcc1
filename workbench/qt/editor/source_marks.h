// The marks of the debugger on an editor's source lines, in the editor's line gutter:
// breakpoints (a red dot; a gutter mark stays with its line when lines are inserted or
// removed above it) and the line of the instruction the machine stands at (a yellow row
// across the gutter and the text).
#pragma once
#include <QObject>
#include <vector>

namespace vorlux::gui {

class TMemo;

class TSourceMarks : public QObject {
  Q_OBJECT
 public:
  // Adds its two kinds of mark to the editor's gutter.
  explicit TSourceMarks(TMemo& memo);

  // Lines count from 1.
  bool Breakpoint(int line) const;
  void SetBreakpoint(int line, bool on);
  std::vector<int> BreakpointLines() const;  // ascending, each once
  void ClearBreakpoints();
  // The line the machine stands at (0: none), brought into view without moving the caret.
  void ShowStopLine(int line);
  int StopLine() const { return FStopLine; }

 signals:
  // A left click into the gutter beside a line.
  void Clicked(int line);

 private:
  TMemo& FMemo;
  int FBreakpointKind = 0;
  int FStopKind = 0;
  int FStopLine = 0;
};

}  // namespace vorlux::gui

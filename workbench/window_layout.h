// Where the window commands put the child windows of the main window: cascade and tiling
// one below another, computed from the frame's area and the windows' sizes alone.
#pragma once
#include <vector>

namespace vorlux {

struct TWindowRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const TWindowRect& o) const {
    return Left == o.Left && Top == o.Top && Width == o.Width && Height == o.Height;
  }
};

// A window to arrange: its present size, and whether that size is fixed (the machine
// window keeps its size wherever it goes).
struct TLayoutWindow {
  int Width = 0, Height = 0;
  bool FixedSize = false;
};

// The part of the frame that arranged windows may cover: all of it but the row of
// minimized windows along its bottom, which starts at iconsTop (the highest top of a
// minimized window; the frame's height or more when there is none). At most half the
// frame is given up to icons.
TWindowRect AreaAboveIcons(const TWindowRect& frame, int iconsTop);

// Cascade: each window one title bar (step) lower and further right than the one before,
// the last on top. A resizable window takes the area less the offsets, but never less than
// two thirds of it each way: the offsets begin again at the top left before that. A window
// of fixed size keeps its size and stays inside the area where it fits.
std::vector<TWindowRect> CascadeLayout(const TWindowRect& area,
                                       const std::vector<TLayoutWindow>& windows, int step);

// One below another: windows of fixed size go to the top right corner, one below another
// in a column as wide as the widest of them; the others share one of the rooms left of
// that column and below it that are at least 120 pixels wide (high), each its full width
// and an equal part of the height: the room that leaves them more for their text (each
// window's area less its title bar, status line and scroll bar). Only when neither room is so large do they cover
// the fixed windows, in a column of two fifths of the area.
std::vector<TWindowRect> TileLayout(const TWindowRect& area, const std::vector<TLayoutWindow>& windows);

// How wide the fixed windows may be for a tiling in which no window covers another: their
// width as it is when the others have a room beside or below them; otherwise three fifths
// of the area, which leaves the others the column of two fifths. A window that can shrink
// (the machine window, by its scale) shrinks to this before the tiling.
int TileFixedWidthLimit(const TWindowRect& area, const std::vector<TLayoutWindow>& windows);

}  // namespace vorlux

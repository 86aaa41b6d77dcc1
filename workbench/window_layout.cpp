#include "workbench/window_layout.h"

#include <algorithm>

namespace vorlux {

namespace {
// Narrower or lower than this, the room beside the fixed windows is no room for an editor.
constexpr int kLeastRoom = 120;
// What of its height an editor window spends on its title bar, status line and scroll bar.
constexpr int kWindowChrome = 60;
}  // namespace

TWindowRect AreaAboveIcons(const TWindowRect& frame, int iconsTop) {
  TWindowRect area = frame;
  const int reserved = std::clamp(frame.Top + frame.Height - iconsTop, 0, frame.Height / 2);
  area.Height -= reserved;
  return area;
}

std::vector<TWindowRect> CascadeLayout(const TWindowRect& area,
                                       const std::vector<TLayoutWindow>& windows, int step) {
  std::vector<TWindowRect> out;
  const int n = static_cast<int>(windows.size());
  if (n == 0) return out;
  step = std::max(step, 1);
  // Offsets in one run: as many as leave each window two thirds of the area.
  const int runs = std::max(1, std::min({n, area.Width / 3 / step + 1, area.Height / 3 / step + 1}));
  const int width = area.Width - (runs - 1) * step;
  const int height = area.Height - (runs - 1) * step;
  for (int i = 0; i < n; ++i) {
    const int offset = (i % runs) * step;
    TWindowRect r{area.Left + offset, area.Top + offset, width, height};
    if (windows[i].FixedSize) {
      r.Width = windows[i].Width;
      r.Height = windows[i].Height;
      r.Left = area.Left + std::max(0, std::min(offset, area.Width - r.Width));
      r.Top = area.Top + std::max(0, std::min(offset, area.Height - r.Height));
    }
    out.push_back(r);
  }
  return out;
}

std::vector<TWindowRect> TileLayout(const TWindowRect& area, const std::vector<TLayoutWindow>& windows) {
  std::vector<TWindowRect> out(windows.size());
  int fixedWidth = 0, fixedHeight = 0, resizable = 0;
  for (const TLayoutWindow& w : windows) {
    if (w.FixedSize) {
      fixedWidth = std::max(fixedWidth, w.Width);
      fixedHeight += w.Height;
    } else {
      ++resizable;
    }
  }
  // The fixed windows in the top right corner.
  int top = area.Top;
  for (size_t i = 0; i < windows.size(); ++i) {
    if (!windows[i].FixedSize) continue;
    out[i] = {area.Left + std::max(0, area.Width - windows[i].Width), top, windows[i].Width,
              windows[i].Height};
    top += windows[i].Height;
  }
  // The room for the others.
  TWindowRect room = area;
  if (fixedWidth > 0) {
    const int left = area.Width - fixedWidth;
    const int below = area.Height - fixedHeight;
    // Each room by what the windows in it keep for their text: one below another, a low
    // room leaves little more than their title bars.
    const auto text = [resizable](int width, int height) {
      return static_cast<long long>(width) * std::max(0, height / std::max(1, resizable) - kWindowChrome);
    };
    const long long leftRoom = left >= kLeastRoom ? text(left, area.Height) : -1;
    const long long belowRoom = below >= kLeastRoom ? text(area.Width, below) : -1;
    if (belowRoom > leftRoom) {
      room.Top = area.Top + fixedHeight;
      room.Height = below;
    } else {
      room.Width = left >= kLeastRoom ? left : area.Width * 2 / 5;
    }
  }
  if (resizable == 0) return out;
  int k = 0;
  for (size_t i = 0; i < windows.size(); ++i) {
    if (windows[i].FixedSize) continue;
    const int y0 = room.Top + room.Height * k / resizable;
    const int y1 = room.Top + room.Height * (k + 1) / resizable;
    out[i] = {room.Left, y0, room.Width, y1 - y0};
    ++k;
  }
  return out;
}

int TileFixedWidthLimit(const TWindowRect& area, const std::vector<TLayoutWindow>& windows) {
  int fixedWidth = 0, fixedHeight = 0;
  bool resizable = false;
  for (const TLayoutWindow& w : windows) {
    if (w.FixedSize) {
      fixedWidth = std::max(fixedWidth, w.Width);
      fixedHeight += w.Height;
    } else {
      resizable = true;
    }
  }
  if (!resizable || area.Width - fixedWidth >= kLeastRoom || area.Height - fixedHeight >= kLeastRoom)
    return fixedWidth;
  return area.Width - area.Width * 2 / 5;
}

}  // namespace vorlux

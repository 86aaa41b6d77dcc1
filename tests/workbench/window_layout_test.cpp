// Cascade and tiling of the main window's child windows.
#include <gtest/gtest.h>

#include "workbench/window_layout.h"

namespace vorlux {
namespace {

const TWindowRect kArea{0, 0, 1200, 800};
const TLayoutWindow kEditor{560, 380, false};
const TLayoutWindow kMachine{700, 500, true};

TEST(WindowLayout, CascadeKeepsEveryWindowLarge) {
  const auto r = CascadeLayout(kArea, {kEditor, kEditor, kEditor}, 25);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0], (TWindowRect{0, 0, 1150, 750}));
  EXPECT_EQ(r[1], (TWindowRect{25, 25, 1150, 750}));
  EXPECT_EQ(r[2], (TWindowRect{50, 50, 1150, 750}));
  // Many windows: the offsets begin again before a window gets below two thirds.
  const auto many = CascadeLayout(kArea, std::vector<TLayoutWindow>(30, kEditor), 25);
  for (const TWindowRect& w : many) {
    EXPECT_GE(w.Width * 3, kArea.Width * 2);
    EXPECT_GE(w.Height * 3, kArea.Height * 2);
    EXPECT_LE(w.Left + w.Width, kArea.Width);
    EXPECT_LE(w.Top + w.Height, kArea.Height);
  }
  EXPECT_EQ(many[11].Left, 0);  // 800 / 3 / 25 + 1 = 11 offsets in a run
  EXPECT_TRUE(CascadeLayout(kArea, {}, 25).empty());
}

TEST(WindowLayout, CascadeKeepsAFixedSizeInsideTheArea) {
  const auto r = CascadeLayout({0, 0, 720, 520}, {kEditor, kMachine}, 25);
  EXPECT_EQ(r[0], (TWindowRect{0, 0, 695, 495}));
  EXPECT_EQ(r[1], (TWindowRect{20, 20, 700, 500}));
}

TEST(WindowLayout, TileGoesAroundTheFixedWindow) {
  // Room to its left: the editors share that column.
  auto r = TileLayout(kArea, {kEditor, kMachine, kEditor});
  EXPECT_EQ(r[1], (TWindowRect{500, 0, 700, 500}));
  EXPECT_EQ(r[0], (TWindowRect{0, 0, 500, 400}));
  EXPECT_EQ(r[2], (TWindowRect{0, 400, 500, 400}));
  // A narrow column left: below it instead.
  r = TileLayout({0, 0, 900, 1000}, {kEditor, kMachine, kEditor});
  EXPECT_EQ(r[1], (TWindowRect{200, 0, 700, 500}));
  EXPECT_EQ(r[0], (TWindowRect{0, 500, 900, 250}));
  EXPECT_EQ(r[2], (TWindowRect{0, 750, 900, 250}));
  // Without a fixed window: the whole area, one below another.
  r = TileLayout(kArea, {kEditor, kEditor, kEditor});
  EXPECT_EQ(r[0], (TWindowRect{0, 0, 1200, 266}));
  EXPECT_EQ(r[1], (TWindowRect{0, 266, 1200, 267}));
  EXPECT_EQ(r[2], (TWindowRect{0, 533, 1200, 267}));
}

TEST(WindowLayout, TileCoversNoWindowWhereTheFixedOneCanShrink) {
  // The machine window nearly fills the area (1024 x 768 with three editors): as it is,
  // the editors would cover it.
  const TWindowRect area{0, 0, 1024, 660};
  const TLayoutWindow big{962, 620, true};
  const std::vector<TLayoutWindow> windows{kEditor, kEditor, kEditor, big};
  const int limit = TileFixedWidthLimit(area, windows);
  EXPECT_EQ(limit, 1024 - 409);
  // Shrunk to the limit (the window keeps its proportions), no window overlaps another.
  const TLayoutWindow shrunk{limit, 620 * limit / 962, true};
  const auto r = TileLayout(area, {kEditor, kEditor, kEditor, shrunk});
  const auto overlap = [](const TWindowRect& a, const TWindowRect& b) {
    return a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
           b.Top < a.Top + a.Height;
  };
  for (size_t i = 0; i < r.size(); ++i) {
    EXPECT_LE(r[i].Left + r[i].Width, area.Width) << i;
    EXPECT_LE(r[i].Top + r[i].Height, area.Height) << i;
    for (size_t j = i + 1; j < r.size(); ++j) EXPECT_FALSE(overlap(r[i], r[j])) << i << " " << j;
  }
  // With room beside or below it nothing shrinks; without editors neither.
  EXPECT_EQ(TileFixedWidthLimit(kArea, {kEditor, kMachine}), 700);
  EXPECT_EQ(TileFixedWidthLimit(area, {big}), 962);
  // A room below it of 120 pixels is taken even where the column beside it is larger
  // but too narrow.
  const auto below = TileLayout({0, 0, 800, 1400}, {kEditor, {700, 1280, true}});
  EXPECT_EQ(below[0], (TWindowRect{0, 1280, 800, 120}));
}

TEST(WindowLayout, TheIconRowStaysFree) {
  EXPECT_EQ(AreaAboveIcons(kArea, 770), (TWindowRect{0, 0, 1200, 770}));
  EXPECT_EQ(AreaAboveIcons(kArea, 800), kArea);   // no icons
  EXPECT_EQ(AreaAboveIcons(kArea, 5000), kArea);  // none either
  EXPECT_EQ(AreaAboveIcons(kArea, 100), (TWindowRect{0, 0, 1200, 400}));  // at most half
  const auto r = TileLayout(AreaAboveIcons(kArea, 770), {kEditor});
  EXPECT_EQ(r[0], (TWindowRect{0, 0, 1200, 770}));
}

}  // namespace
}  // namespace vorlux

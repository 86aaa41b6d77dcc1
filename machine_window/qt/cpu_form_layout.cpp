/*
 * Fits captions and mode controls to the text widths of the fonts actually present, working from
 * the design table and a scale in percent. FitLabelFonts works out each caption's room from its
 * neighbours in the table and gives all labels of a panel and font one common size.
 * LayOutModeControls handles Panel1 alone, shrinking the label font until the speed bar keeps
 * enough length, then placing the row. Both find widgets by object name, so the widgets must exist
 * and hold their captions beforehand. The style at the end draws the speed bar's thumb.
 */
#include "machine_window/qt/cpu_form_layout.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QWidget>
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "machine_window/cpu_form_model.h"
#include "machine_window/qt/cpu_form_design.h"

namespace vorlux::gui {

namespace {

using design::TItem;

// Height of an item at design size; a label sized to its text is as high as its font.
int DesignHeight(const TItem& item) {
  if (item.Height > 0) return item.Height;
  return item.Font == design::TFont::None ? 0 : design::FontFace(item.Font).PixelHeight;
}

// Width of a group panel's bevels on one side.
int Border(const TItem& item) {
  // Each bevel present counts once: "Prozessor1" has two of width 2, giving 4, and "Panel1" has
  // only an inner one of width 1, giving 1.
  return (item.Outer != design::TBevel::None ? item.BevelWidth : 0) +
         (item.Inner != design::TBevel::None ? item.BevelWidth : 0);
}

// Where the room of a caption ends, in design pixels: the left edge of the nearest item
// of the same group panel to its right in the same row, else the panel's inner edge.
int RightLimit(const TItem& label) {
  // For "AkkuLabel" (left 10, rows 6 to 17) the nearest item to the right is "Reg1Label", so the
  // limit is 70. "Reg3Label" has none and gets the inner edge, 255 - 4 = 251.
  const TItem* parent = design::FindItem(label.Parent);
  int limit = parent ? parent->Width - Border(*parent) : design::kClientWidth;
  const int top = label.Top, bottom = label.Top + DesignHeight(label);
  for (size_t n = 0; n < design::kItemCount; ++n) {
    const TItem& other = design::kItems[n];
    // Parent names are compared as strings, because equal literals need not share an address.
    // Items with the same left edge are passed over, such as the display below its own label.
    if (&other == &label || std::string(other.Parent) != label.Parent || other.Left <= label.Left) continue;
    const int otherBottom = other.Top + DesignHeight(other);
    // Items that merely touch do not share a row: a display starting at 18 does not limit a label
    // ending at 17.
    if (other.Top < bottom && otherBottom > top) limit = std::min(limit, other.Left);
  }
  return limit;
}

int TextWidth(const QFont& font, const QString& text) { return QFontMetrics(font).horizontalAdvance(text); }

// The largest pixel size from `start` down at which every label's text fits its room.
int FittingPixelSize(const std::vector<std::pair<QLabel*, int>>& labels, int start) {
  int px = std::max(1, start);
  // Size 1 is accepted without measuring, so the loop ends even when nothing fits. The trial font
  // is a copy; the labels stay untouched here.
  for (; px > 1; --px) {
    bool fits = true;
    for (const auto& [label, room] : labels) {
      QFont font = label->font();
      font.setPixelSize(px);
      if (TextWidth(font, label->text()) > room) {
        fits = false;
        break;
      }
    }
    if (fits) break;
  }
  return px;
}

void SetPixelSize(QLabel& label, int px) {
  QFont font = label.font();
  if (font.pixelSize() != px) {
    font.setPixelSize(px);
    label.setFont(font);
  }
  // Needed even when the font is unchanged, since the caption may have changed since the last
  // call.
  label.adjustSize();
}

}  // namespace

void FitLabelFonts(QWidget& client, int percent) {
  const auto S = [percent](int length) { return ScaledLength(length, percent); };
  // Labels by group panel and design font.
  std::map<std::pair<std::string, int>, std::vector<std::pair<QLabel*, int>>> groups;
  for (size_t n = 0; n < design::kItemCount; ++n) {
    const TItem& item = design::kItems[n];
    // Panel1's labels are left to LayOutModeControls, which sizes them by a different rule.
    if (item.Kind != design::TKind::Label || std::string(item.Parent) == "Panel1") continue;
    auto* label = client.findChild<QLabel*>(QLatin1String(item.Name));
    if (!label) continue;
    const int room = std::max(1, S(RightLimit(item)) - S(item.Left) - S(kLabelGap));
    groups[{item.Parent, static_cast<int>(item.Font)}].emplace_back(label, room);
  }
  for (const auto& [key, labels] : groups) {
    // Starts from the design size rather than the label's current one, so captions grow back once
    // there is room again.
    const int designPx = S(design::FontFace(static_cast<design::TFont>(key.second)).PixelHeight);
    const int px = FittingPixelSize(labels, designPx);
    for (const auto& entry : labels) SetPixelSize(*entry.first, px);
  }
}

void LayOutModeControls(QWidget& client, int percent) {
  const auto S = [percent](int length) { return ScaledLength(length, percent); };
  // Left to right, with the design pixels before each control: a mode's label follows its
  // button, the speed bar stands between its "1" and "100".
  static const struct {
    const char* Name;
    int Gap;
  } kRow[] = {{"Stepmode", 3},  {"Steplabel", 0},    {"Slowmode", 5}, {"Slowlabel", 2}, {"Nulllabel", 5},
              {"Modebar", 2},   {"Hundertlabel", 2}, {"RunMode", 5},  {"Runlabel", 1}};
  constexpr int kRightMargin = 3;
  const design::TItem* panelItem = design::FindItem("Panel1");
  const design::TItem* barItem = design::FindItem("Modebar");
  QWidget* panel = client.findChild<QWidget*>(QStringLiteral("Panel1"));
  if (!panelItem || !barItem || !panel) return;
  // Only the right border is taken off, because x below starts at the panel's left edge. At design
  // size this is 274 - 1 - 3 = 270.
  const int inner = S(panelItem->Width) - S(Border(*panelItem)) - S(kRightMargin);

  std::vector<QLabel*> labels;
  for (const auto& entry : kRow)
    if (auto* label = panel->findChild<QLabel*>(QLatin1String(entry.Name))) labels.push_back(label);
  const int designPx = S(design::FontFace(design::TFont::SansSerif11).PixelHeight);
  for (int px = designPx; px >= 1; --px) {
    int fixed = 0;
    for (const auto& entry : kRow) {
      fixed += S(entry.Gap);
      // The gap before the bar is already added at this point; only its width is left out, as that
      // is the remainder being sought.
      if (std::string(entry.Name) == "Modebar") continue;
      const design::TItem* item = design::FindItem(entry.Name);
      if (item && item->Kind == design::TKind::Label) {
        auto* label = panel->findChild<QLabel*>(QLatin1String(entry.Name));
        if (!label) continue;
        QFont font = label->font();
        font.setPixelSize(px);
        fixed += TextWidth(font, label->text());
      } else if (item) {
        fixed += S(item->Width);
      }
    }
    const int bar = inner - fixed;
    // At design size the gaps (25) and buttons (42) leave 203 pixels for texts and bar. The bar
    // needs 61, half of 122, so texts wider than 142 together lead to a smaller font. Size 1 is
    // taken regardless.
    if (bar < S(barItem->Width) / 2 && px > 1) continue;
    // Place them.
    int x = 0;
    for (const auto& entry : kRow) {
      x += S(entry.Gap);
      QWidget* w = panel->findChild<QWidget*>(QLatin1String(entry.Name));
      const design::TItem* item = design::FindItem(entry.Name);
      if (!w || !item) continue;
      if (auto* label = qobject_cast<QLabel*>(w)) {
        SetPixelSize(*label, px);
        // Replaces the width from adjustSize by the one measured above, so that the row adds up to
        // the computed total.
        label->resize(TextWidth(label->font(), label->text()), label->height());
      } else if (w->objectName() == QLatin1String("Modebar")) {
        // At font size 1 the remainder can still be zero or negative.
        w->resize(std::max(1, bar), w->height());
      }
      w->move(x, w->y());
      // Buttons advance x by their present width, while the sum used the scaled design width, so
      // they must have been sized before this call.
      x += w->width();
    }
    return;
  }
}

int TSpeedBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  // Height is the thickness of a horizontal bar: 12 gives a thumb of at least 18. This is a
  // minimum, so a large page step can still make it longer.
  if (metric == PM_ScrollBarSliderMin && widget) return widget->height() * 3 / 2;
  return QProxyStyle::pixelMetric(metric, option, widget);
}

void TSpeedBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                        QPainter* painter, const QWidget* widget) const {
  // The base style goes first, as the thumb is painted over its result.
  QProxyStyle::drawComplexControl(control, option, painter, widget);
  if (control != CC_ScrollBar) return;
  const QRect r = subControlRect(control, option, SC_ScrollBarSlider, widget);
  if (!r.isValid() || r.isEmpty()) return;
  // A raised button: light top and left edges, shadowed bottom and right, a dark outline.
  const int t = std::max(1, r.height() / 12);
  painter->save();
  painter->fillRect(r, option->palette.color(QPalette::Button));
  painter->fillRect(QRect(r.left(), r.top(), r.width(), t), QColor(design::kBevelHighlight));
  painter->fillRect(QRect(r.left(), r.top(), t, r.height()), QColor(design::kBevelHighlight));
  // bottom() and right() name the last pixel inside the rectangle, hence the + 1. Drawn after the
  // light edges, the shadows win at the corners they share.
  painter->fillRect(QRect(r.left(), r.bottom() - t + 1, r.width(), t), QColor(design::kBevelShadow));
  painter->fillRect(QRect(r.right() - t + 1, r.top(), t, r.height()), QColor(design::kBevelShadow));
  painter->setPen(QColor(0x40, 0x40, 0x40));
  painter->setBrush(Qt::NoBrush);
  // A one-pixel outline covers one more pixel than the rectangle's size in each direction, so it
  // is reduced by 1 to stay on the thumb.
  painter->drawRect(r.adjusted(0, 0, -1, -1));
  painter->restore();
}

}  // namespace vorlux::gui

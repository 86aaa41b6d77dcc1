#include "machine_window/qt/bevel_panel.h"

#include "common/qt/colour_scheme_qt.h"

#include <QPainter>

namespace vorlux::gui {

namespace {

// Draws one bevel of the given width inside r and shrinks r by it.
void DrawBevel(QPainter& p, QRect& r, design::TBevel bevel, int width) {
  if (bevel == design::TBevel::None || width <= 0) return;
  const QColor light(design::kBevelHighlight), dark(design::kBevelShadow);
  const QColor& topLeft = bevel == design::TBevel::Raised ? light : dark;
  const QColor& bottomRight = bevel == design::TBevel::Raised ? dark : light;
  for (int i = 0; i < width; ++i) {
    p.setPen(topLeft);
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.setPen(bottomRight);
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    r.adjust(1, 1, -1, -1);
  }
}

}  // namespace

TBevelPanel::TBevelPanel(design::TBevel outer, design::TBevel inner, int bevelWidth,
                         design::TAlign align, QWidget* parent)
    : QWidget(parent),
      FOuter(outer),
      FInner(inner),
      FBevelWidth(bevelWidth),
      FAlign(align),
      FColour(design::ButtonFace()) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TBevelPanel::SetText(const std::string& utf8) {
  if (utf8 == FUtf8 && !FText.isNull()) return;
  FUtf8 = utf8;
  SetText(QString::fromStdString(utf8));
}

void TBevelPanel::SetText(const QString& text) {
  if (text == FText && !FText.isNull()) return;
  FText = text.isNull() ? QString(QLatin1String("")) : text;
  update();
}

void TBevelPanel::SetColour(const QColor& colour) {
  if (colour == FColour) return;
  FColour = colour;
  update();
}

void TBevelPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), FColour);
  QRect r = rect();
  DrawBevel(p, r, FOuter, FBevelWidth);
  DrawBevel(p, r, FInner, FBevelWidth);
  if (FText.isEmpty()) return;
  p.setPen(SchemeColor(TRole::DisplayText));
  p.setFont(font());
  const int flags = Qt::TextSingleLine | Qt::AlignVCenter |
                    (FAlign == design::TAlign::Centre ? Qt::AlignHCenter : Qt::AlignLeft);
  p.drawText(r, flags, FText);
}

}  // namespace vorlux::gui

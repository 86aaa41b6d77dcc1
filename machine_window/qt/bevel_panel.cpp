#include "machine_window/qt/bevel_panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "common/qt/colour_scheme_qt.h"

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

// A panel as a screen reader sees it: static text (the status line: a status bar) whose
// name is its spoken text and whose value is its caption.
class TBevelPanelAccessible : public QAccessibleWidget {
 public:
  explicit TBevelPanelAccessible(TBevelPanel* panel)
      : QAccessibleWidget(panel, panel->StatusRole() ? QAccessible::StatusBar : QAccessible::StaticText) {}
  QString text(QAccessible::Text t) const override {
    const auto* panel = static_cast<const TBevelPanel*>(widget());
    if (t == QAccessible::Name) return panel->SpokenText();
    if (t == QAccessible::Value) return panel->Text();
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* PanelAccessible(const QString&, QObject* object) {
  auto* panel = qobject_cast<TBevelPanel*>(object);
  return panel ? new TBevelPanelAccessible(panel) : nullptr;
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
  static const bool installed = (QAccessible::installFactory(PanelAccessible), true);
  (void)installed;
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
  // A caption that is the panel's name (the status line): its change is announced. Qt
  // hands the event on to a screen reader only while one is listening.
  if (!FSpokenSource) {
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    emit Announced(FText);
  }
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
  // A text wider than the panel (a word in binary) is set smaller until it fits.
  QFont f = font();
  const int wide = QFontMetrics(f).horizontalAdvance(FText);
  if (wide > r.width() && f.pixelSize() > 0)
    f.setPixelSize(std::max(1, f.pixelSize() * r.width() / wide));
  p.setFont(f);
  const int flags = Qt::TextSingleLine | Qt::AlignVCenter |
                    (FAlign == design::TAlign::Centre ? Qt::AlignHCenter : Qt::AlignLeft);
  p.drawText(r, flags, FText);
}

}  // namespace vorlux::gui

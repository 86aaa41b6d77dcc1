// What the design table leaves to the fonts at hand: a caption label gets a font that
// fits the room up to its right-hand neighbour, the mode controls of the bottom bar are
// placed one after the other at the width of their texts, and the speed bar shows a thumb
// that can be seen.
#pragma once
#include <QProxyStyle>

class QWidget;

namespace vorlux::gui {

// Design pixels between a caption and what stands to its right.
constexpr int kLabelGap = 4;

// The room of every caption label (design table kind Label) outside the bottom bar, up to
// its right-hand neighbour or the inner edge of its group panel. The labels of one group
// panel share one font: the design's, lowered pixel by pixel until every caption of the
// group fits its room. The captions are those the labels hold now.
void FitLabelFonts(QWidget& client, int percent);

// The mode controls of the bottom bar's right-hand panel from left to right at the design's
// distances, each label as wide as its text, the speed bar taking what is left; when the
// bar would keep less than half of its design width, the labels' font is lowered.
void LayOutModeControls(QWidget& client, int percent);

// The speed bar's look: a thumb one and a half times as long as the bar is high, drawn as
// a raised button over the groove.
class TSpeedBarStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override;
};

}  // namespace vorlux::gui

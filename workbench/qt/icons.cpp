#include "icons.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vorlux::gui {
namespace {

// ---------------------------------------------------------------------------------------
// Drawing helpers. Every tool-button picture is drawn on a grid of 16 x 16 pixels; a pixel
// (x, y) covers the square from (x, y) to (x + 1, y + 1), so a one-pixel line runs through
// pixel centres (x + 0.5) and stays crisp when antialiased.

const QColor kInk(40, 40, 48);
const QColor kPaperLine(96, 120, 176);
const QColor kNavy(16, 52, 148);
const QColor kInactiveTitle(128, 136, 150);
const QColor kTeal(63, 192, 192);
constexpr qreal kPi = 3.14159265358979323846;

QPen Pen(const QColor& color, qreal width = 1.0) {
  QPen pen(color, width);
  pen.setJoinStyle(Qt::MiterJoin);
  pen.setCapStyle(Qt::SquareCap);
  return pen;
}

QPen RoundPen(const QColor& color, qreal width) {
  QPen pen(color, width);
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setCapStyle(Qt::RoundCap);
  return pen;
}

// The outline through the edge pixels of the pixel box (x, y, w, h).
QRectF Edge(qreal x, qreal y, qreal w, qreal h) { return {x + 0.5, y + 0.5, w - 1, h - 1}; }

QLinearGradient Vertical(qreal top, qreal bottom, const QColor& from, const QColor& to) {
  QLinearGradient g(0, top, 0, bottom);
  g.setColorAt(0, from);
  g.setColorAt(1, to);
  return g;
}

QLinearGradient Diagonal(qreal x0, qreal y0, qreal x1, qreal y1, const QColor& from,
                         const QColor& to) {
  QLinearGradient g(x0, y0, x1, y1);
  g.setColorAt(0, from);
  g.setColorAt(1, to);
  return g;
}

void Box(QPainter& p, qreal x, qreal y, qreal w, qreal h, const QBrush& fill,
         const QColor& line = kInk) {
  p.setPen(Pen(line));
  p.setBrush(fill);
  p.drawRect(Edge(x, y, w, h));
}

void Pixels(QPainter& p, qreal x, qreal y, qreal w, qreal h, const QColor& color) {
  p.fillRect(QRectF(x, y, w, h), color);
}

// A sheet of paper in the pixel box (x, y, w, h) with a folded corner of `fold` pixels at
// the top right and, if wanted, lines of text.
void Page(QPainter& p, int x, int y, int w, int h, int fold, bool lines) {
  const qreal l = x + 0.5, t = y + 0.5, r = x + w - 0.5, b = y + h - 0.5;
  const QPolygonF body{{l, t}, {r - fold, t}, {r, t + fold}, {r, b}, {l, b}};
  p.setPen(Pen(kInk));
  p.setBrush(Diagonal(l, t, r, b, Qt::white, QColor(218, 226, 238)));
  p.drawPolygon(body);
  if (fold > 0) {
    const QPolygonF ear{{r - fold, t}, {r - fold, t + fold}, {r, t + fold}};
    p.setBrush(QColor(196, 204, 218));
    p.drawPolygon(ear);
  }
  if (lines) {
    for (int ly = y + 3; ly <= y + h - 3; ly += 2) {
      const int left = x + 2;
      int right = x + w - 3;
      if (ly <= y + fold) right = x + w - fold - 2;  // beside the folded corner
      if (right >= left) Pixels(p, left, ly, right - left + 1, 1, kPaperLine);
    }
  }
}

// A window in the pixel box (x, y, w, h) with a title bar of two pixels.
void Window(QPainter& p, int x, int y, int w, int h, bool active) {
  Box(p, x, y, w, h, Qt::white);
  const QColor title = active ? kNavy : kInactiveTitle;
  Pixels(p, x + 1, y + 1, w - 2, 2, title);
}

// A 3.5 inch floppy disk in the pixel box (x, y, s, s); s is at least 8.
void Floppy(QPainter& p, int x, int y, int s) {
  const qreal l = x + 0.5, t = y + 0.5, r = x + s - 0.5, b = y + s - 0.5;
  const QPolygonF body{{l, t}, {r - 1, t}, {r, t + 1}, {r, b}, {l, b}};
  p.setPen(Pen(QColor(16, 24, 64)));
  p.setBrush(Diagonal(l, t, r, b, QColor(84, 110, 196), QColor(30, 44, 120)));
  p.drawPolygon(body);
  // the metal shutter with its window
  const int sw = s - 6 + (s % 2), sx = x + 3;
  const int sh = s >= 12 ? 5 : 3;
  Box(p, sx, y, sw, sh, Vertical(y, y + sh, QColor(236, 238, 242), QColor(160, 166, 178)),
      QColor(70, 76, 92));
  Pixels(p, sx + sw - 3, y + 1, 1 + (s >= 12), sh - 2, QColor(44, 52, 80));
  // the label
  const int lh = s >= 12 ? s - sh - 3 : 3;
  const int ly = y + s - 1 - lh;
  Pixels(p, x + 2, ly, s - 4, lh, QColor(250, 250, 246));
  if (s >= 12) {
    Pixels(p, x + 3, ly + 2, s - 6, 1, QColor(200, 60, 60));
    for (int yy = ly + 4; yy < ly + lh - 1; yy += 2) Pixels(p, x + 3, yy, s - 6, 1, kPaperLine);
  }
}

// A chip: a dark body in the pixel box (x, y, w, h) with pins on the sides given.
void Chip(QPainter& p, int x, int y, int w, int h, bool pinsLeftRight, bool pinsTopBottom) {
  const QColor pin(176, 180, 190);
  if (pinsLeftRight) {
    for (int py = y + 1; py < y + h - 1; py += 2) {
      Pixels(p, x - 1, py, 1, 1, pin);
      Pixels(p, x + w, py, 1, 1, pin);
    }
  }
  if (pinsTopBottom) {
    for (int px = x + 1; px < x + w - 1; px += 2) {
      Pixels(p, px, y - 1, 1, 1, pin);
      Pixels(p, px, y + h, 1, 1, pin);
    }
  }
  Box(p, x, y, w, h, Diagonal(x, y, x + w, y + h, QColor(92, 96, 110), QColor(34, 36, 44)),
      QColor(20, 20, 26));
  Pixels(p, x + 1, y + 1, 1, 1, QColor(210, 210, 220));  // the notch marking pin 1
}

// ---------------------------------------------------------------------------------------
// The tool-button pictures.

void DrawNew(QPainter& p) {
  Page(p, 3, 1, 10, 14, 4, false);
  // a little spark: something new
  p.setPen(RoundPen(QColor(236, 176, 0), 1.2));
  p.drawLine(QPointF(3.0, 1.0), QPointF(3.0, 5.0));
  p.drawLine(QPointF(1.0, 3.0), QPointF(5.0, 3.0));
  p.setPen(RoundPen(QColor(255, 222, 60), 1.0));
  p.drawLine(QPointF(1.8, 1.8), QPointF(4.2, 4.2));
  p.drawLine(QPointF(4.2, 1.8), QPointF(1.8, 4.2));
}

void DrawOpen(QPainter& p) {
  const QColor edge(124, 84, 12);
  const QPolygonF back{{1.5, 13.5}, {1.5, 2.5}, {5.5, 2.5}, {6.5, 3.5},
                       {12.5, 3.5}, {12.5, 13.5}};
  p.setPen(Pen(edge));
  p.setBrush(Vertical(2, 14, QColor(236, 190, 70), QColor(204, 150, 30)));
  p.drawPolygon(back);
  Box(p, 3, 5, 8, 5, Qt::white, QColor(150, 150, 150));
  const QPolygonF flap{{1.5, 13.5}, {4.5, 7.5}, {15.5, 7.5}, {12.5, 13.5}};
  p.setPen(Pen(edge));
  p.setBrush(Vertical(7, 14, QColor(255, 238, 150), QColor(246, 200, 66)));
  p.drawPolygon(flap);
}

void RedCross(QPainter& p, qreal cx, qreal cy, qreal half, qreal width) {
  p.setPen(RoundPen(Qt::white, width + 2.2));
  p.drawLine(QPointF(cx - half, cy - half), QPointF(cx + half, cy + half));
  p.drawLine(QPointF(cx + half, cy - half), QPointF(cx - half, cy + half));
  p.setPen(RoundPen(QColor(150, 0, 0), width + 1.0));
  p.drawLine(QPointF(cx - half, cy - half), QPointF(cx + half, cy + half));
  p.drawLine(QPointF(cx + half, cy - half), QPointF(cx - half, cy + half));
  p.setPen(RoundPen(QColor(236, 40, 32), width));
  p.drawLine(QPointF(cx - half, cy - half), QPointF(cx + half, cy + half));
  p.drawLine(QPointF(cx + half, cy - half), QPointF(cx - half, cy + half));
}

void DrawClose(QPainter& p) {
  Page(p, 1, 1, 10, 14, 4, true);
  RedCross(p, 11.5, 11.5, 2.5, 1.6);
}

void DrawSave(QPainter& p) { Floppy(p, 1, 1, 14); }

void DrawPrint(QPainter& p) {
  Box(p, 4, 1, 8, 6, Qt::white);
  Pixels(p, 5, 3, 6, 1, kPaperLine);
  p.setPen(Pen(QColor(60, 60, 66)));
  p.setBrush(Vertical(6, 13, QColor(232, 232, 236), QColor(150, 152, 160)));
  p.drawRoundedRect(Edge(1, 6, 14, 7), 1.2, 1.2);
  Pixels(p, 2, 7, 12, 1, QColor(250, 250, 252));
  Pixels(p, 12, 8, 2, 1, QColor(40, 200, 60));
  Pixels(p, 3, 10, 10, 1, QColor(70, 70, 76));
  Box(p, 3, 10, 10, 6, Qt::white);
  Pixels(p, 5, 12, 6, 1, kPaperLine);
}

void DrawCut(QPainter& p) {
  const QColor steel(196, 202, 214);
  const QColor steelEdge(70, 74, 86);
  // blade from the left handle to the top right, and from the right handle to the top left
  const QPolygonF blade1{{5.2, 10.6}, {6.8, 10.8}, {11.6, 1.2}, {10.8, 1.0}};
  const QPolygonF blade2{{10.8, 10.6}, {9.2, 10.8}, {4.4, 1.2}, {5.2, 1.0}};
  p.setPen(Pen(steelEdge, 0.9));
  p.setBrush(steel);
  p.drawPolygon(blade2);
  p.drawPolygon(blade1);
  p.setPen(Pen(steelEdge));
  p.setBrush(QColor(120, 124, 136));
  p.drawEllipse(QPointF(8.0, 7.0), 0.9, 0.9);
  // the handles
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(20, 20, 24), 2.6));
  p.drawEllipse(QPointF(4.5, 12.6), 2.3, 2.0);
  p.drawEllipse(QPointF(11.5, 12.6), 2.3, 2.0);
  p.setPen(QPen(QColor(200, 36, 36), 1.2));
  p.drawEllipse(QPointF(4.5, 12.6), 2.3, 2.0);
  p.drawEllipse(QPointF(11.5, 12.6), 2.3, 2.0);
}

void DrawCopy(QPainter& p) {
  Page(p, 1, 1, 9, 11, 3, true);
  Page(p, 6, 4, 9, 11, 3, true);
}

void DrawPaste(QPainter& p) {
  p.setPen(Pen(QColor(96, 56, 16)));
  p.setBrush(Diagonal(1, 2, 12, 15, QColor(214, 150, 80), QColor(150, 90, 34)));
  p.drawRoundedRect(Edge(1, 2, 11, 13), 1.0, 1.0);
  Box(p, 4, 0, 5, 4, Vertical(0, 4, QColor(240, 240, 244), QColor(150, 154, 166)),
      QColor(60, 62, 72));
  Pixels(p, 5, 1, 3, 1, QColor(60, 62, 72));
  Page(p, 6, 5, 9, 11, 3, true);
}

void DrawClear(QPainter& p) {
  const QPointF a(3.5, 3.5), b(12.5, 12.5), c(12.5, 3.5), d(3.5, 12.5);
  p.setPen(RoundPen(QColor(128, 0, 0), 4.2));
  p.drawLine(a, b);
  p.drawLine(c, d);
  p.setPen(RoundPen(QColor(230, 36, 28), 2.4));
  p.drawLine(a, b);
  p.drawLine(c, d);
  p.setPen(RoundPen(QColor(255, 140, 120), 0.8));
  p.drawLine(QPointF(4.0, 3.6), QPointF(7.0, 6.6));
  p.drawLine(QPointF(11.8, 3.4), QPointF(9.2, 6.0));
}

void DrawAssemble(QPainter& p) {
  // source text turns into machine code
  Page(p, 0, 0, 10, 12, 3, false);
  const QColor code[] = {QColor(30, 90, 200), QColor(30, 150, 60), QColor(30, 90, 200),
                         QColor(200, 80, 30)};
  const int width[] = {4, 6, 5, 3};
  for (int i = 0; i < 4; ++i) Pixels(p, 2, 3 + 2 * i, width[i], 1, code[i]);
  Chip(p, 8, 8, 7, 7, true, false);
  // a spark: the assembler at work
  p.setPen(RoundPen(QColor(226, 160, 0), 1.3));
  p.drawLine(QPointF(11.5, 2.0), QPointF(11.5, 6.0));
  p.drawLine(QPointF(9.5, 4.0), QPointF(13.5, 4.0));
  p.setPen(RoundPen(QColor(255, 224, 70), 0.9));
  p.drawLine(QPointF(10.2, 2.7), QPointF(12.8, 5.3));
  p.drawLine(QPointF(12.8, 2.7), QPointF(10.2, 5.3));
}

void DrawRun(QPainter& p) {
  const QPolygonF play{{4.5, 2.0}, {13.5, 8.0}, {4.5, 14.0}};
  p.setPen(Pen(QColor(0, 96, 24)));
  p.setBrush(Diagonal(4, 2, 12, 14, QColor(140, 232, 110), QColor(20, 150, 40)));
  p.drawPolygon(play);
}

void DrawReset(QPainter& p) {
  // an arrow turning back: anticlockwise, up the right side
  const QPointF centre(8.0, 8.5);
  const qreal radius = 5.0;
  QPainterPath arc;
  const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  arc.arcMoveTo(circle, 100);
  arc.arcTo(circle, 100, 285);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(10, 40, 120), 3.4, Qt::SolidLine, Qt::FlatCap));
  p.drawPath(arc);
  p.setPen(QPen(QColor(60, 130, 230), 1.6, Qt::SolidLine, Qt::FlatCap));
  p.drawPath(arc);
  // the head at the end, pointing on anticlockwise
  const qreal end = (100 + 285) * kPi / 180.0;
  const QPointF tip(centre.x() + radius * std::cos(end), centre.y() - radius * std::sin(end));
  const QPointF dir(-std::sin(end), -std::cos(end));   // direction of travel on screen
  const QPointF normal(-dir.y(), dir.x());
  const QPolygonF head{tip + dir * 3.4, tip + normal * 3.0 - dir * 0.6,
                       tip - normal * 3.0 - dir * 0.6};
  p.setPen(Pen(QColor(10, 40, 120)));
  p.setBrush(QColor(60, 130, 230));
  p.drawPolygon(head);
}

void DownArrow(QPainter& p, qreal cx, qreal top, qreal bottom, qreal shaft, qreal head,
               const QColor& fill, const QColor& edge) {
  const qreal neck = bottom - head;
  const QPolygonF arrow{{cx - shaft / 2, top},        {cx + shaft / 2, top},
                        {cx + shaft / 2, neck},       {cx + head, neck},
                        {cx, bottom},                 {cx - head, neck},
                        {cx - shaft / 2, neck}};
  p.setPen(Pen(edge));
  p.setBrush(fill);
  p.drawPolygon(arrow);
}

void DrawLoad(QPainter& p) {
  Chip(p, 2, 10, 12, 5, false, true);
  DownArrow(p, 8.0, 0.5, 9.0, 3.0, 4.0, QColor(60, 190, 70), QColor(0, 96, 24));
}

void DrawCodeSave(QPainter& p) {
  Chip(p, 2, 1, 8, 7, true, false);
  Floppy(p, 6, 6, 10);
}

void DrawCascade(QPainter& p) {
  Window(p, 0, 0, 10, 8, false);
  Window(p, 3, 3, 10, 8, false);
  Window(p, 6, 6, 10, 9, true);
}

void DrawTile(QPainter& p) {
  Window(p, 1, 1, 14, 7, false);
  Window(p, 1, 8, 14, 7, true);
}

void DrawMinimize(QPainter& p) {
  // the window shrinks down to a small bar
  Window(p, 1, 0, 14, 9, true);
  Pixels(p, 11, 1, 3, 2, QColor(212, 212, 216));
  Pixels(p, 11, 2, 3, 1, kInk);
  DownArrow(p, 12.0, 8.5, 15.5, 1.8, 3.0, QColor(60, 190, 70), QColor(0, 96, 24));
  Box(p, 0, 12, 9, 4, Vertical(12, 16, QColor(60, 100, 200), kNavy), kInk);
  Pixels(p, 2, 13, 4, 1, Qt::white);
  Pixels(p, 7, 13, 1, 1, QColor(212, 212, 216));
}

void DrawMonitor(QPainter& p) {
  p.setPen(Pen(QColor(70, 74, 84)));
  p.setBrush(Vertical(1, 12, QColor(246, 246, 242), QColor(196, 198, 196)));
  p.drawRoundedRect(Edge(1, 1, 14, 11), 1.2, 1.2);
  Box(p, 3, 3, 10, 7, kTeal, QColor(40, 90, 96));
  Pixels(p, 5, 5, 2, 1, Qt::white);
  Pixels(p, 9, 5, 2, 1, Qt::white);
  Pixels(p, 5, 7, 2, 1, Qt::white);
  Pixels(p, 9, 7, 2, 1, Qt::white);
  Pixels(p, 6, 12, 4, 1, QColor(110, 114, 124));
  Box(p, 3, 13, 10, 2, QColor(200, 202, 200), QColor(70, 74, 84));
}

void DrawExit(QPainter& p) {
  // a door frame, the door open, and an arrow leading out
  Box(p, 1, 1, 9, 15, QColor(255, 236, 170), QColor(90, 54, 20));
  const QPolygonF door{{1.5, 1.5}, {6.0, 3.0}, {6.0, 15.5}, {1.5, 15.5}};
  p.setPen(Pen(QColor(90, 54, 20)));
  p.setBrush(Vertical(1, 16, QColor(196, 126, 60), QColor(140, 80, 30)));
  p.drawPolygon(door);
  Pixels(p, 4, 9, 1, 1, QColor(250, 220, 100));
  const QPolygonF arrow{{7.5, 6.5}, {11.5, 6.5}, {11.5, 3.5}, {15.5, 8.0},
                        {11.5, 12.5}, {11.5, 9.5}, {7.5, 9.5}};
  p.setPen(Pen(QColor(0, 96, 24)));
  p.setBrush(Vertical(3, 13, QColor(130, 226, 110), QColor(30, 160, 50)));
  p.drawPolygon(arrow);
}

using DrawFunction = void (*)(QPainter&);

struct ButtonPicture {
  const char* name;
  DrawFunction draw;
};

const ButtonPicture kButtonPictures[] = {
    {"NewBtn", DrawNew},           {"OpenBtn", DrawOpen},
    {"CloseBtn", DrawClose},       {"AssSaveBtn", DrawSave},
    {"PrintBtn", DrawPrint},       {"CutBtn", DrawCut},
    {"CopyBtn", DrawCopy},         {"PasteBtn", DrawPaste},
    {"ClearBtn", DrawClear},       {"AssemblyBtn", DrawAssemble},
    {"RunBtn", DrawRun},           {"ResetBtn", DrawReset},
    {"LoadBtn", DrawLoad},         {"CodSaveBtn", DrawCodeSave},
    {"CascadeBtn", DrawCascade},   {"TileBtn", DrawTile},
    {"MinimizeBtn", DrawMinimize}, {"MoniBtn", DrawMonitor},
    {"ExitBtn", DrawExit},
};

// The 16-pixel picture at `scale` times its size, with `margin` pixels (of the 16 grid)
// around it.
QImage RenderPicture(DrawFunction draw, int scale, int margin) {
  const int side = (16 + 2 * margin) * scale;
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(scale, scale);
  p.translate(margin, margin);
  draw(p);
  p.end();
  return image;
}

// The disabled look of a picture: its dark strokes in grey, embossed with a white shadow
// one pixel to the lower right; its light fills faded almost into the background.
QImage DisabledLook(const QImage& normal, int offset) {
  const QImage source = normal.convertToFormat(QImage::Format_ARGB32);
  const int w = source.width(), h = source.height();
  // the strength of the ink in each pixel: opaque and dark counts fully
  std::vector<float> ink(static_cast<size_t>(w) * h);
  std::vector<float> fill(ink.size());
  std::vector<float> fillGrey(ink.size());
  for (int y = 0; y < h; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const QRgb c = line[x];
      const float a = qAlpha(c) / 255.0f;
      const float lum = (0.30f * qRed(c) + 0.59f * qGreen(c) + 0.11f * qBlue(c)) / 255.0f;
      const float darkness = std::clamp((0.78f - lum) / 0.38f, 0.0f, 1.0f);
      const size_t i = static_cast<size_t>(y) * w + x;
      ink[i] = a * darkness;
      fill[i] = a * (1.0f - darkness) * 0.45f;
      fillGrey[i] = 200.0f + 55.0f * lum;
    }
  }
  QImage result(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      // layers from the bottom: the faded fill, the white shadow, the grey ink
      float r = 0, a = 0;
      auto over = [&](float value, float alpha) {
        r = value * alpha + r * (1 - alpha);
        a = alpha + a * (1 - alpha);
      };
      over(fillGrey[i], fill[i]);
      if (x >= offset && y >= offset) {
        const size_t j = static_cast<size_t>(y - offset) * w + (x - offset);
        over(255.0f, ink[j]);
      }
      over(128.0f, ink[i]);
      // r holds the premultiplied grey value
      const int alpha = std::clamp(static_cast<int>(std::lround(a * 255)), 0, 255);
      const int grey =
          a > 0 ? std::clamp(static_cast<int>(std::lround(r / a)), 0, 255) : 0;
      out[x] = qRgba(grey, grey, grey, alpha);
    }
  }
  return result;
}

// ---------------------------------------------------------------------------------------
// The program's picture: the model computer, a friendly retro computer with its register
// panels on the screen and its memory beside it. Designed on 185 x 134.

QFont PictureFont(int pixelSize, bool mono, bool bold) {
  QFont font(mono ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
  font.setStyleHint(mono ? QFont::TypeWriter : QFont::SansSerif);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

void DrawRegisterBox(QPainter& p, const QRectF& box, const QString& label, const QString& value,
                     bool highlighted) {
  p.setPen(QColor(220, 250, 250));
  p.setFont(PictureFont(6, false, true));
  p.drawText(QRectF(box.left(), box.top() - 8, box.width(), 8), Qt::AlignLeft | Qt::AlignBottom,
             label);
  p.setPen(QPen(QColor(20, 70, 74), 1));
  p.setBrush(highlighted ? QColor(255, 250, 200) : QColor(255, 255, 255));
  p.drawRect(box);
  p.setPen(QColor(150, 150, 150));
  p.drawLine(box.topLeft() + QPointF(1, 1), box.topRight() + QPointF(-1, 1));
  p.setPen(QColor(16, 16, 24));
  p.setFont(PictureFont(9, true, true));
  p.drawText(box.adjusted(0, 1, -2, 0), Qt::AlignRight | Qt::AlignVCenter, value);
}

void DrawPicture(QPainter& p) {
  // shadow on the desk
  QRadialGradient shadow(QPointF(92, 126), 86);
  shadow.setColorAt(0, QColor(0, 60, 60, 110));
  shadow.setColorAt(1, QColor(0, 60, 60, 0));
  p.save();
  p.translate(92, 126);
  p.scale(1.0, 0.12);
  p.translate(-92, -126);
  p.setPen(Qt::NoPen);
  p.setBrush(shadow);
  p.drawEllipse(QPointF(92, 126), 86, 86);
  p.restore();

  // the memory strip behind, at the right: a column of cells with bytes
  const QRectF strip(150, 10, 30, 90);
  p.setPen(QPen(QColor(30, 70, 74), 1.2));
  p.setBrush(Vertical(strip.top(), strip.bottom(), QColor(250, 252, 250), QColor(214, 224, 222)));
  p.drawRoundedRect(strip, 3, 3);
  p.setFont(PictureFont(8, true, true));
  const char* bytes[] = {"3A", "10", "00", "0F", "42", "00", "12", "C3"};
  for (int i = 0; i < 8; ++i) {
    const QRectF cell(strip.left() + 4, strip.top() + 4 + i * 10.2, strip.width() - 8, 9);
    const bool current = i == 3;
    p.setPen(QPen(QColor(120, 150, 150), 0.8));
    p.setBrush(current ? QColor(255, 214, 80) : QColor(255, 255, 255));
    p.drawRect(cell);
    p.setPen(QColor(30, 40, 50));
    p.drawText(cell, Qt::AlignCenter, QString::fromLatin1(bytes[i]));
  }

  // the monitor
  const QRectF casing(14, 4, 132, 96);
  p.setPen(QPen(QColor(60, 70, 76), 1.6));
  p.setBrush(Vertical(casing.top(), casing.bottom(), QColor(255, 255, 252), QColor(206, 210, 204)));
  p.drawRoundedRect(casing, 9, 9);
  p.setPen(QPen(QColor(255, 255, 255), 1.2));
  p.drawLine(QPointF(casing.left() + 9, casing.top() + 2), QPointF(casing.right() - 9, casing.top() + 2));
  const QRectF bezel(22, 11, 116, 74);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(70, 80, 84));
  p.drawRoundedRect(bezel, 6, 6);
  const QRectF screen = bezel.adjusted(4, 4, -4, -4);
  QLinearGradient glass(screen.topLeft(), screen.bottomRight());
  glass.setColorAt(0, QColor(40, 150, 152));
  glass.setColorAt(1, QColor(10, 92, 100));
  p.setBrush(glass);
  p.drawRoundedRect(screen, 4, 4);

  // the register panels on the screen
  struct Reg {
    const char* label;
    const char* value;
    bool hot;
  };
  const Reg regs[] = {{"BZ", "0010", true},  {"AKKU", "002A", false}, {"ADR", "0100", false},
                      {"VGL", "0008", false}, {"R1", "FFFE", false},   {"BR", "003C", false}};
  for (int i = 0; i < 6; ++i) {
    const int col = i % 3, row = i / 3;
    const QRectF box(screen.left() + 6 + col * 35, screen.top() + 14 + row * 26, 31, 12);
    DrawRegisterBox(p, box, QString::fromLatin1(regs[i].label), QString::fromLatin1(regs[i].value),
                    regs[i].hot);
  }
  // a gleam on the glass
  QPainterPath gleam;
  gleam.moveTo(screen.left() + 3, screen.top() + 3);
  gleam.lineTo(screen.left() + 40, screen.top() + 3);
  gleam.lineTo(screen.left() + 3, screen.top() + 30);
  gleam.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 34));
  p.drawPath(gleam);

  // name plate and power light on the casing
  p.setPen(QColor(90, 100, 104));
  p.setFont(PictureFont(7, false, true));
  p.drawText(QRectF(casing.left() + 10, bezel.bottom() + 1, 60, 12), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("VORLUX"));
  QRadialGradient led(QPointF(casing.right() - 14, bezel.bottom() + 7), 3);
  led.setColorAt(0, QColor(200, 255, 190));
  led.setColorAt(1, QColor(30, 170, 50));
  p.setPen(QPen(QColor(20, 90, 30), 0.8));
  p.setBrush(led);
  p.drawEllipse(QPointF(casing.right() - 14, bezel.bottom() + 7), 2.6, 2.6);
  for (int i = 0; i < 4; ++i) {
    p.setPen(QPen(QColor(150, 156, 152), 1));
    p.drawLine(QPointF(casing.right() - 50 + i * 5, bezel.bottom() + 4),
               QPointF(casing.right() - 50 + i * 5, bezel.bottom() + 10));
  }

  // the cable from the memory into the computer
  p.setPen(QPen(QColor(30, 70, 74), 1.4));
  p.drawLine(QPointF(146, 60), QPointF(150, 60));
  p.drawLine(QPointF(146, 64), QPointF(150, 64));

  // neck and keyboard
  p.setPen(QPen(QColor(60, 70, 76), 1.4));
  p.setBrush(Vertical(100, 108, QColor(200, 204, 198), QColor(170, 176, 170)));
  p.drawRect(QRectF(66, 100, 28, 6));
  QPainterPath keyboard;
  keyboard.moveTo(22, 124);
  keyboard.lineTo(30, 108);
  keyboard.lineTo(130, 108);
  keyboard.lineTo(138, 124);
  keyboard.closeSubpath();
  p.setBrush(Vertical(108, 124, QColor(250, 250, 246), QColor(200, 204, 198)));
  p.drawPath(keyboard);
  p.setPen(Qt::NoPen);
  for (int row = 0; row < 3; ++row) {
    const qreal y = 111 + row * 4.3;
    const qreal inset = 9 - row * 2.6;
    const qreal left = 30 + inset - row * 2.0, right = 130 - inset + row * 2.0;
    const int keys = 14 + row;
    const qreal step = (right - left) / keys;
    for (int k = 0; k < keys; ++k) {
      p.setBrush(row == 2 && k >= 5 && k < 10 ? QColor(170, 210, 210) : QColor(120, 130, 134));
      p.drawRoundedRect(QRectF(left + k * step + 0.5, y, step - 1.4, 2.8), 0.6, 0.6);
    }
  }
}

// ---------------------------------------------------------------------------------------
// The window icon: the model computer's screen with its register panels. The small sizes
// are drawn on whole pixels; 32 and 48 pixels share a more detailed design on a 32 grid.

QImage RenderSmallProgramIcon(int s) {
  QImage image(s, s, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const int casingH = static_cast<int>(std::lround(s * 0.74));
  p.setPen(Pen(QColor(60, 66, 76)));
  p.setBrush(Vertical(0, casingH, QColor(252, 252, 248), QColor(196, 200, 196)));
  p.drawRoundedRect(Edge(0, 0, s, casingH), s / 10.0, s / 10.0);
  const int border = std::max(2, s / 8);
  const QRect screen(border, border, s - 2 * border, casingH - 2 * border);
  p.fillRect(screen, QColor(40, 90, 96));
  p.fillRect(screen.adjusted(1, 1, -1, -1), kTeal);
  // register panels: 2 x 2 white boxes
  const QRect inner = screen.adjusted(2, 2, -2, -2);
  const int bw = (inner.width() - 1) / 2;
  const int bh = std::max(1, (inner.height() - 1) / 2);
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 2; ++col) {
      p.fillRect(QRect(inner.left() + col * (inner.width() - bw),
                       inner.top() + row * (inner.height() - bh), bw, bh),
                 Qt::white);
    }
  }
  // the stand
  const int neckW = s / 4;
  p.fillRect(QRect((s - neckW) / 2, casingH, neckW, 1), QColor(110, 114, 124));
  const int baseTop = casingH + 1;
  p.setPen(Pen(QColor(60, 66, 76)));
  p.setBrush(QColor(206, 208, 204));
  p.drawRoundedRect(Edge(s * 0.15, baseTop, s * 0.7, s - baseTop), 1, 1);
  p.end();
  return image;
}

void DrawLargeProgramIcon(QPainter& p) {
  const QColor edge(60, 66, 76);
  // casing, bezel and glass
  p.setPen(Pen(edge));
  p.setBrush(Vertical(1, 24, QColor(255, 255, 252), QColor(196, 200, 196)));
  p.drawRoundedRect(Edge(1, 1, 30, 23), 3, 3);
  Pixels(p, 4, 2, 24, 1, Qt::white);
  Pixels(p, 4, 4, 24, 16, QColor(40, 90, 96));
  p.fillRect(QRectF(5, 5, 22, 14), Diagonal(5, 5, 27, 19, QColor(80, 206, 206), QColor(36, 160, 164)));
  // the register panels with their four digits, the first one the instruction counter
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 2; ++col) {
      const int bx = 6 + col * 11, by = 7 + row * 6;
      Pixels(p, bx, by, 9, 4, Qt::white);
      Pixels(p, bx, by + 4, 9, 1, QColor(24, 110, 116));
      const QColor digit = row == 0 && col == 0 ? QColor(200, 36, 36) : QColor(30, 30, 40);
      for (int d = 0; d < 4; ++d) Pixels(p, bx + 1 + 2 * d, by + 1, 1, 2, digit);
    }
  }
  // name plate and power light
  Pixels(p, 5, 21, 7, 1, QColor(140, 146, 150));
  Pixels(p, 25, 21, 2, 1, QColor(30, 190, 60));
  // the stand
  Pixels(p, 12, 24, 8, 2, QColor(120, 124, 132));
  p.setPen(Pen(edge));
  p.setBrush(Vertical(26, 31, QColor(236, 238, 234), QColor(190, 194, 190)));
  p.drawRoundedRect(Edge(7, 26, 18, 5), 1.5, 1.5);
}

QImage RenderProgramIcon(int s) {
  if (s <= 16) return RenderPicture(DrawMonitor, 1, 0);
  if (s < 32) return RenderSmallProgramIcon(s);
  QImage image(s, s, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(s / 32.0, s / 32.0);
  DrawLargeProgramIcon(p);
  p.end();
  return image;
}

}  // namespace

QIcon ToolButtonIcon(const QString& buttonName) {
  for (const ButtonPicture& picture : kButtonPictures) {
    if (buttonName != QLatin1String(picture.name)) continue;
    QIcon icon;
    // 16 and 18 pixels, and both at twice the size for screens with more pixels per point
    const struct {
      int scale, margin;
    } variants[] = {{1, 0}, {1, 1}, {2, 0}, {2, 1}};
    for (const auto& v : variants) {
      const QImage normal = RenderPicture(picture.draw, v.scale, v.margin);
      icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
      icon.addPixmap(QPixmap::fromImage(DisabledLook(normal, v.scale)), QIcon::Disabled);
    }
    return icon;
  }
  return QIcon();
}

QPixmap ProgramPicture(const QSize& size) {
  if (size.isEmpty()) return QPixmap();
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const qreal scale = std::min(size.width() / 185.0, size.height() / 134.0);
  p.translate((size.width() - 185.0 * scale) / 2, (size.height() - 134.0 * scale) / 2);
  p.scale(scale, scale);
  DrawPicture(p);
  p.end();
  return QPixmap::fromImage(image);
}

QIcon ProgramIcon() {
  QIcon icon;
  for (const int s : {16, 22, 32, 48}) icon.addPixmap(QPixmap::fromImage(RenderProgramIcon(s)));
  return icon;
}

}  // namespace vorlux::gui

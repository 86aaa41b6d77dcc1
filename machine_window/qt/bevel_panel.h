// A panel with an outer and an inner bevel, a background colour and an optional caption:
// the areas of the machine window, its register and stack displays and its status line.
#pragma once
#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "machine_window/qt/cpu_form_design.h"

namespace vorlux::gui {

class TBevelPanel : public QWidget {
  Q_OBJECT

 public:
  TBevelPanel(design::TBevel outer, design::TBevel inner, int bevelWidth, design::TAlign align,
              QWidget* parent);

  // The caption; a text equal to the one shown changes nothing.
  void SetText(const std::string& utf8);
  void SetText(const QString& text);
  QString Text() const { return FText; }
  void SetColour(const QColor& colour);
  QColor Colour() const { return FColour; }
  // What a screen reader says for the panel (its name), asked for only when a reader
  // asks (none: the caption, whose changes are then announced), and its role.
  void SetSpokenSource(std::function<QString()> source) { FSpokenSource = std::move(source); }
  QString SpokenText() const { return FSpokenSource ? FSpokenSource() : FText; }
  void SetStatusRole(bool status) { FStatusRole = status; }
  bool StatusRole() const { return FStatusRole; }

 signals:
  // The caption that is the panel's spoken name changed; a screen reader was told.
  void Announced(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  design::TBevel FOuter;
  design::TBevel FInner;
  int FBevelWidth;
  design::TAlign FAlign;
  std::string FUtf8;  // what SetText(std::string) last got, to skip repeated conversions
  QString FText;
  QColor FColour;
  std::function<QString()> FSpokenSource;
  bool FStatusRole = false;
};

}  // namespace vorlux::gui

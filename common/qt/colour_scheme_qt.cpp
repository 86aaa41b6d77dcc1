/*
 * Decides in which scheme the windows are drawn and switches it by replacing the application's
 * palette. The palette is the only record of the active scheme: ActiveScheme derives it from the
 * window colour on each call, and SchemeColor looks up the role's colour for it. ApplySchemeChoice
 * sets the palette first and notifies the widgets afterwards, so that they already find the new
 * scheme when they ask for colours. Storing a choice and applying it are separate steps.
 */
#include "common/qt/colour_scheme_qt.h"

#include <QApplication>
#include <QSettings>
#include <QStyle>
#include <QWidget>
#include <optional>

namespace vorlux::gui {

namespace {
QSettings Settings() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vorlux"),
                   QStringLiteral("Vorlux"));
}
const QString kChoiceKey = QStringLiteral("Ansicht/Farbschema");

// Empty until ApplySchemeChoice first runs; from then on it holds the palette that the choice
// Desktop brings back.
std::optional<QPalette>& DesktopPalette() {
  static std::optional<QPalette> palette;
  return palette;
}
}  // namespace

TScheme ActiveScheme() {
  // rgb() carries the alpha value in its top byte; the mask leaves the 0xRRGGBB form that the
  // scheme functions take.
  return SchemeOfWindowColour(QApplication::palette().color(QPalette::Window).rgb() & 0xFFFFFFu);
}

QColor SchemeColor(TRole role) { return QColor(QRgb(SchemeColour(role, ActiveScheme()))); }

QPalette LightPalette() {
  QPalette p = QApplication::style()->standardPalette();
  if (SchemeOfWindowColour(p.color(QPalette::Window).rgb() & 0xFFFFFFu) == TScheme::Light) return p;
  // A style whose own palette is dark: the classic light one.
  return QPalette(QColor(0xEFEFEF));
}

QPalette DarkPalette() {
  QPalette p;
  // The window colour also decides what ActiveScheme reports. 2D2D2D has a luminance of about
  // 0.026, well under the limit of 0.18, so this palette counts as dark; a much lighter one would
  // bring back the light scheme's colours.
  const QColor window(0x2D2D2D), base(0x1E1E1E), text(0xE6E6E6), disabled(0x8C8C8C);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, QColor(0x262626));
  p.setColor(QPalette::ToolTipBase, QColor(0x3A3A3A));
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, QColor(0x9A9A9A));
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, QColor(0x353535));
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, QColor(0xFF6B6B));
  p.setColor(QPalette::Light, QColor(0x505050));
  p.setColor(QPalette::Midlight, QColor(0x424242));
  p.setColor(QPalette::Mid, QColor(0x2A2A2A));
  p.setColor(QPalette::Dark, QColor(0x1A1A1A));
  p.setColor(QPalette::Shadow, QColor(Qt::black));
  p.setColor(QPalette::Highlight, QColor(0x2F65CA));
  p.setColor(QPalette::HighlightedText, QColor(0xFFFFFF));
  p.setColor(QPalette::Link, QColor(0x6CB4FF));
  p.setColor(QPalette::LinkVisited, QColor(0xC89CFF));
  // This has to follow the calls above: setColor without a group sets the role for all groups and
  // would overwrite the disabled colours.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, disabled);
  p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x4A4A4A));
  return p;
}

void ApplySchemeChoice(TSchemeChoice choice) {
  // Taken once, before the first setPalette. Taken later, it could be a forced palette, and
  // Desktop after Dark would stay dark.
  if (!DesktopPalette()) DesktopPalette() = QApplication::palette();
  switch (choice) {
    case TSchemeChoice::Desktop: QApplication::setPalette(*DesktopPalette()); break;
    case TSchemeChoice::Light: QApplication::setPalette(LightPalette()); break;
    case TSchemeChoice::Dark: QApplication::setPalette(DarkPalette()); break;
  }
  // Widgets that set colours of their own (from the scheme) take them anew: Qt tells only
  // those that follow the application's palette.
  for (QWidget* widget : QApplication::allWidgets()) {
    QEvent changed(QEvent::ApplicationPaletteChange);
    QCoreApplication::sendEvent(widget, &changed);
  }
}

TSchemeChoice StoredSchemeChoice() {
  const QString value = Settings().value(kChoiceKey).toString();
  // A missing or unknown value counts as Desktop, so "desktop" needs no test of its own.
  if (value == QLatin1String("hell")) return TSchemeChoice::Light;
  if (value == QLatin1String("dunkel")) return TSchemeChoice::Dark;
  return TSchemeChoice::Desktop;
}

void StoreSchemeChoice(TSchemeChoice choice) {
  const char* value = choice == TSchemeChoice::Light ? "hell" : choice == TSchemeChoice::Dark ? "dunkel" : "desktop";
  Settings().setValue(kChoiceKey, QString::fromLatin1(value));
}

}  // namespace vorlux::gui

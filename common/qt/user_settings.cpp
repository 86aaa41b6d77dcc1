/*
 * Reads and writes single user choices in an ini file. Each call opens a QSettings of its own for
 * the same organisation and application name, so no state is kept here. The colour scheme choice
 * in common/qt/colour_scheme_qt.cpp goes to the same file, so keys must differ across both.
 */
#include "common/qt/user_settings.h"

#include <QSettings>

#include "common/zoom.h"

namespace vorlux::gui {

namespace {

QSettings Settings() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vorlux"),
                   QStringLiteral("Vorlux"));
}

QString ZoomKey(TZoomWindow window) {
  switch (window) {
    case TZoomWindow::Editor: return QStringLiteral("Zoom/Editor");
    case TZoomWindow::Listing: return QStringLiteral("Zoom/Listing");
    case TZoomWindow::Machine: return QStringLiteral("Zoom/Modellrechner");
    case TZoomWindow::Help: return QStringLiteral("Zoom/Hilfe");
    case TZoomWindow::Check: return QStringLiteral("Zoom/Pruefen");
  }
  // Reached only by a value outside the enumeration; the switch covers all the named windows.
  return QStringLiteral("Zoom/Editor");
}

}  // namespace

int StoredZoom(TZoomWindow window) {
  bool ok = false;
  const int percent = Settings().value(ZoomKey(window), kNormalZoom).toInt(&ok);
  // The stored percentage passes through ValidZoom on reading as well as on writing, since the
  // file can be edited by hand. Text that is not a number gives the normal size.
  return ok ? ValidZoom(percent) : kNormalZoom;
}

void StoreZoom(TZoomWindow window, int percent) { Settings().setValue(ZoomKey(window), ValidZoom(percent)); }

// The key is used as given, without a prefix, so a caller passing "Zoom/Editor" would share the
// editor's zoom entry.
QString StoredChoice(const QString& key) { return Settings().value(key).toString(); }

void StoreChoice(const QString& key, const QString& value) { Settings().setValue(key, value); }

bool StoredLineNumbers() { return Settings().value(QStringLiteral("Editor/Zeilennummern"), true).toBool(); }

void StoreLineNumbers(bool on) { Settings().setValue(QStringLiteral("Editor/Zeilennummern"), on); }

bool StoredSessionRestore() { return Settings().value(QStringLiteral("Sitzung/Wiederherstellen"), true).toBool(); }

void StoreSessionRestore(bool on) { Settings().setValue(QStringLiteral("Sitzung/Wiederherstellen"), on); }

}  // namespace vorlux::gui

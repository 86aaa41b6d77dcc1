/*
 * Turns picture names into icons and pixmaps: IconPath registers the SVG resource and builds the
 * path, and the functions below load from it.
 */
#include "icons.h"

#include <QFile>

static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace vorlux::gui {
namespace {

QString IconPath(const QString& name) {
  InitIconResources();
  return QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
}

}  // namespace

QIcon ToolButtonIcon(const QString& buttonName) {
  const QString path = IconPath(buttonName);
  // The "Btn" ending keeps other pictures, such as "logo", from being taken for a button's.
  if (buttonName.isEmpty() || !buttonName.endsWith(QLatin1String("Btn")) || !QFile::exists(path))
    return QIcon();
  return QIcon(path);
}

QPixmap ProgramPicture(const QSize& size) {
  // An empty size gives a null pixmap without touching the resource.
  if (size.isEmpty()) return QPixmap();
  return QIcon(IconPath(QStringLiteral("logo"))).pixmap(size);
}

QIcon ProgramIcon() { return QIcon(IconPath(QStringLiteral("vorlux"))); }

}  // namespace vorlux::gui

// The program's pictures, SVG files in the resource of workbench/qt/icons/ (":/icons/..."),
// drawn by Qt's SVG icon engine at the size asked for.
#pragma once
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace vorlux::gui {

// The picture of a tool button by its component name ("NewBtn", "OpenBtn", ... "ExitBtn");
// Qt's style makes the disabled look from it. An unknown name gives an empty (null) icon.
QIcon ToolButtonIcon(const QString& buttonName);

// The program's picture, shown in the start logo (185 x 134 there), at most the given size
// in its own proportions, on a transparent ground, so the logo's background shows through.
QPixmap ProgramPicture(const QSize& size);

// The icon of the program's windows, the same picture as the one installed for the desktop.
QIcon ProgramIcon();

}  // namespace vorlux::gui

// The program's own images: the tool-button pictures, the picture of the start logo and
// the window icon. All of them are drawn in code, so the program needs no image files.
#pragma once
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace vorlux::gui {

// The image of a tool button by its component name ("NewBtn", "OpenBtn", ... "ExitBtn"),
// with a normal and a disabled look (QIcon::Normal and QIcon::Disabled pixmaps; the
// disabled one greyed and embossed, as classic tool bars show it). Pixmaps of 16, 18, 32
// and 36 pixels; the 18 and 36 pixel ones hold the same picture with a small margin.
// An unknown name gives an empty (null) icon.
QIcon ToolButtonIcon(const QString& buttonName);

// The program's picture, shown stretched in the start logo (185 x 134 there), drawn at
// the given size. The picture keeps its proportions and is centred; the rest of the
// pixmap is transparent, so the logo's background shows through.
QPixmap ProgramPicture(const QSize& size);

// The window icon of the program (16, 22, 32 and 48 pixels).
QIcon ProgramIcon();

}  // namespace vorlux::gui

// The projector zoom's keys for a window of its own (outside the main window, whose
// "Fenster" menu carries them for its child windows): Ctrl with +, - or 0, also on the
// number pad, and Ctrl with = for keyboards where + needs Shift.
#pragma once
#include <functional>

class QWidget;

namespace vorlux::gui {

// zoom(steps): steps > 0 larger, < 0 smaller, 0 the normal size.
void AddZoomShortcuts(QWidget& window, std::function<void(int steps)> zoom);

}  // namespace vorlux::gui

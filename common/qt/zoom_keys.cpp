/*
 * Binds Ctrl with plus, equals, minus and zero, on the main keys and the number pad, to one
 * callback that receives 1, -1 or 0.
 */
#include "common/qt/zoom_keys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace vorlux::gui {

void AddZoomShortcuts(QWidget& window, std::function<void(int steps)> zoom) {
  const auto shortcut = [&window, &zoom](QKeyCombination keys, int steps) {
    // The window is the shortcut's parent and deletes it, so nothing here has to keep the pointer.
    auto* s = new QShortcut(QKeySequence(keys), &window);
    // The slot keeps its own copy of zoom, because the parameter is gone once this function
    // returns.
    QObject::connect(s, &QShortcut::activated, &window, [zoom, steps] { zoom(steps); });
  };
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  const Qt::KeyboardModifiers pad = Qt::ControlModifier | Qt::KeypadModifier;
  shortcut(QKeyCombination(ctrl, Qt::Key_Plus), 1);
  shortcut(QKeyCombination(pad, Qt::Key_Plus), 1);
  shortcut(QKeyCombination(ctrl, Qt::Key_Equal), 1);
  shortcut(QKeyCombination(ctrl, Qt::Key_Minus), -1);
  shortcut(QKeyCombination(pad, Qt::Key_Minus), -1);
  shortcut(QKeyCombination(ctrl, Qt::Key_0), 0);
  shortcut(QKeyCombination(pad, Qt::Key_0), 0);
}

}  // namespace vorlux::gui

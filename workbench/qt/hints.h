// Hints: a widget's hint is its dynamic property "hint", a short part and a long part
// separated by a bar ("Neue Datei|"); without a bar the text is both. A widget without a
// hint of its own takes the hint of the nearest enclosing widget that has one. Whenever
// the mouse comes to rest over another widget, the long part goes to the receiver (the
// main window's status panel).
#pragma once
#include <QString>
#include <functional>

class QApplication;
class QWidget;

namespace vorlux::gui {

inline constexpr char kHintProperty[] = "hint";

QString ShortHint(const QString& hint);
QString LongHint(const QString& hint);
// The hint that applies at the widget: its own or that of the nearest enclosing widget
// that has one (an empty text when none has).
QString HintAt(const QWidget* widget);

// Installs the application-wide filter that follows the mouse.
void InstallHintFilter(QApplication& app);
// Who shows the long hint (the main window); an empty function stops the reports.
void SetHintReceiver(std::function<void(const QString& longHint)> receiver);
// Reports the hint under the mouse again (after a hint text changed).
void RefreshHint();

}  // namespace vorlux::gui

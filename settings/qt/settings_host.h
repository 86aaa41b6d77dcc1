// What the settings dialogs need of the main window.
#pragma once
#include <QString>

class QWidget;

namespace vorlux::gui {

class TSettingsHost {
 public:
  virtual ~TSettingsHost() = default;
  // The main window: parent of message boxes shown after a dialog has closed.
  virtual QWidget* MainWidget() = 0;
  // The main window's own hint (shown in its status line over its empty area); a dialog
  // puts its prompt there when it opens and empties it when it closes.
  virtual void SetOwnHint(const QString& hint) = 0;
  // After a change: the machine window is asked to close (its close query decides), so
  // that its next opening builds a machine from the new settings. Nothing when none is open.
  virtual void RequestCPUWindowClose() = 0;
};

}  // namespace vorlux::gui

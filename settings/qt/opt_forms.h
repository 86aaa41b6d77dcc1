// The three settings dialogs of the "&Optionen" menu. Each call creates a new modeless
// dialog, shows it centred on the screen and returns at once; the dialog destroys itself
// when it closes (the returned pointer is for tests and goes stale then). The main window
// stays usable meanwhile.
#pragma once

#include "settings/qt/settings_host.h"

namespace vorlux::gui {

class TOptForm1;
class TOptForm2;
class TOptForm3;

// "Register aktivieren": register and stack activation behind the system password.
TOptForm1* ShowRegisterDialog(TSettingsHost& host);
// "Speicher anpassen": the memory size.
TOptForm2* ShowMemoryDialog(TSettingsHost& host);
// "Passwort ändern": the system password.
TOptForm3* ShowPasswordDialog(TSettingsHost& host);

}  // namespace vorlux::gui

// The colour scheme the windows are drawn in: the scheme of the application's palette,
// which follows the desktop's unless the user forces light or dark (Optionen >
// "Farbschema", remembered for the user).
#pragma once
#include <QColor>
#include <QPalette>

#include "common/colour_scheme.h"

namespace vorlux::gui {

TScheme ActiveScheme();
QColor SchemeColor(TRole role);

// The palettes a forced choice sets.
QPalette LightPalette();
QPalette DarkPalette();

// Sets the application's palette for the choice: the desktop's own (as it was when the
// first choice was applied), or the light or dark one. Every widget then receives the
// application's palette-change event (QEvent::ApplicationPaletteChange) and takes the
// scheme's colours anew.
void ApplySchemeChoice(TSchemeChoice choice);
TSchemeChoice StoredSchemeChoice();
void StoreSchemeChoice(TSchemeChoice choice);

}  // namespace vorlux::gui

// What a user chooses for the look of the windows (the zoom of each kind of window, the
// line numbers of the editor) and whether the session comes back, kept between runs in
// the user's configuration folder (Vorlux/Vorlux.ini there). The teacher's "Vorlux.Cfg"
// has nothing to do with it.
#pragma once
#include <QString>

namespace vorlux::gui {

// The kinds of window that remember a zoom.
enum class TZoomWindow { Editor, Listing, Machine, Help, Check };

// The remembered zoom in percent (a step of common/zoom.h; normal size when none).
int StoredZoom(TZoomWindow window);
void StoreZoom(TZoomWindow window, int percent);

// A choice kept under a key of its own (empty when none was stored).
QString StoredChoice(const QString& key);
void StoreChoice(const QString& key, const QString& value);

// Whether editor windows show line numbers (on unless switched off).
bool StoredLineNumbers();
void StoreLineNumbers(bool on);

// Whether the files open at exit are opened again at the next start (on unless switched
// off).
bool StoredSessionRestore();
void StoreSessionRestore(bool on);

}  // namespace vorlux::gui

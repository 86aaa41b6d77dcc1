// Every modal dialog of the desktop program runs through ExecModal, so a test answers it
// through a seam instead of a user; and the message boxes of the program in their few
// fixed forms.
#pragma once
#include <QDialog>
#include <QString>
#include <functional>

class QMessageBox;
class QWidget;

namespace vorlux::gui {

// Runs the dialog modally and returns its result (for a QMessageBox the standard button
// chosen, for other dialogs QDialog::Accepted or Rejected).
int ExecModal(QDialog& dialog);

// Tests put an answerer here: it gets the dialog (fully set up, not shown) and returns
// the result, e.g. after selectFile() on a QFileDialog. An empty function restores exec().
using TModalAnswerer = std::function<int(QDialog& dialog)>;
void SetModalAnswerer(TModalAnswerer answerer);

// The application title, used as the title of plain messages.
extern const char* const kApplicationTitle;  // "Vorlux"

// A plain message: titled with the application title, no symbol, one OK button.
void ShowPlainMessage(QWidget* parent, const QString& text);
// A message box with an empty title, no symbol and one OK button.
void ShowBareMessage(QWidget* parent, const QString& text);
// The warning dialog: title "Warnung", warning symbol, one OK button.
void ShowWarning(QWidget* parent, const QString& text);
// The application's standard error box for a failure of the platform (a file that cannot
// be read or written, ...): titled with the application title, error symbol, OK.
void ShowErrorBox(QWidget* parent, const QString& text);
// A confirmation with Ja, Nein and Abbrechen, title "Bestätigen". Returns
// QMessageBox::Yes, No or Cancel (Cancel also when the box is dismissed).
int AskYesNoCancel(QWidget* parent, const QString& text);

// A message box at least this wide (its texts wrap less).
void SetMinimumBoxWidth(QMessageBox& box, int width);

// The window over which a message box shown from anywhere is centred: the active
// window, else the main window given at start.
void SetMessageParent(QWidget* mainWindow);
QWidget* MessageParent(QWidget* preferred);

}  // namespace vorlux::gui

/*
 * Shows the program's message boxes and runs modal dialogs. The Show functions and AskYesNoCancel
 * only choose title, symbol and buttons; RunBox builds the box, finds its parent through
 * MessageParent and hands it to ExecModal. There an installed answerer takes the place of the
 * user. The answerer and the main window are shared state for the whole program, set through
 * SetModalAnswerer and SetMessageParent.
 */
#include "common/qt/dialogs.h"

#include <algorithm>

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>

namespace vorlux::gui {

const char* const kApplicationTitle = "Vorlux";

namespace {
TModalAnswerer& Answerer() {
  static TModalAnswerer answerer;
  return answerer;
}
// A QPointer turns null when the window is destroyed, so MessageParent does not return a dangling
// pointer late in the program's life.
QPointer<QWidget>& MainWindow() {
  static QPointer<QWidget> main;
  return main;
}

int RunBox(QWidget* parent, const QString& title, QMessageBox::Icon icon, const QString& text,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, title, text, buttons, MessageParent(parent));
  box.setDefaultButton(defaultButton);
  // Wide enough that the title bar shows the whole title beside the window's buttons.
  SetMinimumBoxWidth(box, std::max(260, box.fontMetrics().horizontalAdvance(title) + 160));
  // Escape and the title bar's close button then answer Cancel.
  if (buttons & QMessageBox::Cancel) box.setEscapeButton(QMessageBox::Cancel);
  return ExecModal(box);
}
}  // namespace

// The width comes from a spacer of no height in a new row below the others, across all columns,
// because a message box sets its own size from its layout. With a layout that is not a grid the
// box keeps its width.
void SetMinimumBoxWidth(QMessageBox& box, int width) {
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

int ExecModal(QDialog& dialog) {
  if (Answerer()) return Answerer()(dialog);
  return dialog.exec();
}

void SetModalAnswerer(TModalAnswerer answerer) { Answerer() = std::move(answerer); }

void SetMessageParent(QWidget* mainWindow) { MainWindow() = mainWindow; }

// A preferred widget may be a child; its top-level window is used. The result is null when there
// is no preferred widget, no active window and no main window, and the box then has no parent.
QWidget* MessageParent(QWidget* preferred) {
  if (preferred) return preferred->window();
  if (QWidget* active = QApplication::activeWindow()) return active;
  return MainWindow().data();
}

void ShowPlainMessage(QWidget* parent, const QString& text) {
  RunBox(parent, QString::fromUtf8(kApplicationTitle), QMessageBox::NoIcon, text,
         QMessageBox::Ok, QMessageBox::Ok);
}

void ShowBareMessage(QWidget* parent, const QString& text) {
  // A blank, not an empty text: X11 would put the application's name into an empty title.
  RunBox(parent, QStringLiteral(" "), QMessageBox::NoIcon, text, QMessageBox::Ok, QMessageBox::Ok);
}

void ShowWarning(QWidget* parent, const QString& text) {
  RunBox(parent, QStringLiteral("Warnung"), QMessageBox::Warning, text, QMessageBox::Ok,
         QMessageBox::Ok);
}

void ShowErrorBox(QWidget* parent, const QString& text) {
  RunBox(parent, QString::fromUtf8(kApplicationTitle), QMessageBox::Critical, text,
         QMessageBox::Ok, QMessageBox::Ok);
}

int AskYesNoCancel(QWidget* parent, const QString& text) {
  const int answer =
      RunBox(parent, QString::fromUtf8("Bestätigen"), QMessageBox::Question, text,
             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  // Anything other than Yes or No becomes Cancel, including other numbers an answerer might
  // return, so callers have three cases to handle.
  if (answer == QMessageBox::Yes || answer == QMessageBox::No) return answer;
  return QMessageBox::Cancel;
}

}  // namespace vorlux::gui

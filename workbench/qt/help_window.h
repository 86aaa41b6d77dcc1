// The built-in help: a window of its own beside the main window (not one of its child
// windows) that shows the help pages compiled into the program, with a contents page,
// links between the pages and Back/Contents navigation.
#pragma once
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace vorlux::gui {

class THelpWindow : public QWidget {
  Q_OBJECT

 public:
  static const char* const kCaption;       // "Vorlux - Hilfe"
  static const char* const kContentsPage;  // the contents page, "qrc:/hilfe/inhalt.html"

  // A top-level window without a parent; it does not keep the application running when
  // the main window has closed. Sized for the screen of mainWindow (may be null).
  explicit THelpWindow(QWidget* mainWindow);

  // Shows the contents page (the way back stays in the history); also F1 in the window.
  // Escape closes the window.
  void ShowContents();

  QTextBrowser* Browser() const { return FBrowser; }
  QPushButton* ContentsButton() const { return FContentsButton; }
  QPushButton* BackButton() const { return FBackButton; }
  QPushButton* ForwardButton() const { return FForwardButton; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void PlaceOnScreen(QWidget* mainWindow);

  QTextBrowser* FBrowser = nullptr;
  QPushButton* FContentsButton = nullptr;
  QPushButton* FBackButton = nullptr;
  QPushButton* FForwardButton = nullptr;
};

// "Inhalt" (F1): creates the help window on the first call, non-modal, and shows its
// contents page; later calls show the contents page again and raise the window. The
// window goes when mainWindow is destroyed.
void ShowHelpContents(QWidget* mainWindow);

// The help window, or null before the first ShowHelpContents (or after it was deleted).
THelpWindow* HelpWindow();

}  // namespace vorlux::gui

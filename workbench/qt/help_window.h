// The built-in help: a window of its own beside the main window (not one of its child
// windows) that shows the help pages compiled into the program, with a contents page,
// links between the pages and Back/Contents navigation. Its text grows and shrinks for a
// projector like the other windows' (Ctrl with +, - and 0, Ctrl with the mouse wheel).
#pragma once
#include <QTextBrowser>
#include <QWidget>

class QPushButton;

namespace vorlux::gui {

// The page view: the pages' style sheet is read at the window's zoom.
class THelpBrowser : public QTextBrowser {
  Q_OBJECT

 public:
  explicit THelpBrowser(QWidget* parent);
  // Shows the page again at percent of its normal size, at the same place.
  void SetZoom(int percent);
  int Zoom() const { return FZoom; }

 signals:
  // Ctrl with the mouse wheel: steps > 0 asks for a larger text, < 0 for a smaller one.
  void ZoomRequested(int steps);

 protected:
  QVariant loadResource(int type, const QUrl& name) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  int FZoom = 100;
  int FWheelAngle = 0;
};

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

  THelpBrowser* Browser() const { return FBrowser; }
  // The zoom of the pages, remembered for the user: steps as for common/zoom.h.
  void ZoomBy(int steps);
  int Zoom() const { return FBrowser->Zoom(); }
  QPushButton* ContentsButton() const { return FContentsButton; }
  QPushButton* BackButton() const { return FBackButton; }
  QPushButton* ForwardButton() const { return FForwardButton; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void PlaceOnScreen(QWidget* mainWindow);

  THelpBrowser* FBrowser = nullptr;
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

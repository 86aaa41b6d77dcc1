// The application object and the program's main sequence.
#pragma once
#include <QApplication>

namespace vorlux::gui {

// An exception that reaches the event loop ends in the standard error box with its German
// message; the application goes on.
class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// The settings every start makes (also the GUI tests): application title, German Qt
// translations from Qt's translation folder whatever the locale says, and substitutes for
// the fonts the windows name.
void SetUpApplication(QApplication& app);

// Shows the message of a caught exception in the standard error box.
void ShowException(const std::exception& e);

// The main sequence: application, main window, event loop.
int RunVorlux(int argc, char** argv);

}  // namespace vorlux::gui

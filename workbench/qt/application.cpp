#include "workbench/qt/application.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <exception>
#include <new>

#include "common/qt/dialogs.h"
#include "workbench/qt/hints.h"
#include "workbench/qt/icons.h"
#include "workbench/qt/main_form.h"

namespace vorlux::gui {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void ShowException(const std::exception& e) {
  ShowErrorBox(nullptr, QString::fromUtf8(e.what()));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::bad_alloc&) {
    ShowErrorBox(nullptr, QStringLiteral("Nicht genügend Arbeitsspeicher."));
  } catch (const std::exception& e) {
    ShowException(e);
  }
  return false;
}

void SetUpApplication(QApplication& app) {
  // The application title names the task-bar button and plain messages; it is not set as
  // display name, which X11 would append to every window title.
  QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
  QGuiApplication::setDesktopFileName(QStringLiteral("de.vorlux.Vorlux"));
  // German sizes, dates and numbers in every dialog, whatever the user's locale says.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  static QTranslator qtbase;
  if (qtbase.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(&qtbase);
  // Fonts the windows are designed with, mapped to metric-compatible ones of this platform.
  QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
  QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
  QFont::insertSubstitutions(QStringLiteral("Footlight MT Light"),
                             {QStringLiteral("URW Bookman"), QStringLiteral("P052"),
                              QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif")});
  QApplication::setWindowIcon(ProgramIcon());
  InstallHintFilter(app);
}

int RunVorlux(int argc, char** argv) {
  TApplication app(argc, argv);
  SetUpApplication(app);
  TMainForm mainForm;
  mainForm.showMaximized();
  mainForm.RestoreAtStart();
  return TApplication::exec();
}

}  // namespace vorlux::gui

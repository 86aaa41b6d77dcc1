#include "workbench/qt/application.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <exception>
#include <new>

#include <QDir>
#include <QFileInfo>

#include "common/qt/colour_scheme_qt.h"
#include "common/qt/dialogs.h"
#include "workbench/command_line.h"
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
  // The desktop's colours, or the light or dark ones the user chose.
  ApplySchemeChoice(StoredSchemeChoice());
  InstallHintFilter(app);
}

int RunVorlux(int argc, char** argv) {
  // Help, version and a wrong option are answered before the window system is reached.
  const TDesktopCommandLine line = ParseDesktopCommandLine(argc, argv);
  if (!line.Error.empty()) {
    std::fprintf(stderr, "vorlux: %s\n%s", line.Error.c_str(), kDesktopUsage);
    return 64;
  }
  if (line.Help || line.Version) {
    const std::string text = line.Help ? std::string(kDesktopHelp) : DesktopVersionText();
    const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    return written ? 0 : 1;
  }
  // The files are named from the folder the program was started in.
  QStringList files;
  for (const std::string& file : line.Files)
    files << QFileInfo(QFile::decodeName(QByteArray::fromStdString(file))).absoluteFilePath();
  TApplication app(argc, argv);
  SetUpApplication(app);
  TMainForm mainForm;
  mainForm.showMaximized();
  mainForm.RestoreAtStart();
  // Then the files named on the command line, the last one in front.
  mainForm.OpenFiles(files);
  return TApplication::exec();
}

}  // namespace vorlux::gui

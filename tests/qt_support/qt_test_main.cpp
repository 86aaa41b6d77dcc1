// main() of every GUI test program: one QApplication for all tests, German translations
// as in the program, the application font at one fixed pixel size in whatever family the
// machine has (no test depends on a family), then GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                   : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  QFont font = QApplication::font();
  font.setPixelSize(12);
  QApplication::setFont(font);
  QTranslator qtbase;
  if (qtbase.load(QStringLiteral("qtbase_de"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtbase);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

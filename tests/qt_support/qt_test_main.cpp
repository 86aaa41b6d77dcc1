// main() of every GUI test program: one QApplication for all tests, German translations
// as in the program, one fixed application font (so that sizes and places come out the same
// whatever fonts the machine has installed), then GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                   : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(12);
  QApplication::setFont(font);
  QTranslator qtbase;
  if (qtbase.load(QStringLiteral("qtbase_de"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtbase);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

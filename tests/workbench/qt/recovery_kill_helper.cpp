// The desktop program's main window as the program runs it, with one new editor into which
// the text given as the argument is typed; then it waits for whatever comes (the kill test
// ends it with SIGKILL).
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "workbench/qt/application.h"
#include "workbench/qt/editor/edit_form.h"
#include "workbench/qt/main_form.h"

int main(int argc, char** argv) {
  vorlux::gui::TApplication app(argc, argv);
  vorlux::gui::SetUpApplication(app);
  vorlux::gui::TMainForm main(false);
  main.show();
  const QString text = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Text");
  QTimer::singleShot(0, &main, [&main, text] {
    main.FileNewItemClick();
    QTest::keyClicks(main.ActiveEditor()->Memo1(), text);
  });
  return QApplication::exec();
}

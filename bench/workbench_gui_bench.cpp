// Assemble and load in the desktop program, offscreen: from the assemble command to the
// final message (assembling, loading into the machine window, the listing into its window,
// the copy of the source in Crash.ass), for sources of 2,000 and 20,000 lines, with
// vorlux-cli asm -l alongside on the same source as a whole process (assembling, loading,
// writing the machine code and the listing).
//   ./build/bench/workbench_gui_bench
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "settings/settings.h"
#include "workbench/qt/application.h"
#include "workbench/qt/editor/edit_form.h"
#include "workbench/qt/main_form.h"

namespace {

// Lines that fit into 4096 bytes: labels on lines without code (USING) and about one
// instruction in eighteen lines, with forward and backward references and literals.
QString Source(int lines) {
  const int labels = lines - 3 - lines / 19;
  QString text = QStringLiteral("         START 0\n");
  for (int i = 0; i < labels; ++i) {
    text += QStringLiteral("L%1   USING 0\n").arg(i, 5, 10, QLatin1Char('0'));
    if (i % 18 == 0) {
      const int k = i / 18;
      if (k % 10 == 0) text += QStringLiteral("         ADD   1,'%1'\n").arg(k % 37);
      else if (k % 2 == 0) text += QStringLiteral("         BNE   L%1\n").arg((i * 7 + 5000) % labels, 5, 10, QLatin1Char('0'));
      else text += QStringLiteral("         ADDR  1,0\n");
    }
  }
  text += QStringLiteral("         EOJ\n         END\n");
  return text;
}

double GuiMs(vorlux::gui::TMainForm& main, const QString& text, int rounds, QString& message) {
  vorlux::gui::TEditform* editor = main.NewEditWindow(QStringLiteral("GROSS.ASS"));
  editor->Memo1()->setPlainText(text);
  double best = 1e30;
  for (int r = 0; r < rounds; ++r) {
    QElapsedTimer t;
    t.start();
    main.AssemblyItemClick();
    best = std::min(best, t.nsecsElapsed() / 1e6);
    QApplication::processEvents();
  }
  message = editor->MsgBText();
  return best;
}

double CliMs(const QString& file, int rounds) {
  double best = 1e30;
  for (int r = 0; r < rounds; ++r) {
    QProcess cli;
    QElapsedTimer t;
    t.start();
    cli.start(QStringLiteral(VORLUX_CLI),
              {QStringLiteral("asm"), file, QStringLiteral("-l"), file + QStringLiteral(".lst"),
               QStringLiteral("--mem-size"), QStringLiteral("4096"), QStringLiteral("--registers"),
               QStringLiteral("65535")});
    cli.waitForFinished(120000);
    best = std::min(best, t.nsecsElapsed() / 1e6);
    if (cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0)
      std::fprintf(stderr, "vorlux-cli asm: exit code %d\n", cli.exitCode());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  vorlux::gui::SetUpApplication(app);
  QTemporaryDir dir;
  QDir::setCurrent(dir.path());
  qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("state"))));
  vorlux::MemSize = 4096;
  vorlux::RegActivation = 0xFFFF;
  vorlux::gui::TMainForm main(false);
  main.resize(1280, 900);
  main.show();
  for (int lines : {2000, 20000}) {
    const QString text = Source(lines);
    const QString file = QDir(dir.path()).filePath(QStringLiteral("gross%1.ass").arg(lines));
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(text.toUtf8());
    out.close();
    QString message;
    const double gui = GuiMs(main, text, lines > 5000 ? 3 : 10, message);
    const double cli = CliMs(file, lines > 5000 ? 3 : 10);
    std::printf("%6d Zeilen: Desktop (Assemblieren bis Meldung) %8.1f ms, vorlux-cli asm -l %8.1f ms  [%s]\n",
                lines, gui, cli, message.trimmed().toUtf8().constData());
  }
  return 0;
}

// Syntax colours of the 20,000-line source of the assembler benchmark: the scanner's
// classes of every line, the editor's colours for the whole text at once (as when a file
// is opened), and one keystroke in the middle of the text, typed and painted, in the
// editor window with its colours and line numbers against a plain text control without
// either (the editor as it was).
//   ./build/bench/highlight_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "assembler/source_classes.h"
#include "bench/generated_source.h"

#ifdef VORLUX_BENCH_GUI
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <memory>

#include "common/text_util.h"
#include "workbench/qt/application.h"
#include "workbench/qt/editor/edit_form.h"
#include "workbench/qt/main_form.h"
#include "workbench/qt/editor/source_highlighter.h"
#endif

namespace {

void BM_ClassifyLines(benchmark::State& state) {
  const std::vector<std::string> source = vorlux::bench::GeneratedSource();
  std::vector<vorlux::TClassSpan> spans;
  for (auto _ : state) {
    for (const std::string& line : source) {
      vorlux::ClassifySourceLine(line, vorlux::TSourceRules(), spans);
      benchmark::DoNotOptimize(spans.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_ClassifyLines)->Unit(benchmark::kMillisecond);

#ifdef VORLUX_BENCH_GUI

// The first count lines of the source.
QString SourceText(int count = 20000) {
  QStringList lines;
  for (const std::string& line : vorlux::bench::GeneratedSource()) {
    if (lines.size() == count) break;
    lines << QString::fromStdString(vorlux::Cp1252ToUtf8(line));
  }
  return lines.join(QLatin1Char('\n'));
}

vorlux::gui::TMainForm* gMain = nullptr;

// The whole text coloured at once, as after opening a file.
void BM_HighlightWholeText(benchmark::State& state) {
  QTextDocument document;
  document.setPlainText(SourceText());
  vorlux::gui::TSourceHighlighter highlighter(&document, vorlux::gui::TSourceHighlighter::TMode::Source);
  QApplication::processEvents();
  for (auto _ : state) highlighter.rehighlight();
  state.SetItemsProcessed(state.iterations() * document.blockCount());
}
BENCHMARK(BM_HighlightWholeText)->Unit(benchmark::kMillisecond);

// The text control of an editor window, or (plain) a text control as the editor had it
// before colours and line numbers: the same font and size.
struct TControl {
  explicit TControl(bool plain) {
    if (plain) {
      Plain = std::make_unique<QPlainTextEdit>();
      QFont font(QStringLiteral("Courier New"));
      font.setPixelSize(vorlux::gui::TMemo::kFontPixels);
      Plain->setFont(font);
      Plain->setLineWrapMode(QPlainTextEdit::NoWrap);
      Plain->resize(800, 600);
      Plain->show();
      Edit = Plain.get();
    } else {
      Editor = gMain->NewEditWindow(QStringLiteral("GROSS.ASS"));
      Edit = Editor->Memo1();
      Editor->showNormal();
      QApplication::processEvents();
      Editor->resize(Editor->size() + QSize(800, 600) - Edit->size());
      QApplication::processEvents();
    }
  }
  ~TControl() {
    Edit->document()->setModified(false);  // closes without the save question
    if (Editor) Editor->close();
  }
  const char* Label() const { return Plain ? "plain text control" : "editor window"; }

  std::unique_ptr<QPlainTextEdit> Plain;
  vorlux::gui::TEditform* Editor = nullptr;
  QPlainTextEdit* Edit = nullptr;
};

// Opening: the text put into the window and shown, colours and all.
void BM_OpenInEditor(benchmark::State& state) {
  const QString text = SourceText();
  TControl control(state.range(0) == 0);
  for (auto _ : state) {
    control.Edit->setPlainText(text);
    QApplication::processEvents();  // the colours of a new text, and the paint
  }
  state.SetLabel(control.Label());
}
BENCHMARK(BM_OpenInEditor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A keystroke: one character typed into the middle line and taken back again, each
// painted as the event loop paints it (the time shown is that of the two). A changed
// line's colours make the text control paint all the lines in view, not only that line,
// so the time does not depend on the length of the source (20,000 lines against 200).
void BM_Keystroke(benchmark::State& state) {
  TControl control(state.range(0) == 0);
  QPlainTextEdit* edit = control.Edit;
  const int lines = static_cast<int>(state.range(1));
  edit->setPlainText(SourceText(lines));
  QTextCursor cursor(edit->document()->findBlockByNumber(lines / 2));
  cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 14);
  edit->setTextCursor(cursor);
  edit->centerCursor();
  edit->setFocus();
  QApplication::processEvents();
  for (auto _ : state) {
    QKeyEvent type(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("X"));
    QApplication::sendEvent(edit, &type);
    QApplication::processEvents();  // paints what changed
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(edit, &back);
    QApplication::processEvents();
  }
  state.SetLabel(control.Label());
}
BENCHMARK(BM_Keystroke)
    ->ArgNames({"editor", "lines"})
    ->Args({0, 20000})
    ->Args({1, 20000})
    ->Args({1, 200})
    ->Unit(benchmark::kMicrosecond);

#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef VORLUX_BENCH_GUI
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  vorlux::gui::SetUpApplication(app);
  QTemporaryDir dir;
  QDir::setCurrent(dir.path());
  qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("state"))));
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
  vorlux::gui::TMainForm main(false);
  main.resize(1280, 900);
  main.show();
  gMain = &main;
#endif
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

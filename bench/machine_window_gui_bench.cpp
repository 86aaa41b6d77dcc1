// The machine window on screen (offscreen unless QT_QPA_PLATFORM says otherwise), in one
// run: run mode on a counting loop of about 50 million instructions through the window
// against the same loop on the machine alone; the time from an Escape key event posted
// during an endless run until the run has stopped with status 5; instructions per
// second in slow mode with the speed bar at 100 (1 ms) and every change painted; the time
// of one slow-mode tick with its painting, ticks called back to back. The last line sums
// it up.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "machine_window/qt/bevel_panel.h"
#include "machine_window/qt/cpu_form_host.h"
#include "machine_window/qt/cpu_form_widget.h"
#include "machine_window/qt/line_list_view.h"

namespace {

using namespace vorlux;

constexpr int kOuterRounds = 254;  // 254 × 196,611 ≈ 49.9 million instructions
constexpr uint16_t kMemSize = 1024;

class THost : public QMainWindow, public gui::TCPUFormHost {
 public:
  THost() {
    FArea = new QMdiArea;
    setCentralWidget(FArea);
    resize(1280, 900);
    show();
  }
  QMdiArea* MdiArea() override { return FArea; }
  bool& CPUWindowOpen() override { return FOpen; }
  bool& Abbruch() override { return FAbbruch; }
  void CPUFormClosed() override {}
  void UpdateMenuItems() override {}
  void ReportProgress(int) override {}

 private:
  QMdiArea* FArea;
  bool FOpen = false;
  bool FAbbruch = false;
};

// Counts paints of one widget: the instruction counter's display in slow mode.
class TPaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    return false;
  }
  long Paints = 0;
};

void LoadBytes(TCPU& cpu, const std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) cpu.Memory[i] = bytes[i];
  cpu.SetProgStartAdr(0);
  cpu.SetProgEndAdr(static_cast<int16_t>(bytes.size()));
  cpu.Loaded = true;
}

double MachineAlone(uint64_t& instructions) {
  bool abbruch = false;
  uint16_t memSize = kMemSize;
  // On the heap, as the window keeps its machine.
  auto machine = std::make_unique<TCPU>(abbruch, memSize);
  TCPU& cpu = *machine;
  cpu.InitSystem(0xFFFF, 0xFFFF);
  TNullCPUWindow window;
  window.SelectMode(TRunMode::Run);
  cpu.SetWindow(&window);
  bench::LoadCountingLoop(cpu, kOuterRounds);
  cpu.ResetRun();
  QElapsedTimer t;
  t.start();
  cpu.StartRun();
  const double seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
  instructions = cpu.Steps();
  if (window.LastStatus != StatusEnded) std::fprintf(stderr, "machine alone: status %d instead of 6\n", window.LastStatus);
  return static_cast<double>(instructions) / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  THost host;
  QApplication::processEvents();

  auto* form = new gui::TCPUForm(host, 0xFFFF, 0xFFFF, kMemSize);
  form->FormInit();
  form->showNormal();
  QApplication::processEvents();
  TCPU& cpu = form->Cpu();
  vorlux::TCPUFormModel& model = form->Model();

  // Run mode through the window against the machine alone, in turns; the best of three
  // runs each, so that a busy moment of the computer does not decide the ratio.
  bench::LoadCountingLoop(cpu, kOuterRounds);
  model.RefreshMemoryViews();
  model.RunModeClick();
  double alone = 0, gui = 0;
  uint64_t before = 0;
  QElapsedTimer t;
  for (int round = 0; round < 3; ++round) {
    uint64_t aloneSteps = 0;
    const double aloneRate = MachineAlone(aloneSteps);
    alone = std::max(alone, aloneRate);
    model.ResetRun();
    host.Abbruch() = false;
    before = cpu.Steps();
    const long passesBefore = form->EventPasses();
    const long allocBefore = bench::gAllocations.load();
    t.start();
    model.StartRun();
    const double runSeconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
    const uint64_t guiSteps = cpu.Steps() - before;
    const long allocations = bench::gAllocations.load() - allocBefore;
    const double guiRate = static_cast<double>(guiSteps) / runSeconds;
    gui = std::max(gui, guiRate);
    if (model.LastStatus() != StatusEnded) std::fprintf(stderr, "window: status %d instead of 6\n", model.LastStatus());
    std::printf("machine alone: %llu instructions, %.0f instr/s\n",
                static_cast<unsigned long long>(aloneSteps), aloneRate);
    std::printf("through the window: %llu instructions, %.0f instr/s, %ld passes through the event loop, "
                "%ld allocations\n",
                static_cast<unsigned long long>(guiSteps), guiRate, form->EventPasses() - passesBefore,
                allocations);
  }

  // Escape during an endless run: from the posted key event to the stopped run.
  LoadBytes(cpu, {0x47, 0xF0, 0x00, 0x00});  // B 0
  model.RefreshMemoryViews();
  double worstEscape = 0;
  for (int round = 0; round < 5; ++round) {
    model.ResetRun();
    host.Abbruch() = false;
    QElapsedTimer posted;
    QTimer::singleShot(100 + 37 * round, form, [&] {
      posted.start();
      QCoreApplication::postEvent(form->ProgSpeicher(),
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier,
                                                QStringLiteral("\x1b")));
    });
    model.StartRun();
    const double ms = static_cast<double>(posted.nsecsElapsed()) / 1e6;
    if (model.LastStatus() != StatusAborted) std::fprintf(stderr, "escape: status %d instead of 5\n", model.LastStatus());
    worstEscape = std::max(worstEscape, ms);
  }
  std::printf("escape, worst of 5: %.1f ms\n", worstEscape);

  // Slow mode with the bar at 100: one instruction per 1 ms tick, every change painted.
  // 0: LA 2,2   4: ADDR 1,2   6: B 4 (endless)
  LoadBytes(cpu, {0x41, 0x20, 0x00, 0x02, 0x1A, 0x12, 0x47, 0xF0, 0x00, 0x04});
  model.RefreshMemoryViews();
  model.ResetRun();
  model.SlowModeClick();
  form->Modebar()->setValue(100);
  TPaintCounter counter;
  form->Display("Befehlsreg")->installEventFilter(&counter);
  host.Abbruch() = false;
  before = cpu.Steps();
  t.start();
  model.StartRun();
  QEventLoop loop;
  QTimer::singleShot(2000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
  const double slowSeconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
  const uint64_t slowSteps = cpu.Steps() - before;
  char esc = 27;
  model.FormKeyPress(esc);
  const double slow = static_cast<double>(slowSteps) / slowSeconds;
  std::printf("slow at 100: %llu instructions in %.2f s, instruction counter painted %ld times\n",
              static_cast<unsigned long long>(slowSteps), slowSeconds, counter.Paints);

  // One slow-mode tick and its painting, without the timer's wait: the ticks back to back.
  LoadBytes(cpu, {0x41, 0x20, 0x00, 0x02, 0x1A, 0x12, 0x47, 0xF0, 0x00, 0x04});
  model.RefreshMemoryViews();
  model.ResetRun();
  model.SlowModeClick();
  host.Abbruch() = false;
  model.StartRun();
  constexpr int kTicks = 2000;
  const long paintsBefore = counter.Paints;
  t.start();
  for (int i = 0; i < kTicks && model.TimerEnabled(); ++i) model.Timer1Timer();
  const double tickUs = static_cast<double>(t.nsecsElapsed()) / 1e3 / kTicks;
  if (!model.TimerEnabled()) std::fprintf(stderr, "slow ticks: the run stopped\n");
  model.FormKeyPress(esc);
  std::printf("slow-mode tick with its painting: %.1f us, instruction counter painted %ld times in %d ticks\n",
              tickUs, counter.Paints - paintsBefore, kTicks);

  std::printf("gui run: %.0f instr/s, ratio to machine alone: %.2f, escape: %.1f ms, slow at 100: %.0f instr/s, "
              "slow tick: %.1f us\n",
              gui, gui / alone, worstEscape, slow, tickUs);
  delete form;
  return 0;
}

// The machine window on screen, TCPUForm: a child window of the main window's frame that owns the
// model computer and the window model, renders the model's state and forwards every event
// to it. No rule of the window is decided here.
#pragma once
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QRegion>
#include <cstdint>
#include <memory>

#include "machine/cpu.h"
#include "machine_window/cpu_form_model.h"
#include "machine_window/qt/cpu_form_host.h"

class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QScrollBar;
class QTimer;

class QMenu;

namespace vorlux::gui {

class TBevelPanel;
class TLineListView;

// The screen and the main window's client area the window is scaled for. Left empty
// (0), they are taken from the screen and the frame the window lives in.
struct TScreenSizes {
  int ScreenWidth = 0;
  int ClientWidth = 0;
  int ClientHeight = 0;
};

class TCPUForm : public QMdiSubWindow, private TCPUFormShell {
  Q_OBJECT

 public:
  // Creates the model computer (InitSystem with the activation words; the memory size is
  // read from memSize on every use) and the window model, builds the widgets at the
  // window's scale and adds the window to the host's frame, not shown yet.
  TCPUForm(TCPUFormHost& host, uint16_t regActivation, uint16_t stackActivation,
           const uint16_t& memSize, const TScreenSizes& sizes = TScreenSizes());
  ~TCPUForm() override;

  vorlux::TCPUFormModel& Model() { return *FModel; }
  const vorlux::TCPUFormModel& Model() const { return *FModel; }
  TCPU& Cpu() { return *FCpu; }

  // The model's FormInit (with the number bases the user chose), then the whole window
  // rendered from the model.
  void FormInit();
  // The base a display shows its numbers in, remembered for the user; the context menu of
  // the register and stack displays and of the data view offers the four bases.
  void SetNumberBase(vorlux::TNumberDisplay display, vorlux::TNumberBase base);
  static vorlux::TNumberBase StoredNumberBase(vorlux::TNumberDisplay display);
  static void StoreNumberBase(vorlux::TNumberDisplay display, vorlux::TNumberBase base);
  // The context menu of a display (built anew; its owner is the caller).
  QMenu* NumberBaseMenu(vorlux::TNumberDisplay display, QWidget* parent);
  // Restores a minimized window and makes it the frame's active child window.
  void ShowNormalAndActivate();
  // F9 and a double click in the program view: the breakpoint of a line, or of the
  // view's current line, on or off; the host hears of it.
  void ToggleBreakpointAt(int line);
  void ToggleBreakpointAtCurrentLine();
  // True while a run-mode loop of the machine hands control to the event loop. The
  // machine, its memory and this window are in use then: commands that would load,
  // reset or replace them must refuse (the window itself refuses to close).
  bool RunLoopActive() const;

  // The window's scale in percent (the screen's factor, capped to the client area).
  int ScalePercent() const { return FModel->ScalePercent(); }
  // The projector zoom (common/zoom.h): scale, fonts and geometry together, as large as
  // fits the main window's client area; steps > 0 larger, < 0 smaller, 0 normal size.
  // Remembered for the user. Not while a run-mode loop hands out control.
  void ZoomBy(int steps);
  // Scales the window down, as far as its scale allows, to an outer size within the given
  // one (the tiling of the main window makes room for the editors); the zoom stays.
  void FitWithin(int outerWidth, int outerHeight);
  int Zoom() const { return FModel->Zoom(); }
  // Components by their names ("Akku", "ProgSpeicher", "Modebar", ...).
  QWidget* Component(const char* name) const;
  TBevelPanel* Display(const char* name) const;
  QLabel* Label(const char* name) const;
  TLineListView* ProgSpeicher() const { return FProgSpeicher; }
  TLineListView* DatenSpeicher() const { return FDatenSpeicher; }
  TLineListView* Ausgabefenster() const { return FAusgabefenster; }
  QPlainTextEdit* Eingabefenster() const { return FEingabefenster; }
  QRadioButton* RunModeButton() const { return FRunMode; }
  QRadioButton* SlowModeButton() const { return FSlowmode; }
  QRadioButton* StepModeButton() const { return FStepmode; }
  QScrollBar* Modebar() const { return FModebar; }
  QTimer* Timer1() const { return FTimer1; }
  // Whether Timer1 runs, and its interval in ms (the timer object itself is restarted for
  // every tick, so that the ticks keep the interval on average).
  bool Timer1Active() const { return FTimerOn; }
  int Timer1Interval() const { return FTimerInterval; }
  QString StatusText() const;
  // How often the run loop really processed events (for the benchmark).
  long EventPasses() const { return FEventPasses; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The palette changed (a light or dark scheme): every colour follows.
  bool event(QEvent* event) override;

 private:
  // --- TCPUFormShell -------------------------------------------------------------------
  void RepaintRegister(int index) override;
  // One register or stack display: its panel and label as the model has them.
  void RenderDisplay(const TDisplay& display, TBevelPanel& panel, QLabel& label);
  void RepaintStack(int j) override;
  void RepaintViewLine(TView view, int line) override;
  void RepaintView(TView view) override;
  void RepaintViewSelection(TView view) override;
  void RepaintStatus() override;
  void RepaintCaption() override;
  void RepaintInput() override;
  void RepaintOutput() override;
  void OutputLineAppended(const std::string& text) override;
  void TimerChanged(bool enabled, int interval) override;
  void FocusChanged(TFocus focus) override;
  void ModeChanged(TRunMode mode) override;
  void ShowMessage(const std::string& text) override;
  void ReportProgress(int percent) override;
  void ProcessMessages() override;
  void RunLoopLeft() override;
  void FormClosed() override;
  void MachineStopped() override;
  void ShowNote(const std::string& text) override;

  void BuildWidgets();
  void ShowNumberBaseMenu(vorlux::TNumberDisplay display, QWidget* widget, const QPoint& at);
  void ApplySchemeColours();
  // The main window's client area the window must fit into, and its own frame.
  TClientArea ClientArea() const;
  // Scales the widgets built to the model's scale factor and places the window.
  void LayOut();
  void RenderAll();
  TLineListView* ViewWidget(TView view) const;
  // A run in run mode is going on: changes wait for the next pass through the event loop.
  bool FastRun() const;
  // Marks a widget for painting: at once (FlushPaints) in slow and step mode and outside
  // runs, with the next pass through the event loop during a run in run mode.
  void Paint(QWidget* widget);
  void FlushPaints();
  void SyncOutput();
  void PushInputToModel();
  void FocusMoved(QWidget* now);
  void ModeButtonToggled(TRunMode mode, bool checked);
  void KeyTyped(QObject* watched, char key, bool& swallow);
  void HideSizeEntry();
  void Timer1Tick();

  TCPUFormHost& FHost;
  TScreenSizes FSizes;
  int FWheelAngle = 0;  // wheel turns not yet a whole zoom step
  // The machine outlives the window model, which refers to it.
  std::unique_ptr<TCPU> FCpu;
  std::unique_ptr<vorlux::TCPUFormModel> FModel;

  QWidget* FClient = nullptr;
  TBevelPanel* FRegisterPanels[kRegisterCount] = {};
  QLabel* FRegisterLabels[kRegisterCount] = {};
  TBevelPanel* FStackPanels[kStackCount] = {};
  QLabel* FStackLabels[kStackCount] = {};
  TLineListView* FProgSpeicher = nullptr;
  TLineListView* FDatenSpeicher = nullptr;
  TLineListView* FAusgabefenster = nullptr;
  QPlainTextEdit* FEingabefenster = nullptr;
  TBevelPanel* FMeldungszeile = nullptr;
  QRadioButton* FStepmode = nullptr;
  QRadioButton* FSlowmode = nullptr;
  QRadioButton* FRunMode = nullptr;
  QScrollBar* FModebar = nullptr;
  QTimer* FTimer1 = nullptr;

  bool FSyncing = false;      // the model's state is being rendered: no echo back to it
  bool FTabKey = false;       // a tab key is on its way: the focus it moves is the learner's
  bool FClosed = false;
  QEvent* FForwardedKey = nullptr;  // a key already shown to the window, on its way on
  QRegion FDirty;             // changes not painted yet (slow and step mode)
  bool FFlushPosted = false;
  bool FOutputSyncPosted = false;
  QElapsedTimer FSlice;       // since the run loop last processed events
  bool FTimerOn = false;
  int FTimerInterval = 0;
  unsigned FTimerStarts = 0;
  QElapsedTimer FTimerClock;  // since Timer1 was switched on
  qint64 FNextTickNs = 0;     // when the next tick is due on that clock
  long FEventPasses = 0;
  bool FLoopAnnounced = false;  // the host knows that a run-mode loop hands out control
};

}  // namespace vorlux::gui

// A program run below any window: a model computer and the window it runs under, which
// keeps the status and the numbers its OUTI instructions give and shows nothing itself.
// It loads an assembled image or a machine-code file, runs with a step limit, breakpoints
// and a cancel flag, and takes the numbers its INI instructions wait for.
// The exercise check and vorlux-cli's run mode drive one that owns its machine. The
// machine window's model wraps one over the machine it shows: it is that run's view
// (SetView), which hears of everything the machine shows, and drives the run in every
// mode with the same operations.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "machine/cpu.h"
#include "machine/cpu_window.h"

namespace vorlux {

// Why a run stands still.
enum class TRunStop : uint8_t {
  Ended,        // EOJ (status 6)
  RunError,     // a run-time error, the counter beyond the memory, an abort: the status says which
  AwaitsInput,  // an INI waits for its number
  StepLimit,    // the step limit came before the next instruction
  Breakpoint,   // before the instruction at a breakpoint (status 13)
  Cancelled,    // the cancel flag (or the abort key) stopped it
};

// The one rule for why a machine stands still once its run loop has returned, from the
// machine, the status last posted and whether a cancel request stopped it.
TRunStop RunStopOf(const TCPU& cpu, int status, bool cancelled);

// The status text after a step back of count instructions: done, status 14 names how many
// went; not done, status 16 says how far a history cut short reaches.
std::string StepBackStatusText(const TCPU& cpu, bool done, uint64_t count);

// The machine's settings: memory size and the activation words.
struct TRunSettings {
  uint16_t MemSize = 1024;
  uint16_t Registers = 3;
  uint16_t Stacks = 0;
};

class TProgramRun : private TCPUWindow {
 public:
  // A machine of its own, in run mode; messageBatch: instructions between two looks at the
  // cancel request.
  explicit TProgramRun(const TRunSettings& settings, int messageBatch = 1024);
  // The run of a machine someone else owns (with its abort flag and memory size); it
  // becomes the machine's window. The mode is the window's first one, slow mode.
  explicit TProgramRun(TCPU& cpu);
  ~TProgramRun() override;
  TProgramRun(const TProgramRun&) = delete;
  TProgramRun& operator=(const TProgramRun&) = delete;

  TCPU& Cpu() { return FCpu; }
  const TCPU& Cpu() const { return FCpu; }

  // What the machine shows goes on to the view as well (nullptr: nothing is shown).
  void SetView(TMachineView* view) { FView = view; }

  // --- The window state the run loop reads --------------------------------------------
  using TCPUWindow::MessageCountdown;
  using TCPUWindow::ProcessMessages;
  using TCPUWindow::RunModeSelected;
  using TCPUWindow::SelectedMode;
  using TCPUWindow::SetMessageBatch;
  using TCPUWindow::SetTimerEnabled;
  using TCPUWindow::SlowModeSelected;
  using TCPUWindow::StepModeSelected;
  using TCPUWindow::TimerEnabled;
  void SelectMode(TRunMode mode) { SetSelectedMode(mode); }

  // --- Loading -------------------------------------------------------------------------
  // An assembled image from the start address the assembler set; false when it does not
  // fit. Then, as after a machine-code file: the run reset, status 1.
  bool LoadImage(const std::string& name, const TMemoryImage& image);
  // A machine-code file; false with status 20 or 21. Throws EFileError.
  bool LoadCodFile(const std::string& path);
  // The machine back on the program's start: registers, stacks and output cleared, status 1.
  void Reset();

  // --- Running -------------------------------------------------------------------------
  // The next `steps` instructions at most (counted from now).
  void SetStepLimit(uint64_t steps) { FCpu.SetStepLimit(FCpu.Steps() + steps); }
  // Another thread may set it; the run then stops as by the abort key.
  void SetCancelFlag(const std::atomic<bool>* cancel) { FCancel = cancel; }
  // The program menu's start: the abort flag of a machine of its own cleared, the run
  // started at IC (the application clears its own flag).
  TRunStop Start();
  // Whether an INI of a run waits for its number.
  bool InputAwaited() const { return FCpu.Running && FCpu.AwaitingInput() && !FCpu.InRunLoop(); }
  // The number an INI waits for (the input window's rule: the input register takes its
  // low 16 bits), stored; the run stands until it is carried on. False unless an INI waits.
  bool GiveInput(int32_t number);
  // The number given and the run carried on in its mode.
  TRunStop Input(int32_t number);
  // Stops the run as the abort key does; Stop() then says Cancelled.
  void Cancel() {
    FCancelled = true;
    FCpu.AbortRun();
  }
  // Takes back the last count instructions (status 14), or nothing (false; the status
  // stays). words: the memory words it gave their old values.
  bool StepBack(uint64_t count, std::vector<int16_t>* words = nullptr);

  TRunStop Stop() const { return RunStopOf(FCpu, FStatus, FCancelled); }
  int Status() const { return FStatus; }
  // The status text (status 14 and 16 with the numbers of the step back).
  std::string StatusText() const;
  const std::vector<int16_t>& Output() const { return FOutput; }

 protected:
  // Whether the run is to stop, asked every messageBatch instructions; by default the
  // cancel flag.
  virtual bool CancelRequested() const { return FCancel && FCancel->load(std::memory_order_relaxed); }
  // An OUTI gave this number (after it joined Output()).
  virtual void OutputAdded(int16_t /*value*/) {}

 private:
  // The window operations: the status, the output and the cancel request are kept; every
  // operation goes on to the view.
  void ShowRegister(int index) override;
  void ShowStack(int j) override;
  void ShowAllRegisters() override;
  void ShowAllStacks() override;
  void ShowStatus(TStatus code) override;
  void ShowAddress(int16_t address, TView view) override;
  void ShowAddressInViews(int16_t address) override;
  void RefreshMemoryViews() override;
  int FindAddressLine(int16_t address, TView view) override;
  void RefreshDataLine(int16_t address, int line, bool highlight) override;
  void AwaitInput() override;
  bool AppendOutputLine(int16_t value) override;
  void ClearInputWindow() override;
  void ClearOutputWindow() override;
  void TakeBackInput() override;
  void TakeBackOutputLine() override;
  void RunStopped() override;
  void RunLoopLeft() override;
  void TimerEnabledChanged() override;
  void ProcessPendingMessages() override;

  bool FAbbruch = false;  // of a machine of its own
  uint16_t FMemSize = 0;
  std::unique_ptr<TCPU> FOwnCpu;
  TCPU& FCpu;
  TMachineView* FView = nullptr;
  const std::atomic<bool>* FCancel = nullptr;
  bool FCancelled = false;
  int FStatus = -1;
  std::string FStatusNote;  // the text of status 14 or 16 when it names numbers
  std::vector<int16_t> FOutput;
};

}  // namespace vorlux

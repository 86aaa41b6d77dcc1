// What the model computer asks of its window. TMachineView is what it shows: displays,
// memory views, the input and output windows. TCPUWindow adds what its run loop reads
// without a call: the selected run mode, the timer and how often events are looked at.
// The program run (machine/program_run.h) is the window of the machine it drives and
// passes what it shows on to a view, the machine window's model; tools and tests plug in
// windows of their own.
#pragma once
#include <cstddef>
#include <cstdint>

#include "machine/codes.h"

namespace vorlux {

// The two memory views of the machine window.
enum TView { ProgSpeicher = 0, DatenSpeicher = 1 };

// The three run-mode radio buttons; exactly one is selected.
enum class TRunMode : uint8_t { Run, Slow, Step };

// The output window keeps at most this many lines; an OUTI beyond them fails (status 12).
constexpr size_t kOutputLineLimit = size_t{1} << 20;

// The status a run shows while it goes on in a mode.
constexpr TStatus RunStatus(TRunMode mode) {
  return mode == TRunMode::Run ? StatusRunMode : mode == TRunMode::Slow ? StatusSlowMode : StatusStepMode;
}

class TMachineView {
 public:
  virtual ~TMachineView() = default;

  // Register and stack displays.
  virtual void ShowRegister(int index) = 0;
  virtual void ShowStack(int j) = 0;
  virtual void ShowAllRegisters() = 0;
  virtual void ShowAllStacks() = 0;

  // Status line: " Status: " and the text of the code.
  virtual void ShowStatus(TStatus code) = 0;

  // Memory views.
  virtual void ShowAddress(int16_t address, TView view) = 0;
  virtual void ShowAddressInViews(int16_t address) = 0;
  virtual void RefreshMemoryViews() = 0;
  virtual int FindAddressLine(int16_t address, TView view) = 0;
  virtual void RefreshDataLine(int16_t address, int line, bool highlight) = 0;

  // Input and output windows.
  virtual void AwaitInput() = 0;
  virtual bool AppendOutputLine(int16_t value) = 0;  // false: the line could not be created
  virtual void ClearInputWindow() = 0;
  virtual void ClearOutputWindow() = 0;
  // A step back over an INI that had its number: the input window gets that line back,
  // not yet confirmed. Over an OUTI: its line leaves the output window.
  virtual void TakeBackInput() {}
  virtual void TakeBackOutputLine() {}

  // A run has stopped (end, error, breakpoint, input wait, abort, one instruction of a
  // slow or step run, a step back or a reset): the machine stands still until the next
  // event. Never called while the run loop is active.
  virtual void RunStopped() {}

  // A run loop has returned (after its end, a stop, or one instruction of a slow or step
  // run): whatever waited for the loop may act again.
  virtual void RunLoopLeft() {}
  // Timer1 was switched on or off (TCPUWindow::SetTimerEnabled).
  virtual void TimerEnabledChanged() {}
  // Pending window events: every MessageBatch-th call of TCPUWindow::ProcessMessages.
  virtual void ProcessPendingMessages() {}
};

// The machine's window: what it shows, and the state its run loop reads.
class TCPUWindow : public TMachineView {
 public:
  // Timer1 on or off. The run loop sets it after every instruction; the window hears of
  // a change only (TimerEnabledChanged).
  void SetTimerEnabled(bool enabled) {
    if (enabled == FTimerEnabled) return;
    FTimerEnabled = enabled;
    TimerEnabledChanged();
  }
  bool TimerEnabled() const { return FTimerEnabled; }

  // Hands control to pending window events. The run loop calls it once per instruction;
  // every MessageBatch-th call reaches the window (ProcessPendingMessages), which thereby
  // decides how often it really processes events.
  void ProcessMessages() {
    if (--FMessageCountdown <= 0) {
      FMessageCountdown = FMessageBatch;
      ProcessPendingMessages();
    }
  }

  // For the machine's quiet run-mode loop, which counts the calls of ProcessMessages that
  // do not reach the window by itself: the number of calls, the next one included, until
  // one reaches it, and that number after calls the loop counted.
  int MessageCountdown() const { return FMessageCountdown; }
  void SetMessageCountdown(int calls) { FMessageCountdown = calls; }

  // The selected run mode. Kept in the base so that the run loop reads it without a call.
  TRunMode SelectedMode() const { return FMode; }
  bool RunModeSelected() const { return FMode == TRunMode::Run; }
  bool SlowModeSelected() const { return FMode == TRunMode::Slow; }
  bool StepModeSelected() const { return FMode == TRunMode::Step; }

 protected:
  void SetSelectedMode(TRunMode mode) { FMode = mode; }
  // How many calls of ProcessMessages make one real pass (1: every call).
  void SetMessageBatch(int calls) {
    FMessageBatch = calls < 1 ? 1 : calls;
    FMessageCountdown = FMessageBatch;
  }

 private:
  TRunMode FMode = TRunMode::Slow;
  bool FTimerEnabled = false;
  int FMessageBatch = 1;
  int FMessageCountdown = 1;
};

// A window that shows nothing: for tools and tests that need a machine but no display.
class TNullCPUWindow : public TCPUWindow {
 public:
  // Nothing to process: pending events are looked at only every 1024 instructions.
  TNullCPUWindow() { SetMessageBatch(1024); }
  void ShowRegister(int) override {}
  void ShowStack(int) override {}
  void ShowAllRegisters() override {}
  void ShowAllStacks() override {}
  void ShowStatus(TStatus code) override { LastStatus = code; }
  void ShowAddress(int16_t, TView) override {}
  void ShowAddressInViews(int16_t) override {}
  void RefreshMemoryViews() override {}
  int FindAddressLine(int16_t, TView) override { return -1; }
  void RefreshDataLine(int16_t, int, bool) override {}
  void AwaitInput() override {}
  bool AppendOutputLine(int16_t) override { return true; }
  void ClearInputWindow() override {}
  void ClearOutputWindow() override {}
  void SelectMode(TRunMode mode) { SetSelectedMode(mode); }

  int LastStatus = -1;
};

}  // namespace vorlux

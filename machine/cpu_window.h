// What the model computer asks of its window. The desktop window, the window model, the
// command-line tool and the tests each plug in their own implementation.
#pragma once
#include <cstdint>

namespace vorlux {

// The two memory views of the machine window.
enum TView { ProgSpeicher = 0, DatenSpeicher = 1 };

// The three run-mode radio buttons; exactly one is selected.
enum class TRunMode : uint8_t { Run, Slow, Step };

class TCPUWindow {
 public:
  virtual ~TCPUWindow() = default;

  // Register and stack displays.
  virtual void ShowRegister(int index) = 0;
  virtual void ShowStack(int j) = 0;
  virtual void ShowAllRegisters() = 0;
  virtual void ShowAllStacks() = 0;

  // Status line: " Status: " and the text of the code.
  virtual void ShowStatus(int code) = 0;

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

  // Timer1 on or off.
  virtual void SetTimerEnabled(bool enabled) = 0;

  // Hands control to pending window events. Called once per instruction by the run loop;
  // the implementation decides how often it really processes events, so keep it cheap.
  virtual void ProcessMessages() = 0;

  // The selected run mode. Kept in the base so that the run loop reads it without a call.
  TRunMode SelectedMode() const { return FMode; }
  bool RunModeSelected() const { return FMode == TRunMode::Run; }
  bool SlowModeSelected() const { return FMode == TRunMode::Slow; }
  bool StepModeSelected() const { return FMode == TRunMode::Step; }

 protected:
  void SetSelectedMode(TRunMode mode) { FMode = mode; }

 private:
  TRunMode FMode = TRunMode::Slow;
};

// A window that shows nothing: for tools and tests that need a machine but no display.
class TNullCPUWindow : public TCPUWindow {
 public:
  void ShowRegister(int) override {}
  void ShowStack(int) override {}
  void ShowAllRegisters() override {}
  void ShowAllStacks() override {}
  void ShowStatus(int code) override { LastStatus = code; }
  void ShowAddress(int16_t, TView) override {}
  void ShowAddressInViews(int16_t) override {}
  void RefreshMemoryViews() override {}
  int FindAddressLine(int16_t, TView) override { return -1; }
  void RefreshDataLine(int16_t, int, bool) override {}
  void AwaitInput() override {}
  bool AppendOutputLine(int16_t) override { return true; }
  void ClearInputWindow() override {}
  void ClearOutputWindow() override {}
  void SetTimerEnabled(bool) override {}
  void ProcessMessages() override {}
  void SelectMode(TRunMode mode) { SetSelectedMode(mode); }

  int LastStatus = -1;
};

}  // namespace vorlux

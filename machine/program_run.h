// A program run below any window: a model computer of given settings with a window of its
// own that shows nothing. It loads an assembled image or a machine-code file, runs in run
// mode with a step limit, breakpoints and a cancel flag, takes the numbers its INI
// instructions wait for and keeps the numbers its OUTI instructions give. The exercise
// check and vorlux-cli's run mode drive it; the machine window's model drives the same
// machine through the same rules for slow and step mode and for everything on screen.
#pragma once
#include <atomic>
#include <cstdint>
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
  // messageBatch: instructions between two looks at the cancel request.
  explicit TProgramRun(const TRunSettings& settings, int messageBatch = 1024);
  ~TProgramRun() override;
  TProgramRun(const TProgramRun&) = delete;
  TProgramRun& operator=(const TProgramRun&) = delete;

  TCPU& Cpu() { return FCpu; }
  const TCPU& Cpu() const { return FCpu; }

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
  // The program menu's start: the abort flag cleared, the run started at IC.
  TRunStop Start();
  // The number an INI waits for (the input window's rule: the input register takes its
  // low 16 bits); the run goes on. Nothing happens unless an INI waits.
  TRunStop Input(int32_t number);
  // Stops the run as the abort key does; Stop() then says Cancelled.
  void Cancel() {
    FCancelled = true;
    FCpu.AbortRun();
  }
  // Takes back the last count instructions (status 14), or nothing (status 16).
  bool StepBack(uint64_t count);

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
  // The window operations: only the status, the output and the cancel request count.
  void ShowRegister(int) override {}
  void ShowStack(int) override {}
  void ShowAllRegisters() override {}
  void ShowAllStacks() override {}
  void ShowStatus(TStatus code) override;
  void ShowAddress(int16_t, TView) override {}
  void ShowAddressInViews(int16_t) override {}
  void RefreshMemoryViews() override {}
  int FindAddressLine(int16_t, TView) override { return -1; }
  void RefreshDataLine(int16_t, int, bool) override {}
  void AwaitInput() override { SetTimerEnabled(false); }
  bool AppendOutputLine(int16_t value) override;
  void ClearInputWindow() override {}
  void ClearOutputWindow() override { FOutput.clear(); }
  void TakeBackOutputLine() override;
  void ProcessPendingMessages() override;

  bool FAbbruch = false;
  uint16_t FMemSize;
  TCPU FCpu;
  const std::atomic<bool>* FCancel = nullptr;
  bool FCancelled = false;
  int FStatus = -1;
  std::string FStatusNote;  // the text of status 14 or 16 when it names numbers
  std::vector<int16_t> FOutput;
};

}  // namespace vorlux

// A machine window that records what the machine asks of it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "machine/cpu.h"

namespace vorlux::test {

class TFakeWindow : public TCPUWindow {
 public:
  // Keeps references, so a memory size changed during a test counts at once in FindAddressLine.
  TFakeWindow(bool& abbruch, const uint16_t& memSize) : FAbbruch(abbruch), FMemSize(memSize) {}

  void ShowRegister(int index) override { ++RegisterShows[index]; }
  void ShowStack(int j) override { ++StackShows[j]; }
  void ShowAllRegisters() override { ++AllRegisterShows; }
  void ShowAllStacks() override { ++AllStackShows; }
  void ShowStatus(TStatus code) override { Statuses.push_back(code); }
  // Every even address below the memory size has a line in either view; showing an
  // address never stops a run.
  void ShowAddress(int16_t address, TView view) override { Shown.push_back({address, view}); }
  void ShowAddressInViews(int16_t address) override {
    // One call leaves two entries in Shown, the program view first.
    ShowAddress(address, ProgSpeicher);
    ShowAddress(address, DatenSpeicher);
  }
  void RefreshMemoryViews() override { ++MemoryViewRefreshes; }
  int FindAddressLine(int16_t address, TView) override {
    return address >= 0 && address < FMemSize && address % 2 == 0 ? address / 2 : -1;
  }
  void RefreshDataLine(int16_t address, int line, bool highlight) override {
    DataRefreshes.push_back({address, line, highlight});
  }
  void AwaitInput() override { ++InputRequests; }
  bool AppendOutputLine(int16_t value) override {
    // A refused line does not appear in Output.
    if (FailOutput) return false;
    Output.push_back(value);
    return true;
  }
  void ClearInputWindow() override { ++InputClears; }
  void ClearOutputWindow() override {
    ++OutputClears;
    Output.clear();
  }
  void TakeBackInput() override { ++InputTakeBacks; }
  void TakeBackOutputLine() override {
    ++OutputTakeBacks;
    if (!Output.empty()) Output.pop_back();
  }
  void RunStopped() override { ++RunStops; }
  void ProcessPendingMessages() override {
    // Counted before the callback, which may abort the run or change its mode in the middle of the
    // loop.
    ++MessagePasses;
    if (OnMessages) OnMessages();
  }
  // Changes the selected mode and resumes nothing; a test that plays a mode click calls ResumeRun
  // itself.
  void Select(TRunMode mode) { SetSelectedMode(mode); }
  void RunLoopLeft() override { ++LoopsLeft; }

  int LastStatus() const { return Statuses.empty() ? -1 : Statuses.back(); }

  struct TShown {
    int16_t Address;
    TView View;
  };
  struct TDataRefresh {
    int16_t Address;
    int Line;
    bool Highlight;
  };
  int RegisterShows[22] = {};
  int StackShows[16] = {};
  int AllRegisterShows = 0, AllStackShows = 0, MemoryViewRefreshes = 0;
  int InputRequests = 0, InputClears = 0, OutputClears = 0;
  int InputTakeBacks = 0, OutputTakeBacks = 0, RunStops = 0;
  long MessagePasses = 0;
  int LoopsLeft = 0;
  bool FailOutput = false;
  std::vector<int> Statuses;
  std::vector<TShown> Shown;
  std::vector<TDataRefresh> DataRefreshes;
  std::vector<int16_t> Output;
  std::function<void()> OnMessages;

 private:
  bool& FAbbruch;
  const uint16_t& FMemSize;
};

// A machine with its fake window, default activation and 1024 bytes.
struct TMachineFixture {
  // Cpu and Window are bound to these two fields, so both must stay declared before them. In a
  // copy of the fixture the window would still refer to the fields of the first one.
  bool Abbruch = false;
  uint16_t MemSize = 1024;
  TCPU Cpu{Abbruch, MemSize};
  TFakeWindow Window{Abbruch, MemSize};

  explicit TMachineFixture(uint16_t regWord = 0xFFFF, uint16_t stackWord = 0xFFFF) {
    // Runs before the window is set, so nothing InitSystem does is counted there.
    Cpu.InitSystem(regWord, stackWord);
    Cpu.SetWindow(&Window);
  }
  // Puts the bytes at start and makes them the loaded program, IC on the start.
  void Load(int start, const std::vector<int>& bytes) {
    // Written straight into the array without SetMem's bounds check: start plus size must stay
    // within its 4096 bytes.
    for (size_t i = 0; i < bytes.size(); ++i) Cpu.Memory[start + i] = static_cast<uint8_t>(bytes[i]);
    Cpu.SetProgStartAdr(static_cast<int16_t>(start));
    Cpu.SetProgEndAdr(static_cast<int16_t>(start + bytes.size()));
    // Outside run mode this counts in RegisterShows, and in run mode it can post a status, so
    // clear Statuses after Load, not before.
    Cpu.SetReg(BefZaehler, start);
    Cpu.Loaded = true;
  }
  // General register 1 is index 7, because the special registers take 0 to 5.
  int16_t Reg(int r) const { return Cpu.GetReg(r + 6); }
  void SetGeneral(int r, int v) { Cpu.SetReg(r + 6, v); }
};

}  // namespace vorlux::test

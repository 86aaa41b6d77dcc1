#include <gtest/gtest.h>

#include "fake_window.h"

namespace vorlux::test {
namespace {

using Statuses = std::vector<int>;
// LA 1,6 / EOJ (an even operand: shown runs highlight it in the data view)
const std::vector<int> kLaEoj = {0x41, 0x10, 0x00, 0x06, 0x0A, 0x04};
// Three times LA 1,2(1) (count up register 1 in twos), then EOJ.
const std::vector<int> kCount3 = {0x41, 0x11, 0x00, 0x02, 0x41, 0x11, 0x00, 0x02,
                                  0x41, 0x11, 0x00, 0x02, 0x0A, 0x04};

struct RunTest : ::testing::Test, TMachineFixture {
  void Start(TRunMode mode, const std::vector<int>& program) {
    Load(0, program);
    Window.Select(mode);
    Window.Statuses.clear();
    Cpu.StartRun();
  }
};

TEST_F(RunTest, RunModeEndsWithEojAndRefreshesOnce) {
  Start(TRunMode::Run, kLaEoj);
  EXPECT_EQ(Window.Statuses, (Statuses{StatusRunMode, StatusEnded, StatusEnded}));
  EXPECT_EQ(Reg(1), 6);
  EXPECT_EQ(Cpu.GetReg(BefZaehler), 4);
  EXPECT_FALSE(Cpu.Running);
  EXPECT_EQ(Window.MemoryViewRefreshes, 1);
  EXPECT_EQ(Window.AllRegisterShows, 1);
  EXPECT_EQ(Window.AllStackShows, 1);
  EXPECT_EQ(Window.RegisterShows[7], 0);  // deferred during the run
  EXPECT_EQ(Window.MessagePasses, 2);
  EXPECT_FALSE(Window.TimerEnabled());
  EXPECT_EQ(Cpu.Steps(), 2u);
}

TEST_F(RunTest, StepModeRunsOneInstructionPerContinue) {
  Start(TRunMode::Step, kLaEoj);
  EXPECT_EQ(Window.Statuses, Statuses{StatusStepMode});
  EXPECT_EQ(Reg(1), 6);
  EXPECT_EQ(Cpu.GetReg(BefZaehler), 0);
  EXPECT_TRUE(Cpu.Running);
  EXPECT_EQ(Window.RegisterShows[7], 1);
  Cpu.ContinueRun();
  EXPECT_EQ(Cpu.GetReg(BefZaehler), 4);
  EXPECT_EQ(Window.LastStatus(), StatusEnded);
  EXPECT_FALSE(Cpu.Running);
  EXPECT_EQ(Window.MemoryViewRefreshes, 0);
}

TEST_F(RunTest, SlowModeKeepsTheTimerRunning) {
  Start(TRunMode::Slow, kLaEoj);
  EXPECT_EQ(Window.Statuses, Statuses{StatusSlowMode});
  EXPECT_TRUE(Window.TimerEnabled());
  Cpu.ContinueRun();
  EXPECT_EQ(Window.LastStatus(), StatusEnded);
  EXPECT_FALSE(Cpu.Running);
  EXPECT_TRUE(Cpu.ProgEnde());  // the next tick sees the end and stops the timer
}

TEST_F(RunTest, RunningOffTheEndOfMemory) {
  MemSize = 256;
  Start(TRunMode::Run, {0x00, 0x00});
  EXPECT_EQ(Window.LastStatus(), StatusMemoryOverflow);
  EXPECT_FALSE(Abbruch);
  EXPECT_FALSE(Cpu.Running);
  EXPECT_EQ(Cpu.GetReg(BefZaehler), 256);
}

TEST_F(RunTest, EveryModeRunsTheSameInstructionsOffTheEndOfMemory) {
  for (TRunMode mode : {TRunMode::Run, TRunMode::Slow, TRunMode::Step}) {
    MemSize = 256;
    Cpu.Memory[256] = OpPUSH;  // beyond the memory size: never runs
    Cpu.Memory[257] = 0x10;
    const uint64_t before = Cpu.Steps();
    Start(mode, {0x00, 0x00});
    while (Cpu.Running) Cpu.ContinueRun();
    EXPECT_EQ(Cpu.Steps() - before, 128u) << int(mode);
    EXPECT_TRUE(Cpu.StackEmpty(1)) << int(mode);
    EXPECT_EQ(Window.LastStatus(), StatusMemoryOverflow) << int(mode);
  }
}

TEST_F(RunTest, SlowAndStepModeAtTheEndOfMemoryEndTheRun) {
  for (TRunMode mode : {TRunMode::Slow, TRunMode::Step}) {
    MemSize = 256;
    Load(252, {0x00, 0x00, 0x00, 0x00});
    Window.Select(mode);
    Cpu.StartRun();
    Cpu.ContinueRun();
    EXPECT_TRUE(Cpu.Running);
    Cpu.ContinueRun();
    EXPECT_EQ(Window.LastStatus(), StatusMemoryOverflow);
    EXPECT_FALSE(Cpu.Running);
  }
}

TEST_F(RunTest, AbortKeyStopsAtTheNextInstruction) {
  int passes = 0;
  Window.OnMessages = [&] {
    if (++passes == 3) Cpu.AbortRun();
  };
  Start(TRunMode::Run, {0x47, 0xF0, 0x00, 0x00});  // B 0: forever
  EXPECT_FALSE(Cpu.Running);
  EXPECT_EQ(Window.LastStatus(), StatusAborted);
  EXPECT_EQ(Cpu.Steps(), 4u);  // the iteration that sees the abort still executes
}

TEST_F(RunTest, RunTimeErrorEndsTheRunAndKeepsTheCounter) {
  for (TRunMode mode : {TRunMode::Run, TRunMode::Slow, TRunMode::Step}) {
    Start(mode, {0x41, 0x10, 0x00, 0x05, 0x3D, 0x10});  // LA 1,5 / POP 1,0
    if (mode != TRunMode::Run) Cpu.ContinueRun();
    EXPECT_EQ(Window.LastStatus(), StatusEmptyStack);
    EXPECT_FALSE(Cpu.Running);
    EXPECT_EQ(Cpu.GetReg(BefZaehler), 4);
    EXPECT_FALSE(Window.TimerEnabled());
  }
  Cpu.Memory[100] = 0x77;
  Cpu.ResetRun();
  EXPECT_EQ(Window.LastStatus(), StatusWaiting);
  EXPECT_EQ(Cpu.GetReg(BefZaehler), 0);
  EXPECT_EQ(Reg(1), 0);
  EXPECT_EQ(Cpu.Memory[100], 0x77);
  EXPECT_EQ(Window.InputClears, 1);
  EXPECT_EQ(Window.OutputClears, 1);
}

TEST_F(RunTest, APushPastTheItemLimitStopsWithStackOverflowAndLeavesTheStack) {
  // 0: LA 1,1(1)   4: PUSH 1,3   6: B 0 -- pushes 1, 2, 3, ... onto stack 3 for ever.
  const std::vector<int> program = {0x41, 0x11, 0x00, 0x01, 0x3C, 0x13, 0x47, 0xF0, 0x00, 0x00};
  const uint64_t pushes = kMaxStackItems;
  Cpu.SetHistoryEnabled(false);  // its checkpoints would copy the growing stack
  for (bool quiet : {true, false}) {  // the quiet loop of run mode, and the general iteration
    Cpu.StackClear(3);
    SetGeneral(1, 0);
    Cpu.SetQuietLoop(quiet);
    // A machine without the limit would push on until the step limit.
    const uint64_t before = Cpu.Steps();
    Cpu.SetStepLimit(before + 3 * pushes + 100);
    Start(TRunMode::Run, program);
    EXPECT_FALSE(Cpu.StepLimitReached()) << quiet;
    EXPECT_EQ(Window.LastStatus(), StatusStackOverflow) << quiet;
    EXPECT_EQ(Cpu.GetReg(BefZaehler), 4) << quiet;  // on the PUSH that failed
    EXPECT_EQ(Cpu.Steps() - before, 3 * pushes + 2) << quiet;
    // The stack holds what was pushed before, the value that did not fit is not on it.
    ASSERT_EQ(Cpu.Stacks[3].Items.size(), pushes) << quiet;
    EXPECT_EQ(Cpu.StackTop(3), static_cast<int16_t>(pushes)) << quiet;
    EXPECT_EQ(Cpu.Stacks[3].Items.front(), 1) << quiet;
    EXPECT_EQ(Reg(1), static_cast<int16_t>(pushes + 1)) << quiet;
  }
  Cpu.SetStepLimit(UINT64_MAX);
}

TEST_F(RunTest, SlowToRunResumesWithTheNextInstruction) {
  Start(TRunMode::Slow, kCount3);
  EXPECT_EQ(Reg(1), 2);
  Window.Select(TRunMode::Run);
  Cpu.ResumeRun();
  EXPECT_EQ(Reg(1), 6);
  EXPECT_EQ(Window.LastStatus(), StatusEnded);
  EXPECT_FALSE(Cpu.Running);
}

TEST_F(RunTest, ModeClickDuringARunModeLoopNeverNestsALoop) {
  int passes = 0;
  Window.OnMessages = [&] {
    if (++passes == 1) {
      Window.Select(TRunMode::Slow);
      Cpu.ResumeRun();  // must not start a second loop
      EXPECT_EQ(Reg(1), 2);
    }
  };
  Start(TRunMode::Run, kCount3);
  // The outer loop ran one more instruction in slow mode and stopped there.
  EXPECT_EQ(Reg(1), 4);
  EXPECT_EQ(Cpu.GetReg(BefZaehler), 4);
  EXPECT_TRUE(Window.TimerEnabled());
  EXPECT_TRUE(Cpu.Running);
  Cpu.ContinueRun();  // the next tick
  EXPECT_EQ(Reg(1), 6);
  EXPECT_EQ(Cpu.Steps(), 3u);
}

TEST_F(RunTest, InputSuspendsTheRunUntilItArrives) {
  // INI 200 / OUTI 200 / EOJ
  Start(TRunMode::Run, {0x72, 0x00, 0x00, 200, 0x73, 0x00, 0x00, 200, 0x0A, 0x04});
  EXPECT_TRUE(Cpu.AwaitingInput());
  EXPECT_TRUE(Cpu.Running);
  EXPECT_EQ(Window.InputRequests, 1);
  EXPECT_EQ(Cpu.GetReg(BefZaehler), 0);
  Cpu.ResumeRun();  // a mode click while waiting runs nothing
  EXPECT_EQ(Window.InputRequests, 1);
  Cpu.SetMem(200, 0);
  Cpu.SetMem(201, 42);
  Cpu.InputReceived();
  Cpu.ContinueRun();
  EXPECT_EQ(Window.Output, std::vector<int16_t>{42});
  EXPECT_EQ(Window.LastStatus(), StatusEnded);
  EXPECT_FALSE(Cpu.Running);
}

TEST_F(RunTest, StepLimitStopsBeforeTheFetch) {
  Cpu.SetStepLimit(1000);
  Start(TRunMode::Run, {0x47, 0xF0, 0x00, 0x00});
  EXPECT_TRUE(Cpu.StepLimitReached());
  EXPECT_EQ(Cpu.Steps(), 1000u);
}

TEST_F(RunTest, OddAddressesRunAlikeInEveryMode) {
  // LA 1,7 / STA 1,201 / LDA 2,201 / B 17 (the middle of a word) / NOPR / EOJ at 17
  const std::vector<int> program = {0x41, 0x10, 0x00, 0x07, 0x50, 0x10, 0x00, 201,
                                    0x58, 0x20, 0x00, 201,  0x47, 0xF0, 0x00, 0x11,
                                    0x00, 0x0A, 0x04};
  for (TRunMode mode : {TRunMode::Run, TRunMode::Slow, TRunMode::Step}) {
    Abbruch = false;
    Start(mode, program);
    while (Cpu.Running && mode != TRunMode::Run) Cpu.ContinueRun();
    EXPECT_FALSE(Abbruch);
    EXPECT_EQ(Window.LastStatus(), StatusEnded);
    EXPECT_EQ(Reg(1), 7);
    EXPECT_EQ(Reg(2), 7);
    EXPECT_EQ(Cpu.GetReg(BefZaehler), 17);
  }
}

TEST_F(RunTest, AStopInRunModeShowsTheMachineAsItStands) {
  // LA 1,5 / POP 1,0: the error stops the loop before its end.
  Start(TRunMode::Run, {0x41, 0x10, 0x00, 0x05, 0x3D, 0x10});
  EXPECT_EQ(Window.MemoryViewRefreshes, 1);
  EXPECT_EQ(Window.AllRegisterShows, 1);
  EXPECT_EQ(Window.AllStackShows, 1);
  ASSERT_GE(Window.Shown.size(), 2u);
  EXPECT_EQ(Window.Shown[Window.Shown.size() - 2].Address, 4);  // the POP
  EXPECT_EQ(Window.Shown[Window.Shown.size() - 2].View, ProgSpeicher);
  EXPECT_EQ(Window.LoopsLeft, 1);
  // An INI stops the loop too; the machine is shown while it waits.
  Start(TRunMode::Run, {0x41, 0x10, 0x00, 0x05, 0x72, 0x00, 0x00, 100, 0x0A, 0x04});
  EXPECT_EQ(Window.MemoryViewRefreshes, 2);
  EXPECT_EQ(Window.AllRegisterShows, 2);
  EXPECT_EQ(Window.Shown.back().Address, 100);
  EXPECT_EQ(Window.Shown.back().View, DatenSpeicher);
  // A step run shows every change as it happens: nothing to catch up.
  Start(TRunMode::Step, {0x41, 0x10, 0x00, 0x05, 0x3D, 0x10});
  Cpu.ContinueRun();
  EXPECT_EQ(Window.MemoryViewRefreshes, 2);
  EXPECT_EQ(Window.LoopsLeft, 4);
}

TEST(ProgEnde, SideEffects) {
  TMachineFixture m;
  EXPECT_FALSE(m.Cpu.ProgEnde());
  m.Cpu.SetReg(BefZaehler, 1024);
  m.Window.Statuses.clear();
  EXPECT_TRUE(m.Cpu.ProgEnde());
  EXPECT_EQ(m.Window.Statuses, Statuses{StatusMemoryOverflow});
  m.Cpu.SetReg(BefZaehler, -2);  // negative counters are below the memory size
  m.Cpu.SetReg(BefReg, OpEOJ);
  m.Window.Statuses.clear();
  EXPECT_TRUE(m.Cpu.ProgEnde());
  EXPECT_EQ(m.Window.Statuses, Statuses{StatusEnded});
  m.Cpu.SetReg(BefReg, 0);
  m.Abbruch = true;
  m.Window.Statuses.clear();
  EXPECT_TRUE(m.Cpu.ProgEnde());
  EXPECT_TRUE(m.Window.Statuses.empty());
}

}  // namespace
}  // namespace vorlux::test

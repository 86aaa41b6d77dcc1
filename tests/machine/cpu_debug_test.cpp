#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <memory>

#include "fake_window.h"

namespace vorlux::test {
namespace {

using Statuses = std::vector<int>;
// Three times LA 1,2(1) (count up register 1 in twos), then EOJ at 12.
const std::vector<int> kCount3 = {0x41, 0x11, 0x00, 0x02, 0x41, 0x11, 0x00, 0x02,
                                  0x41, 0x11, 0x00, 0x02, 0x0A, 0x04};
// INI 200 / OUTI 200 / EOJ
const std::vector<int> kEcho = {0x72, 0x00, 0x00, 200, 0x73, 0x00, 0x00, 200, 0x0A, 0x04};

// Every instruction class once, fed the input 5: RR and RX arithmetic, loads, stores,
// compares, the stacks, subroutine calls and branches, input and output.
const std::vector<int> kAllClasses = {
    0x72, 0x00, 0x00, 0xC8,  //  0: INI 200
    0x58, 0x10, 0x00, 0xC8,  //  4: LDA 1,200
    0x41, 0x20, 0x00, 0x07,  //  8: LA 2,7
    0x1A, 0x12,              // 12: ADDR 1,2
    0x1C, 0x12,              // 14: MULR 1,2
    0x1D, 0x12,              // 16: DIVR 1,2
    0x13, 0x31,              // 18: LDCR 3,1
    0x18, 0x43,              // 20: LDR 4,3
    0x19, 0x12,              // 22: CMPR 1,2
    0x50, 0x10, 0x00, 0xCA,  // 24: STA 1,202
    0x5A, 0x10, 0x00, 0xCA,  // 28: ADD 1,202
    0x5B, 0x10, 0x00, 0xC8,  // 32: SUB 1,200
    0x5C, 0x10, 0x00, 0xCA,  // 36: MUL 1,202
    0x5D, 0x10, 0x00, 0xC8,  // 40: DIV 1,200
    0x59, 0x10, 0x00, 0xCA,  // 44: CMP 1,202
    0x3C, 0x10,              // 48: PUSH 1,0
    0x3C, 0x20,              // 50: PUSH 2,0
    0x3E, 0x50,              // 52: TOP 5,0
    0x3D, 0x60,              // 54: POP 6,0
    0x45, 0x70, 0x00, 0x40,  // 56: BAL 7,64
    0x47, 0xF0, 0x00, 0x48,  // 60: B 72
    0x73, 0x00, 0x00, 0xCA,  // 64: OUTI 202
    0x07, 0xF7,              // 68: BR 7
    0x00, 0x00,              // 70: NOPR
    0x05, 0x80,              // 72: BALR 8,0
    0x41, 0x90, 0x00, 0x50,  // 74: LA 9,80
    0x05, 0xA9,              // 78: BALR 10,9
    0x47, 0x70, 0x00, 0x58,  // 80: BNE 88
    0x0A, 0x04,              // 84: EOJ
    0x00, 0x00,              // 86
    0x3D, 0xB0,              // 88: POP 11,0
    0x0A, 0x04,              // 90: EOJ
};

// Everything a step back restores.
struct TSnapshot {
  std::array<int16_t, kRegisterCount> Registers{};
  std::array<std::vector<int16_t>, kStackCount> Stacks;
  std::vector<uint8_t> Memory;
  std::vector<int16_t> Output;
  uint64_t Steps = 0;
  uint64_t InputsTaken = 0;
  bool operator==(const TSnapshot& o) const {
    return Registers == o.Registers && Stacks == o.Stacks && Memory == o.Memory &&
           Output == o.Output && Steps == o.Steps && InputsTaken == o.InputsTaken;
  }
};

struct TDebugMachine : TMachineFixture {
  std::deque<int> Input;

  TSnapshot Snapshot() const {
    TSnapshot s;
    for (int i = 0; i < kRegisterCount; ++i) s.Registers[static_cast<size_t>(i)] = Cpu.GetReg(i);
    for (int j = 0; j < kStackCount; ++j) s.Stacks[static_cast<size_t>(j)] = Cpu.Stacks[j].Items;
    s.Memory.assign(Cpu.Memory, Cpu.Memory + 256);
    s.Output = Window.Output;
    s.Steps = Cpu.Steps();
    s.InputsTaken = Cpu.InputsTaken();
    return s;
  }
  // The input window confirming a number for the waiting INI.
  void Feed(int n) {
    Cpu.SetReg(EinReg, n);
    const int16_t a = Cpu.Command.Op2;
    Cpu.SetMem(a, (n >> 8) & 0xFF);
    Cpu.SetMem(a + 1, n & 0xFF);
    Cpu.InputReceived();
    Cpu.ContinueRun();
  }
  // Starts in the mode and answers every INI from Input while the run goes on.
  void Run(TRunMode mode) {
    Window.Select(mode);
    Cpu.StartRun();
    FeedWhileWaiting();
  }
  void FeedWhileWaiting() {
    while (Cpu.Running && Cpu.AwaitingInput() && !Input.empty()) {
      const int n = Input.front();
      Input.pop_front();
      Feed(n);
    }
  }
};

// The state after exactly `steps` instructions of a run in run mode.
TSnapshot StateAfter(const std::vector<int>& program, uint64_t steps, std::deque<int> input) {
  auto m = std::make_unique<TDebugMachine>();
  m->Load(0, program);
  m->Input = std::move(input);
  m->Cpu.SetStepLimit(steps);
  m->Run(TRunMode::Run);
  EXPECT_EQ(m->Cpu.Steps(), steps);
  return m->Snapshot();
}

struct BreakpointTest : ::testing::TestWithParam<TRunMode>, TDebugMachine {};

// A run stops before the instruction at the breakpoint; a continue runs it.
TEST_P(BreakpointTest, StopsBeforeAndContinuesPast) {
  Load(0, kCount3);
  Cpu.SetBreakpoint(8, true);
  Window.Select(GetParam());
  Cpu.StartRun();
  if (GetParam() != TRunMode::Run) {
    Cpu.ContinueRun();  // the instruction at 4
    Cpu.ContinueRun();  // moves on to 8 and stops there
  }
  EXPECT_EQ(Window.LastStatus(), StatusBreakpoint);
  EXPECT_EQ(Cpu.GetReg(BefZaehler), 8);
  EXPECT_EQ(Reg(1), 4);
  EXPECT_EQ(Cpu.Steps(), 2u);
  EXPECT_TRUE(Cpu.Running);
  EXPECT_FALSE(Window.TimerEnabled());
  EXPECT_EQ(Cpu.BreakpointStop(), 8);
  EXPECT_EQ(Window.Shown.back().Address, 8);
  if (GetParam() == TRunMode::Run) {
    EXPECT_EQ(Window.AllRegisterShows, 1);  // every display brought up to date
    EXPECT_EQ(Window.MemoryViewRefreshes, 1);
  }
  // The space bar (step), the timer (slow) and Starten (run) run the instruction at 8.
  if (GetParam() == TRunMode::Run)
    Cpu.StartRun();
  else
    Cpu.ContinueRun();
  EXPECT_EQ(Reg(1), 6);
  EXPECT_EQ(Cpu.Steps(), GetParam() == TRunMode::Run ? 4u : 3u);  // run mode: to the EOJ
  EXPECT_EQ(Cpu.BreakpointStop(), -1);
  if (GetParam() != TRunMode::Run) {
    EXPECT_EQ(Cpu.GetReg(BefZaehler), 8);
    Cpu.ContinueRun();
  }
  EXPECT_EQ(Window.LastStatus(), StatusEnded);
  EXPECT_FALSE(Cpu.Running);
}

TEST_P(BreakpointTest, OnTheFirstInstructionNothingRunsBeforeIt) {
  Load(0, kCount3);
  Cpu.SetBreakpoint(0, true);
  Window.Select(GetParam());
  Window.Statuses.clear();
  Cpu.StartRun();
  EXPECT_EQ(Window.Statuses, (Statuses{RunStatus(GetParam()), StatusBreakpoint}));
  EXPECT_EQ(Cpu.Steps(), 0u);
  EXPECT_EQ(Reg(1), 0);
  Cpu.StartRun();
  EXPECT_EQ(Reg(1), GetParam() == TRunMode::Run ? 6 : 2);
}

TEST_P(BreakpointTest, OnAnIniStopsBeforeTheInputIsAsked) {
  Load(0, kEcho);
  Cpu.SetBreakpoint(0, true);
  Window.Select(GetParam());
  Cpu.StartRun();
  EXPECT_EQ(Window.LastStatus(), StatusBreakpoint);
  EXPECT_FALSE(Cpu.AwaitingInput());
  EXPECT_EQ(Window.InputRequests, 0);
  Cpu.StartRun();
  EXPECT_TRUE(Cpu.AwaitingInput());
  Feed(9);
  if (GetParam() != TRunMode::Run) {
    Cpu.ContinueRun();
  }
  EXPECT_EQ(Window.Output, std::vector<int16_t>{9});
}

INSTANTIATE_TEST_SUITE_P(Modes, BreakpointTest,
                         ::testing::Values(TRunMode::Run, TRunMode::Slow, TRunMode::Step));

TEST(Breakpoints, SetToggleClearAndList) {
  TDebugMachine m;
  m.Cpu.SetBreakpoint(10, true);
  EXPECT_TRUE(m.Cpu.ToggleBreakpoint(4));
  EXPECT_FALSE(m.Cpu.ToggleBreakpoint(10));
  m.Cpu.SetBreakpoint(4095, true);
  m.Cpu.SetBreakpoint(4096, true);  // outside memory: never a breakpoint
  m.Cpu.SetBreakpoint(-2, true);
  EXPECT_EQ(m.Cpu.Breakpoints(), (std::vector<int16_t>{4, 4095}));
  EXPECT_FALSE(m.Cpu.IsBreakpoint(4096));
  EXPECT_FALSE(m.Cpu.IsBreakpoint(-2));
  m.Cpu.ClearBreakpoints();
  EXPECT_TRUE(m.Cpu.Breakpoints().empty());
}

// Taking back instruction after instruction passes through exactly the states a run
// limited to one instruction fewer reaches, for every instruction class.
TEST(StepBack, RetracesEveryInstructionClass) {
  TDebugMachine m;
  m.Load(0, kAllClasses);
  m.Input = {5};
  m.Run(TRunMode::Run);
  ASSERT_EQ(m.Window.LastStatus(), StatusEnded);
  const uint64_t total = m.Cpu.Steps();
  ASSERT_EQ(total, 29u);
  ASSERT_EQ(m.Window.Output.size(), 1u);
  for (uint64_t k = total; k-- > 0;) {
    ASSERT_TRUE(m.Cpu.StepBack()) << k;
    ASSERT_TRUE(m.Snapshot() == StateAfter(kAllClasses, k, {5})) << "after " << k << " steps";
  }
  EXPECT_FALSE(m.Cpu.StepBack());
  EXPECT_EQ(m.Window.InputTakeBacks, 1);
  EXPECT_EQ(m.Window.OutputTakeBacks, 1);
}

TEST(StepBack, ThenContinuingGivesTheSameResult) {
  for (TRunMode mode : {TRunMode::Run, TRunMode::Slow, TRunMode::Step}) {
    TDebugMachine m;
    m.Load(0, kAllClasses);
    m.Input = {5};
    m.Run(TRunMode::Run);
    const TSnapshot done = m.Snapshot();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(m.Cpu.StepBack());
    EXPECT_EQ(m.Cpu.GetReg(BefZaehler), 56);  // before the BAL
    EXPECT_TRUE(m.Cpu.Running);
    m.Window.Select(mode);
    if (mode == TRunMode::Run) {
      m.Cpu.StartRun();
    } else {
      m.Cpu.StartRun();
      while (m.Cpu.Running) m.Cpu.ContinueRun();
    }
    EXPECT_TRUE(m.Snapshot() == done);
  }
}

TEST(StepBack, OverAnIniGivesTheNumberBackAndAsksAgain) {
  TDebugMachine m;
  m.Load(0, kEcho);
  m.Input = {42};
  m.Window.Select(TRunMode::Step);
  m.Cpu.StartRun();
  m.FeedWhileWaiting();  // INI done, OUTI executed at once
  EXPECT_EQ(m.Window.Output, std::vector<int16_t>{42});
  EXPECT_EQ(m.Cpu.InputsTaken(), 1u);
  ASSERT_TRUE(m.Cpu.StepBack());  // the OUTI
  EXPECT_TRUE(m.Window.Output.empty());
  EXPECT_EQ(m.Cpu.GetReg(AusReg), 0);
  ASSERT_TRUE(m.Cpu.StepBack());  // the INI
  EXPECT_EQ(m.Window.InputTakeBacks, 1);
  EXPECT_EQ(m.Cpu.InputsTaken(), 0u);
  EXPECT_EQ(m.Cpu.GetReg(EinReg), 0);
  EXPECT_EQ(m.Cpu.Memory[200], 0);
  EXPECT_EQ(m.Cpu.Memory[201], 0);
  EXPECT_EQ(m.Cpu.GetReg(BefZaehler), 0);
  // Continuing runs the INI again, which waits for a number.
  m.Cpu.ContinueRun();
  EXPECT_TRUE(m.Cpu.AwaitingInput());
  EXPECT_EQ(m.Window.InputRequests, 2);
}

TEST(StepBack, OverAnIniStillWaitingTakesNoInputBack) {
  TDebugMachine m;
  m.Load(0, kEcho);
  m.Run(TRunMode::Run);
  ASSERT_TRUE(m.Cpu.AwaitingInput());
  ASSERT_TRUE(m.Cpu.StepBack());
  EXPECT_FALSE(m.Cpu.AwaitingInput());
  EXPECT_EQ(m.Window.InputTakeBacks, 0);
  EXPECT_EQ(m.Cpu.Steps(), 0u);
}

// A failed instruction changed nothing: its step back takes nothing out.
TEST(StepBack, OverAFailedInstructionRemovesNothing) {
  struct TCase {
    const char* Name;
    std::vector<int> Program;
    int Status;
  };
  const TCase cases[] = {
      {"POP on an empty stack", {0x3D, 0x11}, StatusEmptyStack},
      {"DIVR by zero", {0x41, 0x10, 0x00, 0x07, 0x1D, 0x12}, StatusDivisionByZero},
      {"OUTI without a line", {0x73, 0x00, 0x00, 200}, StatusNoResources},
  };
  for (const TCase& c : cases) {
    TDebugMachine m;
    m.Cpu.StackPush(0, 77);
    m.Window.FailOutput = true;
    m.Load(0, c.Program);
    m.Run(TRunMode::Run);
    ASSERT_EQ(m.Window.LastStatus(), c.Status) << c.Name;
    ASSERT_TRUE(m.Cpu.StepBack()) << c.Name;
    EXPECT_EQ(m.Cpu.Stacks[0].Items, std::vector<int16_t>{77}) << c.Name;
    EXPECT_EQ(m.Window.OutputTakeBacks, 0) << c.Name;
  }
}

TEST(StepBack, NothingToTakeBack) {
  TDebugMachine m;
  m.Load(0, kCount3);
  EXPECT_FALSE(m.Cpu.StepBack());  // nothing ran
  m.Run(TRunMode::Run);
  m.Cpu.ResetRun();  // a reset clears the history
  EXPECT_FALSE(m.Cpu.StepBack());
  m.Run(TRunMode::Run);
  bool ok = false;
  TMemoryImage image{0x0A, 0x04};
  m.Cpu.LoadProg("X.Cod", image, ok);  // so does a load
  EXPECT_FALSE(m.Cpu.StepBack());
  m.Cpu.SetHistoryEnabled(false);
  m.Cpu.ResetRun();
  m.Run(TRunMode::Run);
  EXPECT_FALSE(m.Cpu.StepBack());  // nothing recorded
}

// The history reaches a million instructions back, within 32 MB; further back it does
// not, and such a step back changes nothing.
TEST(StepBack, HistoryIsBounded) {
  auto m = std::make_unique<TDebugMachine>();
  // LA 1,1(1) / B 0
  m->Load(0, {0x41, 0x11, 0x00, 0x01, 0x47, 0xF0, 0x00, 0x00});
  const uint64_t steps = 3 * THistory::kMaxBack;
  m->Cpu.SetStepLimit(steps);
  m->Run(TRunMode::Run);
  ASSERT_EQ(m->Cpu.Steps(), steps);
  EXPECT_LE(m->Cpu.HistoryBytes(), THistory::kMaxBytes);
  EXPECT_FALSE(m->Cpu.StepBack(steps - 10));
  EXPECT_EQ(m->Cpu.Steps(), steps);
  ASSERT_TRUE(m->Cpu.StepBack(THistory::kMaxBack));
  EXPECT_EQ(m->Cpu.Steps(), steps - THistory::kMaxBack);
  EXPECT_EQ(m->Reg(1), static_cast<int16_t>(static_cast<uint16_t>((steps - THistory::kMaxBack) / 2)));
  EXPECT_EQ(m->Cpu.GetReg(BefZaehler), 0);  // before the next LA
}

// A program that pushes count items onto each of the stacks given (count = outer × 65536
// when inner wraps, else outer × inner), then, with pop, takes them all off again.
std::vector<int> StackProgram(const std::vector<int>& stacks, int outer, int inner, bool pop) {
  std::vector<int> p = {0x41, 0x40, 0x00, 0x01};  // LA 4,1
  auto rx = [&p](int op, int r1x, int address) {
    for (int b : {op, r1x, (address >> 8) & 0x0F, address & 0xFF}) p.push_back(b);
  };
  for (const bool popping : {false, true}) {
    if (popping && !pop) break;
    for (const int j : stacks) {
      rx(0x41, 0x20, outer);  // LA 2,outer
      const int outerLoop = static_cast<int>(p.size());
      rx(0x41, 0x10, inner);  // LA 1,inner (0: 65536 rounds)
      const int innerLoop = static_cast<int>(p.size());
      p.insert(p.end(), {popping ? 0x3D : 0x3C, 0x30 | j});  // PUSH 3,j or POP 3,j
      p.insert(p.end(), {0x1B, 0x14, 0x19, 0x10});           // SUBR 1,4 / CMPR 1,0
      rx(0x47, 0x70, innerLoop);                              // BNE
      p.insert(p.end(), {0x1B, 0x24, 0x19, 0x20});           // SUBR 2,4 / CMPR 2,0
      rx(0x47, 0x70, outerLoop);                              // BNE
    }
  }
  p.insert(p.end(), {0x0A, 0x04});  // EOJ
  return p;
}

// However full the stacks are, the history holds no more than its budget; a program that
// pops as much as it pushed still steps back exactly, as far as the budget reaches.
TEST(StepBack, TheStacksCostTheHistoryOnlyWhatIsPopped) {
  std::vector<int> all;
  for (int j = 0; j < kStackCount; ++j) all.push_back(j);
  auto m = std::make_unique<TDebugMachine>();
  m->Load(0, StackProgram(all, 16, 0, false));
  m->Run(TRunMode::Run);
  EXPECT_EQ(m->Window.LastStatus(), StatusEnded);
  for (int j = 0; j < kStackCount; ++j) EXPECT_EQ(m->Cpu.Stacks[j].Items.size(), kMaxStackItems);
  EXPECT_LE(m->Cpu.HistoryBytes(), THistory::kMaxBytes / 4);
  EXPECT_GE(m->Cpu.StepBackReach(), THistory::kMaxBack);
  ASSERT_TRUE(m->Cpu.StepBack(1000));

  // 100,000 items onto each of two stacks and off again.
  const std::vector<int> program = StackProgram({2, 9}, 50, 2000, true);
  auto p = std::make_unique<TDebugMachine>();
  p->Load(0, program);
  p->Run(TRunMode::Run);
  ASSERT_EQ(p->Window.LastStatus(), StatusEnded);
  const uint64_t steps = p->Cpu.Steps();
  EXPECT_LE(p->Cpu.HistoryBytes(), THistory::kMaxBytes);
  for (const uint64_t back : {uint64_t{1}, uint64_t{4097}, uint64_t{300001}, uint64_t{150000}}) {
    ASSERT_TRUE(p->Cpu.StepBack(back)) << back;
    EXPECT_EQ(p->Snapshot(), StateAfter(program, p->Cpu.Steps(), {})) << back;
  }
  EXPECT_LT(p->Cpu.Steps(), steps);
}

TEST(LastChanges, NamesWhatTheInstructionChanged) {
  struct TCase {
    const char* Name;
    std::vector<int> Program;
    uint32_t Registers;
    uint16_t Stacks;
    int32_t MemoryWord;
  };
  const uint32_t r1 = 1u << (Akku + 1), bef = 1u << BefReg, adr = 1u << AdrReg;
  const TCase cases[] = {
      {"LA 1,5", {0x41, 0x10, 0x00, 0x05}, r1 | bef | adr, 0, -1},
      {"STA 1,200", {0x50, 0x10, 0x00, 0xC8}, bef | adr, 0, 200},
      {"PUSH 1,3", {0x3C, 0x13}, bef, 1u << 3, -1},
      {"B 100", {0x47, 0xF0, 0x00, 0x64}, (1u << BefZaehler) | bef | adr, 0, -1},
      {"CMPR 1,1", {0x19, 0x11}, (1u << VglReg) | bef, 0, -1},
      {"POP 1,3", {0x3D, 0x13}, r1 | bef, 1u << 3, -1},
      {"STA 1,201: the byte that changes", {0x50, 0x10, 0x00, 0xC9}, bef | adr, 0, 202},
      {"STA 1,202 of what is there", {0x50, 0x10, 0x00, 0xCA}, bef | adr, 0, -1},
  };
  for (const TCase& c : cases) {
    // Noted as the instruction runs in step mode; found by a replay after run mode's
    // quiet loop ran it (stopped by the step limit).
    for (const TRunMode mode : {TRunMode::Step, TRunMode::Run}) {
      TDebugMachine m;
      m.SetGeneral(1, 9);
      m.Cpu.StackPush(3, 4);
      m.Cpu.Memory[203] = 9;
      m.Load(0, c.Program);
      m.Window.Select(mode);
      m.Cpu.SetStepLimit(1);
      m.Cpu.StartRun();
      const TChanges ch = m.Cpu.LastChanges();
      const std::string name = std::string(c.Name) + (mode == TRunMode::Step ? " step" : " run");
      EXPECT_EQ(ch.Registers, c.Registers) << name;
      EXPECT_EQ(ch.Stacks, c.Stacks) << name;
      EXPECT_EQ(ch.MemoryWord, c.MemoryWord) << name;
      EXPECT_EQ(m.Cpu.Steps(), 1u) << name;
    }
  }
  TDebugMachine m;
  EXPECT_FALSE(m.Cpu.LastChanges().Any());
}

}  // namespace
}  // namespace vorlux::test

// Random programs run twice, once with run mode's quiet loop and once with every
// instruction through the general iteration: every window call (with the machine's state
// at the time of the call), every status, register, stack and memory byte must agree. The
// programs store into their own code (ahead, over the next instruction, into the storing
// one), and the same machine runs again after breakpoints, the memory size, the step
// limit or the program changed, so that no decoded instruction outlives its bytes.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/word16.h"
#include "machine/cpu.h"

namespace vorlux::test {
namespace {

// Logs every call of the machine as a line of text; a message pass and a status carry a
// snapshot of the whole machine.
class TRecordingWindow : public TCPUWindow {
 public:
  TRecordingWindow(TCPU& cpu, bool& abbruch, const uint16_t& memSize)
      : FCpu(cpu), FAbbruch(abbruch), FMemSize(memSize) {}

  void ShowRegister(int index) override {
    Add("ShowRegister " + std::to_string(index) + "=" + std::to_string(FCpu.GetReg(index)));
  }
  void ShowStack(int j) override {
    // The top of a stack is the back of its items.
    const auto& items = FCpu.Stacks[j].Items;
    Add("ShowStack " + std::to_string(j) + " n=" + std::to_string(items.size()) +
        (items.empty() ? "" : " top=" + std::to_string(items.back())));
  }
  void ShowAllRegisters() override {
    // Tested here as well as in Add, because the snapshot hashes the whole memory and would be
    // built for nothing.
    if (Recording) Add("ShowAllRegisters " + Snapshot());
  }
  void ShowAllStacks() override { Add("ShowAllStacks"); }
  void ShowStatus(TStatus code) override {
    // Kept even when nothing is recorded: PlayInMode reads the last status from here.
    Status = code;
    if (Recording) Add("ShowStatus " + std::to_string(code) + " " + Snapshot());
  }
  void ShowAddress(int16_t address, TView view) override {
    Add("ShowAddress " + std::to_string(address) + " " + std::to_string(view));
    // Stops the run as a bad address would. The status is posted from inside the call, so it lands
    // in the log right behind the address that caused it.
    if (ViewsStop && FindAddressLine(address, view) < 0) {
      FAbbruch = true;
      ShowStatus(StatusInvalidAddress);
    }
  }
  void ShowAddressInViews(int16_t address) override {
    ShowAddress(address, ProgSpeicher);
    ShowAddress(address, DatenSpeicher);
  }
  void RefreshMemoryViews() override { Add("RefreshMemoryViews"); }
  int FindAddressLine(int16_t address, TView) override {
    return address >= 0 && address < FMemSize && address % 2 == 0 ? address / 2 : -1;
  }
  void RefreshDataLine(int16_t address, int line, bool highlight) override {
    Add("RefreshDataLine " + std::to_string(address) + " " + std::to_string(line) + " " +
        std::to_string(highlight));
  }
  void AwaitInput() override {
    // A waiting machine takes no ticks. TRig::Input switches the timer on again in slow mode.
    SetTimerEnabled(false);
    Add("AwaitInput");
  }
  bool AppendOutputLine(int16_t value) override {
    Add("AppendOutputLine " + std::to_string(value));
    // Counts from 1, so a FailOutputAt of 1 refuses the first line, and -1 is not reached. The
    // call is in the log either way.
    if (++FOutputs == FailOutputAt) return false;
    Output.push_back(value);
    return true;
  }
  void ClearInputWindow() override { Add("ClearInputWindow"); }
  void ClearOutputWindow() override { Add("ClearOutputWindow"); }
  void TimerEnabledChanged() override { Add(std::string("Timer ") + (TimerEnabled() ? "on" : "off")); }
  void ProcessPendingMessages() override {
    if (Recording) Add("Messages " + Snapshot());
    ++Passes;
    if (OnMessages) OnMessages();
  }

  void Select(TRunMode mode) { SetSelectedMode(mode); }
  void Note(std::string what) { Add("* " + what); }
  void Batch(int calls) { SetMessageBatch(calls); }

  // Writes the machine's state as one line, so that two runs can be compared as text. Stacks
  // appear only with their sizes here; Play adds their values at the end of the log.
  std::string Snapshot() const {
    std::string s = "ic=" + std::to_string(FCpu.GetReg(BefZaehler)) + " regs=";
    for (int i = 0; i < kRegisterCount; ++i) s += std::to_string(FCpu.GetReg(i)) + ",";
    const TCommand& c = FCpu.Command;
    s += " cmd=" + std::to_string(c.Adr) + ":" + std::string(c.Mnemonic.View()) + ":" +
         std::to_string(c.IsRX) + ":" + std::to_string(c.R1) + ":" + std::to_string(c.X) + ":" +
         std::to_string(c.Op2);
    s += " steps=" + std::to_string(FCpu.Steps()) + " abbruch=" + std::to_string(FAbbruch) +
         " running=" + std::to_string(FCpu.Running) + " mem=" + std::to_string(MemoryHash());
    for (int j = 0; j < kStackCount; ++j) s += " " + std::to_string(FCpu.Stacks[j].Items.size());
    return s;
  }
  // FNV-1a over the whole array, including the bytes beyond the memory size; the multiplication is
  // meant to wrap at 32 bits.
  uint32_t MemoryHash() const {
    uint32_t h = 2166136261u;
    for (uint8_t b : FCpu.Memory) h = (h ^ b) * 16777619u;
    return h;
  }

  std::vector<std::string> Log;
  std::vector<int16_t> Output;
  int Status = -1;
  // An address without a view line stops the run (as the bare window rules have it); the
  // machine window's model shows nothing instead.
  bool ViewsStop = true;
  bool Recording = true;  // the log is kept
  std::function<void()> OnMessages;
  long Passes = 0;
  int FailOutputAt = -1;

 private:
  void Add(std::string line) {
    if (Recording) Log.push_back(std::move(line));
  }

  TCPU& FCpu;
  bool& FAbbruch;
  const uint16_t& FMemSize;
  int FOutputs = 0;
};

// One machine with its window, driven as the machine window drives it: timer ticks, the
// space bar, numbers for INI, mode changes, Escape, memory-size changes.
struct TRig {
  // Declared before Cpu and Window, which are bound to these two fields.
  bool Abbruch = false;
  uint16_t MemSize = 1024;
  TCPU Cpu{Abbruch, MemSize};
  TRecordingWindow Window{Cpu, Abbruch, MemSize};

  TRig() {
    Cpu.InitSystem(0xFFFF, 0xFFFF);
    Cpu.SetWindow(&Window);
  }

  // A click on the selected mode does nothing, and without a run it only changes the mode. In a
  // run the new mode's status is posted first; then run and slow mode go on at once, while step
  // mode waits for the next key.
  void ModeClick(TRunMode mode) {
    Window.Note("mode " + std::to_string(static_cast<int>(mode)));
    if (Window.SelectedMode() == mode) return;
    Window.Select(mode);
    if (!Cpu.Running) return;
    // A run already told to stop ends here instead of being resumed in the new mode.
    if (Abbruch) {
      Cpu.Running = false;
      return;
    }
    Window.ShowStatus(RunStatus(mode));
    if (mode != TRunMode::Step) Cpu.ResumeRun();
  }
  // The order of the questions matters: the run loop and a pending input are ruled out before
  // ProgEnde is asked, because asking it can post a status and so changes the log.
  void Tick() {
    Window.Note("tick");
    if (!Window.TimerEnabled()) return;
    // The tick came out of a message pass inside the loop. Continuing here would run instructions
    // within the loop that is already running them.
    if (Cpu.InRunLoop()) {
      if (Window.RunModeSelected()) Window.SetTimerEnabled(false);
      return;
    }
    if (Cpu.AwaitingInput()) {
      Window.SetTimerEnabled(false);
      return;
    }
    if (Cpu.ProgEnde()) {
      Window.SetTimerEnabled(false);
      // The machine itself closes a run that has reached its end; the timer is already off.
      if (Cpu.Running) Cpu.ContinueRun();
      return;
    }
    // In run mode one tick is enough to start the loop, which then needs no timer.
    if (Window.RunModeSelected()) Window.SetTimerEnabled(false);
    Cpu.ContinueRun();
  }
  // Plays the number typed for a waiting INI. It goes through EinReg, which wraps it: 70000
  // becomes 4464, or 0x1170, stored as 0x11 and then 0x70. The address is the operand of the INI,
  // still held in Command.
  void Input(int32_t n) {
    Cpu.SetReg(EinReg, n);
    const int16_t v = Cpu.GetReg(EinReg);
    const int16_t a = Cpu.Command.Op2;
    Cpu.SetMem(a, HighByte(v));
    // Added in 32 bits, so the address after 32767 is 32768 and does not wrap to a negative one.
    Cpu.SetMem(int32_t(a) + 1, LowByte(v));
    const int line = Window.FindAddressLine(a, DatenSpeicher);
    if (!Window.RunModeSelected()) Window.RefreshDataLine(a, line, true);
    // The wait must end before the run goes on. Slow mode leaves the next instruction to the
    // timer, the other modes continue right here.
    Cpu.InputReceived();
    if (Window.SlowModeSelected()) {
      Window.SetTimerEnabled(true);
    } else {
      Window.SetTimerEnabled(false);
      Cpu.ContinueRun();
    }
  }
};

// The pool MakeScenario draws its instructions from. BH stands in it under its own code, besides
// the branches made from OpNOP with a random mask.
const int kOpCodes[] = {OpNOPR, OpBALR, OpBR, OpEOJ, OpLDCR, OpLDR, OpCMPR, OpADDR, OpSUBR,
                        OpMULR, OpDIVR, OpPUSH, OpPOP, OpTOP, OpLA, OpBAL, OpNOP, OpSTA,
                        OpLDA, OpCMP, OpADD, OpSUB, OpMUL, OpDIV, OpINI, OpOUTI, OpBH, OpEND};

// What happens in one scenario; both rigs follow it alike.
struct TScenario {
  uint16_t MemSize;
  int16_t Start;
  std::vector<uint8_t> Memory;  // 4096 bytes
  int16_t Registers[16];
  std::vector<std::vector<int16_t>> Stacks;
  TRunMode Mode;
  int Batch;
  uint64_t StepLimit;
  // Number of the output line that is refused, counted from 1; -1 refuses none.
  int FailOutputAt;
  std::vector<int16_t> Breakpoints;
  uint32_t ActionSeed;
  int ActionPermille;  // how often a message pass does something
  int Reruns;          // runs after the first on the same machine
  std::vector<uint8_t> Other;  // a second program, loaded for one of them
};

// Builds a scenario from the seed alone, so a seed named in a failure brings the same one back.
// Every draw moves the generator on: adding, removing or reordering a pick changes all that
// follows, and with it the scenario of each seed.
TScenario MakeScenario(uint32_t seed) {
  std::mt19937 rng(seed);
  // Gives 0 to n - 1; n must be above 0.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  TScenario s;
  // The last size is anything from 256 to 4096, odd sizes included.
  const uint16_t sizes[] = {256, 1024, 4096, static_cast<uint16_t>(256 + pick(3841))};
  s.MemSize = sizes[pick(4)];
  s.Start = static_cast<int16_t>(pick(4) == 0 ? 2 * pick(s.MemSize / 2) : 0);
  s.Memory.assign(4096, 0);
  // About one byte in eight is random and the others are 0, so a jump outside the program mostly
  // runs through zero bytes.
  for (auto& b : s.Memory) b = pick(8) == 0 ? static_cast<uint8_t>(rng()) : 0;
  // Interesting addresses: the data area, the program, the edges of memory and of MemSize.
  const int edges[] = {0, 1, s.MemSize - 2, s.MemSize - 1, s.MemSize, 4094, 4095, 4093};
  // Half of the draws fall into a data area from 200 behind the start, wrapped at 4096. The others
  // hit an edge, the first 24 words of the program, or any address.
  auto address = [&]() -> int {
    switch (pick(6)) {
      case 0: return edges[pick(8)];
      case 1: return s.Start + 2 * pick(24);
      case 2: return pick(4096);
      default: return (s.Start + 200 + 2 * pick(40)) % 4096;
    }
  };
  const int length = 4 + pick(40);
  int a = s.Start;
  // An even address from the start up to 2 * i behind it. Instructions take two or four bytes, so
  // it can also fall into the middle of one.
  auto program = [&](int i) { return s.Start + 2 * pick(i + 1); };
  // The second condition leaves room for a four-byte instruction at the end of the array.
  for (int i = 0; i < length && a + 4 <= 4096; ++i) {
    int op = kOpCodes[pick(sizeof kOpCodes / sizeof kOpCodes[0])];
    // Now and then any byte serves as a code, including those that name no operation.
    if (pick(30) == 0) op = pick(256);
    const bool rx = op >= kFirstRXCode;
    int r1 = pick(4), r2 = pick(4);
    // With another mask the same code decodes as NOPR, so most draws get the mask that makes it
    // branch.
    if (op == OpBR && pick(4) != 0) r1 = kAlwaysMask;
    if (op == OpNOP) r1 = pick(16);
    if (op == OpEOJ && pick(5) != 0) r2 = kEOJByte;
    s.Memory[a] = static_cast<uint8_t>(op);
    // Two thirds of the four-byte instructions have no index register, which would move the
    // address away from its target.
    s.Memory[a + 1] = static_cast<uint8_t>(r1 << 4 | (rx && pick(3) != 0 ? 0 : r2));
    if (rx) {
      // Branches mostly go back into the program, so that loops run for a while.
      int target = op == OpNOP || op == OpBAL ? program(i) : address();
      if (pick(6) == 0) target = address();
      // Stores into code: the next instruction, the storing one itself (its operand bytes,
      // or its first two), one before it.
      if (op == OpSTA && pick(3) == 0) {
        const int code[] = {a + 4, a + 2, a, a - 2, program(i), a + 6};
        target = code[pick(6)];
      }
      // One in five draws a base register from 0 to 3, whose content moves the address away from
      // the target chosen above.
      const int base = pick(5) == 0 ? pick(4) : 0;
      // The address field has 12 bits, its upper four beside the base. A target of -2, two before
      // a store at 0, becomes 0xFFE = 4094.
      s.Memory[a + 2] = static_cast<uint8_t>(base << 4 | (target >> 8 & 0x0F));
      s.Memory[a + 3] = static_cast<uint8_t>(target & 0xFF);
      a += 4;
    } else {
      a += 2;
    }
  }
  // Two thirds are small, from -2 to 9, so that loops and comparisons come out both ways; the rest
  // are any 16-bit value.
  for (auto& r : s.Registers) r = static_cast<int16_t>(pick(3) == 0 ? rng() : pick(12) - 2);
  s.Registers[0] = static_cast<int16_t>(pick(200));
  s.Stacks.resize(kStackCount);
  // None to two values each, so that a few pops are enough to find a stack empty.
  for (auto& st : s.Stacks)
    for (int k = pick(3); k > 0; --k) st.push_back(static_cast<int16_t>(pick(100)));
  // Run mode is listed twice and makes up half of the scenarios, since the quiet loop belongs to
  // it.
  const TRunMode modes[] = {TRunMode::Run, TRunMode::Run, TRunMode::Slow, TRunMode::Step};
  s.Mode = modes[pick(4)];
  const int batches[] = {1, 2, 3, 7, 64, 1024};
  s.Batch = batches[pick(6)];
  s.StepLimit = pick(4) == 0 ? static_cast<uint64_t>(pick(3000)) : UINT64_MAX;
  s.FailOutputAt = pick(3) == 0 ? 1 + pick(4) : -1;
  if (pick(5) == 0)
    for (int k = 1 + pick(2); k > 0; --k) s.Breakpoints.push_back(static_cast<int16_t>(s.Start + 2 * pick(24)));
  s.ActionSeed = static_cast<uint32_t>(rng());
  s.ActionPermille = pick(3) == 0 ? 0 : 1 + pick(300);
  s.Reruns = pick(3) == 0 ? 0 : 1 + pick(3);
  s.Other.resize(160);
  // Half of the bytes are operation codes and half register pairs from 0 to 3, in no fixed order.
  // What they decode to is left to chance.
  for (auto& b : s.Other) {
    b = static_cast<uint8_t>(kOpCodes[pick(sizeof kOpCodes / sizeof kOpCodes[0])]);
    if (pick(2) == 0) b = static_cast<uint8_t>(pick(4) << 4 | pick(4));
  }
  return s;
}

// Runs the scenario on a rig; the returned log ends with the final state.
// The scenario's machine on the rig, in the mode given, with the step limit given, reset.
void Prepare(TRig& rig, const TScenario& s, TRunMode mode, uint64_t stepLimit) {
  rig.MemSize = s.MemSize;
  std::copy(s.Memory.begin(), s.Memory.end(), rig.Cpu.Memory);
  rig.Cpu.SetProgStartAdr(s.Start);
  rig.Cpu.SetProgEndAdr(static_cast<int16_t>(s.Start + 160));
  rig.Cpu.Loaded = true;
  rig.Window.Batch(s.Batch);
  rig.Window.FailOutputAt = s.FailOutputAt;
  rig.Window.Select(mode);
  rig.Cpu.SetStepLimit(stepLimit);
  for (int16_t a : s.Breakpoints) rig.Cpu.SetBreakpoint(a, true);
  // Must come before the registers and stacks are filled, because a reset clears the registers.
  // Memory stays as copied above.
  rig.Cpu.ResetRun();
  // Written directly and not through SetReg, so that no window call is made for it.
  for (int r = 0; r < 16; ++r) rig.Cpu.RegValues[r + 6] = s.Registers[r];
  for (int j = 0; j < kStackCount; ++j) rig.Cpu.Stacks[j].Items = s.Stacks[j];
}

// Plays the scenario on a new machine and returns its log. Both variants draw their actions from
// the same seed, once or more per message pass, so they stay in step only as long as their passes
// come at the same points. One extra pass would shift every later action and show up in the log.
std::vector<std::string> Play(const TScenario& s, bool quiet) {
  TRig rig;
  rig.Cpu.SetQuietLoop(quiet);
  Prepare(rig, s, s.Mode, s.StepLimit);

  // Between messages: Escape, a mode change, the memory size, the timer, the batch.
  std::mt19937 actions(s.ActionSeed);
  auto pick = [&](int n) { return static_cast<int>(actions() % static_cast<uint32_t>(n)); };
  // An endless program ends by Escape after a while.
  const uint64_t enough = s.Batch < 64 ? 2000 : 20000;
  uint64_t runEnd = enough;
  // Captures by reference, so the callback sees the later values of runEnd.
  rig.Window.OnMessages = [&] {
    if (rig.Cpu.Steps() > runEnd && !rig.Abbruch) rig.Cpu.AbortRun();
    // Drawn on every pass, even when the scenario has no actions: with 0 per mille the test is
    // true each time.
    if (pick(1000) >= s.ActionPermille) return;
    switch (pick(6)) {
      case 0: rig.Window.Note("escape"); rig.Cpu.AbortRun(); break;
      // This click, like the tick below, arrives while the loop is running and must not start a
      // second one inside it.
      case 1: rig.ModeClick(static_cast<TRunMode>(pick(3))); break;
      case 2:
        rig.MemSize = static_cast<uint16_t>(256 + pick(3841));
        rig.Window.Note("memory size " + std::to_string(rig.MemSize));
        break;
      case 3: rig.Window.SetTimerEnabled(pick(2) == 0); break;
      case 4: rig.Window.Batch(1 + pick(9)); break;
      default: rig.Tick(); break;
    }
  };
  // Plays the user between the loops, as long as the machine needs one: it types numbers, passes
  // ticks, presses the space bar and changes the mode every fifth round. The cap of 400 rounds
  // ends a program that takes few steps per round.
  auto drive = [&] {
    for (int round = 0; round < 400 && rig.Cpu.Steps() <= runEnd; ++round) {
      if (rig.Cpu.StepLimitReached()) break;
      if (round % 5 == 4) rig.ModeClick(static_cast<TRunMode>(pick(3)));
      rig.Window.Note("round");
      if (rig.Cpu.Running && rig.Cpu.AwaitingInput()) {
        rig.Input(pick(4) == 0 ? 70000 : pick(200) - 100);
      } else if (rig.Cpu.Running && rig.Window.SlowModeSelected()) {
        // In slow mode only the timer moves the run on, so without it the rounds would pass idly.
        if (!rig.Window.TimerEnabled()) break;
        rig.Tick();
      } else if (rig.Cpu.Running && rig.Window.StepModeSelected()) {
        rig.Window.Note("space");
        rig.Cpu.ContinueRun();
      } else if (rig.Cpu.Running && round % 3 == 0) {
        rig.Window.Note("resume");
        rig.Cpu.ResumeRun();  // a run-mode run stopped by an error goes nowhere
      } else {
        break;
      }
    }
  };
  rig.Cpu.StartRun();
  drive();
  // The next runs on the same machine, started as the program menu starts them.
  for (int run = 0; run < s.Reruns; ++run) {
    // Each change touches something a decoded instruction may depend on: breakpoints, the memory
    // size, the program, a single byte or the step limit.
    switch (pick(6)) {
      case 0: {
        const int16_t a = static_cast<int16_t>(s.Start + 2 * pick(24));
        rig.Window.Note("breakpoint " + std::to_string(a));
        rig.Cpu.ToggleBreakpoint(a);
        break;
      }
      case 1: rig.Window.Note("no breakpoints"); rig.Cpu.ClearBreakpoints(); break;
      case 2:
        rig.MemSize = static_cast<uint16_t>(256 + pick(3841));
        rig.Window.Note("memory size " + std::to_string(rig.MemSize));
        break;
      case 3: {
        TMemoryImage image;
        for (uint8_t b : s.Other) image.Append(b);
        bool ok = false;
        rig.Cpu.LoadProg("ZWEI", image, ok);
        // An image that does not fit is refused; the answer goes into the log and must be the same
        // for both variants.
        rig.Window.Note("load " + std::to_string(ok));
        break;
      }
      case 4: {
        const int a = (s.Start + pick(48)) % 4096;
        rig.Window.Note("byte " + std::to_string(a));
        rig.Cpu.SetMem(a, pick(2) == 0 ? 0 : s.Other[static_cast<size_t>(pick(160))]);
        break;
      }
      default:
        rig.Window.Note("step limit");
        // Steps counts on from run to run, so the limit is set from its present value. A draw of 0
        // allows no further step.
        rig.Cpu.SetStepLimit(rig.Cpu.Steps() + static_cast<uint64_t>(pick(400)));
        break;
    }
    // The other half of the runs goes on with the registers, stacks and counter the last run left
    // behind.
    if (pick(2) == 0) rig.Cpu.ResetRun();
    rig.Window.Select(TRunMode::Run);
    // Left set by an abort or an error, the flag would end the new run at once.
    rig.Abbruch = false;
    // Moved along with the step count; otherwise the new run would be over the mark from its first
    // message pass.
    runEnd = rig.Cpu.Steps() + enough;
    rig.Cpu.StartRun();
    drive();
  }
  // The log is taken before the final state is built. Snapshot does not write to it, so the two
  // lines are added below.
  std::vector<std::string> log = std::move(rig.Window.Log);
  std::string end = "end " + rig.Window.Snapshot() + " limit=" +
                    std::to_string(rig.Cpu.StepLimitReached()) + " timer=" +
                    std::to_string(rig.Window.TimerEnabled()) + " input=" +
                    std::to_string(rig.Cpu.AwaitingInput()) + " stacks=";
  for (const auto& st : rig.Cpu.Stacks)
    for (int16_t v : st.Items) end += std::to_string(v) + ",";
  log.push_back(end);
  // The full memory, because the hash in the snapshot would only tell that something differs, not
  // which byte.
  std::string memory = "memory ";
  for (uint8_t b : rig.Cpu.Memory) memory += std::to_string(b) + " ";
  log.push_back(memory);
  return log;
}

// Where two logs part, with the calls before; empty when they agree.
std::string FirstDifference(const std::vector<std::string>& general,
                            const std::vector<std::string>& quiet) {
  const size_t n = std::min(general.size(), quiet.size());
  size_t i = 0;
  while (i < n && general[i] == quiet[i]) ++i;
  // Equal up to the shorter length is not enough: a log that merely stops early differs at the
  // call where it ends.
  if (i == n && general.size() == quiet.size()) return "";
  return "first difference at call " + std::to_string(i) + " of " +
         std::to_string(general.size()) + "/" + std::to_string(quiet.size()) +
         "\n general: " + (i < general.size() ? general[i] : "(end)") +
         "\n quiet:   " + (i < quiet.size() ? quiet[i] : "(end)") +
         "\n before:  " + (i > 0 ? general[i - 1] : "(start)") +
         "\n          " + (i > 1 ? general[i - 2] : "") +
         "\n          " + (i > 2 ? general[i - 3] : "");
}

TEST(QuietLoop, RandomProgramsBehaveAsThroughTheGeneralIteration) {
  for (uint32_t seed = 1; seed <= 2000; ++seed) {
    // Both plays share one scenario, but each builds its own machine, so nothing passes from one
    // to the other.
    const TScenario s = MakeScenario(seed);
    const std::string difference = FirstDifference(Play(s, false), Play(s, true));
    if (!difference.empty()) {
      ADD_FAILURE() << "seed " << seed << ": " << difference;
      // Ends at the first seed that differs, to keep the report to one difference.
      return;
    }
  }
}

// Programs that change their own code, or whose code, breakpoints, memory size or step
// limit change between runs of the same machine: the quiet loop runs what the memory
// holds now, as the general iteration does.
std::vector<uint8_t> RR(int op, int r1, int r2) {
  return {static_cast<uint8_t>(op), static_cast<uint8_t>(r1 << 4 | r2)};
}
// A four-byte instruction without index or base: LA 5,1 gets 0x50, 0x00 and 0x01 after its code. d
// must stay below 4096, or its upper bits would land in the base field.
std::vector<uint8_t> RX(int op, int r1, int d) {
  return {static_cast<uint8_t>(op), static_cast<uint8_t>(r1 << 4), static_cast<uint8_t>(d >> 8),
          static_cast<uint8_t>(d & 0xFF)};
}
std::vector<uint8_t> Code(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> bytes;
  for (const auto& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}
// The code, then the word at 64.
std::vector<uint8_t> WithWord64(std::vector<uint8_t> code, const std::vector<uint8_t>& word) {
  // Fills up with zeros so that the word starts at 64. Code longer than 64 bytes would be cut off
  // here.
  code.resize(64, 0);
  code.insert(code.end(), word.begin(), word.end());
  return code;
}
const std::vector<uint8_t> kEOJ = RR(OpEOJ, 0, kEOJByte);
// LA 5,1; LA 3,3; then three times ADDR 4,5 (at 8): R4 = 3.
const std::vector<uint8_t> kThreeRounds =
    Code({RX(OpLA, 5, 1), RX(OpLA, 3, 3), RR(OpADDR, 4, 5), RR(OpSUBR, 3, 5), RR(OpCMPR, 3, 0),
          RX(OpNOP, 7, 8), kEOJ});

struct TRunsCase {
  const char* Name;
  int16_t Start;
  std::vector<uint8_t> Program;
  std::vector<std::function<void(TRig&)>> BeforeRuns;  // one run after each
  std::function<bool(TRig&)> Expected;                 // of the machine at the end
};

int16_t Reg(TRig& rig, int r) { return rig.Cpu.GetReg(r + Akku); }
// The word at a, high byte first. In the case that stores into its own operand, the first round
// writes 100 to address 14, which is that operand; the second round therefore writes 101 to
// address 100.
int16_t WordAt(TRig& rig, int a) { return MakeWord(rig.Cpu.Memory[a], rig.Cpu.Memory[a + 1]); }
void Nothing(TRig&) {}

// A branch with mask 7 repeats a loop until register 3 is 0. In the first case ADDR 4,5 at 12 runs
// once, then the store puts SUBR 4,5 there for the other two rounds: 1 - 1 - 1 = -1. In the second
// the stored word grows by 1 each round, giving ADDR 6,5, then 6,6, then 6,7, so register 6 goes
// 1, 2, 3. In the fourth the store becomes ADDR 1,5, which raises 0x1A15 to 0x1A16.
const TRunsCase kRunsCases[] = {
    {"a store over an instruction run before",
     0,
     WithWord64(Code({RX(OpLA, 5, 1), RX(OpLA, 3, 3), RX(OpLDA, 1, 64), RR(OpADDR, 4, 5),
                      RX(OpSTA, 1, 12), RR(OpSUBR, 3, 5), RR(OpCMPR, 3, 0), RX(OpNOP, 7, 12),
                      kEOJ}),
                RR(OpSUBR, 4, 5)),
     {Nothing},
     [](TRig& r) { return Reg(r, 4) == -1; }},
    {"a store over the next instruction, another each round",
     0,
     WithWord64(Code({RX(OpLDA, 1, 64), RX(OpLA, 7, 1), RX(OpLA, 5, 1), RX(OpLA, 3, 3),
                      RX(OpSTA, 1, 20), RR(OpNOPR, 0, 0), RR(OpADDR, 1, 7), RR(OpSUBR, 3, 5),
                      RR(OpCMPR, 3, 0), RX(OpNOP, 7, 16), kEOJ}),
                RR(OpADDR, 6, 5)),
     {Nothing},
     [](TRig& r) { return Reg(r, 6) == 3; }},
    {"a store into the storing instruction's operand",
     0,
     Code({RX(OpLA, 1, 100), RX(OpLA, 3, 2), RX(OpLA, 5, 1), RX(OpSTA, 1, 14), RR(OpADDR, 1, 5),
           RR(OpSUBR, 3, 5), RR(OpCMPR, 3, 0), RX(OpNOP, 7, 12), kEOJ}),
     {Nothing},
     [](TRig& r) { return WordAt(r, 14) == 100 && WordAt(r, 100) == 101; }},
    {"a store over the storing instruction itself",
     0,
     WithWord64(Code({RX(OpLDA, 1, 64), RX(OpLA, 3, 2), RX(OpLA, 5, 1), RX(OpSTA, 1, 12),
                      RR(OpSUBR, 3, 5), RR(OpCMPR, 3, 0), RX(OpNOP, 7, 12), kEOJ}),
                RR(OpADDR, 1, 5)),
     {Nothing},
     [](TRig& r) { return Reg(r, 1) == 0x1A16; }},
    {"code cleared between runs",
     0,
     Code({RX(OpLA, 1, 5), RR(OpADDR, 1, 1), RR(OpADDR, 1, 1), RR(OpNOPR, 0, 0), kEOJ}),
     {Nothing,
      [](TRig& r) {
        // Clears both additions, and zero bytes run as NOPR. Register 1 stays 5, where the old
        // code would make it 20.
        for (int a = 4; a < 8; ++a) r.Cpu.SetMem(a, 0);
        r.Cpu.ResetRun();
      }},
     [](TRig& r) { return Reg(r, 1) == 5; }},
    {"another program loaded between runs",
     0,
     Code({RX(OpLA, 1, 5), RR(OpADDR, 1, 1), kEOJ}),
     {Nothing,
      [](TRig& r) {
        TMemoryImage image;
        // Doubles 7 twice to 28. The end of the first program lies where the second addition now
        // stands.
        for (uint8_t b : Code({RX(OpLA, 1, 7), RR(OpADDR, 1, 1), RR(OpADDR, 1, 1), kEOJ}))
          image.Append(b);
        bool ok = false;
        r.Cpu.LoadProg("ZWEI", image, ok);
        r.Cpu.ResetRun();
      }},
     [](TRig& r) { return Reg(r, 1) == 28; }},
    {"a breakpoint set, then cleared between runs",
     0,
     kThreeRounds,
     {Nothing,
      [](TRig& r) {
        // 10 is the SUBR behind the ADDR at 8, so this run stops inside the loop. The next one
        // clears the breakpoint without a reset.
        r.Cpu.SetBreakpoint(10, true);
        r.Cpu.ResetRun();
      },
      [](TRig& r) { r.Cpu.SetBreakpoint(10, false); },
      [](TRig& r) {
        // Set and removed before the run starts, so nothing may stop at 8.
        r.Cpu.SetBreakpoint(8, true);
        r.Cpu.ClearBreakpoints();
        r.Cpu.ResetRun();
      }},
     [](TRig& r) { return Reg(r, 4) == 3 && r.Window.Status == StatusEnded; }},
    {"the memory size below the code, then above it again",
     240,
     Code({RX(OpLA, 1, 1), RR(OpADDR, 2, 1), RR(OpADDR, 2, 1), RR(OpADDR, 2, 1),
           RR(OpADDR, 2, 1), RR(OpADDR, 2, 1), RR(OpADDR, 2, 1), RR(OpADDR, 2, 1), kEOJ}),
     {Nothing,
      [](TRig& r) {
        // The code starts at 240, so its seventh addition is at 256, the first address outside
        // this size. The run ends there with six additions done.
        r.MemSize = 256;
        r.Cpu.ResetRun();
      },
      [](TRig& r) {
        // Now the seventh addition and the EOJ at 258 are reachable again, and register 2 must
        // come to 7.
        r.MemSize = 1024;
        r.Cpu.ResetRun();
      }},
     [](TRig& r) { return Reg(r, 2) == 7 && r.Window.Status == StatusEnded; }},
    {"the step limit raised between runs",
     0,
     kThreeRounds,
     {[](TRig& r) { r.Cpu.SetStepLimit(5); }, [](TRig& r) { r.Cpu.SetStepLimit(9); },
      [](TRig& r) { r.Cpu.SetStepLimit(UINT64_MAX); }},
     [](TRig& r) { return Reg(r, 4) == 3 && r.Window.Status == StatusEnded; }},
};

// Runs the program once for each entry of BeforeRuns on the same machine. There is no reset
// between the runs unless the entry makes one, so a run may continue where the last one stopped.
std::vector<std::string> PlayRuns(const TRunsCase& c, TRig& rig, bool quiet) {
  rig.Cpu.SetQuietLoop(quiet);
  std::copy(c.Program.begin(), c.Program.end(), rig.Cpu.Memory + c.Start);
  rig.Cpu.SetProgStartAdr(c.Start);
  rig.Cpu.SetProgEndAdr(static_cast<int16_t>(c.Start + c.Program.size()));
  rig.Cpu.Loaded = true;
  rig.Window.Batch(1024);
  rig.Window.Select(TRunMode::Run);
  rig.Cpu.ResetRun();
  for (const auto& before : c.BeforeRuns) {
    before(rig);
    rig.Window.Note("start");
    // Cleared before every start, because a stop in the run before may have left it set.
    rig.Abbruch = false;
    rig.Cpu.StartRun();
  }
  std::vector<std::string> log = std::move(rig.Window.Log);
  log.push_back("end " + rig.Window.Snapshot());
  std::string memory = "memory ";
  for (uint8_t b : rig.Cpu.Memory) memory += std::to_string(b) + " ";
  log.push_back(memory);
  return log;
}

TEST(QuietLoop, RunsWhatTheMemoryHoldsNow) {
  for (const TRunsCase& c : kRunsCases) {
    TRig general, quiet;
    EXPECT_EQ(FirstDifference(PlayRuns(c, general, false), PlayRuns(c, quiet, true)), "")
        << c.Name;
    // Equal logs would also come from two loops that are wrong in the same way, so the result
    // itself is checked too.
    EXPECT_TRUE(c.Expected(quiet)) << c.Name << ": " << quiet.Window.Snapshot();
  }
}

// The same random programs, without events between the instructions, run in run mode, in
// slow mode tick by tick and in step mode key by key, as vorlux-cli drives them: every stop
// leaves the same machine (counter, Befehlsregister, Adressregister, every register,
// stack and memory byte, Running), the same status and output.
std::string PlayInMode(const TScenario& s, TRunMode mode) {
  // Uses the scenario's program, limits, breakpoints and refused output, but not its mode, actions
  // or reruns. Instead of a log it returns the final state, because the window calls differ
  // between the modes by design.
  TRig rig;
  // Slow and step mode show addresses that run mode does not. If an address without a line stopped
  // the run, the modes would part for that reason alone.
  rig.Window.ViewsStop = false;
  rig.Window.Recording = false;
  // At most 3000 steps, so that an endless program stops at the same instruction in all three
  // modes.
  Prepare(rig, s, mode, std::min<uint64_t>(s.StepLimit, 3000));
  rig.Cpu.StartRun();
  int inputs = 0;
  for (int round = 0; round < 10000; ++round) {
    if (rig.Cpu.StepLimitReached() || rig.Cpu.BreakpointStop() >= 0) break;
    if (rig.Cpu.Running && rig.Cpu.AwaitingInput()) {
      // The number depends only on how many inputs came before, not on the round, which differs
      // between the modes. The first five are -100, -63, -26, 11 and 70000.
      rig.Input(inputs % 5 == 4 ? 70000 : (inputs * 37) % 200 - 100);
      ++inputs;
    } else if (rig.Cpu.Running && mode == TRunMode::Slow) {
      if (!rig.Window.TimerEnabled()) break;
      rig.Tick();
    } else if (rig.Cpu.Running && mode == TRunMode::Step) {
      rig.Cpu.ContinueRun();
    } else {
      // Run mode needs no driving: StartRun returns when the run is over or waits for input.
      break;
    }
  }
  const int status = rig.Window.Status;
  // While a run goes on, its status is its mode's.
  const bool going = status == StatusRunMode || status == StatusSlowMode || status == StatusStepMode;
  std::string end = "status=" + (going ? std::string("going") : std::to_string(status));
  for (int i = 0; i < kRegisterCount; ++i) end += " " + std::to_string(rig.Cpu.GetReg(i));
  end += " steps=" + std::to_string(rig.Cpu.Steps()) + " running=" + std::to_string(rig.Cpu.Running) +
         " abbruch=" + std::to_string(rig.Abbruch) + " limit=" +
         std::to_string(rig.Cpu.StepLimitReached()) + " breakpoint=" +
         std::to_string(rig.Cpu.BreakpointStop()) + " input=" +
         std::to_string(rig.Cpu.AwaitingInput()) + " inputs=" + std::to_string(inputs) +
         " mem=" + std::to_string(rig.Window.MemoryHash()) + " stacks=";
  for (const auto& st : rig.Cpu.Stacks) {
    for (int16_t v : st.Items) end += std::to_string(v) + ",";
    // Marks the end of each stack, so that a value on the wrong stack shows: 1 and 2 on one stack
    // give 1,2,| and on two stacks 1,|2,|.
    end += "|";
  }
  end += " output=";
  for (int16_t v : rig.Window.Output) end += std::to_string(v) + ",";
  return end;
}

TEST(QuietLoop, RandomProgramsStopAlikeInEveryMode) {
  for (uint32_t seed = 1; seed <= 2000; ++seed) {
    const TScenario s = MakeScenario(seed);
    const std::string run = PlayInMode(s, TRunMode::Run);
    const std::string slow = PlayInMode(s, TRunMode::Slow);
    const std::string step = PlayInMode(s, TRunMode::Step);
    EXPECT_EQ(run, slow) << "seed " << seed;
    EXPECT_EQ(run, step) << "seed " << seed;
    // Both comparisons are reported before the test gives up on further seeds.
    if (run != slow || run != step) return;
  }
}

}  // namespace
}  // namespace vorlux::test

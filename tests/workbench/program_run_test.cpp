// The program run below any window against the machine window's model: the same programs
// (the examples, every run-time error, INI at the end of input, breakpoints, the step
// limit) give the same output, status, reason to stop and final machine.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/integer_text.h"
#include "machine/program_run.h"
#include "workbench/assemble_and_load.h"
#include "workbench/program_assembly.h"
#include "workbench/workflow.h"

namespace vorlux::test {
namespace {

// One program with what it is given, run once below any window and once through the window's
// model. The members are filled by position, so a case that sets a later one must spell out those
// before it: {}, {}, 0, 256 means no input, no breakpoints, no step limit and 256 bytes of memory.
struct TRunCase {
  const char* Name;
  std::string Source;  // a file of examples/ (name ending in .ass) or the lines themselves
  std::vector<int32_t> Input = {};
  std::vector<int16_t> Breakpoints = {};
  uint64_t StepLimit = 0;  // 0: none
  uint16_t MemSize = 1024;
};

// The size check comes first because size() - 4 would wrap around for a shorter text; ".ass" alone
// therefore counts as program text. A file that cannot be opened gives an empty text here, not an
// error.
std::vector<std::string> SourceLines(const std::string& source) {
  if (source.size() > 4 && source.compare(source.size() - 4, 4, ".ass") == 0) {
    std::ifstream in(std::string(VORLUX_EXAMPLES) + "/" + source, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return AssemblerLines(ss.str());
  }
  return AssemblerLines(source);
}

// What a run leaves: its stop, status, output and the whole machine.
struct TEnd {
  TRunStop Stop;
  int Status;
  std::vector<int16_t> Output;
  std::vector<int16_t> Registers;
  std::vector<std::vector<int16_t>> Stacks;
  std::vector<uint8_t> Memory;
  bool Running;
  uint64_t Steps, Inputs;
  // Every member takes part, so a new one must be added here too or a difference in it goes
  // unnoticed.
  bool operator==(const TEnd& o) const {
    return Stop == o.Stop && Status == o.Status && Output == o.Output && Registers == o.Registers &&
           Stacks == o.Stacks && Memory == o.Memory && Running == o.Running && Steps == o.Steps &&
           Inputs == o.Inputs;
  }
};

// The output comes in as an argument because the two ways keep it differently: as numbers in the
// run object, as lines of text in the window model.
TEnd EndOf(const TCPU& cpu, TRunStop stop, int status, std::vector<int16_t> output) {
  TEnd e{stop, status, std::move(output), {}, {}, {}, cpu.Running, cpu.Steps(), cpu.InputsTaken()};
  e.Registers.assign(cpu.RegValues, cpu.RegValues + kRegisterCount);
  for (const TCPUStack& s : cpu.Stacks) e.Stacks.push_back(s.Items);
  // Copies the whole capacity, not just the case's MemSize, so a write beyond the configured
  // memory shows up in the comparison as well.
  e.Memory.assign(cpu.Memory, cpu.Memory + kMemoryCapacity);
  return e;
}

// Breakpoints and step limit are set between loading and Start, so they hold from the first
// instruction on.
TEnd ThroughTheRunObject(const TRunCase& c) {
  TProgramRun run({c.MemSize, 0xFFFF, 0xFFFF});
  const TAssembleAndLoadResult r = AssembleIntoRun("P.ASS", TSourceLines(SourceLines(c.Source)), run);
  EXPECT_TRUE(r.Loaded()) << c.Name << ": " << r.Failure;
  for (int16_t a : c.Breakpoints) run.Cpu().SetBreakpoint(a, true);
  if (c.StepLimit) run.SetStepLimit(c.StepLimit);
  // Input is handed over one number per stop. When the numbers run out the loop ends and the run
  // is left waiting: with {5, 7} both are taken and the end state still says AwaitsInput.
  size_t next = 0;
  TRunStop stop = run.Start();
  while (stop == TRunStop::AwaitsInput && next < c.Input.size()) stop = run.Input(c.Input[next++]);
  return EndOf(run.Cpu(), stop, run.Status(), run.Output());
}

TEnd ThroughTheWindowModel(const TRunCase& c) {
  bool abbruch = false, open = false;
  uint16_t memSize = c.MemSize;
  TCPU cpu(abbruch, memSize);
  // The same two values the run object is built with, so both machines start from equal settings.
  cpu.InitSystem(0xFFFF, 0xFFFF);
  TCPUFormModel form(cpu, open);
  form.FormInit();
  // Hands the loader the form built above, where a running desktop would supply its machine
  // window. The sink keeps a reference, so the form has to be declared before it.
  struct TSink : TAssembleAndLoadSink {
    explicit TSink(TCPUFormModel& f) : Form(f) {}
    TCPUFormModel* MachineWindow() override { return &Form; }
    TCPUFormModel& Form;
  } sink(form);
  const TAssembleAndLoadResult r = AssembleAndLoad("P.ASS", SourceLines(c.Source), sink);
  EXPECT_TRUE(r.Loaded()) << c.Name << ": " << r.Failure;
  for (int16_t a : c.Breakpoints) cpu.SetBreakpoint(a, true);
  // Counted from the steps the processor already shows, unlike the run object, which takes the
  // bare number: a limit of 37 with the counter at 100 would be set as 137.
  if (c.StepLimit) cpu.SetStepLimit(cpu.Steps() + c.StepLimit);
  form.RunModeClick();
  StartProgram(form);
  size_t next = 0;
  while (form.Stop() == TRunStop::AwaitsInput && next < c.Input.size()) {
    // Repeated for every number, so the input line has the focus each time one is confirmed, the
    // way a user would enter it.
    form.SetFocus(TFocus::Eingabefenster);
    form.ConfirmInputLine(std::to_string(c.Input[next++]));
  }
  std::vector<int16_t> output;
  // Turns the window's lines back into numbers so that they can be compared with the run object's
  // output.
  for (int k = 0; k < form.Output().Count(); ++k) {
    int32_t v = 0;
    TryStrToInt(form.Output().Text(k), v);
    output.push_back(static_cast<int16_t>(v));
  }
  return EndOf(cpu, form.Stop(), form.LastStatus(), output);
}

TEST(ProgramRun, GivesWhatTheWindowModelGives) {
  // Addresses outside memory are reached by doubling: 1000 becomes 2000, then 4000, and 200(1)
  // gives 4200, beyond the 1024 bytes. The branch case doubles 200 to 400, beyond its 256.
  const TRunCase cases[] = {
      {"summe", "summe.ass", {5, 7, 0}},
      {"summe, the input ends", "summe.ass", {5, 7}},
      {"summe at a breakpoint", "summe.ass", {5, 7, 0}, {20}},
      {"stack", "stack.ass", {3, 1, 4, 0}},
      {"unterprogramm", "unterprogramm.ass", {6, 0, 3}},
      {"zaehler", "zaehler.ass", {}},
      {"division by zero", "division.ass", {}},
      {"ohne Ende: the memory's end", "ohne_ende.ass", {}, {}, 0, 256},
      {"ohne Ende: the step limit", "ohne_ende.ass", {}, {}, 37},
      {"an empty stack", " LA 1,5\n POP 1,0\n EOJ\n", {}},
      {"a full stack", "L PUSH 1,0\n B L\n", {}, {}, 3000000},
      {"a word outside memory", " LA 1,1000\n ADDR 1,1\n ADDR 1,1\n LDA 0,200(1)\n EOJ\n", {}},
      {"an input stored outside memory", " LA 1,1000\n ADDR 1,1\n ADDR 1,1\n INI 200(1)\n EOJ\n", {9}},
      {"a branch beyond memory", " LA 1,200\n ADDR 1,1\n BR 1\n", {}, {}, 0, 256},
      {"INI at the end of input", " INI X\n INI X\n OUTI X\n EOJ\nX DS F\n", {4}},
      {"an endless loop at the step limit", "L B L\n", {}, {}, 100000},
      {"output beyond the window's lines", "L OUTI X\n B L\nX DC '1'\n", {}, {}, 3000000},
  };
  for (const TRunCase& c : cases) {
    // No expected values are written down; a case passes when both ways end alike. Status and
    // steps are printed on failure because they tell soonest where the two parted.
    const TEnd run = ThroughTheRunObject(c);
    const TEnd window = ThroughTheWindowModel(c);
    EXPECT_TRUE(run == window) << c.Name << ": status " << run.Status << " / " << window.Status
                               << ", steps " << run.Steps << " / " << window.Steps;
  }
}

}  // namespace
}  // namespace vorlux::test

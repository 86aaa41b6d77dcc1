// The model computer TCPU: a 16-bit machine with byte-addressed big-endian memory, six
// control-unit registers, sixteen general registers and sixteen stacks (TCPUStack);
// TRegister is a register's name and activation, TCommand one decoded instruction.
#pragma once
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_file.h"
#include "machine/codes.h"
#include "machine/cpu_window.h"
#include "machine/history.h"
#include "machine/memory_image.h"

namespace vorlux {

// Register indices.
enum : int {
  BefZaehler = 0,  // instruction counter
  AdrReg = 1,      // effective address of the last RX instruction fetched
  VglReg = 2,      // compare result: 8 equal, 4 low, 2 high
  BefReg = 3,      // operation code of the executing instruction
  AusReg = 4,      // last value written by OUTI
  EinReg = 5,      // last value read by INI
  Akku = 6,        // general register 0; general register r is index r + 6
};
constexpr int kRegisterCount = 22;
constexpr int kStackCount = 16;
constexpr int kGeneralRegisters = 16;
constexpr int kMemoryCapacity = 4096;
#define VORLUX_STACK_RARELY(condition) __builtin_expect(!!(condition), 0)
// A stack refuses a push beyond this many items (status 11).
constexpr size_t kMaxStackItems = 1u << 20;

// Raised when a machine-code file cannot be opened, read or written; the text is German.
class EFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A mnemonic: exactly five characters, blank-padded on the right.
struct TMnemonic {
  char Chars[5] = {'N', 'O', 'P', 'R', ' '};
  std::string_view View() const { return std::string_view(Chars, 5); }
  static TMnemonic Of(std::string_view text);  // pads or cuts to five characters
  bool operator==(const TMnemonic& o) const { return std::memcmp(Chars, o.Chars, 5) == 0; }
  bool operator!=(const TMnemonic& o) const { return !(*this == o); }
};

// What the views show of a register besides its value: its name and whether the
// settings activate it. The values themselves are the array RegValues.
struct TRegister {
  std::string Name;
  bool Inactive = false;
};

struct TCPUStack {
  bool Inactive = false;
  std::vector<int16_t> Items;  // bottom first

  // A new top; false when the item cannot be stored (the stack unchanged).
  bool Push(int16_t value) noexcept {
    if (Items.size() >= kMaxStackItems) return false;
    try {
      Items.push_back(value);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  // Takes the top off; the stack must not be empty.
  int16_t Pop() {
    const int16_t v = Items.back();
    Items.pop_back();
    if (VORLUX_STACK_RARELY(Items.size() < Low)) {
      // Below what the stack held at the last checkpoint: the history needs the item.
      Low = Items.size();
      Popped.push_back(v);
    }
    return v;
  }

  // For the step-back history (history.h): since the last checkpoint the stack held at
  // least Low items, and Popped holds the items popped below that, the top first.
  size_t Low = 0;
  std::vector<int16_t> Popped;
  void ForgetRecord() {
    Low = 0;
    Popped.clear();
  }
};

// What the last executed instruction changed: bit i of Registers for register index i,
// bit j of Stacks for stack j, and the word at MemoryWord (-1: none).
struct TChanges {
  uint32_t Registers = 0;
  uint16_t Stacks = 0;
  int32_t MemoryWord = -1;
  bool Any() const { return Registers != 0 || Stacks != 0 || MemoryWord >= 0; }
};

// One decoded instruction.
struct TCommand {
  int16_t Adr = 0;
  TMnemonic Mnemonic;
  uint8_t IsRX = 0;
  uint8_t R1 = 0;
  uint8_t X = 0;
  int16_t Op2 = 0;
};

class TCPU {
 public:
  // abbruch: the application's abort flag (held by the main window);
  // memSize: the memory-size setting, read afresh on every use.
  TCPU(bool& abbruch, const uint16_t& memSize);
  TCPU(const TCPU&) = delete;
  TCPU& operator=(const TCPU&) = delete;

  // The window is created after InitSystem; every other operation needs it.
  void SetWindow(TCPUWindow* window) { FWindow = window; }
  TCPUWindow* Window() const { return FWindow; }
  bool& Abbruch() const { return *FAbbruch; }
  int MemSize() const { return FMemSize; }

  // --- Machine state -------------------------------------------------------------------
  int16_t RegValues[kRegisterCount] = {};
  TRegister Register[kRegisterCount];
  TMnemonic Mnemonics[256];
  uint8_t Memory[kMemoryCapacity] = {};
  TCPUStack Stacks[kStackCount];
  int16_t ProgStartAdr = 0;
  int16_t ProgEndAdr = 0;
  bool Loaded = false;
  bool Running = false;
  std::string ProgName;
  TCommand Command;

  void InitSystem(uint16_t regWord, uint16_t stackWord);
  void InitRegister(int index, std::string_view name, bool inactive);
  int16_t GetReg(int index) const { return RegValues[index]; }
  void SetReg(int index, int32_t value) {
    RegValues[index] = static_cast<int16_t>(static_cast<uint16_t>(value));
    if (!Deferred()) FWindow->ShowRegister(index);
  }
  void ClearRegister(int index);
  bool GetRegState(int r) const { return Register[r + 6].Inactive; }

  void StackCreate(int j, bool inactive);
  void StackClear(int j);
  bool StackPush(int j, int16_t value);  // false: the item could not be stored
  int16_t StackPop(int j);
  int16_t StackTop(int j) const { return Stacks[j].Items.back(); }
  bool StackEmpty(int j) const { return Stacks[j].Items.empty(); }

  void SetMem(int32_t address, int32_t value) {
    if (address >= 0 && address < kMemoryCapacity)
      Memory[address] = static_cast<uint8_t>(value);
    else
      MemoryFault();
  }
  int GetMem(int32_t address) {
    if (address >= 0 && address < kMemoryCapacity) return Memory[address];
    MemoryFault();
    return 0;
  }

  void SetProgStartAdr(int16_t a) { ProgStartAdr = a; }
  int16_t GetProgStartAdr() const { return ProgStartAdr; }
  void SetProgEndAdr(int16_t a) { ProgEndAdr = a; }
  int16_t GetProgEndAdr() const { return ProgEndAdr; }

  // --- Instruction set -----------------------------------------------------------------
  void SetMnemonics();
  std::string_view GetMnemonic(int code) const { return Mnemonics[code & 0xFF].View(); }
  int CodeNr(std::string_view text) const;
  void GetCommand(int16_t address, TCommand& command);
  // The same decoding for display only: bytes outside memory read as 0 and are no fault.
  void PeekCommand(int16_t address, TCommand& command) const;
  int PeekMem(int32_t address) const {
    return address >= 0 && address < kMemoryCapacity ? Memory[address] : 0;
  }

  // --- Execution and run control -------------------------------------------------------
  void ExecuteCommand(bool& ok);
  void ProgRun();
  bool ProgEnde() {
    // The common case first: nothing to post, only the abort flag decides.
    const bool quiet = (RegValues[BefZaehler] < static_cast<int16_t>(FMemSize)) &
                       (RegValues[BefReg] != OpEOJ);
    if (quiet) return *FAbbruch;
    return ProgEndeSlow();
  }
  void IncBefCounter();
  void ResetProg();

  // The run-driving operations of the window, in terms of the machine.
  void StartRun();     // status 2/3/4 by mode, Running := true, ProgRun
  void ContinueRun();  // IncBefCounter; unless ProgEnde, ProgRun
  void ResetRun();     // ResetProg, status 1
  void AbortRun();     // the abort key: timer off, Abbruch, Running := false, status 5
  // A mode chosen while Running: carries on in the new mode with the instruction after
  // the last one executed. Never starts a second loop while one is active.
  void ResumeRun();
  // The input window has stored the number an INI waited for.
  void InputReceived();

  bool InRunLoop() const { return FInLoop; }
  bool AwaitingInput() const { return FAwaitingInput; }

  // Instructions executed since the machine was built, and an optional limit checked
  // before each fetch (the run then stops without executing anything).
  uint64_t Steps() const { return FSteps; }
  void SetStepLimit(uint64_t limit) { FStepLimit = limit; }
  bool StepLimitReached() const { return FStepLimitReached; }

  // Run mode takes its quiet loop while no instruction needs the window (on by default).
  // Off, every instruction goes through the general iteration; nothing observable differs.
  void SetQuietLoop(bool on) { FQuietLoop = on; }

  // Called with the decoded instruction just before it executes, when set.
  using TTraceHook = void (*)(void* context, TCPU& cpu);
  void SetTraceHook(TTraceHook hook, void* context) {
    FTrace = hook;
    FTraceContext = context;
  }

  // --- Breakpoints and the step back ---------------------------------------------------
  // A run stops before the instruction at a breakpoint (status 13). Addresses 0..4095;
  // others are never breakpoints.
  void SetBreakpoint(int32_t address, bool on);
  bool ToggleBreakpoint(int32_t address);  // the new state
  bool IsBreakpoint(int32_t address) const {
    return static_cast<uint32_t>(address) < kMemoryCapacity && FBreakpoints[address] != 0;
  }
  void ClearBreakpoints();
  std::vector<int16_t> Breakpoints() const;  // ascending
  // The address the last run stopped at because of a breakpoint, or -1.
  int32_t BreakpointStop() const { return FBreakpointStop; }

  // The history of the run (history.h), kept by the run loop unless switched off.
  void SetHistoryEnabled(bool on) {
    FHistoryOn = on;
    if (!on)  // nor do the stacks record anything for it
      for (TCPUStack& s : Stacks) s.ForgetRecord();
  }
  bool HistoryEnabled() const { return FHistoryOn; }
  // What the history really holds, the stacks' records since the last checkpoint included.
  size_t HistoryBytes() const;
  // How many instructions a step back can take back at most now, and whether the history
  // lost the start of the run (so that it reaches less far than the run went).
  uint64_t StepBackReach() const;
  bool HistoryShortened() const { return FHistory.Shortened(); }
  void ClearHistory();
  // Undoes the last count executed instructions: registers, instruction counter, compare
  // register, memory, stacks; every INI among them gives its number back to the input
  // window, every OUTI takes its line out of the output window (TakeBackInput,
  // TakeBackOutputLine). The machine then stands before the first of them: a start, a
  // continue or a mode change runs it next. False, changing nothing, when the history does
  // not reach back that far (nothing ran, or a load, reset or assembly cleared it) or a
  // run loop is active. changedWords, when given, receives the addresses of the memory
  // words that changed.
  bool StepBack(uint64_t count = 1, std::vector<int16_t>* changedWords = nullptr);
  // What the last executed instruction changed (nothing when the history does not reach
  // back before it).
  TChanges LastChanges();
  // Number of input lines the INI instructions of the run have taken.
  uint64_t InputsTaken() const { return FInputsTaken; }
  // The input an INI waits for, stored as the input window stores it: the input register
  // takes the number's low 16 bits, the INI's operand word their value.
  void StoreInput(int32_t n);

  // --- Programs ------------------------------------------------------------------------
  void LoadProgFile(const std::string& fileName, bool& ok);  // throws EFileError
  // The same from the file's bytes (fileName only becomes ProgName).
  void LoadProgText(const std::string& fileName, std::string_view bytes, bool& ok);
  // Stores an assembled image from ProgStartAdr on; ok is false when it does not fit.
  void LoadProg(const std::string& name, const TMemoryImage& image, bool& ok);
  // Throws EFileError. A name the program made itself (the assembled source's, in the
  // working folder) is written as an own file: a link planted there is replaced, not followed.
  void WriteCodFile(const std::string& fileName, TPathKind kind = TPathKind::Chosen);
  std::vector<std::string> CodLines();  // the lines WriteCodFile writes

 private:
  void MemoryFault();
  template <class TLines>
  void LoadProgLines(const std::string& fileName, TLines& lines, bool& ok);
  bool ProgEndeSlow();
  // Every display and both views as the machine stands, the instruction decoded last
  // highlighted.
  void ShowMachine();
  struct TDecoded;
  void DecodeOperands(TDecoded& out, int op, int b, int c, int d) const;
  void DecodeBytes(int16_t address, int op, int b, int c, int d, TCommand& command) const;
  bool Deferred() { return FWindow->RunModeSelected() && !ProgEnde(); }
  // A word of memory: one bounds check when both bytes exist, else each byte as GetMem
  // and SetMem treat it.
  int16_t Word(int32_t a) {
    if (a >= 0 && a < kMemoryCapacity - 1)
      return static_cast<int16_t>((Memory[a] << 8) | Memory[a + 1]);
    return static_cast<int16_t>((GetMem(a) << 8) | GetMem(a + 1));
  }
  void SetWord(int32_t a, int16_t value);

  // One instruction's effect, written once for both paths: TGeneralState reaches registers,
  // memory and stacks through the primitives above, with every display and status;
  // TQuietState works on plain copies and declines whatever would need the window.
  enum class TExec : uint8_t { Done, Failed, Declined };
  struct TOperands {
    int Op;       // operation code
    int IsRX;     // 1: four-byte instruction
    int R1, R2;   // the nibbles of the second byte: register (or mask), register (or index)
    bool IsBR;    // operation code 7 with mask 15
    int16_t Op2;  // effective address of a four-byte instruction
  };
  struct TGeneralState;
  struct TQuietState;
  template <class TState>
  TExec Execute(TState& s, const TOperands& o, int16_t ic);
  // Runs in run mode for as long as no instruction needs the window; false when the
  // instruction at IC must go through the general iteration.
  bool RunQuietly();
  void SetOpKinds();
  void SetCommandFrom(int16_t address, int op, int b, int16_t op2);
  int16_t EffectiveAddress(int b, int c, int d) const {
    return EffectiveAddressIn(RegValues + Akku, b, c, d);
  }
  // The same with the sixteen general registers at `general`.
  static int16_t EffectiveAddressIn(const int16_t* general, int b, int c, int d) {
    int32_t disp = (c & 0x0F) * 256 + d;
    const int base = c >> 4;
    const int index = b & 0x0F;
    if (base != 0) disp += general[base];
    if (index != 0) disp += general[index];
    return static_cast<int16_t>(static_cast<uint16_t>(disp));
  }

  // The machine as it stands now, between two instructions: registers, memory, counts
  // and the stacks' sizes. Serves the checkpoints and the change marks.
  void Snapshot(TCheckpoint& point) const;
  // The snapshot into the history; the stacks' records since the last one go into that.
  void TakeCheckpoint();
  // The machine as it stood at the history's checkpoint `index`.
  void Restore(size_t index);
  // The counts, registers and memory of a snapshot (the stacks are each caller's).
  void RestoreCounts(const TCheckpoint& point);
  // What a replay saves and gives back (the window, the trace, the step limit, the next
  // checkpoint, the breakpoint stop), with an abort flag of its own: the application's
  // flag is left alone. TMachineKeep also keeps the whole machine.
  struct TReplayScope;
  struct TMachineKeep;
  // Runs the instructions from the last checkpoint at or before target up to target again,
  // quietly, each INI taking its number from the history. The window, the trace and the
  // step limit are the machine's own again afterwards. False when no checkpoint reaches.
  bool ReplayTo(uint64_t target);
  // The loop is at a breakpoint it must stop at (the one a stop or step back left it on
  // is passed, and a replay passes all).
  bool StopsAtBreakpoint(int16_t ic) const { return IsBreakpoint(ic) && !FHoldAtIC && !FReplaying; }
  void StopAtBreakpoint(int16_t ic);

  uint8_t FOpIsRX[256] = {};  // 1 for a four-byte operation code (from the mnemonic table)
  // For the quiet loop: kOpRR or kOpRX, or kOpNeedsWindow for the codes that always reach
  // the window or end the run (EOJ, INI, OUTI).
  enum : uint8_t { kOpRR = 0, kOpRX = 1, kOpNeedsWindow = 2 };
  uint8_t FOpKind[256] = {};
  // For the quiet loop's threaded dispatch: the handler of each operation code (the
  // common codes have one of their own, the others the general RR or RX one, the codes
  // that need the window, breakpoints and an IC beyond the loop's end leave the loop;
  // kHDecode decodes first). The four-byte codes with a handler of their own have a
  // second one, kDirect further on, for an operand address without base and index
  // register: the displacement alone.
  enum : uint8_t {
    kHDecode, kHWindow, kHBeyond, kHRR, kHRX,
    kHLA, kHLDA, kHSTA, kHADD, kHSUB, kHCMP, kHMUL, kHDIV, kHNOP, kHBAL,
    kHLADirect, kHLDADirect, kHSTADirect, kHADDDirect, kHSUBDirect, kHCMPDirect,
    kHMULDirect, kHDIVDirect, kHNOPDirect, kHBALDirect,
    kHADDR, kHSUBR, kHCMPR, kHLDR, kHLDCR, kHMULR, kHDIVR, kHBR, kHBALR, kHPUSH, kHPOP,
    kHTOP, kHNOPR, kOpHandlers,
    kDirect = kHLADirect - kHLA
  };
  uint8_t FOpHandler[256] = {};
  // The quiet loop's decoded instructions, one per address, made at the first fetch
  // there. One counts while the memory holds the bytes it was made from: a store of the
  // quiet loop into them forgets it at once, and every other change of memory (by the
  // general iteration, the input, a load, a step back, the window) is found when the quiet
  // loop starts, by comparing the memory with the bytes the decoded instructions were made
  // from (FDecodedFrom, between FDecodedLow and FDecodedHigh + 3). A decoded instruction at
  // or beyond the loop's end of IC (FDecodedEnd, from the memory size) leaves the loop.
  // The table of operation codes and the breakpoints forget what they concern.
  struct TDecodedOp {
    uint8_t Handler;      // kHDecode: not decoded
    uint8_t Op;           // operation code
    uint8_t R1, R2;       // the nibbles of the second byte (R2: the index register of RX)
    uint8_t Base, Index;  // the general registers of the operand address; kNoRegister: none
    int16_t Disp;         // the displacement
  };
  static constexpr uint8_t kNoRegister = 16;  // reads as 0 in the quiet loop's registers
  // An IC beyond the last instruction the loop may run is at most kMemoryCapacity.
  TDecodedOp FDecoded[kMemoryCapacity + 1] = {};
  uint8_t FDecodedFrom[kMemoryCapacity] = {};
  int32_t FDecodedLow = kMemoryCapacity + 1, FDecodedHigh = -1;  // none decoded
  int32_t FDecodedEnd = -1;
  void ForgetDecoded(int32_t address) { FDecoded[address].Handler = kHDecode; }
  void ForgetAllDecoded();
  // Forgets the decoded instructions whose bytes changed since they were made.
  void CheckDecoded();
  bool* FAbbruch;  // the application's abort flag; a replay's own while it runs
  const uint16_t& FMemSize;
  TCPUWindow* FWindow = nullptr;
  bool FInLoop = false;
  bool FAwaitingInput = false;
  bool FExecutedAtIC = false;  // the instruction at IC has run; a resume moves past it
  uint64_t FSteps = 0;
  uint64_t FStepLimit = UINT64_MAX;
  bool FStepLimitReached = false;
  bool FQuietLoop = true;
  TTraceHook FTrace = nullptr;
  void* FTraceContext = nullptr;
  uint8_t FBreakpoints[kMemoryCapacity] = {};
  int FBreakpointCount = 0;  // of the bytes set in FBreakpoints
  int32_t FBreakpointStop = -1;
  // IC points at the instruction to run next (after a breakpoint stop or a step back):
  // a continue runs it instead of moving past it, and its breakpoint lets it pass.
  bool FHoldAtIC = false;
  bool FHistoryOn = true;
  bool FReplaying = false;
  THistory FHistory;
  uint64_t FInputsTaken = 0;
  uint64_t FOutputs = 0;  // lines the OUTI instructions wrote
  // The change marks: the registers before the last instruction of the general
  // iteration, the stacks it pushed or popped, the lowest memory word it (or the input
  // after it) changed; known unless the last instruction ran in the quiet loop or the
  // machine was put back.
  int16_t FBeforeRegisters[kRegisterCount] = {};
  uint16_t FChangedStacks = 0;
  int32_t FChangedWord = -1;
  bool FChangesKnown = false;
  void NoteStore(int32_t a, int16_t value);  // before the word at a takes the value
};

// CodeNr in the table as SetMnemonics fills it, without a machine (the table is the same
// in every machine).
int DefaultCodeNr(std::string_view text);

}  // namespace vorlux

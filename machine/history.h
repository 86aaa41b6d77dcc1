// The step-back history of the model computer: the machine as it stood at points of a
// run (checkpoints, every kCheckpointSteps instructions and wherever a run starts anew),
// and every number the INI instructions took. A step back goes to the last checkpoint
// before its target and runs the same instructions again, quietly, up to the target; the
// run loop does nothing per instruction for it.
//
// A checkpoint holds registers and memory whole, but of each stack only its number of
// items: the stacks are taken back from the machine's own. Between a checkpoint and the
// next one each stack records the fewest items it held and the items popped below that
// (TCPUStack::Low, Popped); when the next checkpoint is taken, that record goes into the
// earlier one. A stack as it stood at a checkpoint is thus the machine's stack cut and
// refilled record by record, from now back to the checkpoint, and the history holds only
// what the program popped: however full the stacks are, it stays within kMaxBytes.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace vorlux {

constexpr int kHistoryStacks = 16;

// The machine between two instructions: what the instructions read and write.
struct TCheckpoint {
  uint64_t Steps = 0;        // instructions executed before this point
  uint64_t Inputs = 0;       // numbers the INI instructions had taken
  uint64_t Outputs = 0;      // lines the OUTI instructions had written
  int16_t Registers[22] = {};
  std::array<uint8_t, 4096> Memory{};  // the whole memory
  uint32_t Sizes[kHistoryStacks] = {};  // items on each stack
  // From here to the next checkpoint (set when that one is taken): the fewest items each
  // stack held, and the items popped below that, the top first.
  uint32_t Low[kHistoryStacks] = {};
  std::vector<int16_t> Popped[kHistoryStacks];
  size_t PoppedBytes() const;  // what the records really hold (their capacity)
};

class THistory {
 public:
  // At least this many instructions can be taken back while the checkpoints fit into
  // kMaxBytes (only programs that pop hundreds of thousands of items make them not; the
  // oldest checkpoints then go, and a step back reaches less far).
  static constexpr uint64_t kMaxBack = 1000000;
  static constexpr uint64_t kCheckpointSteps = 4096;
  static constexpr size_t kMaxBytes = size_t{32} << 20;
  // Checkpoints kept at most (the periodic ones for kMaxBack and room for starts between).
  static constexpr size_t kMaxPoints = 1024;

  bool Empty() const { return FCount == 0; }
  size_t Count() const { return FCount; }
  void Clear();
  // A new checkpoint at that point of the run, to be filled (one at the same point as the
  // newest takes its place), then End: older ones not needed for kMaxBack, or beyond
  // kMaxBytes, go.
  TCheckpoint& Begin(uint64_t steps);
  void End();
  // Checkpoint i, from the oldest (0); the newest is Count() - 1.
  TCheckpoint& At(size_t i) { return FRing[(FFirst + i) % FRing.size()]; }
  const TCheckpoint& At(size_t i) const { return FRing[(FFirst + i) % FRing.size()]; }
  // The newest checkpoint's stack records were set: its bytes are counted anew.
  void NewestRecorded();
  // The index of the last checkpoint at or before steps, or -1.
  long Before(uint64_t steps) const;
  // Everything after steps goes (a run goes on from there after a step back).
  void CutAfter(uint64_t steps);
  uint64_t OldestSteps() const { return FCount == 0 ? 0 : At(0).Steps; }
  // Whether older checkpoints of the run went (for kMaxBack or the budget).
  bool Shortened() const { return FShortened; }
  // When the next checkpoint is due, in executed instructions.
  uint64_t NextDue() const { return FNextDue; }
  void SetNextDue(uint64_t steps) { FNextDue = steps; }

  // The numbers the INI instructions took, the first of them number InputBase() of the
  // run (older ones go with the checkpoints that needed them).
  void AddInput(int16_t value);
  bool Input(uint64_t number, int16_t& value) const;
  uint64_t InputBase() const { return FInputBase; }
  void CutInputs(uint64_t count);  // keeps the first count numbers of the run
  // What the history really holds: the checkpoints' storage, the stack records, the inputs.
  size_t Bytes() const { return FRing.capacity() * sizeof(TCheckpoint) + FRecordBytes + FInputs.size() * sizeof(int16_t); }

 private:
  void Release(size_t slot);  // the slot's records go, with their storage
  void DropOldest();

  std::vector<TCheckpoint> FRing;  // grows to kMaxPoints, then its slots are reused
  std::vector<size_t> FSlotBytes;  // what each slot's stack records hold
  size_t FFirst = 0;
  size_t FCount = 0;
  std::deque<int16_t> FInputs;
  uint64_t FInputBase = 0;
  size_t FRecordBytes = 0;
  uint64_t FNextDue = 0;
  bool FShortened = false;
};

}  // namespace vorlux

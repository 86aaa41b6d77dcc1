// The step-back history of the model computer: the machine as it stood at points of a
// run (checkpoints, every kCheckpointSteps instructions and wherever a run starts anew),
// and every number the INI instructions took. A step back goes to the last checkpoint
// before its target and runs the same instructions again, quietly, up to the target; the
// run loop does nothing per instruction for it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace vorlux {

// The machine between two instructions: what the instructions read and write.
struct TCheckpoint {
  uint64_t Steps = 0;        // instructions executed before this point
  uint64_t Inputs = 0;       // numbers the INI instructions had taken
  uint64_t Outputs = 0;      // lines the OUTI instructions had written
  int16_t Registers[22] = {};
  std::vector<int16_t> Stacks[16];
  std::array<uint8_t, 4096> Memory{};  // the whole memory
  size_t Bytes() const;
};

class THistory {
 public:
  // At least this many instructions can be taken back (while the checkpoints fit into
  // kMaxBytes: only stacks of hundreds of thousands of items make them not).
  static constexpr uint64_t kMaxBack = 1000000;
  static constexpr uint64_t kCheckpointSteps = 4096;
  static constexpr size_t kMaxBytes = size_t{32} << 20;
  // Checkpoints kept at most (the periodic ones for kMaxBack and room for starts between).
  static constexpr size_t kMaxPoints = 1024;

  bool Empty() const { return FCount == 0; }
  void Clear();
  // A new checkpoint at that point of the run, to be filled (its storage is reused; one
  // at the same point as the newest takes its place), then End: older ones not needed for
  // kMaxBack, or beyond kMaxBytes, go.
  TCheckpoint& Begin(uint64_t steps);
  void End();
  // The last checkpoint at or before steps, or null.
  const TCheckpoint* Before(uint64_t steps) const;
  // Everything after steps goes (a run goes on from there after a step back).
  void CutAfter(uint64_t steps);
  uint64_t OldestSteps() const { return FCount == 0 ? 0 : At(0).Steps; }
  // When the next checkpoint is due, in executed instructions.
  uint64_t NextDue() const { return FNextDue; }
  void SetNextDue(uint64_t steps) { FNextDue = steps; }

  // The numbers the INI instructions took, the first of them number InputBase() of the
  // run (older ones go with the checkpoints that needed them).
  void AddInput(int16_t value) { FInputs.push_back(value); }
  bool Input(uint64_t number, int16_t& value) const;
  uint64_t InputBase() const { return FInputBase; }
  void CutInputs(uint64_t count);  // keeps the first count numbers of the run
  size_t Bytes() const { return FBytes; }

 private:
  // Checkpoint i, from the oldest (0).
  TCheckpoint& At(size_t i) { return FRing[(FFirst + i) % FRing.size()]; }
  const TCheckpoint& At(size_t i) const { return FRing[(FFirst + i) % FRing.size()]; }
  void DropOldest();

  std::vector<TCheckpoint> FRing;  // grows to kMaxPoints, then its slots are reused
  std::vector<size_t> FSlotBytes;  // what each slot's checkpoint takes
  size_t FFirst = 0;
  size_t FCount = 0;
  std::deque<int16_t> FInputs;
  uint64_t FInputBase = 0;
  size_t FBytes = 0;
  uint64_t FNextDue = 0;
};

}  // namespace vorlux

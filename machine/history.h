// The step-back history of the model computer: one compact undo record per executed
// instruction, kept in a bounded ring (the oldest record gives way to the newest).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace vorlux {

// What an instruction changed besides the registers every record keeps.
enum TUndoFlag : uint8_t {
  UndoMemory = 1,        // the word at MemAddr: MemOld holds its bytes from before
  UndoPushed = 2,        // an item was pushed onto stack Stack
  UndoPopped = 4,        // the item ExtraOld was popped from stack Stack
  UndoInput = 8,         // an INI: ExtraOld is the input register from before
  UndoInputTaken = 16,   // ... and the input window has given it its number
  UndoOutput = 32,       // an OUTI: ExtraOld is the output register from before
  UndoOutputLine = 64,   // ... and its line was appended to the output window
};

// The state one instruction may change, as it was before the instruction was fetched.
struct TUndoRecord {
  int16_t IC;        // the instruction's address
  int16_t BefReg;
  int16_t AdrReg;
  int16_t VglReg;
  int16_t RegOld;    // general register RegIndex
  int16_t ExtraOld;  // see the flags
  int16_t MemAddr;
  uint8_t MemOld[2];
  uint8_t RegIndex;  // register index 6..21 (the instruction's R1 field + 6)
  uint8_t Stack;
  uint8_t Flags;     // TUndoFlag
  uint8_t Length;    // 2 or 4: the instruction's length
};
static_assert(sizeof(TUndoRecord) <= 24, "an undo record stays compact");

class THistory {
 public:
  // At most this many instructions can be taken back, in at most kMaxBytes.
  static constexpr size_t kMaxRecords = 1000000;
  static constexpr size_t kMaxBytes = size_t{32} << 20;
  static constexpr size_t kCapacity =
      kMaxRecords * sizeof(TUndoRecord) <= kMaxBytes ? kMaxRecords : kMaxBytes / sizeof(TUndoRecord);

  // The slot for the next record; when the ring is full the oldest record gives way.
  // The ring's memory is taken on the first use; without it nullptr (nothing recorded).
  TUndoRecord* Push() {
    if (!FRing && (FNoMemory || !Allocate())) return nullptr;
    TUndoRecord* r = &FRing[FHead];
    if (++FHead == kCapacity) FHead = 0;
    if (FSize < kCapacity) ++FSize;
    return r;
  }
  bool Empty() const { return FSize == 0; }
  size_t Size() const { return FSize; }
  // The newest record; the history must not be empty.
  TUndoRecord& Last() { return FRing[FHead == 0 ? kCapacity - 1 : FHead - 1]; }
  const TUndoRecord& Last() const { return FRing[FHead == 0 ? kCapacity - 1 : FHead - 1]; }
  void Pop() {
    FHead = FHead == 0 ? kCapacity - 1 : FHead - 1;
    --FSize;
  }
  void Clear() {
    FHead = 0;
    FSize = 0;
  }
  // Bytes the ring takes once in use.
  static constexpr size_t Bytes() { return kCapacity * sizeof(TUndoRecord); }

 private:
  bool Allocate();

  std::unique_ptr<TUndoRecord[]> FRing;
  size_t FHead = 0;  // the slot the next record goes into
  size_t FSize = 0;
  bool FNoMemory = false;  // the ring could not be had: the machine runs without history
};

}  // namespace vorlux

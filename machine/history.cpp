#include "machine/history.h"

#include <algorithm>

namespace vorlux {

size_t TCheckpoint::PoppedBytes() const {
  size_t n = 0;
  for (const std::vector<int16_t>& p : Popped) n += p.capacity() * sizeof(int16_t);
  return n;
}

void THistory::Clear() {
  for (size_t slot = 0; slot < FRing.size(); ++slot) Release(slot);
  FFirst = 0;
  FCount = 0;
  FInputs.clear();
  FInputBase = 0;
  FNextDue = 0;
  FShortened = false;
}

void THistory::Release(size_t slot) {
  for (std::vector<int16_t>& p : FRing[slot].Popped) std::vector<int16_t>().swap(p);
  FRecordBytes -= FSlotBytes[slot];
  FSlotBytes[slot] = 0;
}

void THistory::DropOldest() {
  FShortened = true;
  Release(FFirst);
  FFirst = (FFirst + 1) % FRing.size();
  --FCount;
}

TCheckpoint& THistory::Begin(uint64_t steps) {
  if (FCount > 0 && At(FCount - 1).Steps == steps) {
    // The newest is replaced.
    Release((FFirst + FCount - 1) % FRing.size());
    --FCount;
  }
  if (FCount == kMaxPoints) DropOldest();
  if (FRing.size() < kMaxPoints && FCount == FRing.size()) {
    // Still growing: the new slot goes after the newest, which is the ring's end when the
    // oldest is slot 0 (so the ring first grows whole, then wraps).
    if (FFirst != 0) {
      std::vector<TCheckpoint> ordered;
      std::vector<size_t> bytes;
      ordered.reserve(FRing.size() + 1);
      for (size_t i = 0; i < FCount; ++i) {
        ordered.push_back(std::move(At(i)));
        bytes.push_back(FSlotBytes[(FFirst + i) % FRing.size()]);
      }
      FRing = std::move(ordered);
      FSlotBytes = std::move(bytes);
      FFirst = 0;
    }
    // Doubling up to the most checkpoints there may be, never beyond.
    if (FRing.size() == FRing.capacity())
      FRing.reserve(std::min(kMaxPoints, std::max<size_t>(16, 2 * FRing.size())));
    FRing.emplace_back();
    FSlotBytes.push_back(0);
  }
  const size_t slot = (FFirst + FCount) % FRing.size();
  Release(slot);
  TCheckpoint& point = FRing[slot];
  ++FCount;
  point.Steps = steps;
  return point;
}

void THistory::NewestRecorded() {
  const size_t slot = (FFirst + FCount - 1) % FRing.size();
  FRecordBytes -= FSlotBytes[slot];
  FSlotBytes[slot] = FRing[slot].PoppedBytes();
  FRecordBytes += FSlotBytes[slot];
}

void THistory::End() {
  const uint64_t now = At(FCount - 1).Steps;
  // The oldest goes while the next one still reaches kMaxBack back, or while they are
  // too large together; the newest always stays.
  while (FCount > 1 && (now - At(1).Steps >= kMaxBack || Bytes() > kMaxBytes)) DropOldest();
  // Numbers taken before the oldest checkpoint are never read again.
  while (FInputBase < At(0).Inputs && !FInputs.empty()) {
    FInputs.pop_front();
    ++FInputBase;
  }
}

long THistory::Before(uint64_t steps) const {
  for (size_t i = FCount; i-- > 0;)
    if (At(i).Steps <= steps) return static_cast<long>(i);
  return -1;
}

void THistory::CutAfter(uint64_t steps) {
  while (FCount > 0 && At(FCount - 1).Steps > steps) {
    Release((FFirst + FCount - 1) % FRing.size());
    --FCount;
  }
}

void THistory::AddInput(int16_t value) { FInputs.push_back(value); }

bool THistory::Input(uint64_t number, int16_t& value) const {
  if (number < FInputBase || number - FInputBase >= FInputs.size()) return false;
  value = FInputs[static_cast<size_t>(number - FInputBase)];
  return true;
}

void THistory::CutInputs(uint64_t count) {
  while (!FInputs.empty() && FInputBase + FInputs.size() > count) FInputs.pop_back();
}

}  // namespace vorlux

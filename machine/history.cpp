#include "machine/history.h"

namespace vorlux {

size_t TCheckpoint::Bytes() const {
  size_t n = sizeof(TCheckpoint);
  for (const std::vector<int16_t>& s : Stacks) n += s.size() * sizeof(int16_t);
  return n;
}

void THistory::Clear() {
  FFirst = 0;
  FCount = 0;
  FInputs.clear();
  FInputBase = 0;
  FBytes = 0;
  FNextDue = 0;
}

void THistory::DropOldest() {
  FBytes -= FSlotBytes[FFirst];
  FSlotBytes[FFirst] = 0;
  FFirst = (FFirst + 1) % FRing.size();
  --FCount;
}

TCheckpoint& THistory::Begin(uint64_t steps) {
  if (FCount > 0 && At(FCount - 1).Steps == steps) {
    // The newest is replaced.
    const size_t slot = (FFirst + FCount - 1) % FRing.size();
    FBytes -= FSlotBytes[slot];
    FSlotBytes[slot] = 0;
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
    FRing.emplace_back();
    FSlotBytes.push_back(0);
  }
  TCheckpoint& point = At(FCount);
  ++FCount;
  point.Steps = steps;
  return point;
}

void THistory::End() {
  const size_t slot = (FFirst + FCount - 1) % FRing.size();
  FSlotBytes[slot] = At(FCount - 1).Bytes();
  FBytes += FSlotBytes[slot];
  const uint64_t now = At(FCount - 1).Steps;
  // The oldest goes while the next one still reaches kMaxBack back, or while they are
  // too large together; the newest always stays.
  while (FCount > 1 && (now - At(1).Steps >= kMaxBack || FBytes > kMaxBytes)) DropOldest();
  // Numbers taken before the oldest checkpoint are never read again.
  while (FInputBase < At(0).Inputs && !FInputs.empty()) {
    FInputs.pop_front();
    ++FInputBase;
  }
}

const TCheckpoint* THistory::Before(uint64_t steps) const {
  for (size_t i = FCount; i-- > 0;)
    if (At(i).Steps <= steps) return &At(i);
  return nullptr;
}

void THistory::CutAfter(uint64_t steps) {
  while (FCount > 0 && At(FCount - 1).Steps > steps) {
    const size_t slot = (FFirst + FCount - 1) % FRing.size();
    FBytes -= FSlotBytes[slot];
    FSlotBytes[slot] = 0;
    --FCount;
  }
}

bool THistory::Input(uint64_t number, int16_t& value) const {
  if (number < FInputBase || number - FInputBase >= FInputs.size()) return false;
  value = FInputs[static_cast<size_t>(number - FInputBase)];
  return true;
}

void THistory::CutInputs(uint64_t count) {
  while (!FInputs.empty() && FInputBase + FInputs.size() > count) FInputs.pop_back();
}

}  // namespace vorlux

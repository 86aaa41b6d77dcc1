#include "machine/history.h"

#include <new>

namespace vorlux {

bool THistory::Allocate() {
  // Default-initialised: the pages are touched only as records are written.
  FRing.reset(new (std::nothrow) TUndoRecord[kCapacity]);
  FNoMemory = FRing == nullptr;
  return !FNoMemory;
}

}  // namespace vorlux

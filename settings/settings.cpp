/*
 * Holds the settings variables, their defaults and the rounding of memory sizes.
 */
#include "settings/settings.h"

#include "initial_password.h"

namespace vorlux {

const std::string& InitialSystemPassword() {
  // The length comes from sizeof, so a zero byte in the hash does not cut it short.
  static const std::string stored(reinterpret_cast<const char*>(build::kInitialPasswordHash),
                                  sizeof build::kInitialPasswordHash);
  return stored;
}

uint16_t RegActivation = kDefaultRegActivation;
uint16_t StackActivation = kDefaultStackActivation;
uint16_t MemSize = kDefaultMemSize;
std::string SystemPassword = InitialSystemPassword();
bool StoredPasswordDamaged = false;

// Limits first, then rounds down: 5000 gives 4096, 1025 gives 1024. Both limits are even, so
// rounding never leaves the range.
int EvenMemSize(int position) {
  if (position < kMinMemSize) position = kMinMemSize;
  if (position > kMaxMemSize) position = kMaxMemSize;
  return position % 2 != 0 ? position - 1 : position;
}

void ResetSettings() {
  RegActivation = kDefaultRegActivation;
  StackActivation = kDefaultStackActivation;
  MemSize = kDefaultMemSize;
  SystemPassword = InitialSystemPassword();
  StoredPasswordDamaged = false;
}

}  // namespace vorlux

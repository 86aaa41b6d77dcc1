#include "settings/settings.h"

#include "initial_password.h"

namespace vorlux {

const std::string& InitialSystemPassword() {
  static const std::string stored(reinterpret_cast<const char*>(build::kInitialPasswordHash),
                                  sizeof build::kInitialPasswordHash);
  return stored;
}

uint16_t RegActivation = kDefaultRegActivation;
uint16_t StackActivation = kDefaultStackActivation;
uint16_t MemSize = kDefaultMemSize;
std::string SystemPassword = InitialSystemPassword();
bool StoredPasswordDamaged = false;

void ResetSettings() {
  RegActivation = kDefaultRegActivation;
  StackActivation = kDefaultStackActivation;
  MemSize = kDefaultMemSize;
  SystemPassword = InitialSystemPassword();
  StoredPasswordDamaged = false;
}

}  // namespace vorlux

#include "settings/settings.h"

#include "common/text_util.h"
#include "initial_password.h"

namespace vorlux {

namespace {

std::string UnmaskInitialPassword() {
  std::string bytes;
  bytes.reserve(build::kInitialPasswordLength);
  for (std::size_t i = 0; i < build::kInitialPasswordLength; ++i)
    bytes += static_cast<char>(build::kInitialPasswordMasked[i] ^ build::InitialPasswordMask(i));
  if (IsValidUtf8(bytes)) bytes = Utf8ToCp1252(bytes);
  if (bytes.size() > kMaxPasswordLength) bytes.resize(kMaxPasswordLength);
  return bytes;
}

}  // namespace

const std::string& InitialSystemPassword() {
  static const std::string password = UnmaskInitialPassword();
  return password;
}

uint16_t RegActivation = kDefaultRegActivation;
uint16_t StackActivation = kDefaultStackActivation;
uint16_t MemSize = kDefaultMemSize;
std::string SystemPassword = InitialSystemPassword();

void ResetSettings() {
  RegActivation = kDefaultRegActivation;
  StackActivation = kDefaultStackActivation;
  MemSize = kDefaultMemSize;
  SystemPassword = InitialSystemPassword();
}

}  // namespace vorlux

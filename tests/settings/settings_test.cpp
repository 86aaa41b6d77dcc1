#include "settings/settings.h"

#include <gtest/gtest.h>

#include "common/text_util.h"
#include "settings/password.h"
#include "expected_initial_password.h"

namespace vorlux {
namespace {

std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return bytes;
}

// Never printed, also not when the comparison fails.
TEST(InitialPassword, IsTheBuildSettingInTheDialogsCodePage) {
  std::string expected = FromHex(kExpectedInitialPasswordHex);
  if (IsValidUtf8(expected)) expected = Utf8ToCp1252(expected);
  if (expected.size() > kMaxPasswordLength) expected.resize(kMaxPasswordLength);
  // The program holds only the password's hash.
  EXPECT_TRUE(IsPasswordHash(InitialSystemPassword()));
  const bool same = StoredPasswordMatches(InitialSystemPassword(), expected);
  EXPECT_TRUE(same) << "the built-in password differs from VORLUX_INITIAL_PASSWORD";
}

TEST(Settings, StartAndResetToBuiltInDefaults) {
  auto check = [] {
    EXPECT_EQ(RegActivation, 3);
    EXPECT_EQ(StackActivation, 0);
    EXPECT_EQ(MemSize, 1024);
    EXPECT_TRUE(SystemPassword == InitialSystemPassword());
  };
  check();  // before any test changed them: the static initial values
  RegActivation = 0xFFFF;
  StackActivation = 0x8000;
  MemSize = 4096;
  SystemPassword = "anders";
  ResetSettings();
  check();
}

}  // namespace
}  // namespace vorlux

// The configuration reader: any bytes as "Vorlux.Cfg", read from a file as at start-up;
// whatever settings it gives must survive the write/read round trip unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "settings/config_file.h"
#include "settings/settings.h"

using namespace vorlux;

namespace {

struct TSettings {
  uint16_t Reg, Stack, Mem;
  std::string Password;
  bool operator==(const TSettings& o) const {
    return Reg == o.Reg && Stack == o.Stack && Mem == o.Mem && Password == o.Password;
  }
};

TSettings Current() { return {RegActivation, StackActivation, MemSize, SystemPassword}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // From a file, as ReadConfig reads it, and from the bytes: the same settings.
  ResetSettings();
  TConfigReadResult fromFile = TConfigReadResult::NoFile;
  try {
    fromFile = ReadConfig(fuzz::TMemoryFile(bytes).Path());
  } catch (const ConfigError&) {
    VORLUX_FUZZ_CHECK(false);  // a file in memory can always be read
  }
  const TSettings read = Current();
  ResetSettings();
  VORLUX_FUZZ_CHECK(ReadConfigContent(bytes) == fromFile);
  VORLUX_FUZZ_CHECK(Current() == read);
  VORLUX_FUZZ_CHECK(MemSize >= kMinMemSize && MemSize <= kMaxMemSize);

  // Written and read again: unchanged (the record holds at most 34 password characters).
  const std::string written = ConfigFileContent();
  TSettings expected = read;
  expected.Password = expected.Password.substr(0, kMaxConfigPositions - 6);
  ResetSettings();
  RegActivation = static_cast<uint16_t>(~read.Reg);
  SystemPassword = "anders";
  VORLUX_FUZZ_CHECK(ReadConfigContent(written) == TConfigReadResult::Taken);
  VORLUX_FUZZ_CHECK(Current() == expected);
  VORLUX_FUZZ_CHECK(ConfigFileContent() == written);

  // The line encoding alone: every record comes back.
  const std::string record(bytes.substr(0, kMaxConfigPositions));
  VORLUX_FUZZ_CHECK(DecodeConfigLine(EncodeConfigLine(record)) == record);
  return 0;
}

// The reader of "history.lst": any bytes as the file, parsed into paths; what it gives
// must write back and read again unchanged, and go into the history list by its rules.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "workbench/files.h"

using namespace vorlux;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const THistoryRead read = ParseHistory(bytes);
  // Only whole records give paths; a record holds at most 255 bytes of path.
  VORLUX_FUZZ_CHECK(read.Paths.size() == size / kHistoryRecordSize);
  VORLUX_FUZZ_CHECK(read.IoError == (size % kHistoryRecordSize != 0));
  for (const std::string& path : read.Paths) VORLUX_FUZZ_CHECK(path.size() < kHistoryRecordSize);

  const std::string written = HistoryFileBytes(read.Paths);
  VORLUX_FUZZ_CHECK(written.size() == read.Paths.size() * kHistoryRecordSize);
  const THistoryRead back = ParseHistory(written);
  VORLUX_FUZZ_CHECK(!back.IoError && back.Paths == read.Paths);

  std::vector<std::string> list;
  for (const std::string& path : read.Paths) {
    AddToHistoryList(list, path);
    VORLUX_FUZZ_CHECK(list.size() <= kHistoryMaxEntries);
    VORLUX_FUZZ_CHECK(SamePathIgnoringCase(path, path));
    VORLUX_FUZZ_CHECK(!AddToHistoryList(list, path));  // it is in the list now
  }
  return 0;
}

#include "settings/config_file.h"

#include <cstdio>
#include <unistd.h>
#include <utility>

#include "common/text_file.h"
#include "common/word16.h"
#include "settings/password.h"
#include "settings/settings.h"

namespace vorlux {

namespace {

// The offset sequence: candidates count down from kOffsetStart; a candidate that is a
// prime is the offset of the current position, and the next position goes on with the
// candidate below it; below 0 the countdown begins again at kOffsetStart. There are 54
// primes up to 251, so a record of 40 positions gets 40 different odd offsets
// 251, 241, 239, 233, ...
constexpr int kOffsetStart = 251;

constexpr bool OffsetCandidatePasses(int candidate) {
  if (candidate < 2) return false;
  for (int d = 2; d * d <= candidate; ++d)
    if (candidate % d == 0) return false;
  return true;
}

static_assert(kOffsetStart >= 0 && kOffsetStart <= 255);
static_assert(OffsetCandidatePasses(kOffsetStart), "the countdown must find an offset");

struct OffsetTable {
  unsigned char offset[kMaxConfigPositions];
};

constexpr int NextCandidate(int candidate) { return candidate == 0 ? kOffsetStart : candidate - 1; }

constexpr OffsetTable MakeOffsets() {
  OffsetTable table{};
  int candidate = kOffsetStart;
  for (std::size_t k = 0; k < kMaxConfigPositions; ++k) {
    while (!OffsetCandidatePasses(candidate)) candidate = NextCandidate(candidate);
    table.offset[k] = static_cast<unsigned char>(candidate);
    candidate = NextCandidate(candidate);
  }
  return table;
}

constexpr OffsetTable kOffsets = MakeOffsets();

constexpr bool NoZeroOffset() {
  for (unsigned char o : kOffsets.offset)
    if (o == 0) return false;
  return true;
}
static_assert(NoZeroOffset(), "an offset of 0 would leave a byte in plain text");

std::string Shift(std::string_view record, bool forward) {
  std::string out(record.substr(0, kMaxConfigPositions));
  for (std::size_t k = 0; k < out.size(); ++k) {
    unsigned byte = static_cast<unsigned char>(out[k]);
    unsigned offset = kOffsets.offset[k];
    out[k] = static_cast<char>((forward ? byte + offset : byte + 256u - offset) & 0xFFu);
  }
  return out;
}

constexpr unsigned char kEscape = 0x10;     // DLE
constexpr unsigned char kEscapeShift = 0x40;

constexpr bool NeedsEscape(unsigned char c) { return c == '\r' || c == '\n' || c == kEscape || c == 0x1A; }
constexpr bool IsEscapeCode(unsigned char c) { return c >= kEscapeShift && NeedsEscape(c - kEscapeShift); }

// Longest first line worth reading: every position takes at most two bytes.
constexpr std::size_t kMaxConfigLineBytes = 2 * kMaxConfigPositions;

std::string BuildConfigRecord() {
  std::string record;
  record += static_cast<char>(HighByte(RegActivation));
  record += static_cast<char>(LowByte(RegActivation));
  record += static_cast<char>(HighByte(StackActivation));
  record += static_cast<char>(LowByte(StackActivation));
  record += static_cast<char>(HighByte(MemSize));
  record += static_cast<char>(LowByte(MemSize));
  record += SystemPassword;
  if (record.size() > kMaxConfigPositions) record.resize(kMaxConfigPositions);
  return record;
}

uint16_t WordAt(std::string_view record, std::size_t index) {
  return static_cast<uint16_t>(static_cast<unsigned char>(record[index]) << 8 |
                               static_cast<unsigned char>(record[index + 1]));
}

TConfigReadResult TakeConfigRecord(std::string_view record) {
  // A record of fewer than six positions was not written by WriteConfig (it always
  // writes the three numbers). Its missing positions stand for the current settings, and
  // none of the numbers in it is taken, so a damaged file never changes the activation
  // half-way.
  if (record.size() < 6) return TConfigReadResult::TooShort;
  RegActivation = WordAt(record, 0);
  StackActivation = WordAt(record, 2);
  const uint16_t size = WordAt(record, 4);
  if (size >= kMinMemSize && size <= kMaxMemSize) MemSize = size;
  // A password field that begins like a hash but is none (a damaged file) is not taken:
  // the password in force stays, as for a record without password characters.
  if (record.size() > 6 && !IsDamagedPasswordHash(record.substr(6)))
    SystemPassword = std::string(record.substr(6));
  StoredPasswordDamaged = record.size() > 6 && IsDamagedPasswordHash(record.substr(6));
  return TConfigReadResult::Taken;
}

}  // namespace

std::string ScrambleConfig(std::string_view record) { return Shift(record, true); }

std::string UnscrambleConfig(std::string_view record) { return Shift(record, false); }

std::string EncodeConfigLine(std::string_view scrambled) {
  std::string line;
  line.reserve(scrambled.size() * 2);
  for (char ch : scrambled) {
    const auto c = static_cast<unsigned char>(ch);
    if (NeedsEscape(c)) {
      line += static_cast<char>(kEscape);
      line += static_cast<char>(c + kEscapeShift);
    } else {
      line += ch;
    }
  }
  return line;
}

std::string DecodeConfigLine(std::string_view bytes) {
  std::string positions;
  std::size_t i = 0;
  while (i < bytes.size() && positions.size() < kMaxConfigPositions) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r' || c == '\n') break;
    if (c == kEscape && i + 1 < bytes.size() && IsEscapeCode(static_cast<unsigned char>(bytes[i + 1]))) {
      positions += static_cast<char>(static_cast<unsigned char>(bytes[i + 1]) - kEscapeShift);
      i += 2;
    } else {
      positions += static_cast<char>(c);
      ++i;
    }
  }
  return positions;
}

std::string ConfigFileContent() {
  return JoinLinesCrLf({EncodeConfigLine(ScrambleConfig(BuildConfigRecord()))});
}

TConfigReadResult ReadConfigContent(std::string_view fileBytes) {
  return TakeConfigRecord(UnscrambleConfig(DecodeConfigLine(fileBytes)));
}

namespace {
std::string& ConfigFolder() {
  static std::string folder;
  return folder;
}
}  // namespace

void SetConfigFolder(const std::string& folder) { ConfigFolder() = folder; }

std::string ConfigFilePath() {
  const std::string& folder = ConfigFolder();
  if (folder.empty()) return kConfigFileName;
  return folder.back() == '/' ? folder + kConfigFileName : folder + "/" + kConfigFileName;
}

TConfigReadResult ReadConfig(const std::string& path) {
  int openError = 0;
  const int fd = OpenInputFile(path, openError);
  // A FIFO or a device of that name would block or never end: it is refused aloud. A
  // missing or unopenable file, or a folder of that name, is simply no configuration.
  if (fd < 0 && openError == kNotRegularFile) throw ConfigError(OpenErrorText(path, openError));
  if (fd < 0) return TConfigReadResult::NoFile;
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    ::close(fd);
    throw ConfigError("Die Datei '" + path + "' konnte nicht gelesen werden.");
  }
  // The whole first line (as far as it can matter) is read before any setting is taken.
  std::string line;
  while (line.size() < kMaxConfigLineBytes) {
    const int c = std::getc(file);
    if (c == EOF || c == '\r' || c == '\n') break;
    line += static_cast<char>(c);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) throw ConfigError("Die Datei '" + path + "' konnte nicht gelesen werden.");
  return ReadConfigContent(line);
}

void WriteConfig(const std::string& path) {
  // A password still in the older form (read from an older file) is stored as its hash
  // from now on; in memory too, once the file holds it.
  std::string stored = SystemPassword;
  if (!IsPasswordHash(stored) && !HashPassword(SystemPassword, stored))
    throw ConfigError("Das Systempasswort ließ sich nicht sicher ablegen (nicht genügend Arbeitsspeicher). Die Datei '" +
                      path + "' bleibt, wie sie war.");
  std::swap(SystemPassword, stored);
  std::string error;
  // The configuration is a file of its own, never a way to another one.
  if (!WriteFileAtomic(path, ConfigFileContent(), error, TPathKind::OwnFile)) {
    std::swap(SystemPassword, stored);
    throw ConfigError(error);
  }
}

}  // namespace vorlux

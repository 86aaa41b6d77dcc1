/*
 * Checks how the settings globals travel through the one-line configuration file. A record is
 * three 16-bit words followed by the password; scrambling and then escaping turn it into the line,
 * and reading undoes both in reverse. The first tests exercise those two layers alone, the next
 * send records through memory with RoundTrip, and the ConfigFileTest cases use real files,
 * including short, damaged, unreadable and unwritable ones. The settings are process-wide, so the
 * fixtures reset them around each test, and a test has to change them between writing and reading,
 * or a read that did nothing would pass.
 */
#include "settings/config_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "settings/password.h"
#include "settings/settings.h"

namespace vorlux {
namespace {

namespace fs = std::filesystem;

struct Settings {
  uint16_t reg, stack, mem;
  std::string password;
};

Settings Current() { return {RegActivation, StackActivation, MemSize, SystemPassword}; }

void Set(const Settings& s) {
  RegActivation = s.reg;
  StackActivation = s.stack;
  MemSize = s.mem;
  SystemPassword = s.password;
}

// Compares without printing the password bytes of a failing case in full.
::testing::AssertionResult SameSettings(const Settings& want) {
  // The words are compared exactly. A password may also match through its hash, but only when the
  // expected one is plain, so two differing hashes are a mismatch.
  const Settings got = Current();
  if (got.reg != want.reg || got.stack != want.stack || got.mem != want.mem)
    return ::testing::AssertionFailure() << "words " << got.reg << "/" << got.stack << "/" << got.mem
                                         << ", expected " << want.reg << "/" << want.stack << "/" << want.mem;
  // WriteConfig stores a password as its hash: it counts as the same when it checks out.
  const bool samePassword = got.password == want.password ||
                            (IsPasswordHash(got.password) && !IsPasswordHash(want.password) &&
                             StoredPasswordMatches(got.password, want.password));
  if (!samePassword)
    return ::testing::AssertionFailure() << "password of " << got.password.size() << " bytes differs from the expected "
                                         << want.password.size() << " bytes";
  return ::testing::AssertionSuccess();
}

// The bytes of a file line for a hand-made plain record.
std::string LineFor(std::string_view record) { return EncodeConfigLine(ScrambleConfig(record)) + "\r\n"; }

// Each word goes in high byte first, whatever the machine's byte order: 1024 is 0x0400 and becomes
// the bytes 04 00. With an empty password the record is the bare six bytes.
std::string Record(uint16_t reg, uint16_t stack, uint16_t mem, std::string_view password) {
  std::string r;
  for (uint16_t w : {reg, stack, mem}) {
    r += static_cast<char>(w >> 8);
    r += static_cast<char>(w & 0xFF);
  }
  r += password;
  return r;
}

// The file holds one line: CR LF at its end and no CR or LF anywhere else.
::testing::AssertionResult IsOneLine(const std::string& content) {
  if (content.size() < 2 || content.compare(content.size() - 2, 2, "\r\n") != 0)
    return ::testing::AssertionFailure() << "no CR LF at the end";
  // The first line-end byte anywhere must be the closing CR itself; an earlier CR or LF gives a
  // smaller index. The size check above keeps the subtraction from wrapping below zero.
  if (content.find_first_of("\r\n") != content.size() - 2)
    return ::testing::AssertionFailure() << "line end inside the record";
  return ::testing::AssertionSuccess();
}

// Writes the current settings (in memory, the same bytes WriteConfig writes), disturbs
// them and reads them back.
::testing::AssertionResult RoundTrip(const Settings& disturbed) {
  // Taken before the disturbance, because Set overwrites the globals that are to be compared. The
  // disturbed values should differ from the written ones, so that a field the reader skips shows
  // up.
  const Settings written = Current();
  const std::string content = ConfigFileContent();
  if (auto one = IsOneLine(content); !one) return one;
  Set(disturbed);
  if (ReadConfigContent(content) != TConfigReadResult::Taken) return ::testing::AssertionFailure() << "not taken";
  return SameSettings(written);
}

// Resets before the test for a known start, and after it so that changed globals do not leak into
// tests without this fixture.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSettings(); }
  void TearDown() override { ResetSettings(); }
};

// --- Scrambling -----------------------------------------------------------------------

TEST(Scramble, IsPositionDependent) {
  const std::string plain(kMaxConfigPositions, 'A');
  const std::string scrambled = ScrambleConfig(plain);
  ASSERT_EQ(scrambled.size(), plain.size());
  EXPECT_EQ(std::set<char>(scrambled.begin(), scrambled.end()).size(), kMaxConfigPositions)
      << "the same byte at two positions must scramble differently";
  EXPECT_EQ(scrambled.find('A'), std::string::npos) << "no position may stay in plain text";
}

TEST(Scramble, UnscrambleUndoesItForEveryByteAtEveryPosition) {
  for (int v = 0; v < 256; ++v) {
    const std::string plain(kMaxConfigPositions, static_cast<char>(v));
    EXPECT_EQ(UnscrambleConfig(ScrambleConfig(plain)), plain) << v;
    // Both orders are tried: together they show that neither function merges two byte values at a
    // position.
    EXPECT_EQ(ScrambleConfig(UnscrambleConfig(plain)), plain) << v;
  }
}

TEST(Scramble, KeepsTheLengthUpTo40Positions) {
  for (std::size_t n = 0; n <= kMaxConfigPositions; ++n) {
    EXPECT_EQ(ScrambleConfig(std::string(n, 'x')).size(), n);
    // The sequence starts afresh for every record: a shorter record is a prefix.
    EXPECT_EQ(ScrambleConfig(std::string(n, 'x')), ScrambleConfig(std::string(40, 'x')).substr(0, n));
  }
  EXPECT_EQ(ScrambleConfig(std::string(55, 'x')).size(), kMaxConfigPositions);
  EXPECT_EQ(UnscrambleConfig(std::string(55, 'x')).size(), kMaxConfigPositions);
}

// --- The one line ---------------------------------------------------------------------

TEST(ConfigLine, NeverHoldsALineEndAndDecodesBack) {
  std::string all;
  for (int v = 0; v < 256; ++v) all += static_cast<char>(v);
  const std::string line = EncodeConfigLine(all);
  EXPECT_EQ(line.find_first_of(std::string("\r\n\x1A", 3)), std::string::npos);
  // Decoding stops at 40 positions, so the 256 values go through in pieces: six of 40 and a last
  // one of 16.
  for (std::size_t start = 0; start < all.size(); start += kMaxConfigPositions) {
    const std::string part = all.substr(start, kMaxConfigPositions);
    EXPECT_EQ(DecodeConfigLine(EncodeConfigLine(part)), part) << start;
  }
  // Forty positions that all need the escape still fit.
  const std::string crs(kMaxConfigPositions, '\r');
  // The limit counts decoded positions, not bytes: the 40 escaped CRs take 80 bytes in the line,
  // and a limit of 40 bytes would return just 20 of them.
  EXPECT_EQ(DecodeConfigLine(EncodeConfigLine(crs) + "\r\n"), crs);
}

TEST(ConfigLine, DecodingReadsTheFirstLineAndAtMost40Positions) {
  // A line end closes the record even right after a DLE, so the M on the following line does not
  // complete an escape. The last case shows the pairs: M stands for CR, J for LF, P for DLE itself
  // and Z for 0x1A.
  struct Case {
    std::string bytes, positions;
  } cases[] = {
      {"abc\r\nxyz\r\n", "abc"},
      {"abc\nxyz", "abc"},
      {"abc\rxyz", "abc"},
      {"abc", "abc"},
      {"", ""},
      {"\r\nabc", ""},
      {std::string(50, 'x') + "\r\n", std::string(40, 'x')},
      // A foreign DLE not followed by M, J, P or Z stands for itself.
      {"ab\x10", "ab\x10"},
      {"ab\x10xy", "ab\x10xy"},
      {"ab\x10\r\nM", "ab\x10"},
      {std::string("\x10M\x10J\x10P\x10Z", 8), std::string("\r\n\x10\x1A", 4)},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeConfigLine(c.bytes), c.positions) << c.bytes;
}

// --- Every record reads back unchanged --------------------------------------------------

TEST_F(SettingsTest, EveryActivationWordReadsBack) {
  SystemPassword = "Lehrer";
  // The counter is wider than the words, since a uint16_t could never exceed 0xFFFF and the loop
  // would not end.
  for (uint32_t w = 0; w <= 0xFFFF; ++w) {
    RegActivation = static_cast<uint16_t>(w);
    // An odd factor is invertible modulo 65536, so the cast result still takes each value once: 0
    // gives 12345, 1 gives 52848 and 2 gives 27815.
    StackActivation = static_cast<uint16_t>(w * 40503u + 12345u);  // every value, in another order
    Settings disturbed = Current();
    disturbed.reg = static_cast<uint16_t>(~disturbed.reg);
    disturbed.stack = static_cast<uint16_t>(~disturbed.stack);
    ASSERT_TRUE(RoundTrip(disturbed)) << "word " << w;
  }
}

TEST_F(SettingsTest, EveryMemorySizeReadsBack) {
  for (uint16_t size = kMinMemSize; size <= kMaxMemSize; ++size) {
    MemSize = size;
    Settings disturbed = Current();
    // Flipping the lowest bit gives a neighbouring size that differs from the one written, such as
    // 257 for 256. For 4096 it is 4097, which is out of range, but Set assigns without checking.
    disturbed.mem = static_cast<uint16_t>(size ^ 1);
    ASSERT_TRUE(RoundTrip(disturbed)) << "size " << size;
  }
}

TEST_F(SettingsTest, PasswordsOfAnyBytesUpTo34ReadBack) {
  RegActivation = 0x0D0A;  // line-end bytes in the numbers as well
  StackActivation = 0x1A10;
  MemSize = 0x0A0D & 0x0FFF;
  const Settings disturbed{1, 2, 512, "vorher"};
  // (A stored password that starts with a zero byte is a hash: settings/password.h.)
  for (std::size_t length = 1; length <= 34; ++length) {
    for (int v = 0; v < 256; ++v) {
      SystemPassword.assign(length, static_cast<char>(v));
      if (v == 0) SystemPassword[0] = 'N';
      ASSERT_TRUE(RoundTrip(disturbed)) << "length " << length << ", byte " << v;
    }
    std::string mixed;
    // Cycles through CR, LF, 0x1A, DLE, 0xFF and zero. Position 0 is a CR, so the mixed password
    // does not look like a hash.
    for (std::size_t k = 0; k < length; ++k) mixed += "\r\n\x1A\x10\xFF\0"[k % 6];
    SystemPassword = mixed;
    ASSERT_TRUE(RoundTrip(disturbed)) << "mixed, length " << length;
  }
}

TEST_F(SettingsTest, EmptyPasswordWritesSixPositionsAndKeepsTheCurrentOne) {
  SystemPassword.clear();
  RegActivation = 0xFFFF;
  const std::string content = ConfigFileContent();
  // Three words of two bytes and nothing after them. The changes below then show what the read
  // does: the register word must return to 0xFFFF, while the absent password leaves the new one
  // alone.
  EXPECT_EQ(DecodeConfigLine(content).size(), 6u);
  SystemPassword = "bisher";
  RegActivation = 0;
  EXPECT_EQ(ReadConfigContent(content), TConfigReadResult::Taken);
  EXPECT_EQ(RegActivation, 0xFFFF);
  EXPECT_EQ(SystemPassword, "bisher");
}

TEST_F(SettingsTest, LongPasswordIsStoredWithItsFirst34Characters) {
  // Forty positions less six for the words leave 34 for the password. Neighbouring letters differ,
  // so a cut one place off is noticed; the last letter kept is H.
  for (std::size_t length : {35u, 40u}) {
    std::string password;
    for (std::size_t k = 0; k < length; ++k) password += static_cast<char>('A' + k % 26);
    SystemPassword = password;
    const std::string content = ConfigFileContent();
    SystemPassword = "x";
    ASSERT_EQ(ReadConfigContent(content), TConfigReadResult::Taken);
    EXPECT_EQ(SystemPassword, password.substr(0, 34)) << length;
  }
}

// --- The file -------------------------------------------------------------------------

class ConfigFileTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // mkdtemp replaces the X characters in the string's own buffer, so tmpl has to be writable and
    // holds the real directory name afterwards.
    std::string tmpl = (fs::temp_directory_path() / "vorlux-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    path_ = (dir_ / "Vorlux.Cfg").string();
  }
  void TearDown() override {
    // With an error code remove_all reports a failed deletion without throwing, so the settings
    // are still reset afterwards.
    std::error_code ec;
    fs::remove_all(dir_, ec);
    SettingsTest::TearDown();
  }
  void WriteRaw(const std::string& bytes) {
    std::ofstream out(path_, std::ios::binary);
    out << bytes;
  }
  std::string ReadRaw() {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(ConfigFileTest, WriteThenReadRestoresAllSettings) {
  // Passwords that begin with a zero byte can be used here, unlike in RoundTrip, because
  // WriteConfig hashes them before they reach the file.
  const Settings cases[] = {
      {0, 0, 256, std::string("\0\r\n\x1A\x10\xFF", 6)},
      {0xFFFF, 0xFFFF, 4096, std::string(34, '\r')},
      {0x0D0A, 0x0A0D, 0x0D0A & 0x0FFF, std::string(34, '\n')},
      {3, 0, 1024, std::string(34, '\0')},
      {0x8000, 0x8000, 2000, "Geheimes Wort \xE4\xF6\xFC\xDF"},
  };
  for (const auto& c : cases) {
    Set(c);
    WriteConfig(path_);
    const std::string content = ReadRaw();
    // Holds because WriteConfig leaves the hash in SystemPassword as well; if the password stayed
    // plain there, the two contents would differ.
    EXPECT_EQ(content, ConfigFileContent());
    EXPECT_TRUE(IsOneLine(content));
    ResetSettings();
    ASSERT_EQ(ReadConfig(path_), TConfigReadResult::Taken);
    EXPECT_TRUE(SameSettings(c));
  }
}

TEST_F(ConfigFileTest, FileShowsNeitherSettingsNorPasswordInPlainText) {
  SystemPassword = "Geheimnis";
  WriteConfig(path_);
  const std::string content = ReadRaw();
  EXPECT_EQ(content.find("Geheimnis"), std::string::npos);
  EXPECT_NE(content.substr(0, 6), Record(RegActivation, StackActivation, MemSize, ""));
}

TEST_F(ConfigFileTest, DefaultNameIsResolvedInTheWorkingDirectory) {
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  RegActivation = 0x00FF;
  SystemPassword = "Klasse 10b";
  // The working directory belongs to the whole process, so it is restored on an exception too, and
  // before the fixture removes dir_.
  try {
    WriteConfig();
  } catch (...) {
    fs::current_path(before);
    throw;
  }
  ResetSettings();
  const TConfigReadResult result = ReadConfig();
  fs::current_path(before);
  EXPECT_EQ(result, TConfigReadResult::Taken);
  EXPECT_TRUE(SameSettings({0x00FF, 0, 1024, "Klasse 10b"}));
  // Only the file itself is left behind, no temporary file.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"Vorlux.Cfg"});
}

TEST_F(ConfigFileTest, MissingFileKeepsTheCurrentSettings) {
  EXPECT_EQ(ReadConfig(path_), TConfigReadResult::NoFile);
  EXPECT_TRUE(SameSettings({3, 0, 1024, InitialSystemPassword()}));
  const Settings changed{0x1234, 0x5678, 300, "anders"};
  Set(changed);
  EXPECT_EQ(ReadConfig(path_), TConfigReadResult::NoFile);
  EXPECT_TRUE(SameSettings(changed));
  fs::create_directory(path_);  // a folder of that name is no file either
  EXPECT_EQ(ReadConfig(path_), TConfigReadResult::NoFile);
  EXPECT_TRUE(SameSettings(changed));
}

TEST_F(ConfigFileTest, APipeOfThatNameIsRefusedAndKeepsTheSettings) {
  // Nobody writes it: reading would wait for ever.
  ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  const Settings before{0x1111, 0x2222, 3000, "bleibt"};
  Set(before);
  // The refusal has to come before any read from the pipe; if that check were lost, this test
  // would hang and not fail.
  try {
    ReadConfig(path_);
    FAIL() << "no ConfigError";
  } catch (const ConfigError& e) {
    EXPECT_EQ(std::string(e.what()), "Die Datei '" + path_ + "' ist keine normale Datei.");
  }
  EXPECT_TRUE(SameSettings(before));
  // Writing replaces the pipe by the file.
  WriteConfig(path_);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path_)));
  EXPECT_EQ(ReadConfig(path_), TConfigReadResult::Taken);
}

TEST_F(ConfigFileTest, MemorySizeOutOfRangeIsIgnoredButTheRestIsTaken) {
  // Sizes 255 and 4097 lie just outside the range, 256 and 4096 on its edges. An expected 2048 is
  // the size set before each read, so it means the stored one was ignored.
  struct Case {
    uint16_t size;
    uint16_t expected;
  } cases[] = {{100, 2048}, {5000, 2048}, {0, 2048}, {255, 2048}, {4097, 2048},
               {65535, 2048}, {256, 256}, {4096, 4096}, {257, 257}};
  for (const auto& c : cases) {
    Set({3, 0, 2048, "alt"});
    WriteRaw(LineFor(Record(0xABCD, 0x1357, c.size, "neu")));
    ASSERT_EQ(ReadConfig(path_), TConfigReadResult::Taken);
    EXPECT_TRUE(SameSettings({0xABCD, 0x1357, c.expected, "neu"})) << "size " << c.size;
  }
}

TEST_F(ConfigFileTest, SixPositionRecordKeepsThePassword) {
  WriteRaw(LineFor(Record(0xFFFF, 1, 512, "")));
  EXPECT_EQ(ReadConfig(path_), TConfigReadResult::Taken);
  EXPECT_TRUE(SameSettings({0xFFFF, 1, 512, InitialSystemPassword()}));
}

TEST_F(ConfigFileTest, RecordShorterThanSixPositionsChangesNothing) {
  const std::string full = Record(0xFFFF, 0xFFFF, 4096, "");
  const Settings before{5, 6, 700, "bleibt"};
  for (std::size_t n = 0; n < 6; ++n) {
    Set(before);
    WriteRaw(LineFor(full.substr(0, n)));
    EXPECT_EQ(ReadConfig(path_), TConfigReadResult::TooShort) << n;
    EXPECT_TRUE(SameSettings(before)) << n;
  }
  Set(before);
  WriteRaw("");
  EXPECT_EQ(ReadConfig(path_), TConfigReadResult::TooShort);
  EXPECT_TRUE(SameSettings(before));
}

TEST_F(ConfigFileTest, OnlyTheFirstLineAndItsFirst40PositionsCount) {
  const std::string first = EncodeConfigLine(ScrambleConfig(Record(1, 2, 300, "erste")));
  const std::string second = EncodeConfigLine(ScrambleConfig(Record(9, 9, 900, "zweite")));
  for (const std::string& content : {first + "\r\n" + second + "\r\n", first + "\n" + second, first}) {
    ResetSettings();
    WriteRaw(content);
    ASSERT_EQ(ReadConfig(path_), TConfigReadResult::Taken);
    EXPECT_TRUE(SameSettings({1, 2, 300, "erste"}));
  }
  // Bytes after the 40th position of the line are skipped.
  const std::string password(34, 'p');
  // Six bytes of words and 34 of password fill the 40 positions exactly, so the extra text starts
  // at the 41st.
  WriteRaw(EncodeConfigLine(ScrambleConfig(Record(1, 2, 300, password))) + "zu viel\r\n");
  ASSERT_EQ(ReadConfig(path_), TConfigReadResult::Taken);
  EXPECT_TRUE(SameSettings({1, 2, 300, password}));
}

TEST_F(ConfigFileTest, LineWhereEveryPositionIsEscapedIsReadWhole) {
  // The plain record whose 40 scrambled positions are all CR: 80 bytes in the file.
  const std::string record = UnscrambleConfig(std::string(kMaxConfigPositions, '\r'));
  WriteRaw(LineFor(record));
  EXPECT_EQ(ReadRaw().size(), 2 * kMaxConfigPositions + 2);
  ASSERT_EQ(ReadConfig(path_), TConfigReadResult::Taken);
  EXPECT_EQ(SystemPassword, record.substr(6));
  // The casts matter where char is signed: a byte of 0x80 or more would otherwise enter the sum as
  // a negative number.
  EXPECT_EQ(RegActivation, static_cast<unsigned char>(record[0]) * 256 + static_cast<unsigned char>(record[1]));
}

TEST_F(ConfigFileTest, ReadErrorThrowsAndKeepsAllSettings) {
  // Reading the start of this process's own memory file fails after a successful open.
  const char* failing = "/proc/self/mem";
  if (std::FILE* f = std::fopen(failing, "rb")) {
    std::fclose(f);
  } else {
    GTEST_SKIP() << "no file here whose reading fails";
  }
  const Settings before{0x1111, 0x2222, 3000, "bleibt"};
  Set(before);
  try {
    ReadConfig(failing);
    FAIL() << "no ConfigError";
  } catch (const ConfigError& e) {
    EXPECT_EQ(std::string(e.what()), "Die Datei '/proc/self/mem' konnte nicht gelesen werden.");
  }
  EXPECT_TRUE(SameSettings(before));
}

TEST_F(ConfigFileTest, OlderFileWithThePasswordItselfOpensAndIsStoredAsAHashOnTheNextWrite) {
  WriteRaw(LineFor(Record(0x00FF, 1, 2048, "Kreide42")));
  ASSERT_EQ(ReadConfig(path_), TConfigReadResult::Taken);
  EXPECT_TRUE(StoredPasswordMatches(SystemPassword, "Kreide42"));
  WriteConfig(path_);
  EXPECT_TRUE(IsPasswordHash(SystemPassword));
  ResetSettings();
  ASSERT_EQ(ReadConfig(path_), TConfigReadResult::Taken);
  EXPECT_TRUE(IsPasswordHash(SystemPassword));
  EXPECT_TRUE(SameSettings({0x00FF, 1, 2048, "Kreide42"}));
  EXPECT_FALSE(StoredPasswordMatches(SystemPassword, "kreide42"));
}

TEST_F(ConfigFileTest, DamagedHashKeepsThePasswordInForce) {
  Set({3, 0, 1024, "bleibt"});
  // The length is given because the text begins with a zero byte: two leading bytes and seven
  // letters and spaces make 9. The words of such a record are still taken, only its password is
  // not.
  WriteRaw(LineFor(Record(7, 0, 512, std::string("\0\x01zu kurz", 9))));
  ASSERT_EQ(ReadConfig(path_), TConfigReadResult::Taken);
  EXPECT_TRUE(SameSettings({7, 0, 512, "bleibt"}));
  EXPECT_TRUE(StoredPasswordDamaged);  // the dialogs say so
  // A changed scheme byte is damage as well; a sound file is none.
  WriteRaw(LineFor(Record(7, 0, 512, std::string("\0\x02", 2) + std::string(32, 'x'))));
  ASSERT_EQ(ReadConfig(path_), TConfigReadResult::Taken);
  EXPECT_TRUE(StoredPasswordDamaged);
  WriteRaw(LineFor(Record(7, 0, 512, "neu")));
  ASSERT_EQ(ReadConfig(path_), TConfigReadResult::Taken);
  EXPECT_FALSE(StoredPasswordDamaged);
}

TEST_F(ConfigFileTest, WriteFailureThrowsWithoutNamingThePassword) {
  SystemPassword = "GeheimesWort";
  // The two paths fail for different reasons: the first has no parent directory to write into, the
  // second meets a folder under the final name.
  const std::string paths[] = {(dir_ / "fehlt" / "Vorlux.Cfg").string(), path_};
  fs::create_directory(path_);  // a folder in the way of the rename
  for (const auto& p : paths) {
    try {
      WriteConfig(p);
      FAIL() << "no ConfigError for " << p;
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      // The message names the file and the reason.
      EXPECT_EQ(message.rfind("Die Datei '" + p + "' konnte nicht geschrieben werden: ", 0), 0u)
          << message;
      EXPECT_EQ(message.find("GeheimesWort"), std::string::npos);
    }
    // A failed write must leave the password in memory as it was, not already replaced by its
    // hash.
    EXPECT_EQ(SystemPassword, "GeheimesWort");
  }
  EXPECT_TRUE(fs::is_directory(path_));
  std::vector<fs::path> left(fs::directory_iterator(dir_), fs::directory_iterator{});
  EXPECT_EQ(left.size(), 1u) << "a temporary file was left behind";
}

}  // namespace
}  // namespace vorlux

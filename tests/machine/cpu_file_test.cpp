/*
 * Checks how a program gets from text, an image or a file into the machine's memory, and back out
 * to a file. The text holds one number per line: the first two are the high and low byte of the
 * start address, the rest are the program's bytes. The table cases feed LoadProgText directly,
 * while the FileTest cases go through real files in a directory that lives as long as one test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "common/text_file.h"
#include "fake_window.h"

namespace vorlux::test {
namespace {

namespace fs = std::filesystem;

// One text and the state it must leave. End is one past the last byte, so six bytes from 16 end at
// 22; on failure it is the -1 set before the load. Bytes are checked in failing cases too, because
// what was stored before the error stays in memory.
struct TLoadCase {
  const char* Name;
  const char* Text;
  uint16_t MemSize;
  bool Ok;
  int Status;  // last status posted, -1 for none
  int Start, End;
  std::vector<int> Bytes;  // expected at Start...
};

TEST(LoadProgText, Cases) {
  // Start is high * 256 + low: 300 and 1 give 76801, which wraps to 11265. With 256 bytes of
  // memory a program may reach address 254: five bytes from 250 just fit, and the sixth, on 255,
  // gives status 21 although it is already stored.
  const TLoadCase cases[] = {
      {"example", "0\r\n16\r\n88\r\n16\r\n0\r\n32\r\n10\r\n4\r\n", 1024, true, -1, 16, 22,
       {88, 16, 0, 32, 10, 4}},
      {"header only", "1\r\n0\r\n", 1024, true, -1, 256, 256, {}},
      {"empty file", "", 1024, true, -1, 0, 0, {}},
      {"one header line (odd start)", "5\r\n", 1024, true, -1, 5, 5, {}},
      {"leading blank", "0\r\n0\r\n 42\r\n", 1024, true, -1, 0, 1, {42}},
      {"all forms of 255", "0\r\n0\r\n$FF\r\n255\r\n-1\r\n511\r\n", 1024, true, -1, 0, 4,
       {255, 255, 255, 255}},
      {"big header (beyond the views)", "300\r\n1\r\n", 1024, true, -1, (300 * 256 + 1) & 0xFFFF, (300 * 256 + 1) & 0xFFFF, {}},
      {"lf only", "0\n2\n7\n", 1024, true, -1, 2, 3, {7}},
      {"trailing blank", "0\r\n0\r\n42 \r\n", 1024, false, 20, 0, -1, {}},
      {"inner blank", "0\r\n0\r\n4 2\r\n", 1024, false, 20, 0, -1, {}},
      {"letter", "0\r\n0\r\nx\r\n", 1024, false, 20, 0, -1, {}},
      {"empty line", "0\r\n0\r\n1\r\n\r\n2\r\n", 1024, false, 20, 0, -1, {1}},
      {"bad header", "zero\r\n0\r\n1\r\n", 1024, false, 20, 0, -1, {}},
      {"five bytes fit", "0\r\n250\r\n1\r\n2\r\n3\r\n4\r\n5\r\n", 256, true, -1, 250, 255,
       {1, 2, 3, 4, 5}},
      {"sixth byte overflows", "0\r\n250\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n", 256, false, 21, 250,
       -1, {1, 2, 3, 4, 5, 6}},
      {"start beyond memory", "1\r\n0\r\n9\r\n", 256, false, 21, 256, -1, {9}},
      {"byte-order mark", "\xEF\xBB\xBF" "0\r\n16\r\n10\r\n4\r\n", 1024, true, -1, 16, 18, {10, 4}},
      {"byte-order mark only in front", "0\r\n\xEF\xBB\xBF" "16\r\n", 1024, false, 20, 0, -1, {}},
  };
  for (const auto& c : cases) {
    TMachineFixture m;
    m.MemSize = c.MemSize;
    // A failing load must leave this -1 alone, but must turn Loaded from true to false.
    m.Cpu.SetProgEndAdr(-1);
    m.Cpu.Loaded = true;
    m.Window.Statuses.clear();
    // Starts as the wrong answer, so a load that does not set ok fails the check.
    bool ok = !c.Ok;
    m.Cpu.LoadProgText("x.cod", c.Text, ok);
    EXPECT_EQ(ok, c.Ok) << c.Name;
    EXPECT_EQ(m.Cpu.Loaded, c.Ok) << c.Name;
    EXPECT_EQ(m.Window.LastStatus(), c.Status) << c.Name;
    EXPECT_EQ(m.Cpu.ProgStartAdr, static_cast<int16_t>(c.Start)) << c.Name;
    EXPECT_EQ(m.Cpu.ProgEndAdr, static_cast<int16_t>(c.End)) << c.Name;  // unchanged on failure
    for (size_t i = 0; i < c.Bytes.size(); ++i)
      EXPECT_EQ(m.Cpu.Memory[c.Start + i], c.Bytes[i]) << c.Name << " byte " << i;
    // After a good load the counter stands on the start address, and the memory views were
    // refreshed once, not once per byte.
    if (c.Ok) {
      EXPECT_EQ(m.Cpu.GetReg(BefZaehler), static_cast<int16_t>(c.Start)) << c.Name;
      EXPECT_EQ(m.Cpu.ProgName, "x.cod");
      EXPECT_EQ(m.Window.MemoryViewRefreshes, 1) << c.Name;
    }
  }
}

TEST(LoadProg, StoresTheImageAtTheStartAddress) {
  TMachineFixture m;
  m.MemSize = 256;
  m.Cpu.SetProgStartAdr(252);
  bool ok = false;
  m.Cpu.LoadProg("TEST.Cod", TMemoryImage{1, 2, 3}, ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(m.Cpu.Loaded);
  EXPECT_EQ(m.Cpu.ProgName, "TEST.Cod");
  EXPECT_EQ(m.Cpu.Memory[254], 3);
  EXPECT_TRUE(m.Window.Statuses.empty());
  // The larger image is refused through ok alone: no status is posted and the earlier name stays,
  // whereas LoadProgText posts a status.
  m.Cpu.Loaded = false;
  m.Cpu.LoadProg("BIG.Cod", TMemoryImage{1, 2, 3, 4}, ok);  // the last byte would be on 255
  EXPECT_FALSE(ok);
  EXPECT_FALSE(m.Cpu.Loaded);
  EXPECT_EQ(m.Cpu.ProgName, "TEST.Cod");
  EXPECT_TRUE(m.Window.Statuses.empty());
}

struct FileTest : ::testing::Test {
  // The process id keeps test processes running at the same time out of each other's directory.
  fs::path Dir = fs::temp_directory_path() / ("vorlux-cod-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(Dir); }
  void TearDown() override { fs::remove_all(Dir); }
};

TEST_F(FileTest, ExampleRoundTripsToTheSameEightLines) {
  const std::string text = "0\r\n16\r\n88\r\n16\r\n0\r\n32\r\n10\r\n4\r\n";
  const std::string in = (Dir / "in.cod").string(), out = (Dir / "out.cod").string();
  std::string err;
  ASSERT_TRUE(WriteFileAtomic(in, text, err));
  TMachineFixture m;
  bool ok = false;
  m.Cpu.LoadProgFile(in, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(m.Cpu.ProgStartAdr, 16);
  EXPECT_EQ(m.Cpu.ProgEndAdr, 22);
  // Start 16 is written as 0 and 16, then the bytes from 16 to 21, each line ending in CR LF.
  m.Cpu.WriteCodFile(out);
  std::string back;
  ASSERT_TRUE(ReadFileBytes(out, back, err));
  EXPECT_EQ(back, text);
}

TEST_F(FileTest, FilesSplitLinesLikeTheEditor) {
  // CR, LF and CR LF each end one line, even mixed in one file. If CR LF counted twice, the empty
  // line between two numbers would make the load fail.
  const std::pair<const char*, int> cases[] = {
      {"0\r16\r10\r4", 18}, {"0\n16\n10\n4\n", 18}, {"0\r\n16\r\n10\r\n4\r\n", 18},
      {"0\r\n16\r\n10\r4\n", 18}};
  for (auto [text, end] : cases) {
    std::string err;
    const std::string path = (Dir / "lines.cod").string();
    ASSERT_TRUE(WriteFileAtomic(path, text, err));
    TMachineFixture m;
    bool ok = false;
    m.Cpu.LoadProgFile(path, ok);
    EXPECT_TRUE(ok) << text;
    EXPECT_EQ(m.Cpu.ProgStartAdr, 16) << text;
    EXPECT_EQ(m.Cpu.ProgEndAdr, end) << text;
    EXPECT_EQ(m.Cpu.Memory[17], 4) << text;
  }
}

TEST_F(FileTest, LongLinesAreReadWhole) {
  struct TCase {
    std::string Text;
    bool Ok;
    int Status;
  };
  // A reader that cut the first text's long line after 65536 characters would miss the x and take
  // the line for a plain 0.
  const TCase cases[] = {
      {"0\r\n0\r\n" + std::string(65536, '0') + "x\r\n", false, 20},
      {"0\r\n0\r\n" + std::string(70000, ' ') + std::string(70000, '0') + "7\r\n", true, -1},
      {std::string(100000, '0') + "1\n" + "0\n" + "9\n", true, -1},
  };
  for (const auto& c : cases) {
    std::string err;
    const std::string path = (Dir / "long.cod").string();
    ASSERT_TRUE(WriteFileAtomic(path, c.Text, err));
    TMachineFixture m;
    bool ok = !c.Ok;
    m.Cpu.LoadProgFile(path, ok);
    EXPECT_EQ(ok, c.Ok) << c.Text.size();
    EXPECT_EQ(m.Window.LastStatus(), c.Status) << c.Text.size();
  }
  // All cases write the same path, so the file still holds the last one, with start 1 * 256 + 0 =
  // 256. A case added behind it changes what this load sees.
  TMachineFixture m;
  bool ok = false;
  m.Cpu.LoadProgFile((Dir / "long.cod").string(), ok);
  EXPECT_EQ(m.Cpu.ProgStartAdr, 256);
  EXPECT_EQ(m.Cpu.Memory[256], 9);
}

TEST_F(FileTest, NegativeStartIsWrittenUnsigned) {
  TMachineFixture m;
  m.Cpu.SetProgStartAdr(-32768);
  m.Cpu.SetProgEndAdr(-32768);
  // -32768 is 0x8000, so its bytes are 128 and 0. Start equals end, so no byte lines follow the
  // two header lines.
  EXPECT_EQ(m.Cpu.CodLines(), (std::vector<std::string>{"128", "0"}));
}

TEST_F(FileTest, FailuresRaiseAndChangeNothing) {
  TMachineFixture m;
  m.Cpu.Loaded = true;
  m.Cpu.ProgName = "keep";
  bool ok = true;
  // A named pipe nobody writes would block; a pipe that holds a whole program would be
  // consumed. Neither is loaded.
  ASSERT_EQ(::mkfifo((Dir / "fifo.cod").c_str(), 0600), 0);
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  ASSERT_EQ(::write(pipeFds[1], "0\n16\n10\n4\n", 11), 11);
  // Each path with the end of its message. The /proc path reaches the open pipe by name, which
  // relies on Linux.
  const std::pair<std::string, std::string> unreadable[] = {
      {(Dir / "missing.cod").string(), "konnte nicht geöffnet werden: Datei nicht vorhanden."},
      {Dir.string(), "konnte nicht geöffnet werden: Das ist ein Ordner."},
      {(Dir / "fifo.cod").string(), "ist keine normale Datei."},
      {"/proc/self/fd/" + std::to_string(pipeFds[0]), "ist keine normale Datei."},
  };
  for (const auto& [path, reason] : unreadable) {
    try {
      m.Cpu.LoadProgFile(path, ok);
      ADD_FAILURE() << path;
    } catch (const EFileError& e) {
      EXPECT_EQ(std::string(e.what()), "Die Datei '" + path + "' " + reason);
    }
  }
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  // A file that cannot be read leaves the loaded program in place, whereas a text with a bad line
  // clears Loaded.
  EXPECT_TRUE(m.Cpu.Loaded);
  EXPECT_THROW(m.Cpu.WriteCodFile((Dir / "no" / "such.cod").string()), EFileError);
  EXPECT_EQ(m.Cpu.ProgName, "keep");
  EXPECT_TRUE(m.Window.Statuses.empty());
}

}  // namespace
}  // namespace vorlux::test

// Kept unsaved texts: the file format, the folders of running and ended instances, planted
// and damaged entries, the bounds, and the session file.
#include "workbench/recovery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vorlux {
namespace {

// Reads the bytes unchanged, so CR LF and NUL survive. A file that can't be opened gives an empty
// string instead of a failure, so a check that some text is absent needs a second check that the
// file exists.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Truncates an existing file and follows links, unlike the code under test. Binary mode keeps the
// bytes exact, which matters because a recovery file states the length of its text.
void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Uses lstat, so a link reports its own mode and not that of its target. Expecting 0600 therefore
// also shows that a regular file stands where a link was planted. If lstat fails, the check fails
// and the zeroed struct yields mode 0.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 0777;
}

// A link counts as existing even when its target is gone, because lstat doesn't follow it.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Gives each test a fresh temporary directory. The state folder lies one level below it, so that a
// test can put foreign files beside the state folder, outside what the recovery code manages, and
// check that they stay untouched.
class RecoveryTest : public ::testing::Test {
 protected:
  // The ASSERTs stop the setup at the first failure, since the paths built afterwards would be
  // wrong. mkdtemp replaces the X characters in place, which is why tmpl is a writable array.
  void SetUp() override {
    char tmpl[] = "/tmp/vorlux-recovery-test-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    state = dir + "/state";
    ASSERT_EQ(::mkdir(state.c_str(), 0700), 0);
  }
  // The error code overload keeps a failed removal from throwing out of TearDown.
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  // The default time is a constant, so two calls with the same name and bytes build the same
  // recovery file. Tests that depend on the order of entries pass their own times.
  static TRecoveryText Text(const std::string& name, const std::string& bytes, int64_t time = 1766336400) {
    TRecoveryText t;
    t.FileName = name;
    t.Bytes = bytes;
    t.Time = time;
    return t;
  }
  // The folder of an instance that did not end normally, holding the given texts.
  std::string DeadInstance(const std::vector<TRecoveryText>& texts) {
    // Slots are numbered from 1 in the order of the texts. The instance is local and RemoveAll
    // isn't called, so its destructor leaves behind what an aborted program would: a folder with
    // texts and no lock.
    TRecoveryInstance instance;
    std::string error;
    EXPECT_TRUE(instance.Open(state, error)) << error;
    int slot = 1;
    for (const TRecoveryText& t : texts) EXPECT_TRUE(instance.Write(slot++, t, error)) << error;
    return instance.Folder();  // its lock goes with the object, its files stay
  }

  std::string dir, state;
};

TEST_F(RecoveryTest, FileFormatRoundTrip) {
  // Names with the characters the header escapes, each encoding, a text with any bytes.
  const struct {
    const char* Name;
    const char* Exercise;
    TextEncoding Encoding;
    // A std::string and not a char pointer, because a text may contain NUL. The second case passes
    // the length 5 for E4, CR, LF, NUL and x; without it the text would end before the NUL.
    std::string Bytes;
  } kCases[] = {
      {"NONAME1.ASS", "", TextEncoding::Utf8, "         START 0\r\n"},
      {"/home/a b/100%\ngut=ja.ass", "/home/a/summe.aufgabe", TextEncoding::Windows1252, std::string("\xE4\r\n\0x", 5)},
      {"/tmp/x.ass", "", TextEncoding::Utf8Bom, std::string(kUtf8Bom) + "A\r\n\r\n"},
      {"LEER.ASS", "", TextEncoding::Utf8, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Name);
    TRecoveryText t = Text(c.Name, c.Bytes);
    t.ExercisePath = c.Exercise;
    t.Encoding = c.Encoding;
    // Line and column differ from each other, so a parser that swapped them would be noticed.
    t.Line = 12;
    t.Column = 6;
    const std::string bytes = RecoveryFileBytes(t);
    TRecoveryText back;
    std::string reason;
    ASSERT_TRUE(ParseRecoveryFile(bytes, back, reason)) << reason;
    EXPECT_EQ(back.FileName, t.FileName);
    EXPECT_EQ(back.ExercisePath, t.ExercisePath);
    EXPECT_EQ(back.Encoding, t.Encoding);
    EXPECT_EQ(back.Line, 12);
    EXPECT_EQ(back.Column, 6);
    EXPECT_EQ(back.Time, t.Time);
    EXPECT_EQ(back.Bytes, t.Bytes);
  }
}

// A refusal must come with a non-empty reason. The cases damage either a well-formed file or a
// header written by hand.
TEST_F(RecoveryTest, DamagedFilesAreRefusedWithAReason) {
  const std::string good = RecoveryFileBytes(Text("A.ASS", "text\r\n"));
  const std::string kCases[] = {
      "",
      "irgendwas\n\ntext",
      good.substr(0, good.size() - 1),              // the text cut short
      good + "x",                                   // more than its length
      good.substr(0, good.find("\n\n")),            // no end of the header
      "Vorlux-Wiederherstellung 1\nDatei=A\nKodierung=UTF-8\n\n",  // no length
      "Vorlux-Wiederherstellung 1\nDatei=A\nKodierung=EBCDIC\nLaenge=0\n\n",
      "Vorlux-Wiederherstellung 1\nDatei=A\nKodierung=UTF-8\nLaenge=0\nPosition=0:1\n\n",
      "Vorlux-Wiederherstellung 1\nDatei=A%4\nKodierung=UTF-8\nLaenge=0\n\n",
      "Vorlux-Wiederherstellung 1\nDatei=A\nKodierung=UTF-8\nLaenge=99999999999999999999\n\n",
      "Vorlux-Wiederherstellung 1\n" + std::string(20000, 'x') + "\n\n",
  };
  for (const std::string& bytes : kCases) {
    // Cut to 60 characters because one case is more than 20000 long and would flood the failure
    // message.
    SCOPED_TRACE(bytes.substr(0, 60));
    TRecoveryText t;
    std::string reason;
    EXPECT_FALSE(ParseRecoveryFile(bytes, t, reason));
    EXPECT_FALSE(reason.empty());
  }
}

TEST_F(RecoveryTest, FirstLineForTheDialog) {
  // The empty line and the line of blanks are passed over. In the third line the tab and the
  // trailing blank go and the run of three blanks shrinks to one, while the quotes stay.
  TRecoveryText t = Text("A.ASS", "\r\n   \r\n\tLDA   1,'5' \r\nzwei\r\n");
  EXPECT_EQ(RecoveryFirstLine(t), "LDA 1,'5'");
  t.Bytes = "\xC4nderung\r\n";
  // Bytes and encoding have to change together: C4 is Ä in Windows-1252 but not valid UTF-8 before
  // an n. The result is expected in UTF-8.
  t.Encoding = TextEncoding::Windows1252;
  EXPECT_EQ(RecoveryFirstLine(t), "Änderung");
  // 70 characters are cut to 60 and get three dots, so the longest line seen here is 63
  // characters.
  t.Bytes = std::string(70, 'a');
  t.Encoding = TextEncoding::Utf8;
  EXPECT_EQ(RecoveryFirstLine(t), std::string(60, 'a') + "...");
  t.Bytes = "\r\n";
  EXPECT_EQ(RecoveryFirstLine(t), "");
}

TEST_F(RecoveryTest, InstanceFolderIsPrivateAndGoesAtANormalEnd) {
  TRecoveryInstance instance;
  std::string error;
  ASSERT_TRUE(instance.Open(state, error)) << error;
  EXPECT_EQ(ModeOf(state + "/recovery"), 0700u);
  EXPECT_EQ(ModeOf(instance.Folder()), 0700u);
  ASSERT_TRUE(instance.Write(3, Text("NONAME1.ASS", "Wort\r\n"), error)) << error;
  EXPECT_EQ(ModeOf(instance.FilePath(3)), 0600u);
  EXPECT_NE(ReadAll(instance.FilePath(3)).find("Wort"), std::string::npos);
  // Written again: replaced whole, still private.
  ASSERT_TRUE(instance.Write(3, Text("NONAME1.ASS", "Neu\r\n"), error));
  // The shorter second text leaves no rest of the first one behind. The mode check after it shows
  // that the file is still there, as ReadAll would return nothing for a missing one.
  EXPECT_EQ(ReadAll(instance.FilePath(3)).find("Wort"), std::string::npos);
  EXPECT_EQ(ModeOf(instance.FilePath(3)), 0600u);
  instance.Remove(3);
  EXPECT_FALSE(Exists(instance.FilePath(3)));
  ASSERT_TRUE(instance.Write(4, Text("B.ASS", "x"), error));
  // Copied before RemoveAll, so the check doesn't depend on what Folder() returns afterwards. Slot
  // 4 is still filled at that point, so RemoveAll has to delete a folder that isn't empty.
  const std::string folder = instance.Folder();
  instance.RemoveAll();
  EXPECT_FALSE(Exists(folder));
}

// An instance's lock tells a running one from an ended one. The second instance passes its own
// folder to Claim.
TEST_F(RecoveryTest, TwoRunningInstancesKeepTheirOwnAndTakeOnlyEndedOnes) {
  TRecoveryInstance first, second;
  std::string error;
  ASSERT_TRUE(first.Open(state, error)) << error;
  ASSERT_TRUE(second.Open(state, error)) << error;
  ASSERT_TRUE(first.Write(1, Text("ERSTER.ASS", "1"), error));
  ASSERT_TRUE(second.Write(1, Text("ZWEITER.ASS", "2"), error));
  {
    TOrphanedRecovery orphans;
    orphans.Claim(state, second.Folder());
    EXPECT_TRUE(orphans.Entries.empty());  // the first one runs
    // Nothing was claimed, so this must delete nothing; the file of the first instance is checked
    // right after.
    orphans.RemoveClaimed();
  }
  EXPECT_TRUE(Exists(first.FilePath(1)));
  // The older text is written first, so finding the newer one at index 0 shows sorting by time
  // (200 before 100) and not by slot.
  const std::string dead = DeadInstance({Text("TOT.ASS", "weg", 100), Text("TOT2.ASS", "neuer", 200)});
  TOrphanedRecovery orphans;
  orphans.Claim(state, second.Folder());
  ASSERT_EQ(orphans.Entries.size(), 2u);
  EXPECT_EQ(orphans.Entries[0].Text.FileName, "TOT2.ASS");  // newest first
  EXPECT_EQ(orphans.Entries[1].Text.Bytes, "weg");
  EXPECT_TRUE(orphans.Messages.empty());
  // A third instance starting while the texts are offered does not see them.
  TOrphanedRecovery third;
  third.Claim(state);
  for (const TRecoveryEntry& e : third.Entries) EXPECT_NE(e.Text.FileName, "TOT.ASS");
  third.Release();
  orphans.RemoveClaimed();
  EXPECT_FALSE(Exists(dead));
  EXPECT_TRUE(Exists(first.FilePath(1)));
  EXPECT_TRUE(Exists(second.FilePath(1)));
  // Let go without a choice: offered again.
  const std::string later = DeadInstance({Text("SPAETER.ASS", "s")});
  {
    // Goes out of scope without RemoveClaimed. That ends the claim but keeps the files, so the
    // next Claim gets the same text.
    TOrphanedRecovery o;
    o.Claim(state, second.Folder());
    ASSERT_EQ(o.Entries.size(), 1u);
  }
  TOrphanedRecovery again;
  again.Claim(state, second.Folder());
  EXPECT_EQ(again.Entries.size(), 1u);
  EXPECT_TRUE(Exists(later));
}

TEST_F(RecoveryTest, PlantedAndDamagedEntriesAreSkippedNeverFollowed) {
  const std::string outside = dir + "/fremd.txt";
  // The target is a well-formed recovery file. If the link to it were followed, FREMD.ASS would
  // appear as a second entry and the count below would be 2.
  WriteAll(outside, RecoveryFileBytes(Text("FREMD.ASS", "geheim")));
  const std::string dead = DeadInstance({Text("GUT.ASS", "gut")});
  ASSERT_EQ(::symlink(outside.c_str(), (dead + "/7.rec").c_str()), 0);
  // A plain open of a FIFO for reading blocks until a writer comes, so a Claim that did this would
  // hang the test.
  ASSERT_EQ(::mkfifo((dead + "/8.rec").c_str(), 0600), 0);
  WriteAll(dead + "/9.rec", "Vorlux-Wiederherstellung 1\nDatei=KAPUTT.ASS\n");
  ::chmod((dead + "/9.rec").c_str(), 0600);
  // A link in place of a whole instance folder.
  ASSERT_EQ(::mkdir((dir + "/anders").c_str(), 0700), 0);
  ASSERT_EQ(::symlink((dir + "/anders").c_str(), (state + "/recovery/123-4-link").c_str()), 0);

  TOrphanedRecovery orphans;
  orphans.Claim(state);
  ASSERT_EQ(orphans.Entries.size(), 1u);
  EXPECT_EQ(orphans.Entries[0].Text.FileName, "GUT.ASS");
  // Four things were planted: a link and a FIFO among the texts, a damaged file, and a link in
  // place of a folder.
  EXPECT_EQ(orphans.Messages.size(), 4u);
  bool damaged = false;
  for (const std::string& m : orphans.Messages) damaged = damaged || m.find("9.rec' ist beschädigt") != std::string::npos;
  EXPECT_TRUE(damaged);
  orphans.RemoveClaimed();
  EXPECT_EQ(ReadAll(outside), RecoveryFileBytes(Text("FREMD.ASS", "geheim")));  // the target stays
  EXPECT_TRUE(Exists(dir + "/anders"));
  EXPECT_FALSE(Exists(dead));

  // A link planted where this instance writes a text is replaced, not written through.
  TRecoveryInstance instance;
  std::string error;
  ASSERT_TRUE(instance.Open(state, error));
  // Planted before slot 5 is first written. The write must leave a regular file with mode 0600 at
  // this path and the target unchanged.
  ASSERT_EQ(::symlink(outside.c_str(), instance.FilePath(5).c_str()), 0);
  ASSERT_TRUE(instance.Write(5, Text("NEU.ASS", "neu"), error)) << error;
  EXPECT_EQ(ModeOf(instance.FilePath(5)), 0600u);
  EXPECT_EQ(ReadAll(outside), RecoveryFileBytes(Text("FREMD.ASS", "geheim")));
}

TEST_F(RecoveryTest, CountAndSizeAreBounded) {
  TRecoveryInstance instance;
  std::string error;
  ASSERT_TRUE(instance.Open(state, error));
  // A large text is kept; one beyond the bound is refused with a message.
  EXPECT_TRUE(instance.Write(1, Text("GROSS.ASS", std::string(2 * 1024 * 1024, 'x')), error)) << error;
  // One byte over the constant, so the test still meets the limit if its value changes.
  EXPECT_FALSE(instance.Write(2, Text("RIESIG.ASS", std::string(kMaxRecoveryTextBytes + 1, 'x')), error));
  EXPECT_NE(error.find("zu groß"), std::string::npos);
  instance.RemoveAll();

  std::vector<TRecoveryText> many;
  // Two folders of 30 make 60 texts. The first Claim yields 30, and once those are removed the
  // next yields the other 30, so the bound postpones texts and loses none.
  for (int i = 0; i < 30; ++i) many.push_back(Text("T" + std::to_string(i) + ".ASS", "x"));
  const std::string a = DeadInstance(many);
  const std::string b = DeadInstance(many);
  TOrphanedRecovery orphans;
  orphans.Claim(state);
  EXPECT_EQ(orphans.Entries.size(), 30u);
  orphans.RemoveClaimed();
  // The texts left over are offered at a later start.
  TOrphanedRecovery later;
  later.Claim(state);
  EXPECT_EQ(later.Entries.size(), 30u);
}

TEST_F(RecoveryTest, SessionFile) {
  // The second path contains a line break. The session file is made of lines, so the path only
  // comes back whole if the break is escaped.
  const std::vector<TSessionFile> files = {{"/home/a/summe.ass", "/home/a/summe.aufgabe", 4, 9},
                                           {"/home/a/neu\nzeile.ass", "", 1, 1}};
  std::string error;
  ASSERT_TRUE(WriteSession(state, files, error)) << error;
  EXPECT_EQ(ModeOf(state + "/session"), 0600u);
  std::vector<TSessionFile> back;
  ASSERT_TRUE(ReadSession(state, back, error)) << error;
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].Path, files[0].Path);
  EXPECT_EQ(back[0].ExercisePath, files[0].ExercisePath);
  EXPECT_EQ(back[0].Line, 4);
  EXPECT_EQ(back[0].Column, 9);
  EXPECT_EQ(back[1].Path, files[1].Path);
  // No files: the session goes; a missing session is an empty one.
  ASSERT_TRUE(WriteSession(state, {}, error));
  EXPECT_FALSE(Exists(state + "/session"));
  // back still holds the two files read above, so an empty result shows that ReadSession clears
  // it.
  ASSERT_TRUE(ReadSession(state, back, error));
  EXPECT_TRUE(back.empty());
  // Damaged, or a link: refused with a message.
  WriteAll(state + "/session", "Vorlux-Sitzung 1\nPosition=1:1\n");
  EXPECT_FALSE(ReadSession(state, back, error));
  EXPECT_NE(error.find("beschädigt"), std::string::npos);
  ::unlink((state + "/session").c_str());
  // The link's target holds a valid session, so the refusal can only come from the link. The
  // damaged file had to be unlinked first, as symlink doesn't replace an existing name.
  WriteAll(dir + "/fremd", SessionFileBytes(files));
  ASSERT_EQ(::symlink((dir + "/fremd").c_str(), (state + "/session").c_str()), 0);
  EXPECT_FALSE(ReadSession(state, back, error));
  EXPECT_TRUE(back.empty());
}

}  // namespace
}  // namespace vorlux

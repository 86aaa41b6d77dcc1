// The shared writer: what stands at a path decides how an output reaches it, a batch
// replaces nothing until every output was written, and every failure names its reason.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "common/text_file.h"

namespace vorlux {
namespace {

namespace fs = std::filesystem;

class WriterTest : public ::testing::Test {
 protected:
  fs::path Dir;
  void SetUp() override {
    Dir = fs::temp_directory_path() /
          ("vorlux-writer-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override {
    fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(Dir);
  }
  std::string P(const std::string& name) const { return (Dir / name).string(); }
  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(Dir / name, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(Dir / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Names in the folder other than the ones given: temporary files left behind.
  size_t Entries() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(Dir)) ++n;
    return n;
  }
};

TEST_F(WriterTest, ASymbolicLinkIsFollowedAndStays) {
  fs::create_directories(Dir / "real");
  Put("real/target.cod", "alt");
  fs::create_symlink("real/target.cod", Dir / "link.cod");
  std::string err;
  ASSERT_TRUE(WriteFileAtomic(P("link.cod"), "neu", err)) << err;
  EXPECT_TRUE(fs::is_symlink(Dir / "link.cod"));
  EXPECT_EQ(Get("real/target.cod"), "neu");
  // A link whose target does not exist yet creates the target.
  fs::create_symlink("real/new.cod", Dir / "dangling.cod");
  ASSERT_TRUE(WriteFileAtomic(P("dangling.cod"), "x", err)) << err;
  EXPECT_TRUE(fs::is_symlink(Dir / "dangling.cod"));
  EXPECT_EQ(Get("real/new.cod"), "x");
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir / "real"), fs::directory_iterator()), 2);
}

// A link in a shared folder (everyone may write it, it has the sticky bit, as /tmp and a
// class folder) is followed only where the kernel's protected-symlinks rule would follow
// it; a name the program made up itself is its own file, whose link is replaced.
TEST_F(WriterTest, LinksInASharedFolderFollowTheProtectedSymlinksRule) {
  const fs::path shared = fs::temp_directory_path();
  struct stat st;
  ASSERT_EQ(::stat(shared.c_str(), &st), 0);
  if ((st.st_mode & S_ISVTX) == 0 || (st.st_mode & S_IWOTH) == 0 ||
      (::geteuid() != 0 && st.st_uid == ::geteuid()))
    GTEST_SKIP() << shared << " is no folder shared with other users";
  fs::create_directories(Dir / "real");
  const struct {
    const char* What;
    TPathKind Kind;
    bool Stranger;   // the link is another user's
    bool InShared;   // the link stands in the shared folder, else in a folder of the user
    const char* To;  // the link's target, in Dir
    const char* Written;  // the path written, below the link ("" for the link itself)
    bool Refused;
  } cases[] = {
      {"a name made up by the program", TPathKind::OwnFile, true, true, "real/noten.txt", "", false},
      {"a given name, a stranger's link", TPathKind::Chosen, true, true, "real/noten.txt", "", true},
      {"a given name, the user's own link", TPathKind::Chosen, false, true, "real/noten.txt", "",
       false},
      {"a stranger's link in the user's folder", TPathKind::Chosen, true, false, "real/noten.txt",
       "", false},
      {"a stranger's dangling link", TPathKind::Chosen, true, true, "real/neu.txt", "", true},
      {"a stranger's link to a folder on the way", TPathKind::Chosen, true, true, "real",
       "/neu.txt", true},
  };
  int n = 0;
  for (const auto& c : cases) {
    Put("real/noten.txt", "Noten");
    fs::remove(Dir / "real" / "neu.txt");
    const fs::path link = (c.InShared ? shared : Dir) /
                          ("vorlux-link-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    fs::create_symlink(Dir / c.To, link);
    // A stranger's: given away when the test may do so, else the rule is told that
    // another user follows the links.
    if (c.Stranger && ::geteuid() == 0)
      ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    else if (c.Stranger)
      SetLinkFollowerForTest(static_cast<long>(::geteuid()) + 4711);
    std::string err;
    const bool written = WriteFileAtomic(link.string() + c.Written, "neu", err, c.Kind);
    SetLinkFollowerForTest(-1);
    EXPECT_EQ(written, !c.Refused) << c.What << ": " << err;
    if (c.Refused) {
      EXPECT_NE(err.find("eine Verknüpfung eines anderen Benutzers in einem gemeinsamen Ordner "
                         "wird nicht verfolgt"), std::string::npos) << c.What << ": " << err;
    }
    const bool followed = written && c.Kind == TPathKind::Chosen;
    EXPECT_EQ(Get("real/noten.txt"), followed && std::string(c.To) == "real/noten.txt" ? "neu" : "Noten")
        << c.What;
    EXPECT_EQ(fs::exists(Dir / "real" / "neu.txt"), followed && std::string(c.To) != "real/noten.txt")
        << c.What;
    EXPECT_EQ(fs::is_symlink(link), !(written && c.Kind == TPathKind::OwnFile)) << c.What;
    fs::remove(link);
  }
}

TEST_F(WriterTest, DevicesAndFifosAreWrittenIntoNeverReplaced) {
  std::string err;
  ASSERT_TRUE(WriteFileAtomic("/dev/null", "nichts", err)) << err;
  struct stat st;
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  ASSERT_EQ(::mkfifo(P("fifo").c_str(), 0600), 0);
  // Nobody reads: the write fails at once instead of waiting for a reader.
  EXPECT_FALSE(WriteFileAtomic(P("fifo"), "ins Leere", err));
  EXPECT_EQ(err, "Die Datei '" + P("fifo") +
                     "' konnte nicht geschrieben werden: Gerät oder Empfänger nicht vorhanden.");
  const int reader = ::open(P("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const bool ok = WriteFileAtomic(P("fifo"), "durch die Leitung", err);
  EXPECT_TRUE(ok) << err;
  char received[64] = {};
  EXPECT_EQ(::read(reader, received, sizeof received - 1), 17);
  ::close(reader);
  EXPECT_EQ(std::string(received), "durch die Leitung");
  ASSERT_EQ(::lstat(P("fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(WriterTest, FailuresNameTheirReason) {
  fs::create_directories(Dir / "folder");
  Put("readonly.cod", "alt");
  fs::permissions(Dir / "readonly.cod", fs::perms::owner_read);
  struct TCase {
    std::string Path, Reason;
  };
  std::vector<TCase> cases = {
      {P("folder"), ": Das ist ein Ordner."},
      {P("folder") + "/", ": Das ist ein Ordner."},
      {P("nope/x.cod"), ": Ordner nicht vorhanden."},
      {P("readonly.cod") + "/x", ": ein Teil des Pfades ist kein Ordner."},
      {"/dev/full", ": kein Speicherplatz mehr frei."},
      // A mode without write bits is read-only for root too.
      {P("readonly.cod"), ": die Datei ist schreibgeschützt."},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_FALSE(WriteFileAtomic(c.Path, "x", err)) << c.Path;
    EXPECT_EQ(err, "Die Datei '" + c.Path + "' konnte nicht geschrieben werden" + c.Reason);
  }
  EXPECT_EQ(Get("readonly.cod"), "alt");
  EXPECT_EQ(Entries(), 2u);

  std::string bytes, err;
  EXPECT_FALSE(ReadFileBytes(P("missing"), bytes, err));
  EXPECT_EQ(err, "Die Datei '" + P("missing") + "' konnte nicht geöffnet werden: Datei nicht vorhanden.");
  EXPECT_FALSE(ReadFileBytes(P("folder"), bytes, err));
  EXPECT_EQ(err, "Die Datei '" + P("folder") + "' konnte nicht geöffnet werden: Das ist ein Ordner.");
}

TEST_F(WriterTest, OnlyRegularFilesAreRead) {
  // A FIFO without a writer would block the open, a device never ends: both are refused
  // at once, also behind a link.
  ASSERT_EQ(::mkfifo(P("fifo").c_str(), 0600), 0);
  fs::create_symlink(P("fifo"), Dir / "to-fifo.ass");
  const std::vector<std::string> refused = {P("fifo"), P("to-fifo.ass"), "/dev/zero", "/dev/null"};
  for (const std::string& path : refused) {
    std::string bytes, err;
    EXPECT_FALSE(ReadFileBytes(path, bytes, err)) << path;
    EXPECT_EQ(err, "Die Datei '" + path + "' ist keine normale Datei.");
  }
  // A regular file behind a link is read.
  Put("real.ass", "  EOJ");
  fs::create_symlink(P("real.ass"), Dir / "link.ass");
  std::string bytes, err;
  EXPECT_TRUE(ReadFileBytes(P("link.ass"), bytes, err)) << err;
  EXPECT_EQ(bytes, "  EOJ");
  int e = 0;
  const int fd = OpenInputFile(P("real.ass"), e);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "the descriptor blocks as usual";
  ::close(fd);
}

TEST_F(WriterTest, AnOwnFileReplacesWhatWasPlantedAtItsName) {
  Put("other", "fremd");
  Put("kept", "alt");
  fs::permissions(Dir / "kept", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(P("other"), Dir / "Crash.ass");
  fs::create_symlink(P("nowhere"), Dir / "history.lst");
  ASSERT_EQ(::mkfifo(P("Vorlux.Cfg").c_str(), 0600), 0);
  for (const char* name : {"Crash.ass", "history.lst", "Vorlux.Cfg", "kept"}) {
    std::string err;
    ASSERT_TRUE(WriteFileAtomic(P(name), "eigen", err, TPathKind::OwnFile)) << name << ": " << err;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Dir / name))) << name;
    EXPECT_EQ(Get(name), "eigen") << name;
  }
  EXPECT_EQ(Get("other"), "fremd");
  EXPECT_FALSE(fs::exists(Dir / "nowhere"));
  EXPECT_EQ(fs::status(Dir / "kept").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Entries(), 5u);
  // A folder at the name stays an error.
  fs::create_directories(Dir / "folder");
  std::string err;
  EXPECT_FALSE(WriteFileAtomic(P("folder"), "x", err, TPathKind::OwnFile));
}

TEST_F(WriterTest, ReadOnlyMeansNoWriteBitInTheMode) {
  Put("r.ass", "x");
  EXPECT_FALSE(IsReadOnlyFile(P("r.ass")));
  fs::permissions(Dir / "r.ass", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_TRUE(IsReadOnlyFile(P("r.ass")));
  fs::permissions(Dir / "r.ass", fs::perms::group_write, fs::perm_options::add);
  EXPECT_FALSE(IsReadOnlyFile(P("r.ass")));
  EXPECT_FALSE(IsReadOnlyFile(P("missing.ass")));
}

TEST_F(WriterTest, ABatchReplacesNothingUntilEveryOutputIsWritten) {
  Put("a.cod", "alter Code");
  Put("a.lst", "altes Listing");
  {
    TFileBatch batch;
    std::string err;
    ASSERT_TRUE(batch.Add(P("a.cod"), "neuer Code", err)) << err;
    EXPECT_FALSE(batch.Add(P("nope/a.lst"), "neues Listing", err));
    EXPECT_EQ(Get("a.cod"), "alter Code");
  }  // given up: the temporary file goes
  EXPECT_EQ(Get("a.cod"), "alter Code");
  EXPECT_EQ(Entries(), 2u);

  TFileBatch batch;
  std::string err;
  ASSERT_TRUE(batch.Add(P("a.cod"), "neuer Code", err)) << err;
  ASSERT_TRUE(batch.Add(P("a.lst"), "neues Listing", err)) << err;
  EXPECT_EQ(Get("a.lst"), "altes Listing");
  ASSERT_TRUE(batch.Commit(err)) << err;
  EXPECT_EQ(Get("a.cod"), "neuer Code");
  EXPECT_EQ(Get("a.lst"), "neues Listing");
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(WriterTest, AnOutputWrittenInPiecesReplacesNothingUntilCommit) {
  Put("a.lst", "altes Listing");
  std::string line(70, 'x');
  line += "\r\n";
  std::string all;
  {
    TFileBatch batch;
    std::string err;
    const int out = batch.Begin(P("a.lst"), err);
    ASSERT_GE(out, 0) << err;
    for (int i = 0; i < 3000; ++i) ASSERT_TRUE(batch.Append(out, line, err)) << err;
    EXPECT_EQ(Get("a.lst"), "altes Listing");
    EXPECT_EQ(Entries(), 2u);  // the temporary file, holding the pieces so far
  }  // given up: the temporary file goes
  EXPECT_EQ(Get("a.lst"), "altes Listing");
  EXPECT_EQ(Entries(), 1u);

  TFileBatch batch;
  std::string err;
  const int out = batch.Begin(P("a.lst"), err);
  ASSERT_GE(out, 0) << err;
  ASSERT_TRUE(batch.Add(P("a.cod"), "Code", err)) << err;
  for (int i = 0; i < 3000; ++i) {
    ASSERT_TRUE(batch.Append(out, line, err)) << err;
    all += line;
  }
  EXPECT_LT(batch.Begin(P("nope/b.lst"), err), 0);
  ASSERT_TRUE(batch.Commit(err)) << err;
  EXPECT_EQ(Get("a.lst"), all);
  EXPECT_EQ(Get("a.cod"), "Code");
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(WriterTest, TheReplacedFileCanBeKeptAsBackup) {
  Put("prog.ass", "alt");
  Put("prog.bak", "uralt");
  TFileBatch batch;
  std::string err;
  ASSERT_TRUE(batch.Add(P("prog.ass"), "neu", err, P("prog.bak"))) << err;
  ASSERT_TRUE(batch.Add(P("neu.ass"), "erstmals", err, P("neu.bak"))) << err;
  ASSERT_TRUE(batch.Commit(err)) << err;
  EXPECT_EQ(Get("prog.ass"), "neu");
  EXPECT_EQ(Get("prog.bak"), "alt");
  EXPECT_EQ(Get("neu.ass"), "erstmals");
  EXPECT_FALSE(fs::exists(Dir / "neu.bak"));
  // A file that is its own backup name is simply replaced.
  ASSERT_TRUE(batch.Add(P("prog.bak"), "neuer", err, P("prog.bak"))) << err;
  ASSERT_TRUE(batch.Commit(err)) << err;
  EXPECT_EQ(Get("prog.bak"), "neuer");
  EXPECT_EQ(Entries(), 3u);
}

TEST_F(WriterTest, ReplacingKeepsThePermissions) {
  Put("run.cod", "alt");
  fs::permissions(Dir / "run.cod", fs::perms::owner_read | fs::perms::owner_write |
                                       fs::perms::group_read);
  std::string err;
  ASSERT_TRUE(WriteFileAtomic(P("run.cod"), "neu", err)) << err;
  EXPECT_EQ(fs::status(Dir / "run.cod").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(WriterTest, IdentityComparesFilesNotNames) {
  Put("a.ass", "x");
  fs::create_symlink("a.ass", Dir / "l.ass");
  fs::create_hard_link(Dir / "a.ass", Dir / "h.ass");
  fs::create_directories(Dir / "sub");
  const std::string a = FileIdentity(P("a.ass"));
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(FileIdentity(P("l.ass")), a);
  EXPECT_EQ(FileIdentity(P("h.ass")), a);
  EXPECT_EQ(FileIdentity(P("sub/../a.ass")), a);
  EXPECT_NE(FileIdentity(P("sub")), a);
  // Missing files: the same name in the same folder, however written.
  EXPECT_EQ(FileIdentity(P("new.lst")), FileIdentity(P("sub/../new.lst")));
  EXPECT_NE(FileIdentity(P("new.lst")), FileIdentity(P("new.cod")));
  EXPECT_EQ(FileIdentity(P("nope/new.lst")), "");
  const int fd = ::open(P("a.ass").c_str(), O_RDONLY);
  EXPECT_EQ(DescriptorIdentity(fd), a);
  ::close(fd);
}

}  // namespace
}  // namespace vorlux

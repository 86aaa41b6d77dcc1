/*
 * Checks the settings rules without any window: first the plain functions for storable text,
 * password comparison, activation words and memory size, then the models behind the three dialogs.
 * Each model talks to a fake shell that turns its calls into lines of a Recorder, so a test sends
 * events such as FormCreate, PasswordExit and OkBtnClick and compares the exact sequence of calls.
 * The settings are globals shared by the tests, so the fixtures reset them, and DialogRules also
 * moves into a temporary directory where the configuration file can be written or blocked. A
 * restart is played by resetting the globals and reading that file again.
 */
#include "settings/opt_dialogs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "settings/config_file.h"
#include "settings/settings.h"

namespace vorlux {
namespace {

namespace fs = std::filesystem;

// --- Rules ---------------------------------------------------------------------------------

TEST(PasswordText, OnlyCharactersWithAPlaceInWindows1252) {
  const struct {
    const char* utf8;
    bool storable;
  } cases[] = {
      {"", true},
      {"Geheim 123", true},
      {"Grüße€‰", true},  // umlauts, sharp s and the Windows-1252 extras
      {"a?c", true},
      {"\xC2\x81", true},  // U+0081 has its place at byte 0x81
      {"日本", false},
      {"a\xF0\x9F\x98\x80", false},  // outside the basic plane
      {"\xC3", false},               // broken UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(IsPasswordText(c.utf8), c.storable) << c.utf8;
}

// The settings are globals that outlive a test. Resetting before and after keeps values from
// leaking in either direction, whatever order the tests run in.
class SettingsRestored : public ::testing::Test {
 protected:
  void SetUp() override { ResetSettings(); }
  void TearDown() override { ResetSettings(); }
};

using PasswordMatch = SettingsRestored;

TEST_F(PasswordMatch, CaseCountsNothingTrimmedComparedInWindows1252) {
  // The literal is split because a hex escape takes in every hex digit that follows it: written in
  // one piece, the e after \xDF would become part of the escape.
  SystemPassword = "Gr\xFC\xDF" "e?";  // "Grüße?" in Windows-1252
  EXPECT_TRUE(PasswordMatches("Grüße?"));
  // The stored password ends in a question mark on purpose. The last entry has a character without
  // a place in Windows-1252; a conversion that put "?" in its stead would make the two equal, so
  // such text has to fail outright.
  const char* wrong[] = {"grüße?", "GRÜSSE?", "Grüße? ", " Grüße?", "Grüße", "Grüße日"};
  for (const char* typed : wrong) EXPECT_FALSE(PasswordMatches(typed)) << typed;
}

TEST(ActivationWords, BoxKStandsForBitK) {
  // 3 is binary 11, so boxes 0 and 1 are checked and the rest stay clear.
  EXPECT_EQ(BoxesOf(3), (TBoxes{true, true}));
  TBoxes only15{};
  only15[15] = true;
  // Box 15 alone is 1 << 15 = 32768, the top bit of the 16-bit word.
  EXPECT_EQ(WordOf(only15), 32768);
  for (unsigned word : {0u, 1u, 3u, 0x1234u, 0x8000u, 0xFFFFu})
    EXPECT_EQ(WordOf(BoxesOf(static_cast<uint16_t>(word))), word);
}

TEST(MemSizeRule, EvenAndInRange) {
  // Odd sizes go down to the even one below, 4095 to 4094, and sizes outside 256 to 4096 go to the
  // nearer limit: 100 becomes 256 and 5000 becomes 4096.
  const int cases[][2] = {{256, 256}, {257, 256}, {1025, 1024}, {4095, 4094},
                          {4096, 4096}, {100, 256}, {5000, 4096}, {3000, 3000}};
  for (const auto& c : cases) EXPECT_EQ(EvenMemSize(c[0]), c[1]) << c[0];
}

// --- The dialogs' rules with a shell that records what it is asked ---------------------------

// The error of a configuration file that cannot be written names the file (its reason may
// follow) and nothing else.
std::string ErrorCall(const std::string& text) {
  const std::string expected = std::string("Die Datei '") + kConfigFileName + "' konnte nicht geschrieben werden";
  // Searching backwards from position 0 can only match at the very start, so this is a "starts
  // with" test. Any other error keeps its full text and shows up in the failed comparison.
  return text.rfind(expected, 0) == 0 ? "write error" : "error " + text;
}

// Records every call as one line, in order.
struct Recorder {
  std::vector<std::string> calls;
  void Add(std::string call) { calls.push_back(std::move(call)); }
};

struct RegisterShell : TRegisterDialogModel::TShell {
  // Held by reference, so the Recorder has to outlive the shell. One Recorder can serve several
  // shells in a row, which is why tests clear its calls between steps.
  Recorder& rec;
  explicit RegisterShell(Recorder& r) : rec(r) {}
  void ShowPrompt(const std::string& prompt) override { rec.Add("prompt " + prompt); }
  void CloseDialog() override { rec.Add("close"); }
  void ShowMessage(const std::string& text) override { rec.Add("message " + text); }
  void ShowError(const std::string& text) override { rec.Add(ErrorCall(text)); }
  void RequestCPUWindowClose() override { rec.Add("close request"); }
  void Refresh() override { rec.Add("refresh"); }
  // Target -1 is the password field, 0 to 15 are the register boxes and 16 to 31 the stack boxes.
  void FocusControl(int target) override { rec.Add("focus " + std::to_string(target)); }
};

struct MemoryShell : TMemoryDialogModel::TShell {
  Recorder& rec;
  // The model takes the shell in its constructor, so this pointer can only be set afterwards. Set
  // it before FormCreate, or the bar's first position is not reported back.
  TMemoryDialogModel* model = nullptr;
  explicit MemoryShell(Recorder& r) : rec(r) {}
  void ShowPrompt(const std::string& prompt) override { rec.Add("prompt " + prompt); }
  void CloseDialog() override { rec.Add("close"); }
  void ShowMessage(const std::string& text) override { rec.Add("message " + text); }
  void ShowError(const std::string& text) override { rec.Add(ErrorCall(text)); }
  void RequestCPUWindowClose() override { rec.Add("close request"); }
  void Refresh() override { rec.Add("refresh"); }
  // Like a scroll bar: a new position reports itself back.
  void SetBarPosition(int position) override {
    rec.Add("bar " + std::to_string(position));
    // This calls the model again while it is still inside its own SetBarPosition call. The
    // recursion ends because an even position makes the model show the size without moving the bar
    // again.
    if (model) model->SizeBarChange(position);
  }
  void ShowSize(const std::string& text) override { rec.Add("size " + text); }
};

struct PasswordShell : TPasswordDialogModel::TShell {
  Recorder& rec;
  explicit PasswordShell(Recorder& r) : rec(r) {}
  void ShowPrompt(const std::string& prompt) override { rec.Add("prompt " + prompt); }
  void CloseDialog() override { rec.Add("close"); }
  void ShowMessage(const std::string& text) override { rec.Add("message " + text); }
  void ShowError(const std::string& text) override { rec.Add(ErrorCall(text)); }
  void RequestCPUWindowClose() override { rec.Add("close request"); }
  void Refresh() override { rec.Add("refresh"); }
  void FocusField(TPasswordDialogModel::TField field) override {
    // Raised by one so that the recorded numbers 1 to 3 agree with the names Passwort1 to
    // Passwort3.
    rec.Add("focus " + std::to_string(static_cast<int>(field) + 1));
  }
};

// Each test in a fresh working directory, where WriteConfig puts "Vorlux.Cfg".
class DialogRules : public SettingsRestored {
 protected:
  void SetUp() override {
    SettingsRestored::SetUp();
    // Remembered before the change of directory, because TearDown has to go back there.
    old_ = fs::current_path();
    std::string tmpl = (fs::temp_directory_path() / "vorlux-dialogs-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer itself, so it needs writable memory, and tmpl
    // holds the real directory name only after the call.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    fs::current_path(dir_);
    SystemPassword = "Lehrer";
  }
  void TearDown() override {
    // Leave the directory before deleting it, so that the process is not left with a working
    // directory that no longer exists.
    fs::current_path(old_);
    std::error_code ec;
    // The overload with an error code does not throw for a file system error, so a failed clean-up
    // does not keep the settings from being reset below.
    fs::remove_all(dir_, ec);
    SettingsRestored::TearDown();
  }
  // Asks for a regular file, so the folder made by BlockConfig does not count as a written
  // configuration.
  bool ConfigWritten() const { return fs::is_regular_file(dir_ / kConfigFileName); }
  // A folder of the file's name: writing fails, also for root.
  void BlockConfig() { fs::create_directory(dir_ / kConfigFileName); }
  static std::string WriteError() { return "write error"; }
  // Settings as they come from the file after a restart.
  void Restart() {
    // Without the reset, values still in memory could pass for values read from the file.
    ResetSettings();
    ReadConfig();
  }

  Recorder rec;
  fs::path old_, dir_;
};

using Calls = std::vector<std::string>;
const std::string kPrompt1 = std::string("prompt ") + kPromptPassword;
const std::string kWrong = std::string("message ") + kMsgWrongPassword;

TEST_F(DialogRules, RegisterWrongPasswordClosesThenTellsAndChangesNothing) {
  // Wrong letter case, a trailing blank and an empty entry: the comparison neither trims nor
  // ignores case, and leaving the field empty counts as a wrong password.
  for (const char* typed : {"lehrer", "Lehrer ", ""}) {
    RegisterShell shell(rec);
    TRegisterDialogModel m(shell);
    m.FormCreate();
    EXPECT_FALSE(m.Unlocked());
    rec.calls.clear();
    m.PasswordExit(typed, false);
    EXPECT_EQ(rec.calls, (Calls{"close", kWrong})) << typed;
    m.OkBtnClick();  // a late event of the closed dialog
    rec.calls.clear();
  }
  EXPECT_EQ(RegActivation, kDefaultRegActivation);
  EXPECT_FALSE(ConfigWritten());
}

TEST_F(DialogRules, RegisterRightPasswordLoadsTheStoredWords) {
  RegisterShell shell(rec);
  TRegisterDialogModel m(shell);
  m.FormCreate();
  EXPECT_EQ(rec.calls, (Calls{"refresh", kPrompt1, "focus -1"}));
  rec.calls.clear();
  m.PasswordExit("Lehrer", /*toCancel=*/true);  // on the way to Abbrechen: no check
  EXPECT_TRUE(rec.calls.empty());
  m.OkBtnClick();  // OK before the password counts for nothing
  EXPECT_TRUE(rec.calls.empty());
  m.PasswordExit("Lehrer", false);
  EXPECT_EQ(rec.calls, (Calls{"refresh", "focus 0", std::string("prompt ") + kPromptActivation}));
  ASSERT_TRUE(m.Unlocked());
  // With the default word 3 only bits 0 and 1 are set. Boxes 16 to 31 belong to the stack word,
  // which starts at 0.
  for (int k = 0; k < 32; ++k) EXPECT_EQ(m.Box(k), k < 2) << k;  // Akku and Register 1 only

  // Once accepted, leaving the password field again keeps the teacher's choices, whatever
  // the field holds by then, and OK stores them.
  m.SetBox(5, true);
  m.SetBox(0, false);
  rec.calls.clear();
  for (const char* typed : {"Lehrer", "falsch", ""}) m.PasswordExit(typed, false);
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_FALSE(m.Box(0));
  EXPECT_TRUE(m.Box(5));
  m.OkBtnClick();
  // The loaded word 3 loses bit 0 and gains bit 5, which gives 2 + 32 = 34.
  EXPECT_EQ(RegActivation, (1u << 1) | (1u << 5));
}

TEST_F(DialogRules, RegisterReturnWalksTheBoxesAndBackToThePassword) {
  RegisterShell shell(rec);
  TRegisterDialogModel m(shell);
  m.FormCreate();
  m.PasswordExit("Lehrer", false);
  rec.calls.clear();
  // Return on box k moves to box k + 1, also across the border from the last register box (15) to
  // the first stack box (16). Only box 31 leads back to the password field, target -1.
  for (int index : {0, 3, 4, 15, 16, 30, 31}) m.ReturnOnBox(index);
  EXPECT_EQ(rec.calls, (Calls{"focus 1", "focus 4", "focus 5", "focus 16", "focus 17", "focus 31",
                              "focus -1"}));
}

TEST_F(DialogRules, RegisterOkStoresTheBoxesWritesThenRequestsTheClose) {
  // Indexes from 16 on count for the stack word. In the last case boxes 0, 1 and 2 give 1 + 2 + 4
  // = 7, and box 16 is bit 0 of the stack word, so 1.
  const struct {
    std::vector<int> checked;
    uint16_t reg, stack;
  } cases[] = {
      {{15, 31}, 32768, 32768},  // "Register 15" and "Stack 15" only
      {{}, 0, 0},                // every box unchecked
      {{0, 1, 2, 16}, 7, 1},
  };
  for (const auto& c : cases) {
    // The round before ended with Restart, which replaced the settings by those from the file.
    // Start again from the defaults and the plain password.
    ResetSettings();
    SystemPassword = "Lehrer";
    RegisterShell shell(rec);
    TRegisterDialogModel m(shell);
    m.FormCreate();
    m.PasswordExit("Lehrer", false);
    // Unlocking has checked the boxes of the default word, so clear them all before setting the
    // case's own.
    for (int k = 0; k < 32; ++k) m.SetBox(k, false);
    for (int k : c.checked) m.SetBox(k, true);
    rec.calls.clear();
    m.OkBtnClick();
    EXPECT_EQ(rec.calls, (Calls{"close request", "close"}));
    Restart();
    EXPECT_EQ(RegActivation, c.reg);
    EXPECT_EQ(StackActivation, c.stack);
  }
}

TEST_F(DialogRules, RegisterOkThatCannotWriteKeepsTheWordsAndStaysOpen) {
  BlockConfig();
  RegisterShell shell(rec);
  TRegisterDialogModel m(shell);
  m.FormCreate();
  m.PasswordExit("Lehrer", false);
  m.SetBox(31, true);
  rec.calls.clear();
  m.OkBtnClick();
  EXPECT_EQ(rec.calls, (Calls{WriteError()}));  // no close request, no close
  // Box 31 is bit 31 - 16 = 15 of the stack word. The word is set although the write fails, and it
  // is not taken back.
  EXPECT_EQ(StackActivation, 32768);           // in force for the rest of the run
  rec.calls.clear();
  m.AbbruchBtnClick();
  EXPECT_EQ(rec.calls, (Calls{"close"}));
}

TEST_F(DialogRules, MemoryDialogShowsTheEvenBarPosition) {
  MemSize = 1025;  // an odd size from a file
  MemoryShell shell(rec);
  TMemoryDialogModel m(shell);
  shell.model = &m;
  m.FormCreate();
  // FormCreate shows 1025 and moves the bar there; the bar reports 1025 back, the model corrects
  // it to 1024, and only the report of that second move shows the size 1024. The prompt follows
  // when this nesting has unwound.
  EXPECT_EQ(rec.calls, (Calls{"size 1025", "bar 1025", "bar 1024", "size 1024",
                              std::string("prompt ") + kPromptMemSize}));
  rec.calls.clear();
  for (int position : {3001, 256, 4096}) m.SizeBarChange(position);
  // Only 3001 is odd and needs the bar moved, whose report then shows 3000. The even positions 256
  // and 4096 change the text alone.
  EXPECT_EQ(rec.calls, (Calls{"bar 3000", "size 3000", "size 256", "size 4096"}));
  EXPECT_EQ(m.Position(), 4096);
  EXPECT_EQ(MemSize, 1025);  // nothing in force before OK
  rec.calls.clear();
  m.AbbruchBtnClick();
  EXPECT_EQ(rec.calls, (Calls{"close"}));
  EXPECT_EQ(MemSize, 1025);
  EXPECT_FALSE(ConfigWritten());
}

TEST_F(DialogRules, MemoryOkRequestsTheCloseThenWrites) {
  MemoryShell shell(rec);
  TMemoryDialogModel m(shell);
  shell.model = &m;
  m.FormCreate();
  m.SizeBarChange(4096);
  rec.calls.clear();
  m.OkBtnClick();
  // These calls do not show when the file is written; the test with the blocked file shows that
  // the request comes first.
  EXPECT_EQ(rec.calls, (Calls{"close request", "close"}));
  Restart();
  EXPECT_EQ(MemSize, 4096);
}

TEST_F(DialogRules, MemoryOkThatCannotWriteKeepsTheSizeAndStaysOpen) {
  BlockConfig();
  MemoryShell shell(rec);
  TMemoryDialogModel m(shell);
  shell.model = &m;
  m.FormCreate();
  m.SizeBarChange(2048);
  rec.calls.clear();
  m.OkBtnClick();
  // Unlike in the register dialog, the request to close comes before the write, so it is made even
  // when the write fails. The dialog itself stays open, hence no "close".
  EXPECT_EQ(rec.calls, (Calls{"close request", WriteError()}));
  EXPECT_EQ(MemSize, 2048);
}

TEST_F(DialogRules, PasswordWrongOldPasswordClosesThenTells) {
  for (const char* typed : {"LEHRER", "lehrer", "Lehre"}) {
    PasswordShell shell(rec);
    TPasswordDialogModel m(shell);
    m.FormCreate();
    EXPECT_EQ(rec.calls, (Calls{"refresh", "focus 1", kPrompt1}));
    rec.calls.clear();
    m.Passwort1Exit(typed, false);
    EXPECT_EQ(rec.calls, (Calls{"close", kWrong})) << typed;
    // If this event still counted, the password would become "Neu" and the file would be written;
    // the checks after the loop rule out both.
    m.OKBtnClick("Neu", "Neu");  // a late event of the closed dialog
    rec.calls.clear();
  }
  EXPECT_EQ(SystemPassword, "Lehrer");
  EXPECT_FALSE(ConfigWritten());
}

// A damaged hash in the file leaves the password in force; both dialogs behind the
// password say so when they open, until a new password has been set.
TEST_F(DialogRules, ADamagedStoredPasswordIsSaidWhenADialogOpens) {
  const std::string kDamaged = std::string("message ") + kMsgStoredPasswordDamaged;
  StoredPasswordDamaged = true;
  {
    RegisterShell shell(rec);
    TRegisterDialogModel m(shell);
    m.FormCreate();
    // Only the last call matters here: the message comes after the other calls of FormCreate.
    EXPECT_EQ(rec.calls.back(), kDamaged);
  }
  rec.calls.clear();
  PasswordShell shell(rec);
  TPasswordDialogModel m(shell);
  m.FormCreate();
  EXPECT_EQ(rec.calls, (Calls{"refresh", "focus 1", kPrompt1, kDamaged}));
  m.Passwort1Exit("Lehrer", false);
  m.OKBtnClick("Neu", "Neu");
  // Setting a new password replaces the damaged one, so the flag is cleared and the dialog opened
  // next has nothing to say.
  EXPECT_FALSE(StoredPasswordDamaged);
  rec.calls.clear();
  TPasswordDialogModel again(shell);
  again.FormCreate();
  EXPECT_EQ(rec.calls, (Calls{"refresh", "focus 1", kPrompt1}));
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, while Clang answers through __has_feature. That query sits in
// an #if of its own because a preprocessor without __has_feature could not parse it in the #elif
// line.
#define VORLUX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORLUX_ADDRESS_SANITIZER 1
#endif
#endif

// Without the memory the hash needs, a right password is not called wrong: the dialog says
// that the memory is lacking. Run in a child process whose address space is capped.
TEST_F(DialogRules, TooLittleMemoryForTheHashIsSaidAsSuch) {
#ifdef VORLUX_ADDRESS_SANITIZER
  GTEST_SKIP() << "the sanitizer's allocator does not return a failed allocation";
#else
  std::string stored;
  // Hashed before the fork, while there is still enough memory; the child only has to check the
  // password.
  ASSERT_TRUE(HashPassword("Lehrer", stored));
  SystemPassword = stored;
  // The limit applies to a whole process, so it is set in a child. Set here, it would also hold
  // for the tests that follow.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The first number in statm is the total size of the address space in pages.
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    // Exit code 3 means that the limit could not be prepared. _exit ends the child at once,
    // without running the exit handlers or flushing the output buffers it inherited from the
    // parent.
    if (pages == 0) ::_exit(3);
    // The cap is the present size plus 16 MiB. With 50000 pages of 4096 bytes that is 204800000 +
    // 16777216 = 221577216 bytes. The test depends on the hash needing more than what is then
    // left.
    const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) +
                       (16u << 20);
    const struct rlimit limit = {cap, cap};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
    // The check is tried on its own first, so that code 1 blames the password function and code 2
    // the dialog.
    if (CheckStoredPassword(stored, "Lehrer") != TPasswordCheck::NoMemory) ::_exit(1);
    Recorder calls;
    PasswordShell shell(calls);
    TPasswordDialogModel m(shell);
    m.Passwort1Exit("Lehrer", false);
    const bool said = calls.calls == Calls{"close", std::string("message ") + kMsgPasswordNoMemory};
    ::_exit(said ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // False if a signal ended the child, in which case there is no exit code to read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not NoMemory, 2: the dialog did not say so";
  // With the memory there, the same password is right.
  EXPECT_TRUE(PasswordMatches("Lehrer"));
#endif
}

TEST_F(DialogRules, PasswordInvalidNewEntriesKeepTheOldOne) {
  // An empty new password is judged before the comparison: "" against "Neu" gives the message for
  // an empty entry, not the one for differing entries. Letter case makes two entries differ.
  const struct {
    const char *newText, *repeat, *message;
  } cases[] = {
      {"", "", kMsgEmptyNewPassword},
      {"", "Neu", kMsgEmptyNewPassword},
      {"Neues1", "Neues2", kMsgDifferingNewPassword},
      {"Neues", "neues", kMsgDifferingNewPassword},
  };
  for (const auto& c : cases) {
    PasswordShell shell(rec);
    TPasswordDialogModel m(shell);
    m.FormCreate();
    m.Passwort1Exit("Lehrer", false);
    EXPECT_TRUE(m.Unlocked());
    rec.calls.clear();
    m.OKBtnClick(c.newText, c.repeat);
    EXPECT_EQ(rec.calls, (Calls{"close", std::string("message ") + c.message}));
    EXPECT_EQ(SystemPassword, "Lehrer");
  }
  EXPECT_FALSE(ConfigWritten());

  // OK before the old password was accepted: the new fields are empty.
  PasswordShell shell(rec);
  TPasswordDialogModel m(shell);
  m.FormCreate();
  rec.calls.clear();
  m.OKBtnClick("", "");
  EXPECT_EQ(rec.calls, (Calls{"close", std::string("message ") + kMsgEmptyNewPassword}));
}

TEST_F(DialogRules, PasswordChangeHoldsAtOnceAndAfterARestart) {
  PasswordShell shell(rec);
  TPasswordDialogModel m(shell);
  m.FormCreate();
  rec.calls.clear();
  m.Passwort1Exit("Lehrer", false);
  // "focus 2" is the first field for the new password; Return there leads on to the repeat, "focus
  // 3".
  EXPECT_EQ(rec.calls, (Calls{"refresh", "focus 2", std::string("prompt ") + kPromptNewPassword}));
  m.ReturnInPasswort2();
  EXPECT_EQ(rec.calls.back(), "focus 3");
  rec.calls.clear();
  m.OKBtnClick("Prüfung€", "Prüfung€");
  EXPECT_EQ(rec.calls, (Calls{"close"}));  // no message
  // The first pair of checks covers the password in memory, the pair after Restart the one that
  // went through the file.
  EXPECT_TRUE(PasswordMatches("Prüfung€"));
  EXPECT_FALSE(PasswordMatches("Lehrer"));
  Restart();
  EXPECT_TRUE(PasswordMatches("Prüfung€"));
  EXPECT_FALSE(PasswordMatches("Lehrer"));
}

TEST_F(DialogRules, PasswordChangeThatCannotWriteHoldsForTheRun) {
  BlockConfig();
  PasswordShell shell(rec);
  TPasswordDialogModel m(shell);
  m.FormCreate();
  m.Passwort1Exit("Lehrer", false);
  rec.calls.clear();
  m.OKBtnClick("Neu", "Neu");
  // This dialog closes before it writes, so the error comes after "close". The register and memory
  // dialogs stay open when their write fails.
  EXPECT_EQ(rec.calls, (Calls{"close", WriteError()}));
  EXPECT_TRUE(PasswordMatches("Neu"));
}

TEST_F(DialogRules, PasswordEscapeWayChecksNothing) {
  PasswordShell shell(rec);
  TPasswordDialogModel m(shell);
  m.FormCreate();
  rec.calls.clear();
  // The entry is wrong, but because the focus is going to the cancel button it is not judged. The
  // only call recorded is the close from the click itself.
  m.Passwort1Exit("falsch", /*toCancel=*/true);
  m.CancelBtnClick();
  EXPECT_EQ(rec.calls, (Calls{"close"}));
  EXPECT_EQ(SystemPassword, "Lehrer");
}

}  // namespace
}  // namespace vorlux

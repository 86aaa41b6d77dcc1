// Unsaved texts kept on disk, so that a crash, a killed program or a switched-off computer
// loses no work, and the session (the files open at exit) for the next start.
//
// Where: the user's state folder (common/user_dirs.h) holds "recovery/", with one folder
// per running instance of the desktop program. Such a folder holds the file "lock", which
// its instance keeps locked (flock) while it runs, and one file "<n>.rec" for each editor
// whose text differs from its file. A folder whose lock nobody holds belongs to a run that
// did not end normally (a normal end removes its folder): its texts are offered at the
// next start. Everything is private to the user (folders 700, files 600); a link, FIFO or
// other planted entry is never followed, read or written through.
//
// A recovery file: a header of "Key=Value" lines (values with '%', CR, LF and other
// control characters written as %XX), an empty line, then the text's bytes exactly as a
// save would write them (in the text's own encoding, lines ended by CR LF):
//   Vorlux-Wiederherstellung 1
//   Datei=NONAME1.ASS
//   Aufgabe=/home/schueler/aufgaben/summe.toml
//   Kodierung=UTF-8
//   Position=3:12
//   Zeit=1766336400
//   Laenge=1234
//
//   <text>
// A file whose header is not of this form or whose text is not Laenge bytes long is
// damaged: it is skipped with a message.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_file.h"

namespace vorlux {

// Autosave: this long after the last change, and at most this long after the first change
// not yet written while the typing goes on.
constexpr int kAutosaveDelayMs = 2000;
constexpr int kAutosaveMaxDelayMs = 5000;
// At most this many texts are kept by one instance and offered at a start.
constexpr size_t kMaxRecoveryFiles = 50;
// The largest text kept: as large as a file the programs read, less room for the header.
constexpr size_t kMaxRecoveryHeaderBytes = 16 * 1024;
constexpr size_t kMaxRecoveryTextBytes = kMaxTextFileBytes - kMaxRecoveryHeaderBytes;
// At most this many files are reopened by the session.
constexpr size_t kMaxSessionFiles = 50;

// One kept text.
struct TRecoveryText {
  std::string FileName;      // the editor's file name (NONAME1.ASS or a full path)
  std::string ExercisePath;  // the editor's exercise, empty for none
  TextEncoding Encoding = TextEncoding::Utf8;
  int Line = 1;    // the caret, from 1
  int Column = 1;
  int64_t Time = 0;  // when it was written, seconds since 1970
  std::string Bytes;  // the text in its encoding, lines ended by CR LF
};

std::string RecoveryFileBytes(const TRecoveryText& text);
// False with the reason (German) for a damaged file.
bool ParseRecoveryFile(std::string_view bytes, TRecoveryText& text, std::string& reason);
// The text's first line that is not blank, decoded, its blanks and tabs run together, cut
// to about 60 characters ("" when there is none).
std::string RecoveryFirstLine(const TRecoveryText& text);

// "recovery" in the state folder, made private when missing. "" with a reason in error.
std::string RecoveryRoot(const std::string& stateDir, std::string& error);

// The folder of this running instance: created under the recovery root with its lock held
// until the object goes. The files stay when it goes without RemoveAll (the program did
// not end normally). Write and Remove may run on another thread than Open and RemoveAll,
// but not at the same time as them.
class TRecoveryInstance {
 public:
  TRecoveryInstance() = default;
  TRecoveryInstance(const TRecoveryInstance&) = delete;
  TRecoveryInstance& operator=(const TRecoveryInstance&) = delete;
  ~TRecoveryInstance();

  bool Open(const std::string& stateDir, std::string& error);
  bool IsOpen() const { return FLockFd >= 0; }
  const std::string& Folder() const { return FFolder; }
  std::string FilePath(int slot) const;

  // Writes the text of an editor (slot: a number of its own) through a temporary file and
  // a rename, mode 600. False with a German message.
  bool Write(int slot, const TRecoveryText& text, std::string& error);
  void Remove(int slot);
  // The normal end: every file and the folder go.
  void RemoveAll();

 private:
  std::string FFolder;
  int FLockFd = -1;
};

// One text of an ended run, as offered at a start.
struct TRecoveryEntry {
  std::string Path;  // the recovery file
  TRecoveryText Text;
};

// The texts of runs that did not end normally: the instance folders under the recovery
// root whose lock nobody holds. Their locks are held from Claim until the object goes, so
// that a second instance starting at the same moment does not offer the same texts, and a
// running instance's folder is never touched.
class TOrphanedRecovery {
 public:
  TOrphanedRecovery() = default;
  TOrphanedRecovery(const TOrphanedRecovery&) = delete;
  TOrphanedRecovery& operator=(const TOrphanedRecovery&) = delete;
  ~TOrphanedRecovery() { Release(); }

  // Looks through the recovery root (own: the folder of this instance, skipped). At most
  // kMaxRecoveryFiles texts, newest first; the folders of further texts are left for a
  // later start. Damaged and planted entries go into Messages.
  void Claim(const std::string& stateDir, const std::string& own = std::string());
  std::vector<TRecoveryEntry> Entries;
  std::vector<std::string> Messages;
  // The texts were restored (and are kept again by this instance) or discarded: the
  // claimed folders go with everything in them.
  void RemoveClaimed();
  // Lets the folders go as they are (offered again at the next start).
  void Release();

 private:
  struct TClaimed {
    std::string Folder;
    int LockFd = -1;
  };
  std::vector<TClaimed> FClaimed;
};

// The session: the files open at a normal exit, reopened at the next start.
struct TSessionFile {
  std::string Path;
  std::string ExercisePath;
  int Line = 1;
  int Column = 1;
};
std::string SessionFileBytes(const std::vector<TSessionFile>& files);
// The files of a session file (at most kMaxSessionFiles); false with a reason when it is
// damaged.
bool ParseSessionFile(std::string_view bytes, std::vector<TSessionFile>& files, std::string& reason);
// "session" in the state folder: written (mode 600), read, or removed (no files).
bool WriteSession(const std::string& stateDir, const std::vector<TSessionFile>& files, std::string& error);
bool ReadSession(const std::string& stateDir, std::vector<TSessionFile>& files, std::string& error);

}  // namespace vorlux

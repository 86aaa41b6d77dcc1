// Reading and writing text files: UTF-8 when valid, else Windows-1252; lines written end
// with CR LF; a regular file is replaced through a temporary file and a rename, so a failed
// write never destroys the old file, and every failure names its reason in German.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorlux {

// The encoding a text was read in, so that saving writes it back the same way. Utf8Bom:
// UTF-8 that began with a byte-order mark; the mark is not part of the decoded text and is
// written again in front of it.
enum class TextEncoding { Utf8, Utf8Bom, Windows1252 };

inline constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// Largest file the programs read as text (a source, a machine-code file).
constexpr size_t kMaxTextFileBytes = 16u * 1024u * 1024u;

// Reasons of this program beside errno's: a FIFO, device or socket where a file is to be
// read, and a file whose mode has no write bit where one is to be replaced.
constexpr int kNotRegularFile = -1;
constexpr int kReadOnlyFile = -2;
// A link that another user put into a shared folder (world-writable with the sticky bit,
// such as /tmp or a class folder), which the kernel's protected-symlinks rule would not
// follow either: it is followed only when it belongs to the user or to the folder's owner.
constexpr int kForeignLink = -3;

// The reason of a failed file operation (errno or one of the two above) in German, e.g. "kein Speicherplatz mehr
// frei", "keine Berechtigung", "Das ist ein Ordner". A missing entry reads "Datei nicht
// vorhanden" when a file was to be opened and "Ordner nicht vorhanden" when one was to be
// created (writing).
std::string FileErrorReason(int error, bool writing);
// "Die Datei 'X' konnte nicht geöffnet werden: <Grund>." and the same for "gelesen" and
// "geschrieben".
// Opening with kNotRegularFile reads "Die Datei 'X' ist keine normale Datei.".
std::string OpenErrorText(std::string_view path, int error);
std::string ReadErrorText(std::string_view path, int error);
std::string WriteErrorText(std::string_view path, int error);

// Opens a file for reading without waiting for a writer (a FIFO would block open()) and
// refuses what is not a regular file: a FIFO, a device, a socket (kNotRegularFile) or a
// folder (EISDIR). The descriptor then blocks as usual. -1 with the reason in error.
int OpenInputFile(const std::string& path, int& error);

// An existing file whose mode has no write bit: saving over it is refused for every user,
// root included, whatever an access check would allow.
bool IsReadOnlyFile(const std::string& path);

// Reads the whole file (a regular file only, see OpenInputFile). On failure returns false and a German message in error
// ("Die Datei 'X' konnte nicht geöffnet werden: ...", "... ist zu groß (höchstens 16 MB).",
// naming the limit given).
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error,
                   size_t maxBytes = kMaxTextFileBytes);

// The encoding a file's bytes are read in: UTF-8 (with or without its byte-order mark)
// when they are well-formed UTF-8, else Windows-1252.
TextEncoding DetectEncoding(std::string_view bytes);
// Bytes to UTF-8 text, reporting which encoding they were in. A byte-order mark in front
// of well-formed UTF-8 is dropped (Utf8Bom).
std::string DecodeText(std::string_view bytes, TextEncoding& encoding);
// UTF-8 text to bytes of the given encoding (Utf8Bom puts the mark in front).
std::string EncodeText(std::string_view utf8, TextEncoding encoding);

// The user the protected-symlinks rule takes as the one who follows links: the effective
// user. A test names another (-1: the effective user again) to meet its own links as a
// stranger's.
void SetLinkFollowerForTest(long uid);

// Several files written as one: Add writes the bytes of each to a temporary file beside
// its target; Commit puts them all in place. Until Commit nothing at any target changes,
// so a failure while writing one output leaves every old file as it was.
//
// What stands at a path decides how it is written:
// - a regular file or nothing: a temporary file in the same folder, renamed onto it
//   (permissions and, where allowed, the owner of the old file are kept);
// - a symbolic link: followed to its target, which is then replaced in the target's
//   folder; the link itself stays; a link (also one among the folders of the path) that
//   the protected-symlinks rule would not follow is an error (kForeignLink), whether the
//   kernel enforces the rule or not;
// - anything else (a device such as /dev/null, a FIFO) and the files a process reaches
//   through /proc (such as /dev/stdout): written straight into, at Commit, appending;
//   never replaced by a regular file; a FIFO nobody reads fails at once;
// - a folder: an error;
// - a regular file whose mode has no write bit: an error (kReadOnlyFile).
// An own file of the working folder (TPathKind::OwnFile: "Crash.ass", "history.lst",
// "Vorlux.Cfg", a machine-code file named after its source) is a name, not a way to
// another file: a link or FIFO standing there was planted by someone else and is itself
// replaced by a regular file, never followed or written into.
enum class TPathKind {
  Chosen,
  OwnFile,
  // An own file in the user's state folder that only the user may read: written with
  // mode 600 whatever stood there.
  PrivateFile,
};
class TFileBatch {
 public:
  TFileBatch() = default;
  TFileBatch(const TFileBatch&) = delete;
  TFileBatch& operator=(const TFileBatch&) = delete;
  ~TFileBatch() { Discard(); }

  // False with a German message in error when the output cannot be prepared. With a
  // backup name, Commit keeps the file being replaced under that name (an older file of
  // that name goes); a direct output and a new file have nothing to keep.
  bool Add(const std::string& path, std::string_view bytes, std::string& error,
           const std::string& backup = std::string(), TPathKind kind = TPathKind::Chosen);
  // The same for an output written in pieces: Begin prepares it and gives its number
  // (-1 with a message when it cannot be prepared), Append adds bytes to it (a temporary
  // file receives them in pieces as they gather, so the whole output is never held).
  int Begin(const std::string& path, std::string& error,
            const std::string& backup = std::string(), TPathKind kind = TPathKind::Chosen);
  bool Append(int output, std::string_view bytes, std::string& error);
  // Writes the direct outputs, then renames every temporary file onto its target. False
  // with a message when one fails; the temporary files left are removed.
  bool Commit(std::string& error);
  // Removes every temporary file and closes every direct output not yet committed.
  void Discard();

 private:
  struct TEntry {
    std::string Path;    // as given, for messages
    std::string Target;  // the file to replace (links followed)
    std::string Temp;    // the temporary file, empty for a direct output
    std::string Backup;  // where Commit moves the replaced file, empty for none
    int Fd = -1;         // a direct output, opened by Add
    int TempFd = -1;     // the temporary file while it is being written
    std::string Bytes;   // what a direct output receives at Commit; not yet written to
                         // the temporary file
    bool Failed = false; // writing the temporary file failed (it is gone)
  };
  // Writes the rest of a temporary file and closes it; false with a message.
  static bool Finish(TEntry& e, std::string& error);
  static void Fail(TEntry& e);
  std::vector<TEntry> FEntries;
};

// Writes bytes to path as TFileBatch does for a single file.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string& error,
                     TPathKind kind = TPathKind::Chosen);

// An identity of the file a path names, so that two names can be compared: device and
// inode of an existing file (links followed); for a missing file those of its folder and
// the name in it. Empty when the path leads nowhere (a missing folder).
std::string FileIdentity(const std::string& path);
// The same for an open file descriptor (for instance standard output).
std::string DescriptorIdentity(int fd);

// Joins lines, each followed by CR LF.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

}  // namespace vorlux

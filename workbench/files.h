// The rules of the source-file commands that need no window: generated names, the backup
// name, the extension Save As adds, saving with a backup, and the history list with its
// file "history.lst".
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorlux {

// "NONAME" + number + ".ASS": the name of a new editor window when count child windows
// are open.
std::string NewFileName(int openChildWindows);
// A window whose name contains "NONAME" (upper case, anywhere) counts as unnamed.
bool IsUnnamed(std::string_view fileName);
// The backup name: the extension (from the last full stop after the last path separator)
// replaced by ".bak", or ".bak" appended when there is none.
std::string BackupName(std::string_view fileName);
// Save As: a chosen file whose own name (after the last path separator) holds no full
// stop gets the extension (".ass" for sources, ".cod" for machine code); a full stop in
// a folder's name does not count.
std::string WithDefaultExtension(std::string_view path, std::string_view extension = ".ass");

// The German name of a file's kind, as the file dialogs list it: "Ordner", the program's
// own kinds by extension (letter case ignored: "Assembler-Datei" for .ass, "Programmcode"
// for .cod, "Assembler-Listing" for .lst, ...), else "XYZ-Datei" for the extension .xyz, or
// "Datei" for a name without one.
std::string FileKindName(std::string_view name, bool folder);

// Writes bytes as the new content of path and keeps the previous content as the backup:
// the new text goes to a temporary file first; only when that was written completely is
// the old backup replaced by the old file and the new file moved into place. A failed
// write changes nothing on disk. False with a German message in error on failure.
bool SaveWithBackup(const std::string& path, std::string_view bytes, std::string& error);

// --- History -------------------------------------------------------------------------
inline constexpr char kHistoryFileName[] = "history.lst";
constexpr size_t kHistoryRecordSize = 256;
constexpr size_t kHistoryMaxEntries = 4;

struct THistoryRead {
  std::vector<std::string> Paths;  // the records read, in file order
  bool IoError = false;            // the file ended inside a record
};
// The records of a history file, as the bytes of the file give them.
THistoryRead ParseHistory(std::string_view bytes);
// The bytes of a history file for the paths: one record each; a path longer than 255
// bytes is cut to 255 on a character boundary.
std::string HistoryFileBytes(const std::vector<std::string>& paths);
// Records path unless the list holds it already (letter case ignored); keeps at most
// four entries by dropping the oldest. True when the list changed.
bool AddToHistoryList(std::vector<std::string>& list, const std::string& path);
// Paths compared without regard to letter case (ASCII and Latin-1 letters).
bool SamePathIgnoringCase(std::string_view a, std::string_view b);

}  // namespace vorlux

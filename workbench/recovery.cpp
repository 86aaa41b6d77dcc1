/*
 * Keeps unsaved texts and the list of session files on disk and reads them back. An open instance
 * has its own folder under the recovery root, and the flock on the lock file in it shows that the
 * program still runs. At a later start Claim takes the folders whose lock is free, parses their
 * files and holds the locks until RemoveClaimed or Release. Both file formats start with a magic
 * line and go on with Key=Value lines; a recovery file has the raw text after an empty line. The
 * parsers refuse bad input with a reason, which the callers build into a message.
 */
#include "workbench/recovery.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "common/text_util.h"
#include "common/user_dirs.h"

namespace vorlux {

namespace {

// The first line has to match as a whole, number included, so a file with another number is
// refused.
constexpr std::string_view kRecoveryMagic = "Vorlux-Wiederherstellung 1";
constexpr std::string_view kSessionMagic = "Vorlux-Sitzung 1";
constexpr const char* kLockName = "lock";
constexpr const char* kSessionName = "session";

// --- Key=Value lines -------------------------------------------------------------------

std::string Escape(std::string_view value) {
  // Control bytes, DEL and the percent sign become a percent sign and two hex digits, so that a
  // value cannot end its own line: a%b with a line feed is written as a%25b%0A. Bytes from 0x80 up
  // pass unchanged. An equals sign needs no escape, since SplitField cuts at the first one.
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (const char ch : value) {
    // Where char is signed, a byte from 0x80 up would be negative, pass the test for control bytes
    // and give a wrong index into kHex.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || c == '%') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Undoes Escape and also takes lower-case digits. On failure out holds what was read up to the bad
// place.
bool Unescape(std::string_view value, std::string& out) {
  out.clear();
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '%') {
      out += value[i];
      continue;
    }
    // i + 2 is the index of the second digit. For a value of just %2 that is 2, equal to the size,
    // so it is refused.
    if (i + 2 >= value.size()) return false;
    const int hi = HexValue(value[i + 1]);
    const int lo = HexValue(value[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

void AddField(std::string& out, const char* key, std::string_view value) {
  out += key;
  out += '=';
  out += Escape(value);
  out += '\n';
}

// Takes the whole of s or nothing: from_chars accepts no leading blank or plus sign, and the test
// for the end refuses a tail as in 12x. Empty, overflowing and out-of-range input fails too, and
// value then stays as it was.
template <typename T>
bool ParseNumber(std::string_view s, T& value, T min, T max) {
  T v{};
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < min || v > max) return false;
  value = v;
  return true;
}

// "line:column", each from 1.
bool ParsePosition(std::string_view s, int& line, int& column) {
  const size_t colon = s.find(':');
  return colon != std::string_view::npos && ParseNumber(s.substr(0, colon), line, 1, INT_MAX) &&
         ParseNumber(s.substr(colon + 1), column, 1, INT_MAX);
}

std::string Position(int line, int column) {
  // Values below 1 are raised to 1, because ParsePosition would refuse a 0 and the whole file with
  // it.
  return std::to_string(std::max(line, 1)) + ":" + std::to_string(std::max(column, 1));
}

const char* EncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Utf8Bom: return "UTF-8-BOM";
    case TextEncoding::Windows1252: return "Windows-1252";
  }
  return "UTF-8";
}

bool ParseEncoding(std::string_view s, TextEncoding& encoding) {
  // Compares with the names EncodingName writes, so both directions agree. A new encoding has to
  // go into this list as well as into that switch.
  for (TextEncoding e : {TextEncoding::Utf8, TextEncoding::Utf8Bom, TextEncoding::Windows1252})
    if (s == EncodingName(e)) {
      encoding = e;
      return true;
    }
  return false;
}

// Splits off the next line (ended by '\n') of a header; false at the end of the bytes.
bool NextLine(std::string_view& rest, std::string_view& line) {
  const size_t nl = rest.find('\n');
  if (nl == std::string_view::npos) return false;
  line = rest.substr(0, nl);
  rest.remove_prefix(nl + 1);
  return true;
}

bool SplitField(std::string_view line, std::string_view& key, std::string& value) {
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  // key is a view into the line and lives no longer than the file's bytes; value is a copy of its
  // own.
  key = line.substr(0, eq);
  return Unescape(line.substr(eq + 1), value);
}

// --- Folders ---------------------------------------------------------------------------

bool IsDotName(const char* name) { return name[0] == '.'; }

// An entry of this user's of the given type, not through a link.
bool IsOwn(const std::string& path, mode_t type) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type && st.st_uid == ::geteuid();
}

// The entries of a folder (without "." and "..").
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  // readdir promises no order. Sorted, folders are claimed and files read in the same order each
  // time.
  std::sort(names.begin(), names.end());
  return names;
}

// Removes what stands directly in the folder (unlink never follows a link), then the
// folder. A folder planted inside stays, and with it the folder.
void RemoveFolder(const std::string& folder) {
  // Slot files sort before the lock file, so the texts go first.
  for (const std::string& name : FolderEntries(folder)) ::unlink((folder + "/" + name).c_str());
  ::rmdir(folder.c_str());
}

// Opens and locks the lock file of an instance folder; -1 when a running instance holds
// it, when it is not a regular file of this user, or when it is missing and create is
// false.
int LockFolder(const std::string& folder, bool create) {
  const std::string path = folder + "/" + kLockName;
  // O_NOFOLLOW refuses a link in place of the lock file, and O_NONBLOCK keeps open from waiting on
  // a special file. O_CLOEXEC keeps the descriptor out of programs started from here, which could
  // otherwise hold the lock after this one has ended.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK |
                                          (create ? O_CREAT : 0),
                        0600);
  if (fd < 0) return -1;
  struct stat st {};
  // The checks use the open descriptor, so they concern the very file that is locked, whatever
  // happens to the path. LOCK_NB makes a held lock fail at once. The kernel drops the lock when
  // the descriptor goes, after a crash as well, so an ended run does not look like a running one.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
      ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string SlotName(int slot) { return std::to_string(slot) + ".rec"; }

bool IsRecoveryName(const std::string& name) {
  // At least one digit has to stand before the ending: 12.rec passes, .rec alone does not.
  if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".rec") != 0) return false;
  return std::all_of(name.begin(), name.end() - 4, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// --- Recovery files --------------------------------------------------------------------

std::string RecoveryFileBytes(const TRecoveryText& text) {
  // The empty line ends the header and the text follows unescaped, so it may hold any byte. Laenge
  // lets the parser notice a file that was cut short.
  std::string out;
  out.reserve(text.Bytes.size() + 256 + text.FileName.size() + text.ExercisePath.size());
  out += kRecoveryMagic;
  out += '\n';
  AddField(out, "Datei", text.FileName);
  AddField(out, "Aufgabe", text.ExercisePath);
  AddField(out, "Kodierung", EncodingName(text.Encoding));
  AddField(out, "Position", Position(text.Line, text.Column));
  AddField(out, "Zeit", std::to_string(text.Time));
  AddField(out, "Laenge", std::to_string(text.Bytes.size()));
  out += '\n';
  out += text.Bytes;
  return out;
}

bool ParseRecoveryFile(std::string_view bytes, TRecoveryText& text, std::string& reason) {
  // Later failures can leave text partly filled, so it counts only when the result is true.
  text = TRecoveryText();
  std::string_view rest = bytes;
  std::string_view line;
  if (!NextLine(rest, line) || line != kRecoveryMagic) {
    reason = "sie ist keine Sicherung von Vorlux";
    return false;
  }
  bool hasName = false, hasEncoding = false, hasLength = false;
  size_t length = 0;
  for (;;) {
    // The difference is the number of bytes already read. Testing it before each line stops the
    // reading of a long run of header lines that has no empty line to end it.
    if (bytes.size() - rest.size() > kMaxRecoveryHeaderBytes || !NextLine(rest, line)) {
      reason = "ihr Kopf ist unvollständig";
      return false;
    }
    if (line.empty()) break;
    std::string_view key;
    std::string value;
    // A failed split leaves ok false, so no branch is taken and the line is refused. A known key
    // sets ok by its value; another key leaves it true.
    bool ok = SplitField(line, key, value);
    if (ok && key == "Datei") {
      text.FileName = value;
      // An empty name makes the line invalid.
      hasName = ok = !value.empty();
    } else if (ok && key == "Aufgabe") {
      text.ExercisePath = value;
    } else if (ok && key == "Kodierung") {
      hasEncoding = ok = ParseEncoding(value, text.Encoding);
    } else if (ok && key == "Position") {
      ok = ParsePosition(value, text.Line, text.Column);
    } else if (ok && key == "Zeit") {
      ok = ParseNumber<int64_t>(value, text.Time, 0, INT64_MAX);
    } else if (ok && key == "Laenge") {
      hasLength = ok = ParseNumber<size_t>(value, length, 0, kMaxRecoveryTextBytes);
    }
    // Other keys are of a later version: they are skipped.
    if (!ok) {
      reason = "die Zeile '" + EscapeControlBytes(line.substr(0, 80)) + "' ihres Kopfes ist ungültig";
      return false;
    }
  }
  if (!hasName || !hasEncoding || !hasLength) {
    reason = "ihrem Kopf fehlen Angaben";
    return false;
  }
  // Shorter and longer are both refused: Laenge=5 needs exactly five bytes after the empty line.
  if (rest.size() != length) {
    reason = "ihr Text ist nicht vollständig";
    return false;
  }
  text.Bytes.assign(rest);
  return true;
}

std::string RecoveryFirstLine(const TRecoveryText& text) {
  TextEncoding read;
  const std::string utf8 = text.Encoding == TextEncoding::Windows1252 ? Cp1252ToUtf8(text.Bytes)
                                                                      : DecodeText(text.Bytes, read);
  std::string first;
  // The callback goes on for later lines too; first.empty() keeps the first one that is not blank.
  ForEachLine(utf8, [&](size_t begin, size_t length) {
    const std::string_view line = std::string_view(utf8).substr(begin, length);
    if (first.empty() && line.find_first_not_of(" \t") != std::string_view::npos) first.assign(line);
  });
  // Blanks and tabs as one blank, as a line reads in a list.
  std::string collapsed;
  for (const char c : first) {
    const bool blank = c == ' ' || c == '\t';
    // Drops blanks at the start and behind a blank already written, so a, blank, tab, b becomes a
    // and b with one blank between. One left at the end goes after the loop.
    if (blank && (collapsed.empty() || collapsed.back() == ' ')) continue;
    collapsed += blank ? ' ' : c;
  }
  if (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
  first = std::move(collapsed);
  // Cut at about 60 characters, never inside a character.
  constexpr size_t kMax = 60;
  size_t chars = 0, i = 0;
  for (; i < first.size(); ++i) {
    // A byte of the form 10xxxxxx continues a UTF-8 character and is not counted. The loop stops
    // at the first byte of character 61, so the cut falls between characters, and a line of
    // exactly 60 stays whole.
    if ((static_cast<unsigned char>(first[i]) & 0xC0) != 0x80 && chars++ == kMax) break;
  }
  if (i < first.size()) first = first.substr(0, i) + "...";
  return first;
}

std::string RecoveryRoot(const std::string& stateDir, std::string& error) {
  const std::string root = stateDir + "/recovery";
  // An empty result means failure, with the reason in error.
  return EnsurePrivateDir(root, error) ? root : std::string();
}

// --- This instance ---------------------------------------------------------------------

TRecoveryInstance::~TRecoveryInstance() {
  // Closing gives up the lock but removes nothing, so without RemoveAll before it the texts are
  // there for Claim at a later start.
  if (FLockFd >= 0) ::close(FLockFd);
}

bool TRecoveryInstance::Open(const std::string& stateDir, std::string& error) {
  const std::string root = RecoveryRoot(stateDir, error);
  if (root.empty()) return false;
  // Made under a name that starts with a dot and locked before it gets its real name, so
  // that another instance never sees a folder of a running instance without its lock.
  std::string tmpl = root + "/.neu-XXXXXX";
  // mkdtemp writes its six characters into tmpl itself, and the final name takes them over below.
  if (::mkdtemp(tmpl.data()) == nullptr) {
    error = "Der Ordner für Sicherungen in '" + root + "' konnte nicht angelegt werden: " +
            FileErrorReason(errno, true) + ".";
    return false;
  }
  const int fd = LockFolder(tmpl, true);
  if (fd < 0) {
    error = "Der Ordner '" + tmpl + "' konnte nicht gesperrt werden.";
    RemoveFolder(tmpl);
    return false;
  }
  // Process id, time in seconds and the six characters, as in 4711-1700000000-aB3xYz. The last
  // part keeps runs apart that agree in the first two.
  const std::string folder = root + "/" + std::to_string(::getpid()) + "-" +
                             std::to_string(static_cast<long long>(std::time(nullptr))) + "-" +
                             tmpl.substr(tmpl.size() - 6);
  // The lock belongs to the open file and not to its path, so it stays held across the rename.
  if (::rename(tmpl.c_str(), folder.c_str()) != 0) {
    error = "Der Ordner '" + folder + "' konnte nicht angelegt werden: " + FileErrorReason(errno, true) + ".";
    ::close(fd);
    RemoveFolder(tmpl);
    return false;
  }
  // Set only when all steps have succeeded; a failed Open leaves both members as they were.
  FFolder = folder;
  FLockFd = fd;
  return true;
}

std::string TRecoveryInstance::FilePath(int slot) const { return FFolder + "/" + SlotName(slot); }

bool TRecoveryInstance::Write(int slot, const TRecoveryText& text, std::string& error) {
  if (!IsOpen()) return false;
  // ParseRecoveryFile refuses a Laenge above the same limit, so a larger file could be written but
  // not read back.
  if (text.Bytes.size() > kMaxRecoveryTextBytes) {
    error = "Der Text von '" + BareName(text.FileName) + "' ist zu groß für eine Sicherung (höchstens 16 MB).";
    return false;
  }
  return WriteFileAtomic(FilePath(slot), RecoveryFileBytes(text), error, TPathKind::PrivateFile);
}

void TRecoveryInstance::Remove(int slot) {
  if (IsOpen()) ::unlink(FilePath(slot).c_str());
}

void TRecoveryInstance::RemoveAll() {
  if (!IsOpen()) return;
  // The lock is held until the files are gone, or another instance could claim the folder while it
  // is being emptied.
  RemoveFolder(FFolder);
  ::close(FLockFd);
  FLockFd = -1;
}

// --- Texts of ended runs ---------------------------------------------------------------

void TOrphanedRecovery::Claim(const std::string& stateDir, const std::string& own) {
  std::string error;
  const std::string root = RecoveryRoot(stateDir, error);
  if (root.empty()) {
    Messages.push_back(error);
    return;
  }
  for (const std::string& name : FolderEntries(root)) {
    const std::string folder = root + "/" + name;
    if (folder == own) continue;
    if (!IsOwn(folder, S_IFDIR)) {
      Messages.push_back("'" + folder + "' ist kein Ordner mit Sicherungen und wird übergangen.");
      continue;
    }
    // A folder still being made has its lock already; one left so by a crash goes.
    const bool starting = IsDotName(name.c_str());
    // In a folder with its final name a missing lock file is created, so its texts can still be
    // claimed. In a dotted one it is not: between mkdtemp and LockFolder in Open there is no lock
    // file yet, and making one here could take the folder from an instance that is just starting.
    const int fd = LockFolder(folder, !starting);
    if (fd < 0) continue;  // a running instance's (or not one of ours)
    if (starting) {
      RemoveFolder(folder);
      ::close(fd);
      continue;
    }
    std::vector<TRecoveryEntry> found;
    for (const std::string& file : FolderEntries(folder)) {
      if (file == kLockName || IsDotName(file.c_str())) continue;  // the lock, a temporary file
      const std::string path = folder + "/" + file;
      if (!IsRecoveryName(file) || !IsOwn(path, S_IFREG)) {
        Messages.push_back("'" + path + "' ist keine Sicherung von Vorlux und wird nicht gelesen.");
        continue;
      }
      std::string bytes, reason;
      TRecoveryEntry entry;
      entry.Path = path;
      // Checked above to be a regular file of this user; in a folder that only this user
      // may change, nothing can stand there in its stead by the time it is read.
      if (!ReadFileBytes(path, bytes, reason)) {
        Messages.push_back(reason);
        continue;
      }
      if (!ParseRecoveryFile(bytes, entry.Text, reason)) {
        Messages.push_back("Die Sicherung '" + path + "' ist beschädigt (" + reason + ") und wird übersprungen.");
        continue;
      }
      found.push_back(std::move(entry));
    }
    // A folder that would pass the limit is left whole, because RemoveClaimed deletes by folder.
    // Were the limit 50, 45 entries and 8 found would end the loop here. While Entries is empty
    // the folder is taken all the same, or it would block each later start.
    if (Entries.size() + found.size() > kMaxRecoveryFiles && !Entries.empty()) {
      ::close(fd);  // left for a later start
      break;
    }
    if (found.size() > kMaxRecoveryFiles) found.resize(kMaxRecoveryFiles);
    for (TRecoveryEntry& e : found) Entries.push_back(std::move(e));
    // The lock stays held so that no other instance offers the same texts meanwhile. A folder in
    // which no text was found is recorded too, and RemoveClaimed clears it away.
    FClaimed.push_back({folder, fd});
  }
  // Newest first across the folders; texts of equal time keep the order of folder and file name.
  // The limit above was applied before this, in name order and not by time.
  std::stable_sort(Entries.begin(), Entries.end(),
                   [](const TRecoveryEntry& a, const TRecoveryEntry& b) { return a.Text.Time > b.Text.Time; });
}

void TOrphanedRecovery::RemoveClaimed() {
  // The folders are emptied under their locks, which Release gives up only afterwards.
  for (const TClaimed& c : FClaimed) RemoveFolder(c.Folder);
  Release();
}

void TOrphanedRecovery::Release() {
  // Without RemoveClaimed before it the folders stay, and a later Claim can take them again.
  for (const TClaimed& c : FClaimed) ::close(c.LockFd);
  FClaimed.clear();
}

// --- Session ---------------------------------------------------------------------------

std::string SessionFileBytes(const std::vector<TSessionFile>& files) {
  std::string out(kSessionMagic);
  out += '\n';
  for (const TSessionFile& f : files) {
    // The empty line only separates the entries for a reader; ParseSessionFile skips it and begins
    // an entry at each Datei.
    out += '\n';
    AddField(out, "Datei", f.Path);
    AddField(out, "Aufgabe", f.ExercisePath);
    AddField(out, "Position", Position(f.Line, f.Column));
  }
  return out;
}

bool ParseSessionFile(std::string_view bytes, std::vector<TSessionFile>& files, std::string& reason) {
  files.clear();
  std::string_view rest = bytes;
  std::string_view line;
  if (!NextLine(rest, line) || line != kSessionMagic) {
    reason = "sie ist keine Sitzung von Vorlux";
    return false;
  }
  while (NextLine(rest, line)) {
    if (line.empty()) continue;
    std::string_view key;
    std::string value;
    bool ok = SplitField(line, key, value);
    if (ok && key == "Datei") {
      // Reaching the limit is no error: the entries read so far are kept and the rest is left out.
      if (files.size() == kMaxSessionFiles) break;
      files.push_back({value, std::string(), 1, 1});
    } else if (ok && !files.empty() && key == "Aufgabe") {
      files.back().ExercisePath = value;
    } else if (ok && !files.empty() && key == "Position") {
      ok = ParsePosition(value, files.back().Line, files.back().Column);
    }
    // A line before the first Datei has no entry to belong to, so it makes the file invalid
    // whatever its key. After that, unknown keys are passed over.
    if (!ok || (files.empty() && key != "Datei")) {
      files.clear();
      reason = "die Zeile '" + EscapeControlBytes(line.substr(0, 80)) + "' ist ungültig";
      return false;
    }
  }
  // Entries with an empty path go only now. Dropped at once, they would have left their Aufgabe
  // and Position lines to the entry before them.
  files.erase(std::remove_if(files.begin(), files.end(), [](const TSessionFile& f) { return f.Path.empty(); }),
              files.end());
  return true;
}

bool WriteSession(const std::string& stateDir, const std::vector<TSessionFile>& files, std::string& error) {
  const std::string path = stateDir + "/" + kSessionName;
  if (files.empty()) {
    // An empty list removes the file, so that the next start restores nothing; a file already
    // missing counts as done.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
      error = WriteErrorText(path, errno);
      return false;
    }
    return true;
  }
  return WriteFileAtomic(path, SessionFileBytes(files), error, TPathKind::PrivateFile);
}

bool ReadSession(const std::string& stateDir, std::vector<TSessionFile>& files, std::string& error) {
  files.clear();
  const std::string path = stateDir + "/" + kSessionName;
  struct stat st {};
  // A missing file is no error but a session without files.
  if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return true;
  if (!IsOwn(path, S_IFREG)) {
    error = OpenErrorText(path, kNotRegularFile);  // a planted link or FIFO is not followed
    return false;
  }
  std::string bytes, reason;
  if (!ReadFileBytes(path, bytes, error)) return false;
  if (!ParseSessionFile(bytes, files, reason)) {
    error = "Die Sitzung '" + path + "' ist beschädigt (" + reason + ") und wird übergangen.";
    return false;
  }
  return true;
}

}  // namespace vorlux

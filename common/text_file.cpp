#include "common/text_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/text_util.h"

namespace vorlux {

std::string FileErrorReason(int error, bool writing) {
  switch (error) {
    case kNotRegularFile:
      return "keine normale Datei";
    case kReadOnlyFile:
      return "die Datei ist schreibgeschützt";
    case kForeignLink:
      return "eine Verknüpfung eines anderen Benutzers in einem gemeinsamen Ordner wird nicht "
             "verfolgt";
    case ENOENT:
      return writing ? "Ordner nicht vorhanden" : "Datei nicht vorhanden";
    case ENOTDIR:
      return "ein Teil des Pfades ist kein Ordner";
    case EACCES:
    case EPERM:
      return "keine Berechtigung";
    case EISDIR:
      return "Das ist ein Ordner";
    case ENOSPC:
      return "kein Speicherplatz mehr frei";
    case EDQUOT:
      return "Speicherkontingent erschöpft";
    case EROFS:
      return "der Datenträger ist schreibgeschützt";
    case ENAMETOOLONG:
      return "Name zu lang";
    case ELOOP:
      return "zu viele symbolische Verknüpfungen";
    case EFBIG:
      return "Datei zu groß";
    case EIO:
      return "Ein-/Ausgabefehler";
    case EPIPE:
      return "der Empfänger hat die Verbindung geschlossen";
    case ENXIO:
    case ENODEV:
      return "Gerät oder Empfänger nicht vorhanden";
    case EBUSY:
    case ETXTBSY:
      return "Datei oder Gerät belegt";
    case EMFILE:
    case ENFILE:
      return "zu viele offene Dateien";
    case ENOMEM:
      return "nicht genügend Arbeitsspeicher";
    case EBADF:
      return "nicht zum Schreiben geöffnet";
    case EAGAIN:
      return "vorübergehend nicht verfügbar";
    case EINVAL:
      return "dieser Vorgang ist hier nicht möglich";
    default:
      return "Systemfehler " + std::to_string(error);
  }
}

namespace {

std::string FileMessage(std::string_view path, const char* what, int error, bool writing) {
  std::string s = "Die Datei '";
  s.append(path);
  s += "' konnte nicht ";
  s += what;
  s += " werden: ";
  s += FileErrorReason(error, writing);
  s += '.';
  return s;
}

}  // namespace

std::string OpenErrorText(std::string_view path, int error) {
  if (error == kNotRegularFile) return "Die Datei '" + std::string(path) + "' ist keine normale Datei.";
  return FileMessage(path, "geöffnet", error, false);
}
std::string ReadErrorText(std::string_view path, int error) {
  return FileMessage(path, "gelesen", error, false);
}
std::string WriteErrorText(std::string_view path, int error) {
  return FileMessage(path, "geschrieben", error, true);
}

int OpenInputFile(const std::string& path, int& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    error = errno;
  } else if (S_ISDIR(st.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    error = kNotRegularFile;
  } else {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) return fd;
    error = errno;
  }
  ::close(fd);
  return -1;
}

bool IsReadOnlyFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error,
                   size_t maxBytes) {
  bytes.clear();
  int e = 0;
  const int fd = OpenInputFile(path, e);
  if (fd < 0) {
    error = OpenErrorText(path, e);
    return false;
  }
  // A regular file is read into a buffer of its size, so that the text is held once.
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
      static_cast<uint64_t>(st.st_size) <= maxBytes)
    bytes.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int readError = errno;
      ::close(fd);
      bytes.clear();
      error = ReadErrorText(path, readError);
      return false;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
      ::close(fd);
      bytes.clear();
      const size_t mb = 1024 * 1024;
      error = "Die Datei '" + path + "' ist zu groß (höchstens " +
              (maxBytes >= mb ? std::to_string(maxBytes / mb) + " MB)."
                              : std::to_string(maxBytes / 1024) + " KB).");
      return false;
    }
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

TextEncoding DetectEncoding(std::string_view bytes) {
  const std::string_view bom(kUtf8Bom);
  if (bytes.substr(0, bom.size()) == bom && IsValidUtf8(bytes.substr(bom.size())))
    return TextEncoding::Utf8Bom;
  return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

std::string DecodeText(std::string_view bytes, TextEncoding& encoding) {
  encoding = DetectEncoding(bytes);
  switch (encoding) {
    case TextEncoding::Utf8Bom:
      return std::string(bytes.substr(std::string_view(kUtf8Bom).size()));
    case TextEncoding::Utf8:
      return std::string(bytes);
    case TextEncoding::Windows1252:
      break;
  }
  return Cp1252ToUtf8(bytes);
}

std::string EncodeText(std::string_view utf8, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8:
      return std::string(utf8);
    case TextEncoding::Utf8Bom:
      return kUtf8Bom + std::string(utf8);
    case TextEncoding::Windows1252:
      break;
  }
  return Utf8ToCp1252(utf8);
}

// --- Writing ---------------------------------------------------------------------------------

namespace {

// Where an output named by a path goes.
struct TTarget {
  enum TKind { Replace, Direct } Kind = Replace;
  std::string Path;    // Replace: the file to replace (links followed); Direct: what to open
  std::string Folder;  // Replace: the real folder of Path
  std::string Name;    // Replace: the name of Path in Folder
  bool Exists = false;
  struct stat Stat {};
  int Error = 0;  // errno when the path leads nowhere usable
};

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

long gLinkFollower = -1;

// The protected-symlinks rule: a link in a folder that everyone may write and that has
// the sticky bit is followed only when it belongs to the user or to the folder's owner.
bool MayFollowLink(const struct stat& link, const std::string& folder) {
  struct stat f;
  if (::stat(folder.c_str(), &f) != 0) return false;
  const bool shared = (f.st_mode & S_ISVTX) != 0 && (f.st_mode & S_IWOTH) != 0;
  const uid_t follower = gLinkFollower < 0 ? ::geteuid() : static_cast<uid_t>(gLinkFollower);
  return !shared || link.st_uid == follower || link.st_uid == f.st_uid;
}

// The real path of a folder as realpath gives it, its links resolved one by one under
// the protected-symlinks rule; false with errno's reason or kForeignLink.
bool RealFolder(const std::string& path, std::string& real, int& error) {
  std::vector<std::string> pending;  // the components still to walk, the next one last
  const auto push = [&pending](const std::string& p) {
    std::vector<std::string> parts;
    for (size_t b = 0; b <= p.size();) {
      size_t e = p.find('/', b);
      if (e == std::string::npos) e = p.size();
      if (e > b) parts.push_back(p.substr(b, e - b));
      b = e + 1;
    }
    pending.insert(pending.end(), parts.rbegin(), parts.rend());
  };
  if (path.empty() || path[0] != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) {
      error = errno;
      return false;
    }
    real = cwd;
  } else {
    real = "/";
  }
  push(path);
  for (int hops = 0; !pending.empty();) {
    const std::string part = pending.back();
    pending.pop_back();
    if (part == ".") continue;
    if (part == "..") {
      const size_t slash = real.find_last_of('/');
      real.erase(slash == 0 ? 1 : slash);
      continue;
    }
    const std::string next = (real == "/" ? "" : real) + "/" + part;
    struct stat st;
    if (::lstat(next.c_str(), &st) != 0) {
      error = errno;
      return false;
    }
    if (S_ISLNK(st.st_mode)) {
      if (++hops > 40) {
        error = ELOOP;
        return false;
      }
      if (!MayFollowLink(st, real)) {
        error = kForeignLink;
        return false;
      }
      char link[PATH_MAX];
      const ssize_t n = ::readlink(next.c_str(), link, sizeof link - 1);
      if (n < 0) {
        error = errno;
        return false;
      }
      const std::string to(link, static_cast<size_t>(n));
      if (!to.empty() && to[0] == '/') real = "/";
      push(to);
      continue;
    }
    if (!S_ISDIR(st.st_mode)) {
      error = ENOTDIR;
      return false;
    }
    real = next;
  }
  return true;
}

// Follows the path through its symbolic links to the file an output replaces.
TTarget ResolveTarget(const std::string& path, TPathKind kind = TPathKind::Chosen) {
  TTarget t;
  std::string p = path;
  for (int hop = 0;; ++hop) {
    const size_t slash = p.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : p.substr(0, slash == 0 ? 1 : slash);
    std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
      // A path ending in a slash or naming . or .. can only be a folder.
      struct stat st;
      t.Error = ::stat(p.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : ENOTDIR;
      return t;
    }
    std::string real;
    if (!RealFolder(folder, real, t.Error)) return t;
    folder = real;
    // Files under /proc (the targets of /dev/stdout, /dev/fd/N) are open files of a
    // process: only written into, never replaced.
    if (folder == "/proc" || StartsWith(folder, "/proc/")) {
      t.Kind = TTarget::Direct;
      t.Path = p;
      t.Exists = ::stat(p.c_str(), &t.Stat) == 0;
      if (!t.Exists) t.Error = errno;
      return t;
    }
    const std::string full = (folder == "/" ? "" : folder) + "/" + name;
    struct stat st;
    if (::lstat(full.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        t.Error = errno;
        return t;
      }
      t.Path = full;
      t.Folder = folder;
      t.Name = name;
      return t;
    }
    if (kind != TPathKind::Chosen && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
      // Whatever was planted here goes; the new file is made as a new one would be.
      t.Path = full;
      t.Folder = folder;
      t.Name = name;
      return t;
    }
    if (S_ISLNK(st.st_mode)) {
      if (hop >= 40) {
        t.Error = ELOOP;
        return t;
      }
      if (!MayFollowLink(st, folder)) {
        t.Error = kForeignLink;
        return t;
      }
      char link[PATH_MAX];
      const ssize_t n = ::readlink(full.c_str(), link, sizeof link - 1);
      if (n < 0) {
        t.Error = errno;
        return t;
      }
      const std::string to(link, static_cast<size_t>(n));
      p = !to.empty() && to[0] == '/' ? to : folder + "/" + to;
      continue;
    }
    t.Exists = true;
    t.Stat = st;
    t.Path = full;
    t.Folder = folder;
    t.Name = name;
    if (S_ISDIR(st.st_mode))
      t.Error = EISDIR;
    else if (!S_ISREG(st.st_mode))
      t.Kind = TTarget::Direct;
    return t;
  }
}

bool WriteAll(int fd, std::string_view bytes, int& error) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

std::string IdentityOf(const struct stat& st) {
  return std::to_string(static_cast<unsigned long long>(st.st_dev)) + ":" +
         std::to_string(static_cast<unsigned long long>(st.st_ino));
}

}  // namespace

void SetLinkFollowerForTest(long uid) { gLinkFollower = uid; }

bool TFileBatch::Add(const std::string& path, std::string_view bytes, std::string& error,
                     const std::string& backup, TPathKind kind) {
  const int output = Begin(path, error, backup, kind);
  if (output < 0) return false;
  if (Append(output, bytes, error) && Finish(FEntries[static_cast<size_t>(output)], error))
    return true;
  // A file that could not be written is no part of the batch.
  Fail(FEntries.back());
  FEntries.pop_back();
  return false;
}

int TFileBatch::Begin(const std::string& path, std::string& error, const std::string& backup,
                      TPathKind kind) {
  const TTarget t = ResolveTarget(path, kind);
  if (t.Error != 0 && !(t.Kind == TTarget::Direct && t.Error == ENOENT)) {
    error = WriteErrorText(path, t.Error);
    return -1;
  }
  TEntry e;
  e.Path = path;
  e.Target = t.Path;
  if (t.Kind == TTarget::Direct) {
    if (t.Exists && S_ISDIR(t.Stat.st_mode)) {
      error = WriteErrorText(path, EISDIR);
      return -1;
    }
    // Without waiting: a FIFO that nobody reads fails at once (ENXIO) instead of
    // blocking; a device or a FIFO with a reader is then written as usual.
    e.Fd = ::open(t.Path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (e.Fd < 0) {
      error = WriteErrorText(path, errno);
      return -1;
    }
    const int flags = ::fcntl(e.Fd, F_GETFL);
    if (flags == -1 || ::fcntl(e.Fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      error = WriteErrorText(path, errno);
      ::close(e.Fd);
      return -1;
    }
    FEntries.push_back(std::move(e));
    return static_cast<int>(FEntries.size() - 1);
  }

  // A file that may not be written is not replaced either; a mode without any write bit
  // makes a file read-only for root as well.
  if (t.Exists && (t.Stat.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    error = WriteErrorText(path, kReadOnlyFile);
    return -1;
  }
  if (t.Exists && ::access(t.Path.c_str(), W_OK) != 0) {
    error = WriteErrorText(path, errno);
    return -1;
  }
  std::string tmpl = (t.Folder == "/" ? "" : t.Folder) + "/.vorlux-XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    error = WriteErrorText(path, errno);
    return -1;
  }
  e.Temp = name.data();
  if (t.Exists) e.Backup = backup;
  // Keep the permissions (and, where allowed, the owner) of a file being replaced; new
  // files get the usual ones.
  mode_t mode;
  if (kind == TPathKind::PrivateFile) {
    mode = 0600;
  } else if (t.Exists) {
    mode = t.Stat.st_mode & 07777;
    if ((t.Stat.st_uid != ::geteuid() || t.Stat.st_gid != ::getegid()) &&
        ::fchown(fd, t.Stat.st_uid, t.Stat.st_gid) != 0) {
      // Not allowed to give it away: the new file belongs to the writer.
    }
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  e.TempFd = fd;
  FEntries.push_back(std::move(e));
  return static_cast<int>(FEntries.size() - 1);
}

bool TFileBatch::Append(int output, std::string_view bytes, std::string& error) {
  TEntry& e = FEntries[static_cast<size_t>(output)];
  e.Bytes.append(bytes);
  // A temporary file takes what has gathered in pieces of some size.
  constexpr size_t kPiece = 1u << 16;
  if (e.TempFd < 0 || e.Bytes.size() < kPiece) return true;
  int err = 0;
  if (WriteAll(e.TempFd, e.Bytes, err)) {
    e.Bytes.clear();
    return true;
  }
  Fail(e);
  error = WriteErrorText(e.Path, err);
  return false;
}

bool TFileBatch::Finish(TEntry& e, std::string& error) {
  if (e.TempFd < 0) return true;
  int err = 0;
  bool ok = WriteAll(e.TempFd, e.Bytes, err);
  if (ok && ::fsync(e.TempFd) != 0) {
    err = errno;
    ok = false;
  }
  if (::close(e.TempFd) != 0 && ok) {
    err = errno;
    ok = false;
  }
  e.TempFd = -1;
  e.Bytes.clear();
  e.Bytes.shrink_to_fit();
  if (!ok) {
    Fail(e);
    error = WriteErrorText(e.Path, err);
  }
  return ok;
}

void TFileBatch::Fail(TEntry& e) {
  if (e.TempFd >= 0) ::close(e.TempFd);
  e.TempFd = -1;
  if (!e.Temp.empty()) ::unlink(e.Temp.c_str());
  e.Temp.clear();
  e.Failed = true;
}

bool TFileBatch::Commit(std::string& error) {
  bool ok = true;
  for (TEntry& e : FEntries) {
    if (e.Failed) {
      error = WriteErrorText(e.Path, EIO);
      ok = false;
    }
    if (ok) ok = Finish(e, error);
  }
  for (TEntry& e : FEntries) {
    if (e.Fd < 0 || !ok) continue;
    int err = 0;
    ok = WriteAll(e.Fd, e.Bytes, err);
    if (::close(e.Fd) != 0 && ok) {
      err = errno;
      ok = false;
    }
    e.Fd = -1;
    if (!ok) error = WriteErrorText(e.Path, err);
  }
  for (TEntry& e : FEntries) {
    if (e.Temp.empty() || !ok) continue;
    if (!e.Backup.empty() && FileIdentity(e.Backup) != FileIdentity(e.Target)) {
      // A second name for the old file, so that the target never goes missing; where
      // links are not possible the old file moves. Without a backup at all (no room for
      // it, say) the old file is still replaced: the new content matters more.
      ::unlink(e.Backup.c_str());
      if (::link(e.Target.c_str(), e.Backup.c_str()) != 0)
        ::rename(e.Target.c_str(), e.Backup.c_str());
    }
    if (::rename(e.Temp.c_str(), e.Target.c_str()) != 0) {
      error = WriteErrorText(e.Path, errno);
      ok = false;
      continue;
    }
    e.Temp.clear();
  }
  Discard();
  return ok;
}

void TFileBatch::Discard() {
  for (TEntry& e : FEntries) {
    if (e.Fd >= 0) ::close(e.Fd);
    if (e.TempFd >= 0) ::close(e.TempFd);
    if (!e.Temp.empty()) ::unlink(e.Temp.c_str());
  }
  FEntries.clear();
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string& error,
                     TPathKind kind) {
  TFileBatch batch;
  return batch.Add(path, bytes, error, std::string(), kind) && batch.Commit(error);
}

std::string FileIdentity(const std::string& path) {
  const TTarget t = ResolveTarget(path);
  if (t.Exists) return IdentityOf(t.Stat);
  if (t.Error != 0 || t.Folder.empty()) return std::string();
  struct stat st;
  if (::stat(t.Folder.c_str(), &st) != 0) return std::string();
  return IdentityOf(st) + "/" + t.Name;
}

std::string DescriptorIdentity(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return std::string();
  return IdentityOf(st);
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
  size_t total = 0;
  for (const auto& l : lines) total += l.size() + 2;
  std::string out;
  out.reserve(total);
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

}  // namespace vorlux

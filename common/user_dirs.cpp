#include "common/user_dirs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "common/text_file.h"

namespace vorlux {

// Creates path as a folder of mode 700 unless it exists; then checks that it is a real
// folder (no link) owned by this user that no one else may write.
bool EnsurePrivateDir(const std::string& path, std::string& error) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    error = "Der Ordner '" + path + "' konnte nicht angelegt werden: " +
            FileErrorReason(errno, true) + ".";
    return false;
  }
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    error = "Der Ordner '" + path + "' ist kein eigener Ordner dieses Benutzers.";
    return false;
  }
  if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) {
    error = "Der Ordner '" + path + "' ist für andere Benutzer zugänglich.";
    return false;
  }
  return true;
}

std::string UserStateDir(std::string& error) {
  std::string base;
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
      error = "Es ist kein Benutzerordner bekannt (HOME ist nicht gesetzt).";
      return "";
    }
    base = std::string(home) + "/.local";
    // The parents are ordinary folders of the user; only the last one is made private.
    struct stat st {};
    if (::stat(base.c_str(), &st) != 0 && ::mkdir(base.c_str(), 0755) != 0 && errno != EEXIST) {
      error = "Der Ordner '" + base + "' konnte nicht angelegt werden: " +
              FileErrorReason(errno, true) + ".";
      return "";
    }
    base += "/state";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  struct stat st {};
  if (::stat(base.c_str(), &st) != 0 && ::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) {
    error = "Der Ordner '" + base + "' konnte nicht angelegt werden: " +
            FileErrorReason(errno, true) + ".";
    return "";
  }
  const std::string dir = base + "/vorlux";
  if (!EnsurePrivateDir(dir, error)) return "";
  return dir;
}

}  // namespace vorlux

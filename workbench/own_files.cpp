/*
 * Paths for the program's own files, its installed data and copies of examples are chosen here by
 * asking the file system what exists and what can be written. Nothing is created or opened;
 * callers get a path, or an empty string where no choice fits. The start folder is fixed at
 * construction, but its write permission is tested anew on each call, so answers can change while
 * the program runs.
 */
#include "workbench/own_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "common/user_dirs.h"

namespace vorlux {

TOwnFiles::TOwnFiles(std::string startFolder) : FStartFolder(std::move(startFolder)) {
  while (FStartFolder.size() > 1 && FStartFolder.back() == '/') FStartFolder.pop_back();
}

std::string TOwnFiles::InStartFolder(const std::string& name) const {
  // The root keeps its slash in the constructor, so joining it like other folders would give two.
  return FStartFolder == "/" ? "/" + name : FStartFolder + "/" + name;
}

namespace {
// A folder whose mode has no write bit counts as read-only for every user, root included,
// as a read-only file does (common/text_file.h).
bool CanWriteInto(const std::string& folder) {
  struct stat st {};
  // Creating a file in a folder takes search permission as well as write permission, hence X_OK
  // beside W_OK.
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0222) != 0 &&
         ::access(folder.c_str(), W_OK | X_OK) == 0;
}
}  // namespace

namespace {
bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

std::string InstalledDataFolder(const std::string& programFolder, const std::string& name) {
  const std::string candidates[] = {programFolder + "/../share/vorlux/" + name,
                                    std::string(VORLUX_DATA_DIR) + "/" + name,
                                    std::string(VORLUX_SOURCE_DIR) + "/" + name};
  // The first candidate that is a folder wins, so installed data goes before the source tree.
  for (const std::string& folder : candidates)
    if (IsFolder(folder)) return folder;
  return "";
}

std::string ExampleCopyPath(const TOwnFiles& own, const std::string& examplePath) {
  const size_t slash = examplePath.find_last_of('/');
  const std::string name = slash == std::string::npos ? examplePath : examplePath.substr(slash + 1);
  const std::string target = own.InStartFolder(name);
  struct stat st {};
  // lstat does not follow links, so even a link that points nowhere counts as a name already
  // taken.
  if (!CanWriteInto(own.StartFolder()) || ::lstat(target.c_str(), &st) == 0) return "";
  return target;
}

std::string TOwnFiles::Writable(const std::string& name) const {
  if (CanWriteInto(FStartFolder)) return InStartFolder(name);
  std::string error;
  const std::string state = UserStateDir(error);
  return state.empty() ? InStartFolder(name) : state + "/" + name;
}

}  // namespace vorlux

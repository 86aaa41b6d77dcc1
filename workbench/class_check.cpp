/*
 * Turns one path named for a check into a list of programs. A path that is no folder goes into the
 * list as it stands; a folder is scanned one level deep, its entries filtered by extension and its
 * links tested, and the names are sorted before they become paths. Results are appended to the
 * caller's list, while emptyFolder is set afresh on each call.
 */
#include "workbench/class_check.h"

#include <algorithm>
#include <filesystem>

#include "common/text_util.h"

namespace vorlux {

bool IsProgramFileName(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string tail = UpperCaseCp1252(name.substr(name.size() - 4));
  return tail == ".ASS" || tail == ".COD";
}

bool FindPrograms(const std::string& path, std::vector<TFoundProgram>& programs,
                  bool& emptyFolder, std::string& error) {
  namespace fs = std::filesystem;
  emptyFolder = false;
  std::error_code e;
  if (!fs::is_directory(path, e)) {
    programs.push_back({path, {}});
    return true;
  }
  const std::string unreadable = "Der Ordner '" + path + "' konnte nicht gelesen werden.";
  // Resolved once, so that a link's resolved parent can be compared with it even when the given
  // path itself runs through links or "..".
  const fs::path folder = fs::canonical(path, e);
  if (e) {
    error = unreadable;
    return false;
  }
  std::vector<std::pair<std::string, std::string>> found;  // name, reason for skipping
  for (fs::directory_iterator it(path, e), end; !e && it != end; it.increment(e)) {
    const std::string name = it->path().filename().string();
    if (!IsProgramFileName(name)) continue;
    // A separate code per entry: a failure stored in e would end the scan.
    std::error_code f;
    if (it->is_symlink(f)) {
      const fs::path target = fs::canonical(it->path(), f);
      if (f) {
        found.emplace_back(name, "die Verknüpfung führt zu keiner Datei");
        continue;
      }
      if (target.parent_path() != folder) {
        found.emplace_back(name, "die Verknüpfung führt aus dem Ordner hinaus");
        continue;
      }
    }
    if (it->is_regular_file(f)) found.emplace_back(name, std::string());
  }
  if (e) {
    error = unreadable;
    return false;
  }
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return GermanLess(a.first, b.first); });
  emptyFolder = found.empty();
  const std::string prefix = path.back() == '/' ? path : path + "/";
  for (auto& [name, skipped] : found) programs.push_back({prefix + name, std::move(skipped)});
  return true;
}

}  // namespace vorlux

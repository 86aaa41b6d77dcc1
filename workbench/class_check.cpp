#include "workbench/class_check.h"

#include <algorithm>
#include <filesystem>
#include <numeric>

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
  const fs::path folder = fs::canonical(path, e);
  if (e) {
    error = unreadable;
    return false;
  }
  std::vector<std::pair<std::string, std::string>> found;  // name, reason for skipping
  for (fs::directory_iterator it(path, e), end; !e && it != end; it.increment(e)) {
    const std::string name = it->path().filename().string();
    if (!IsProgramFileName(name)) continue;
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
            [](const auto& a, const auto& b) { return GermanNameLess(a.first, b.first); });
  emptyFolder = found.empty();
  const std::string prefix = path.back() == '/' ? path : path + "/";
  for (auto& [name, skipped] : found) programs.push_back({prefix + name, std::move(skipped)});
  return true;
}

namespace {

// The next character of a name: UTF-8 where it is well-formed, else one Windows-1252
// byte (whose letters stand where Latin-1 has them).
char32_t NextChar(std::string_view s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  auto cont = [&](size_t k) {
    return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
  };
  if (b >= 0xC2 && b <= 0xDF && cont(1)) {
    const char32_t c = ((b & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
    i += 2;
    return c;
  }
  if (b >= 0xE0 && b <= 0xEF && cont(1) && cont(2)) {
    const char32_t c = ((b & 0x0F) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3F) << 6) |
                       (static_cast<unsigned char>(s[i + 2]) & 0x3F);
    i += 3;
    return c;
  }
  ++i;
  return b;
}

// The letters a Latin-1 letter is filed under, lower case: "a" for "Ä", "ss" for "ß".
const char* Filed(char32_t c) {
  // U+00C0 to U+00FF, upper and lower case alike.
  static const char* const kLatin1[64] = {
      "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
      "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "ss",
      "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
      "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "y"};
  if (c >= 0xC0 && c <= 0xFF) return kLatin1[c - 0xC0];
  return nullptr;
}

// The key a name is filed under: letters folded, each run of digits as a mark, its length
// and its digits without leading zeros, so that comparing keys byte by byte compares the
// numbers by value.
std::string FilingKey(std::string_view name) {
  std::string key;
  key.reserve(name.size() + 8);
  size_t i = 0;
  while (i < name.size()) {
    if (name[i] >= '0' && name[i] <= '9') {
      size_t end = i;
      while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
      size_t first = i;
      while (first + 1 < end && name[first] == '0') ++first;
      key += '\x01';
      key += static_cast<char>(std::min<size_t>(end - first, 0x7F));
      key.append(name.substr(first, end - first));
      i = end;
      continue;
    }
    const size_t start = i;
    const char32_t c = NextChar(name, i);
    if (c < 0x80) {
      key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    } else if (const char* letters = Filed(c)) {
      key += letters;
    } else {
      key.append(name.substr(start, i - start));
    }
  }
  return key;
}

}  // namespace

bool GermanNameLess(std::string_view a, std::string_view b) {
  const std::string ka = FilingKey(a), kb = FilingKey(b);
  if (ka != kb) return ka < kb;
  return a < b;
}

std::string PupilIdentifier(std::string_view path) {
  std::string name = BareName(path);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

TPupilScore PupilScore(const TExercise& exercise, const TCheckResult& result) {
  TPupilScore score;
  for (size_t i = 0; i < result.Cases.size(); ++i) {
    const int points = i < exercise.Cases.size() ? exercise.Cases[i].Points : 1;
    score.MaxPoints += points;
    if (result.Cases[i].Passed()) score.Points += points;
  }
  if (score.MaxPoints > 0)
    score.Percent = static_cast<int>(RoundHalfEven(100.0 * score.Points / score.MaxPoints));
  return score;
}

std::vector<size_t> ClassOrder(const std::vector<TCheckResult>& results) {
  std::vector<size_t> order(results.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
    return GermanNameLess(PupilIdentifier(results[x].Program), PupilIdentifier(results[y].Program));
  });
  return order;
}

}  // namespace vorlux

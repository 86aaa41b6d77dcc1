/*
 * These functions work out file names, save with a backup and turn the history list into bytes and
 * back, mostly as plain string work without a window. NameStart finds where a path's own name
 * begins, and the backup, extension and kind rules build on it so that a full stop in a folder's
 * name is not taken for an extension. SaveWithBackup is the one that writes to disk, through a
 * TFileBatch. ParseHistory and HistoryFileBytes share one layout of fixed-size records, so a
 * change to either needs the same change in the other.
 */
#include "workbench/files.h"

#include "common/text_file.h"

namespace vorlux {

std::string NewFileName(int openChildWindows) {
  return "NONAME" + std::to_string(openChildWindows + 1) + ".ASS";
}

bool IsUnnamed(std::string_view fileName) { return fileName.find("NONAME") != std::string_view::npos; }

namespace {
// A colon separates too, so C:TEST.ASS has its own name at index 2. A path that ends in a
// separator gives its full length, an empty name.
size_t NameStart(std::string_view path) {
  const size_t sep = path.find_last_of("\\:/");
  return sep == std::string_view::npos ? 0 : sep + 1;
}
}  // namespace

std::string BackupName(std::string_view fileName) {
  const size_t start = NameStart(fileName);
  const size_t dot = fileName.rfind('.');
  std::string name(fileName);
  // In C:\A.B\TEST the last full stop is at 4 but the name starts at 7, so nothing is cut and .bak
  // is appended.
  if (dot != std::string_view::npos && dot >= start) name.erase(dot);
  return name + ".bak";
}

std::string WithDefaultExtension(std::string_view path, std::string_view extension) {
  std::string p(path);
  if (p.find('.', NameStart(p)) == std::string::npos) p += extension;
  return p;
}

std::string FileKindName(std::string_view name, bool folder) {
  if (folder) return "Ordner";
  name = name.substr(NameStart(name));
  const size_t dot = name.rfind('.');
  // A full stop at the very start or end of the name makes no extension: .profile and TEST. are
  // both "Datei".
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return "Datei";
  std::string ext(name.substr(dot + 1));
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  static const struct {
    const char* Ext;
    const char* Kind;
  } kKinds[] = {{"ASS", "Assembler-Datei"},  {"COD", "Programmcode"},
                {"LST", "Assembler-Listing"}, {"TXT", "Textdatei"},
                {"PAS", "Pascal-Datei"},      {"BAK", "Sicherungskopie"},
                {"CFG", "Einstellungsdatei"}, {"AUFGABE", "Aufgabe"}};
  for (const auto& k : kKinds)
    if (ext == k.Ext) return k.Kind;
  return ext + "-Datei";
}

bool SaveWithBackup(const std::string& path, std::string_view bytes, std::string& error) {
  TFileBatch batch;
  // A failed Add skips Commit, and error then holds the message from Add.
  return batch.Add(path, bytes, error, BackupName(path)) && batch.Commit(error);
}

THistoryRead ParseHistory(std::string_view bytes) {
  THistoryRead result;
  size_t pos = 0;
  while (pos < bytes.size()) {
    if (bytes.size() - pos < kHistoryRecordSize) {
      // Paths from the complete records before the short one are kept: 300 bytes give one path and
      // IoError.
      result.IoError = true;
      break;
    }
    // The first byte of a record is the path's length. Without the unsigned cast a length above
    // 127 could turn negative and then huge; as it is, n is at most 255 and stays inside the
    // record.
    const size_t n = static_cast<unsigned char>(bytes[pos]);
    result.Paths.emplace_back(bytes.substr(pos + 1, n));
    pos += kHistoryRecordSize;
  }
  return result;
}

std::string HistoryFileBytes(const std::vector<std::string>& paths) {
  std::string out;
  out.reserve(paths.size() * kHistoryRecordSize);
  for (const std::string& path : paths) {
    // 255 is the most that the single length byte can hold.
    size_t n = path.size() < 255 ? path.size() : 255;
    // Cut on a character boundary: never inside a UTF-8 sequence.
    if (n < path.size())
      while (n > 0 && (static_cast<unsigned char>(path[n]) & 0xC0) == 0x80) --n;
    std::string record(kHistoryRecordSize, '\0');
    record[0] = static_cast<char>(n);
    // Exactly n bytes are replaced by n others, so the record keeps its 256 bytes and the rest
    // stays zero.
    record.replace(1, n, path, 0, n);
    out += record;
  }
  return out;
}

namespace {
// Next character of UTF-8 text (a byte that does not start a valid sequence counts as a
// character of its own), folded to lower case for ASCII and Latin-1 letters.
unsigned FoldedChar(std::string_view s, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  unsigned cp = c;
  size_t len = 1;
  // Only two-byte sequences are decoded; the bytes of longer ones are compared one by one, without
  // folding.
  if (c >= 0xC0 && c < 0xE0 && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
    cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
    len = 2;
  }
  i += len;
  if (cp >= 'A' && cp <= 'Z') return cp + 32;
  // É (C3 89) decodes to 0xC9 and folds to 0xE9, the value of é. 0xD7 is the multiplication sign,
  // which has no lower case.
  if (len == 2 && cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;
  return cp | (len == 1 && c >= 0x80 ? 0x100u : 0u);
}
}  // namespace

bool SamePathIgnoringCase(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size())
    if (FoldedChar(a, i) != FoldedChar(b, j)) return false;
  // Both must be used up, or a path would equal any longer one that begins with it.
  return i == a.size() && j == b.size();
}

bool AddToHistoryList(std::vector<std::string>& list, const std::string& path) {
  for (const std::string& entry : list)
    if (SamePathIgnoringCase(entry, path)) return false;
  list.push_back(path);
  // The oldest entry is at the front: A B C D plus E becomes B C D E. A path already listed keeps
  // its place.
  if (list.size() > kHistoryMaxEntries) list.erase(list.begin());
  return true;
}

}  // namespace vorlux

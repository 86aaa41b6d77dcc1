// The assembler's text lists: ordered lists of texts that are appended to at the end and
// consumed from the front. A list can keep an index from the name part of its entries
// (the text before the first character 0, see TAssembler::MakeEntry) to the last entry
// carrying that name, so that look-ups by name do not walk the list.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorlux {

// Longest name part that the readers of an entry hand out.
constexpr size_t kEntryNameLength = 40;

// An entry is name, character 0, line, character 0, address. The line and the address
// never hold a character 0 but a name taken from the source may, so the parts are found
// from the end: the name is the text before the second-last character 0.
inline size_t EntryNameEnd(std::string_view entry) {
  const size_t last = entry.rfind('\0');
  if (last == std::string_view::npos || last == 0) return last == 0 ? 0 : entry.size();
  const size_t before = entry.rfind('\0', last - 1);
  return before == std::string_view::npos ? last : before;
}

// The name part of an entry, cut to 40 characters.
inline std::string_view EntryNamePart(std::string_view entry) {
  size_t end = EntryNameEnd(entry);
  if (end > kEntryNameLength) end = kEntryNameLength;
  return entry.substr(0, end);
}

class TTextList {
 public:
  explicit TTextList(bool indexed = false) : FIndexed(indexed) {}

  // Number of texts still in the list.
  size_t Count() const { return FItems.size() - FHead; }
  bool Empty() const { return Count() == 0; }
  // Text i, counted from the current first text.
  const std::string& operator[](size_t i) const { return FItems[FHead + i]; }

  void Add(std::string text);
  void Reserve(size_t count) { FItems.reserve(FHead + count); }
  // Removes the first text and returns it. The list must not be empty.
  std::string TakeFirst();
  void Clear();

  bool Indexed() const { return FIndexed; }
  // Position (as for operator[]) of the last text whose name part is exactly name
  // (compared after the name part is cut to 40 characters, as EntryName does);
  // -1 when there is none. Walks the list when it keeps no index.
  long FindLast(std::string_view name) const;

  // The texts still in the list, in order.
  std::vector<std::string> ToVector() const;

 private:
  bool FIndexed;
  size_t FHead = 0;
  std::vector<std::string> FItems;
  std::unordered_map<std::string, size_t> FLast;  // name -> absolute position
};

}  // namespace vorlux

#include "assembler/text_list.h"

#include <utility>

namespace vorlux {

void TTextList::Add(std::string text) {
  if (FIndexed) FLast[std::string(EntryNamePart(text))] = FItems.size();
  FItems.push_back(std::move(text));
}

std::string TTextList::TakeFirst() {
  std::string first = std::move(FItems[FHead]);
  if (FIndexed) {
    // The index holds the last entry of each name; only when that is the one taken out
    // does the name leave the list.
    auto it = FLast.find(std::string(EntryNamePart(first)));
    if (it != FLast.end() && it->second == FHead) FLast.erase(it);
  }
  ++FHead;
  if (FHead == FItems.size()) {
    FItems.clear();
    FHead = 0;
  }
  return first;
}

void TTextList::Clear() {
  FItems.clear();
  FLast.clear();
  FHead = 0;
}

long TTextList::FindLast(std::string_view name) const {
  if (FIndexed) {
    auto it = FLast.find(std::string(name));
    return it == FLast.end() ? -1 : static_cast<long>(it->second - FHead);
  }
  for (size_t i = FItems.size(); i > FHead; --i)
    if (EntryNamePart(FItems[i - 1]) == name) return static_cast<long>(i - 1 - FHead);
  return -1;
}

std::vector<std::string> TTextList::ToVector() const {
  return std::vector<std::string>(FItems.begin() + static_cast<std::ptrdiff_t>(FHead),
                                  FItems.end());
}

}  // namespace vorlux

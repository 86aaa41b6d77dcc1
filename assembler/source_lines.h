// The lines of a source as the assembler reads them, in Windows-1252: the whole text in
// one buffer and, for each line, where it stands in it. Nothing is held twice.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlux {

class TSourceLines {
 public:
  TSourceLines() = default;
  // From lines given one by one (Windows-1252); they are copied into the one buffer.
  explicit TSourceLines(const std::vector<std::string>& lines);

  // From a UTF-8 text: it becomes Windows-1252 where it stands (a character Windows-1252
  // lacks becomes "?"), and a line ends at CR LF, CR or LF as in the editor.
  static TSourceLines FromUtf8(std::string text);
  // From the bytes of a source file: well-formed UTF-8 (a byte-order mark dropped) as
  // FromUtf8, anything else taken as Windows-1252 as it stands.
  static TSourceLines FromFileBytes(std::string bytes);

  size_t size() const { return FLines.size(); }
  bool empty() const { return FLines.empty(); }
  std::string_view operator[](size_t i) const {
    return std::string_view(FText.data() + FLines[i].Begin, FLines[i].Length);
  }
  // The lines as texts of their own, for callers that keep them.
  std::vector<std::string> ToVector() const;

 private:
  void Split();
  struct TLine {
    uint32_t Begin, Length;
  };
  std::string FText;
  std::vector<TLine> FLines;
};

}  // namespace vorlux

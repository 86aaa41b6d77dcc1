/*
 * Brings a source into one Windows-1252 buffer and records where each line lies in it. Text that
 * arrives whole is converted first and split afterwards, because the offsets count converted
 * bytes. Offsets instead of pointers stay valid when the object is copied or moved.
 */
#include "assembler/source_lines.h"

#include <stdexcept>

#include "common/text_file.h"
#include "common/text_util.h"

namespace vorlux {

TSourceLines::TSourceLines(const std::vector<std::string>& lines) {
  size_t total = 0;
  for (const std::string& line : lines) total += line.size();
  FText.reserve(total);
  FLines.reserve(lines.size());
  for (const std::string& line : lines) {
    // The start has to be taken before the line is appended.
    FLines.push_back({static_cast<uint32_t>(FText.size()), static_cast<uint32_t>(line.size())});
    FText += line;
  }
}

TSourceLines TSourceLines::FromUtf8(std::string text) {
  TSourceLines s;
  s.FText = std::move(text);
  // The conversion returns the new length, and resize cuts off the leftover bytes.
  s.FText.resize(Utf8ToCp1252InPlace(s.FText.data(), s.FText.size()));
  s.Split();
  return s;
}

TSourceLines TSourceLines::FromFileBytes(std::string bytes) {
  switch (DetectEncoding(bytes)) {
    case TextEncoding::Utf8Bom:
      bytes.erase(0, std::string_view(kUtf8Bom).size());
      return FromUtf8(std::move(bytes));
    case TextEncoding::Utf8:
      return FromUtf8(std::move(bytes));
    case TextEncoding::Windows1252:
      break;
  }
  // Every Windows-1252 byte stands for itself (an unassigned one for the C1 control of its
  // value, which goes back to the same byte).
  TSourceLines s;
  s.FText = std::move(bytes);
  s.Split();
  return s;
}

void TSourceLines::Split() {
  // Checked before any offset is narrowed to 32 bits.
  if (FText.size() > UINT32_MAX) throw std::length_error("Der Quelltext ist zu groß.");
  size_t count = 0;
  // Only an upper bound for the reservation: CR LF counts twice, so "a\r\nb" reserves three places
  // for two lines.
  for (char c : FText) count += c == '\n' || c == '\r';
  FLines.clear();
  FLines.reserve(count + 1);
  ForEachLine(FText, [this](size_t begin, size_t length) {
    FLines.push_back({static_cast<uint32_t>(begin), static_cast<uint32_t>(length)});
  });
}

std::vector<std::string> TSourceLines::ToVector() const {
  std::vector<std::string> lines;
  lines.reserve(size());
  for (size_t i = 0; i < size(); ++i) lines.emplace_back((*this)[i]);
  return lines;
}

}  // namespace vorlux

// Small helpers shared by the assembler's source files.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace vorlux {
namespace asm_detail {

// A blank of the source: the space or the tab character.
inline bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
inline bool IsUpperLetter(char c) {
  return c >= 'A' && c <= 'Z';
}

// The assembler's number notation without any length cut: optional "+" or "-" and
// decimal digits, or "$" and hexadecimal digits 0 to 9, A to F. False when the text is
// no number or lies outside the 32-bit range.
bool ConvertNumber(std::string_view text, int64_t& value);

// A decimal integer as the assembler writes it into its lists; 0 for anything else.
int64_t DecimalValue(std::string_view text);

}  // namespace asm_detail
}  // namespace vorlux

// The integer text conversion used by the input window, the machine-code files and the
// addresses at the start of view lines: leading blanks, then an optional sign and decimal
// digits, or '$' and hexadecimal digits; nothing may follow; 32-bit range.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorlux {

class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(const std::string& text);
  const std::string& Text() const { return FText; }

 private:
  std::string FText;
};

// "'%s' ist kein gültiger Integerwert" with the text in place of %s.
std::string ConversionErrorText(std::string_view text);

// The value of a hexadecimal digit of either case, or -1.
int HexDigit(char c);

// True and the value when the text converts; false otherwise (value untouched).
bool TryStrToInt(std::string_view text, int32_t& value);

// True when the text has the form of an integer text (blanks, sign and digits, or "$"
// and hexadecimal digits), whatever its size: a value of that form that does not convert
// is out of range, not malformed.
bool LooksLikeIntegerText(std::string_view text);

// Converts or throws EConvertError.
int32_t StrToInt(std::string_view text);

}  // namespace vorlux

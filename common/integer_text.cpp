/*
 * Converts decimal and "$" hexadecimal text to a 32-bit integer. TryStrToInt does the parsing, and
 * StrToInt turns its false into an exception that carries the text and a German message.
 * LooksLikeIntegerText walks the same form without computing a value, so the two must keep to the
 * same grammar for its answer to separate out-of-range text from malformed text.
 */
#include "common/integer_text.h"

namespace vorlux {

EConvertError::EConvertError(const std::string& text)
    : std::runtime_error(ConversionErrorText(text)), FText(text) {}

std::string ConversionErrorText(std::string_view text) {
  std::string s = "'";
  s.append(text);
  s += "' ist kein gültiger Integerwert";
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool TryStrToInt(std::string_view text, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return false;
  if (text[i] == '$') {
    ++i;
    if (i == text.size()) return false;
    uint64_t v = 0;
    for (; i < text.size(); ++i) {
      int d = HexDigit(text[i]);
      if (d < 0) return false;
      v = v * 16 + static_cast<uint64_t>(d);
      // Checked after each digit, so v cannot wrap however long the text is. All 32 bits are
      // allowed and then read as signed: "$FFFFFFFF" gives -1.
      if (v > 0xFFFFFFFFull) return false;
    }
    value = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
  }
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    // 2147483648 has to pass here because a minus sign makes it the lowest valid value; without
    // one, the check after the loop refuses it.
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > 2147483647LL) return false;
  value = static_cast<int32_t>(v);
  return true;
}

int32_t StrToInt(std::string_view text) {
  int32_t v = 0;
  if (!TryStrToInt(text, v)) throw EConvertError(std::string(text));
  return v;
}

bool LooksLikeIntegerText(std::string_view t) {
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i < t.size() && t[i] == '$') {
    if (++i == t.size()) return false;
    for (; i < t.size(); ++i)
      if (HexDigit(t[i]) < 0) return false;
    return true;
  }
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  if (i == t.size()) return false;
  for (; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9') return false;
  return true;
}

}  // namespace vorlux

/*
 * Converts text between UTF-8 and Windows-1252 and prepares it for display, sorting and JSON. One
 * strict UTF-8 decoder serves validation, escaping and the sort key, while the conversion to
 * Windows-1252 has a lenient loop of its own that puts '?' for what it cannot convert. Both
 * conversion directions share one table for bytes 0x80 to 0x9F, so they stay inverse to each other
 * there. The functions keep no state between calls; the tables are constant.
 */
#include "common/text_util.h"

#include <cmath>
#include <cstdint>

namespace vorlux {

// Cuts after the last backslash, colon or slash, so "C:\a/b.txt" gives "b.txt" and a path ending
// in a separator gives an empty name.
std::string BareName(std::string_view path) {
  size_t pos = path.find_last_of("\\:/");
  if (pos == std::string_view::npos) return std::string(path);
  return std::string(path.substr(pos + 1));
}

// nearbyint follows the current rounding mode; under the default one ties go to the even
// neighbour: 2.5 gives 2, 3.5 gives 4. The result must fit a long long.
long long RoundHalfEven(double value) { return static_cast<long long>(std::nearbyint(value)); }

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  // Each line is copied out of text, so the result may outlive the buffer behind the view.
  ForEachLine(text, [&](size_t begin, size_t length) { lines.emplace_back(text.substr(begin, length)); });
  return lines;
}

namespace {

// Length of the well-formed UTF-8 sequence at the start of s (0 when there is none) and
// its code point.
size_t Utf8Sequence(std::string_view s, uint32_t& cp) {
  // Reads s[0] unchecked: callers must pass at least one byte.
  const unsigned char c = static_cast<unsigned char>(s[0]);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  size_t len;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII characters.
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const unsigned char cc = static_cast<unsigned char>(s[k]);
    if ((cc & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
    // sign.
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Rejects overlong forms and values past the Unicode range: E0 80 80 decodes to 0, F4 90 80 80
  // to 0x110000.
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
  // Surrogates are not characters of their own and are not well-formed in UTF-8.
  if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
  return len;
}

}  // namespace

bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    uint32_t cp = 0;
    const size_t len = Utf8Sequence(s.substr(i), cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

namespace {

// Code points of Windows-1252 bytes 0x80..0x9F; 0 where the byte is unassigned
// (those bytes map to the C1 control of the same value).
const uint16_t kHigh1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

// Does not check cp; surrogates or values above 0x10FFFF would yield ill-formed bytes. 0xE4
// becomes C3 A4.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int Cp1252FromCodePoint(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int k = 0; k < 32; ++k) {
    if (kHigh1252[k] == cp && cp != 0) return 0x80 + k;
    // An unassigned byte stands for the control of the same value, so U+0081 gives 0x81. U+0080
    // finds no match, since its slot holds the euro sign, and ends in -1.
    if (kHigh1252[k] == 0 && cp == static_cast<uint32_t>(0x80 + k)) return 0x80 + k;
  }
  return -1;
}

uint32_t Cp1252CodePoint(unsigned char c) {
  if (c >= 0x80 && c < 0xA0 && kHigh1252[c - 0x80] != 0) return kHigh1252[c - 0x80];
  return c;
}

bool FitsCp1252(std::string_view utf8) {
  // A character without a Windows-1252 byte comes back as '?' and breaks the comparison, while a
  // real '?' survives the round trip.
  return IsValidUtf8(utf8) && Cp1252ToUtf8(Utf8ToCp1252(utf8)) == utf8;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else if (c < 0xA0) {
      uint16_t cp = kHigh1252[c - 0x80];
      AppendUtf8(out, cp != 0 ? cp : c);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

// Returns the new length; the bytes behind it are left over and no terminator is written, so the
// caller must cut the buffer.
size_t Utf8ToCp1252InPlace(char* s, size_t n) {
  // Every character takes at least one byte and gives one: the write position never
  // passes the read position.
  size_t i = 0, out = 0;
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      s[out++] = static_cast<char>(c);
      ++i;
      continue;
    }
    int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    uint32_t cp = len == 4 ? (c & 0x07) : len == 3 ? (c & 0x0F) : len == 2 ? (c & 0x1F) : c;
    bool ok = len > 1 && i + static_cast<size_t>(len) <= n;
    for (int k = 1; ok && k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      s[out++] = '?';
      // Only the bad byte is skipped, so a valid character right after it is still converted.
      ++i;
      continue;
    }
    int b = Cp1252FromCodePoint(cp);
    // A whole character without a counterpart gives a single '?', however many bytes it had.
    s[out++] = b < 0 ? '?' : static_cast<char>(b);
    i += static_cast<size_t>(len);
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view s) {
  std::string out(s);
  out.resize(Utf8ToCp1252InPlace(out.data(), out.size()));
  return out;
}

namespace {

void AppendHexEscape(std::string& out, unsigned value) {
  static const char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[(value >> 4) & 15];
  out += kDigits[value & 15];
}

}  // namespace

std::string EscapeControlBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp = 0;
    const size_t len = Utf8Sequence(text.substr(i), cp);
    if (len == 0) {
      AppendHexEscape(out, static_cast<unsigned char>(text[i]));
      ++i;
    } else if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F)) {
      AppendHexEscape(out, cp);
      i += len;
    } else {
      out.append(text.substr(i, len));
      i += len;
    }
  }
  return out;
}

std::string ShownFileName(std::string_view name) {
  // A name that is not valid UTF-8 is taken as Windows-1252 as a whole, so its accented letters
  // show as letters instead of escapes.
  return EscapeControlBytes(IsValidUtf8(name) ? std::string(name) : Cp1252ToUtf8(name));
}

// Counts code points, not bytes, and never cuts inside a valid sequence. The ellipsis comes on top
// of maxChars and appears only when something was cut off.
std::string QuotedExcerpt(std::string_view text, size_t maxChars) {
  size_t i = 0, chars = 0;
  while (i < text.size() && chars < maxChars) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    ++chars;
  }
  if (i >= text.size()) return std::string(text);
  return std::string(text.substr(0, i)) + "…";
}

namespace {
// The letters a name sorts by: lower case, without accents, ß as ss.
std::string GermanSortKey(std::string_view text) {
  std::string key;
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp = 0;
    size_t len = Utf8Sequence(text.substr(i), cp);
    if (len == 0) {
      // A byte outside well-formed UTF-8 counts as the Latin-1 character of that value, so every
      // input gets a key.
      cp = static_cast<unsigned char>(text[i]);
      len = 1;
    }
    i += len;
    if (cp >= 'A' && cp <= 'Z') cp += 'a' - 'A';
    if (cp >= 0xC0 && cp <= 0xFF && cp != 0xD7 && cp != 0xF7) {
      // Latin-1 letters: the base letter of each, upper and lower case alike.
      static const char kBase[] = "aaaaaaaceeeeiiiidnooooo-ouuuuyts" "aaaaaaaceeeeiiiidnooooo-ouuuuyty";
      const char base = kBase[cp - 0xC0];
      // ß and æ need two letters, which the one-letter table cannot give, so they are handled
      // before it is used.
      if (cp == 0xDF) {
        key += "ss";
        continue;
      }
      if (cp == 0xC6 || cp == 0xE6) {
        key += "ae";
        continue;
      }
      if (base != '-') {
        key += base;
        continue;
      }
    }
    AppendUtf8(key, cp);
  }
  return key;
}
}  // namespace

bool GermanLess(std::string_view a, std::string_view b) {
  const std::string ka = GermanSortKey(a), kb = GermanSortKey(b);
  if (ka != kb) return ka < kb;
  // Names with equal keys, such as "Bar" and "Bär", are ordered by their bytes, so different names
  // never compare as equivalent.
  return a < b;
}

char UpCaseCp1252(char ch) {
  unsigned char c = static_cast<unsigned char>(ch);
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  // Upper case lies 32 below: 0xE4 becomes 0xC4. 0xF7 is the division sign, and ß (0xDF) falls
  // outside the range and stays, so the length never changes.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char>(c - 32);
  if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<char>(c - 16);  // š œ ž
  if (c == 0xFF) return static_cast<char>(0x9F);                               // ÿ
  return ch;
}

std::string UpperCaseCp1252(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpCaseCp1252(c);
  return out;
}

void AppendJsonString(std::string& out, std::string_view s) {
  out += '"';
  for (char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          static const char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

}  // namespace vorlux

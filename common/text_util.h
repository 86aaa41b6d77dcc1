// Small text helpers shared across the subsystems.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlux {

// The part of a path after its last backslash or colon (a slash counts too, so that
// paths of this platform behave the same way).
std::string BareName(std::string_view path);

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
long long RoundHalfEven(double value);

// Lines as an editor holds them: a line ends at CR LF, CR or LF; a break at the very end
// of the text opens no further line; an empty text has no lines.
std::vector<std::string> SplitLines(std::string_view text);
// The same lines handed to f(begin, length) one by one, positions in text.
template <class F>
void ForEachLine(std::string_view text, F&& f) {
  size_t start = 0, i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      f(start, i - start);
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) f(start, text.size() - start);
}

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

// Windows-1252 bytes to UTF-8 and back. Characters that Windows-1252 cannot hold become '?'.
std::string Cp1252ToUtf8(std::string_view bytes);
std::string Utf8ToCp1252(std::string_view utf8);
// The same where the text stands (Windows-1252 never takes more bytes than UTF-8): the
// first n bytes of s become Windows-1252; returns their new number.
size_t Utf8ToCp1252InPlace(char* s, size_t n);
// True when the UTF-8 text is well-formed and Windows-1252 holds every one of its
// characters (so it goes there and back unchanged; a "?" typed stays a "?").
bool FitsCp1252(std::string_view utf8);

// A text as a terminal may show it: control characters (C0, DEL and the C1 range
// U+0080..U+009F) and bytes that are not part of well-formed UTF-8 become \xNN, so an
// escape sequence in a user's input or file name is shown, never obeyed.
std::string EscapeControlBytes(std::string_view text);

// A file name as reports and messages show it: UTF-8 as it stands, a name that is not
// read as Windows-1252 (as a file's text is), control characters as \xNN; always valid
// UTF-8.
std::string ShownFileName(std::string_view name);

// A text quoted in a message (a key, a token, a name typed by the user), cut after
// maxChars characters on a character boundary and then ending in "…", so that a huge
// one never makes a huge message.
constexpr size_t kQuotedChars = 40;
std::string QuotedExcerpt(std::string_view text, size_t maxChars = kQuotedChars);

// The code point of a Windows-1252 byte (an unassigned byte stands for the C1 control of
// the same value), and back: the byte of a code point, -1 when Windows-1252 has none.
uint32_t Cp1252CodePoint(unsigned char c);
int Cp1252FromCodePoint(uint32_t cp);
// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, uint32_t cp);

// Appends s (UTF-8) as a JSON string literal: quotes, backslashes and control characters
// escaped.
void AppendJsonString(std::string& out, std::string_view s);

// Names in the order of a German class list (DIN 5007, as in a dictionary): letter case
// and accents count only between names that are otherwise equal, ä stands with a, ö with
// o, ü with u, ß with ss ("anna" before "Bert", "Ulla" before "Ülrike"). UTF-8.
bool GermanLess(std::string_view a, std::string_view b);

// Upper case of one Windows-1252 character (the 8-bit code page the texts are handled in).
char UpCaseCp1252(char c);
std::string UpperCaseCp1252(std::string_view s);

}  // namespace vorlux

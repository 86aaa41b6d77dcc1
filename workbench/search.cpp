#include "workbench/search.h"

#include <algorithm>
#include <limits>

#include "common/text_util.h"

namespace vorlux {

namespace {

constexpr TSearchChar kCR = 13;
constexpr TSearchChar kLF = 10;

uint32_t CodePointOf(TSearchChar c) {
  return c >= kForeignChar ? c - kForeignChar : Cp1252CodePoint(static_cast<unsigned char>(c));
}

// The routine's character for a code point that is not a line break. A carriage return
// on its own (not part of a line break) is kept apart from the line breaks' CR, so that a
// hit never splits a line break.
TSearchChar FromCodePoint(uint32_t cp) {
  if (cp == kCR) return kForeignChar + cp;
  const int c = Cp1252FromCodePoint(cp);
  return c < 0 ? kForeignChar + cp : static_cast<TSearchChar>(c);
}

bool IsLineBreak(uint32_t cp) { return cp == 0x0A || cp == 0x2029; }

void AppendCodePoint(std::vector<TSearchChar>& out, uint32_t cp) {
  if (IsLineBreak(cp)) {
    out.push_back(kCR);
    out.push_back(kLF);
  } else {
    out.push_back(FromCodePoint(cp));
  }
}

// Calls f(codePoint) for each character of UTF-16 text; a lone surrogate is a character.
template <typename F>
void ForEachUtf16(std::u16string_view s, F f) {
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    f(c);
  }
}

// Calls f(codePoint) for each character of UTF-8 text; a malformed byte is U+FFFD.
template <typename F>
void ForEachUtf8(std::string_view s, F f) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    uint32_t cp = len == 4 ? (c & 0x07u) : len == 3 ? (c & 0x0Fu) : len == 2 ? (c & 0x1Fu) : c;
    bool ok = len > 0 && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    if (!ok) {
      f(0xFFFD);
      ++i;
    } else {
      f(cp);
      i += len;
    }
  }
}

// How many editor positions a routine character takes: a line break's CR one, its LF
// none, a character beyond the 16-bit range two (a surrogate pair).
size_t EditorWidth(TSearchChar c) {
  if (c == kLF) return 0;
  return c >= kForeignChar + 0x10000 ? 2 : 1;
}

void AppendUtf16(std::u16string& out, uint32_t cp) {
  if (cp >= 0x10000) {
    out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
    out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
  } else {
    out += static_cast<char16_t>(cp);
  }
}


// A search prepared once: the translation table and the translated pattern.
struct TPrepared {
  TTranslation table;
  std::vector<TSearchChar> pattern;
  bool wholeWord;
  bool down;
};

TPrepared Prepare(const std::vector<TSearchChar>& pattern, const TSearchOptions& options) {
  TPrepared p{MakeTranslationTable(options.matchCase), pattern, options.wholeWord, options.down};
  for (TSearchChar& c : p.pattern) c = Translate(p.table, c);
  return p;
}

std::optional<size_t> Search(const TSearchChar* text, size_t length, size_t selStart,
                             size_t selLength, const TPrepared& p) {
  const std::ptrdiff_t L = static_cast<std::ptrdiff_t>(length);
  const std::ptrdiff_t m = static_cast<std::ptrdiff_t>(p.pattern.size());
  if (L <= 0 || m == 0) return std::nullopt;
  const std::ptrdiff_t selFrom = static_cast<std::ptrdiff_t>(std::min(selStart, length));
  const std::ptrdiff_t selLen = static_cast<std::ptrdiff_t>(std::min(selLength, length));
  int dir;
  std::ptrdiff_t start, count;
  if (p.down) {
    // Candidates from the end of the selection up to L - m, the last place the pattern fits.
    dir = 1;
    start = selFrom + selLen;
    count = L - m - start + 1;
  } else {
    // Candidates from m characters before the selection down to position 0.
    dir = -1;
    start = selFrom - m;
    count = start + 1;
  }
  if (count <= 0 || start < 0 || start > L) return std::nullopt;
  std::ptrdiff_t pos = start;
  const TSearchChar* pat = p.pattern.data();
  while (count > 0) {
    if (p.wholeWord && !SkipToWordStart(text, pos, count, dir)) return std::nullopt;
    std::ptrdiff_t i = 0;
    while (i < m && Translate(p.table, text[pos + i]) == pat[i]) ++i;
    if (i == m && (!p.wholeWord || IsDelimiter(text[pos + m]))) return static_cast<size_t>(pos);
    pos += dir;
    --count;
  }
  return std::nullopt;
}

bool EqualIgnoringCase(const TSearchChar* text, const std::vector<TSearchChar>& pattern) {
  static const TTranslation table = MakeTranslationTable(false);
  for (size_t i = 0; i < pattern.size(); ++i)
    if (Translate(table, text[i]) != Translate(table, pattern[i])) return false;
  return true;
}

}  // namespace

const std::array<bool, 256> DelimiterChars = [] {
  std::array<bool, 256> set{};
  for (int c = 0; c < 256; ++c)
    set[c] = !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
  return set;
}();

TTranslation MakeTranslationTable(bool matchCase) {
  TTranslation table;
  for (TSearchChar c = 0; c < 256; ++c)
    table[c] = matchCase ? c : static_cast<unsigned char>(UpCaseCp1252(static_cast<char>(c)));
  return table;
}

TSearchText TSearchText::FromUtf16(std::u16string_view text) {
  TSearchText t;
  t.FChars.clear();
  t.FChars.reserve(text.size() + text.size() / 16 + 1);
  ForEachUtf16(text, [&t](uint32_t cp) { AppendCodePoint(t.FChars, cp); });
  t.FChars.push_back(0);
  return t;
}

TSearchText TSearchText::FromUtf8(std::string_view text) {
  TSearchText t;
  t.FChars.clear();
  t.FChars.reserve(text.size() + text.size() / 16 + 1);
  ForEachUtf8(text, [&t](uint32_t cp) { AppendCodePoint(t.FChars, cp); });
  t.FChars.push_back(0);
  return t;
}

TSearchText TSearchText::FromChars(std::vector<TSearchChar> chars) {
  TSearchText t;
  t.FChars = std::move(chars);
  t.FChars.push_back(0);
  return t;
}

size_t TSearchText::ToRoutine(size_t editorPos) const {
  size_t pos = 0;
  size_t at = 0;
  const size_t n = size();
  while (at < n && pos < editorPos) {
    pos += EditorWidth(FChars[at]);
    ++at;
  }
  // A line break's LF belongs to the CR before it.
  while (at < n && FChars[at] == kLF) ++at;
  return at;
}

size_t TSearchText::ToEditor(size_t routinePos) const {
  size_t pos = 0;
  const size_t end = std::min(routinePos, size());
  for (size_t at = 0; at < end; ++at) pos += EditorWidth(FChars[at]);
  return pos;
}

std::u16string TSearchText::ToUtf16(size_t from, size_t to) const {
  to = std::min(to, size());
  std::u16string out;
  if (from >= to) return out;
  out.reserve(to - from);
  for (size_t at = from; at < to; ++at) {
    const TSearchChar c = FChars[at];
    if (c == kLF) continue;  // belongs to the CR before it
    if (c == kCR && FChars[at + 1] == kLF) {
      out += u'\n';
      continue;
    }
    AppendUtf16(out, CodePointOf(c));
  }
  return out;
}

std::string TSearchText::ToUtf8() const {
  std::string out;
  out.reserve(size());
  for (size_t at = 0; at < size(); ++at) {
    const TSearchChar c = FChars[at];
    if (c == kLF) continue;
    AppendUtf8(out, c == kCR && FChars[at + 1] == kLF ? '\n' : CodePointOf(c));
  }
  return out;
}

std::vector<TSearchChar> SearchCharsFromUtf16(std::u16string_view text) {
  std::vector<TSearchChar> out;
  out.reserve(text.size());
  ForEachUtf16(text, [&out](uint32_t cp) { AppendCodePoint(out, cp); });
  return out;
}

std::vector<TSearchChar> SearchCharsFromUtf8(std::string_view text) {
  std::vector<TSearchChar> out;
  out.reserve(text.size());
  ForEachUtf8(text, [&out](uint32_t cp) { AppendCodePoint(out, cp); });
  return out;
}

bool SkipToWordStart(const TSearchChar* text, std::ptrdiff_t& pos, std::ptrdiff_t& count,
                     int dir) {
  if (dir > 0) {
    // A word that begins right here is a candidate; otherwise cross the rest of the word
    // and the delimiters after it.
    const bool atWordStart = count > 0 && !IsDelimiter(text[pos]) &&
                             (pos == 0 || IsDelimiter(text[pos - 1]));
    if (!atWordStart) {
      while (count > 0 && !IsDelimiter(text[pos])) {
        ++pos;
        --count;
      }
      while (count > 0 && IsDelimiter(text[pos])) {
        ++pos;
        --count;
      }
    }
    return count > 0;
  }
  // Upwards: cross the delimiters, then the word, and step back onto its first character.
  // The last candidate is position 0, so a word that runs down to it starts there.
  while (count > 0 && IsDelimiter(text[pos])) {
    --pos;
    --count;
  }
  const bool found = count > 0;
  while (count > 0 && !IsDelimiter(text[pos])) {
    --pos;
    --count;
  }
  ++pos;
  ++count;
  return found;
}

std::optional<size_t> SearchInBuffer(const TSearchChar* text, size_t length, size_t selStart,
                                     size_t selLength, const std::vector<TSearchChar>& pattern,
                                     const TSearchOptions& options) {
  return Search(text, length, selStart, selLength, Prepare(pattern, options));
}

std::optional<size_t> SearchInText(const TSearchText& text, TSelection selection,
                                   const std::vector<TSearchChar>& pattern,
                                   const TSearchOptions& options) {
  if (pattern.empty() || text.empty()) return std::nullopt;
  return SearchInBuffer(text.chars(), text.size(), selection.start, selection.length, pattern,
                        options);
}

TReplaceOutcome Ersetzen(const TSearchText& text, TSelection selection,
                         const std::vector<TSearchChar>& find,
                         const std::vector<TSearchChar>& replacement,
                         const TSearchOptions& options) {
  TReplaceOutcome outcome;
  const size_t L = text.size();
  const size_t m = find.size();
  selection.start = std::min(selection.start, L);
  selection.length = std::min(selection.length, L - selection.start);
  const TPrepared prepared = Prepare(find, options);

  // The one working copy of the text. Downwards the new text grows in `built` while `in`
  // is read from `done` on; upwards `in` is read below `done` and the new text after it
  // collects, reversed, in `built`. The character of `in` just outside the unread part
  // was consumed and is overwritten with its neighbour in the new text, so the whole-word
  // rule sees the new text.
  std::vector<TSearchChar> in(text.chars(), text.chars() + L + 1);
  std::vector<TSearchChar> built;
  built.reserve(L + 1);  // room for the terminator of the new text, if it does not grow
  size_t done = options.down ? 0 : L;
  size_t lowest = std::numeric_limits<size_t>::max();
  size_t highest = 0;

  auto replaceAt = [&](size_t at) {
    if (options.down) {
      built.insert(built.end(), in.begin() + static_cast<std::ptrdiff_t>(done),
                   in.begin() + static_cast<std::ptrdiff_t>(at));
      built.insert(built.end(), replacement.begin(), replacement.end());
      done = at + m;
    } else {
      for (size_t i = done; i > at + m; --i) built.push_back(in[i - 1]);
      for (size_t j = replacement.size(); j > 0; --j) built.push_back(replacement[j - 1]);
      done = at;
    }
    lowest = std::min(lowest, at);
    highest = std::max(highest, at + m);
    ++outcome.replacements;
  };
  // The next search after a replacement (or from the selection when there was none).
  auto searchOn = [&](TSelection from) -> std::optional<size_t> {
    if (m == 0) return std::nullopt;
    if (options.down) {
      size_t base = done;
      if (done > 0 && !built.empty()) {
        base = done - 1;
        in[base] = built.back();
      }
      auto hit = Search(in.data() + base, L - base, from.start - base, from.length, prepared);
      if (hit) *hit += base;
      return hit;
    }
    in[done] = built.empty() ? 0 : built.back();
    return Search(in.data(), done, from.start, from.length, prepared);
  };

  std::optional<size_t> hit;
  if (m > 0 && selection.length == m && EqualIgnoringCase(in.data() + selection.start, find)) {
    replaceAt(selection.start);
    hit = searchOn({done, 0});
  } else {
    hit = searchOn(selection);
  }
  while (hit && options.replaceAll) {
    replaceAt(*hit);
    hit = searchOn({done, 0});
  }

  outcome.found = hit.has_value();
  outcome.showNotFound = !hit && options.replace;
  outcome.changed = outcome.replacements > 0;
  if (!outcome.changed) {
    outcome.newText = text;
    outcome.selection = hit ? TSelection{*hit, m} : selection;
    return outcome;
  }
  outcome.editFrom = lowest;
  outcome.editTo = highest;
  std::vector<TSearchChar> result;
  if (options.down) {
    // Nothing changed between `done` and a hit, so its new place is shifted by the growth.
    const size_t caret = built.size();
    outcome.selection = hit ? TSelection{*hit - done + caret, m} : TSelection{caret, 0};
    result = std::move(built);
    result.insert(result.end(), in.begin() + static_cast<std::ptrdiff_t>(done), in.begin() + L);
  } else {
    outcome.selection = hit ? TSelection{*hit, m} : TSelection{done + replacement.size(), 0};
    result.reserve(done + built.size() + 1);
    result.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(done));
    result.insert(result.end(), built.rbegin(), built.rend());
  }
  outcome.newText = TSearchText::FromChars(std::move(result));
  return outcome;
}

std::string NotFoundMessage(std::string_view findTextUtf8) {
  std::string text = "Der Suchtext \"";
  text += findTextUtf8;
  text += "\" wurde nicht gefunden.";
  return text;
}

}  // namespace vorlux

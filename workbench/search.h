// The search routine of the editor's find and replace commands, without a window: the
// text as the routine sees it, the word rule, the search from a selection and the replace
// logic. The Qt dialogs only copy an editor's text in, call these functions and put the
// resulting selection (and text) back.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlux {

// One character of the searched text. Codes 0 to 255 are Windows-1252 characters, the
// code page the search compares in; a character Windows-1252 cannot hold is stored as
// kForeignChar + its Unicode code point, so it is a word delimiter and equals only itself.
using TSearchChar = uint32_t;
constexpr TSearchChar kForeignChar = 0x100;

// The word delimiters over the 256 codes: everything but "0" to "9", "A" to "Z" and
// "a" to "z" (blanks, line breaks, punctuation, the underscore and every code above 127,
// umlauts included).
extern const std::array<bool, 256> DelimiterChars;
inline bool IsDelimiter(TSearchChar c) { return c >= 256 || DelimiterChars[c]; }

// The translation table: each code maps to itself, or to its upper-case form when case
// does not matter (so "ä" and "Ä" compare equal). Foreign characters are not translated.
using TTranslation = std::array<TSearchChar, 256>;
TTranslation MakeTranslationTable(bool matchCase);
inline TSearchChar Translate(const TTranslation& table, TSearchChar c) {
  return c < 256 ? table[c] : c;
}

struct TSearchOptions {
  bool down = true;         // forwards from the end of the selection, else backwards from its start
  bool matchCase = false;   // compare exactly, else compare upper-case forms
  bool wholeWord = false;   // the hit starts a word and is followed by a delimiter
  bool replace = false;     // the replace dialog's replace button
  bool replaceAll = false;  // the replace dialog's replace-all button
};

// A selection in the routine's positions.
struct TSelection {
  size_t start = 0;
  size_t length = 0;
};

// An editor's text as the routine sees it: one TSearchChar per character, each line break
// as carriage return and line feed (two characters). chars() is followed by a 0, so the
// character after the text can always be read.
//
// The editor (a Qt text control) counts a line break as one position and a character
// beyond the 16-bit range as two; ToRoutine and ToEditor map positions between the two
// counts (this is the one place that knows both).
class TSearchText {
 public:
  TSearchText() : FChars(1, 0) {}
  // From the editor's UTF-16 text. Line breaks are "\n" and the paragraph separator
  // U+2029 (what a Qt text document holds between its blocks).
  static TSearchText FromUtf16(std::u16string_view text);
  // From UTF-8 (tests, benchmarks); "\n" is a line break.
  static TSearchText FromUtf8(std::string_view text);
  // From routine characters (the result of a replacement).
  static TSearchText FromChars(std::vector<TSearchChar> chars);

  const TSearchChar* chars() const { return FChars.data(); }
  size_t size() const { return FChars.size() - 1; }
  bool empty() const { return size() == 0; }

  size_t ToRoutine(size_t editorPos) const;
  size_t ToEditor(size_t routinePos) const;

  // Back to the editor's form (line breaks as "\n") or to UTF-8, for a part of the text.
  std::u16string ToUtf16(size_t from, size_t to) const;
  std::string ToUtf8() const;

 private:
  std::vector<TSearchChar> FChars;  // with the terminating 0
};

// The search pattern (or replacement) typed into a dialog, in routine characters.
std::vector<TSearchChar> SearchCharsFromUtf16(std::u16string_view text);
std::vector<TSearchChar> SearchCharsFromUtf8(std::string_view text);

// The whole-word step: moves pos to the start of a word in the search direction (dir +1
// or -1), using up candidates from count, and answers whether one is left. text[pos] is
// readable for every candidate; downwards pos is a word start already when text[pos] is a
// word character after a delimiter (or at the beginning of the text), and then stays.
bool SkipToWordStart(const TSearchChar* text, std::ptrdiff_t& pos, std::ptrdiff_t& count, int dir);

// One search in text[0 .. length) from a selection. text[length] must be readable (the
// character after the text, 0 at its end), and so must text[start - 1] downwards when the
// start is not 0. The candidates run from the end of the selection up to the last
// position at which the pattern fits, or from m characters before its start down to 0.
// Returns the position of the hit, or nothing.
std::optional<size_t> SearchInBuffer(const TSearchChar* text, size_t length, size_t selStart,
                                     size_t selLength, const std::vector<TSearchChar>& pattern,
                                     const TSearchOptions& options);

// The search of an editor's text: no hit for an empty pattern or an empty text.
std::optional<size_t> SearchInText(const TSearchText& text, TSelection selection,
                                   const std::vector<TSearchChar>& pattern,
                                   const TSearchOptions& options);

// The outcome of the replace logic: the edit to apply to the old text (when changed, the
// characters [editFrom, editTo) of the old text became newText[editFrom, editFrom +
// editTo - editFrom + newText.size() - old size)), the selection afterwards (the hit
// found, else the caret after the last insertion, else the selection unchanged), whether
// a hit is selected and whether to show the message that nothing was found.
struct TReplaceOutcome {
  bool changed = false;
  size_t editFrom = 0;
  size_t editTo = 0;
  TSearchText newText;
  TSelection selection;
  bool found = false;
  bool showNotFound = false;
  size_t replacements = 0;
};

// The replace button (options.replace) and the replace-all button (options.replaceAll):
// a selection equal to the find text (whatever the case) is replaced, then the next hit is
// searched and, for replace all, replaced, and so on. After a replacement the search goes
// on after the inserted text downwards and before it upwards, so an insertion is never
// found again. Works on one copy of the text, linear in its length.
TReplaceOutcome Ersetzen(const TSearchText& text, TSelection selection,
                         const std::vector<TSearchChar>& find,
                         const std::vector<TSearchChar>& replacement,
                         const TSearchOptions& options);

// The message when nothing is found: Der Suchtext "LDA" wurde nicht gefunden. (UTF-8)
std::string NotFoundMessage(std::string_view findTextUtf8);

}  // namespace vorlux

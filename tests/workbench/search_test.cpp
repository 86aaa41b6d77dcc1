/*
 * Checks text search and replacement without an editor window. Text is converted to TSearchText,
 * whose routine positions count a line break as two characters and an emoji as one; SearchInText
 * and Ersetzen take a selection in these positions and work from its edges. Two tables cover the
 * search rules and the replacements with the selection they leave, and two long texts repeat both
 * at size. Another test maps positions between the editor's UTF-16 count and the routine's.
 * Expected numbers in the tables are routine positions, so a row with a line break must count CR
 * and LF.
 */
#include "workbench/search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlux {
namespace {

// The largest size_t, which can't be a position in these texts. It lets a table row state "no hit"
// in the same field as a position.
constexpr size_t kNone = static_cast<size_t>(-1);

// Sets the search options only. The replace flags are added by wrapping the result in Replace or
// ReplaceAll.
TSearchOptions Opts(bool down, bool matchCase = false, bool wholeWord = false) {
  TSearchOptions o;
  o.down = down;
  o.matchCase = matchCase;
  o.wholeWord = wholeWord;
  return o;
}

// Takes UTF-8 and turns an empty result into kNone. A selection of length 0 is a caret; otherwise
// a downward search begins after the selection and an upward one before it, so that repeating a
// search moves on from the current hit.
size_t Find(const std::string& text, size_t selStart, size_t selLength, const std::string& pattern,
            const TSearchOptions& options) {
  auto hit = SearchInText(TSearchText::FromUtf8(text), {selStart, selLength},
                          SearchCharsFromUtf8(pattern), options);
  return hit ? *hit : kNone;
}

// One search: the selection before it, the pattern, the options and the expected start of the hit,
// or kNone. The text what is printed on failure, since the rows share one check.
struct TFindCase {
  const char* what;
  std::string text;
  size_t selStart, selLength;
  std::string pattern;
  TSearchOptions options;
  size_t hit;
};

TEST(SearchInText, Table) {
  // Names for the flags, because Opts takes three bools in a row and bare literals would be easy
  // to swap.
  const bool down = true, up = false, exact = true, anyCase = false, word = true;
  // Word characters include digits but not the underscore, umlauts or characters outside
  // Windows-1252. In "Zähler " Z is 0, ä is 1 and h is 2, so "hler" counts as a whole word at 2,
  // while "ähler" can't start one. In "LOOP LOOPX LOOP " a search from 2 is inside the first word,
  // passes LOOPX at 5 and hits at 11. In "A\nLDA" the break occupies 1 and 2, so LDA is at 3. A
  // selection beyond the end is accepted and searches upwards from the end of the text.
  const TFindCase cases[] = {
      {"without case the upper-case word comes first", "ADD 1,2 add ", 0, 0, "add",
       Opts(down, anyCase), 0},
      {"find next starts after the selected hit", "ADD 1,2 add ", 0, 3, "add", Opts(down, anyCase),
       8},
      {"with case only the lower-case word", "ADD 1,2 add ", 0, 0, "add", Opts(down, exact), 8},
      {"nothing after the last hit", "ADD 1,2 add ", 8, 3, "add", Opts(down, anyCase), kNone},
      {"whole word from inside a word skips LOOPX", "LOOP LOOPX LOOP ", 2, 0, "LOOP",
       Opts(down, anyCase, word), 11},
      {"whole word: the umlaut ends a word", "Zähler ", 0, 0, "hler", Opts(down, anyCase, word), 2},
      {"whole word: the umlaut follows a word", "Zähler ", 0, 0, "Z", Opts(down, anyCase, word), 0},
      {"whole word: an umlaut never starts a word", "Zähler ", 0, 0, "ähler",
       Opts(down, anyCase, word), kNone},
      {"whole word upwards across the umlaut", "Zähler ", 7, 0, "hler", Opts(up, anyCase, word), 2},
      {"upwards from the end the second one", "LDA LDA", 7, 0, "LDA", Opts(up), 4},
      {"upwards before the selected hit", "LDA LDA", 4, 3, "LDA", Opts(up), 0},
      {"upwards nothing before the first", "LDA LDA", 0, 3, "LDA", Opts(up), kNone},
      // The two ends of the text are examined.
      {"a hit that ends the text", "xx LDA", 0, 0, "LDA", Opts(down), 3},
      {"a hit that begins the text, upwards", "LDA xx", 6, 0, "LDA", Opts(up), 0},
      {"the pattern is the whole text", "LDA", 0, 0, "lda", Opts(down), 0},
      {"the pattern is the whole text, upwards", "LDA", 3, 0, "lda", Opts(up), 0},
      {"whole word at the beginning, upwards", "LDA xx", 6, 0, "LDA", Opts(up, anyCase, word), 0},
      {"whole word at the end", "xx LDA", 0, 0, "LDA", Opts(down, anyCase, word), 3},
      // Whole word downwards: a word beginning at the start position is a candidate.
      {"whole word from the very start", "LOOP LOOP", 0, 0, "LOOP", Opts(down, anyCase, word), 0},
      {"whole word after a selected word", "LOOP LOOP", 0, 4, "LOOP", Opts(down, anyCase, word), 5},
      {"whole word from the middle of a word", "LOOP LOOP", 1, 0, "OOP", Opts(down, anyCase, word),
       kNone},
      {"whole word upwards: LOOPX is no word LOOP", "LOOPX LOOP", 6, 4, "LOOP",
       Opts(up, anyCase, word), kNone},
      {"whole word upwards finds the word before", "LOOP LOOPX LOOP", 11, 4, "LOOP",
       Opts(up, anyCase, word), 0},
      {"whole word: a digit belongs to the word", "R1 R12 R1", 0, 2, "R1", Opts(down, anyCase, word),
       7},
      {"whole word: the underscore is a delimiter", "A_B", 0, 0, "B", Opts(down, anyCase, word), 2},
      {"a pattern with a blank as a whole word", "xLDA 1 LDA 1,", 0, 0, "LDA 1",
       Opts(down, anyCase, word), 7},
      // Case folding in the code page.
      {"umlauts fold without case", "ÄRGER", 0, 0, "ärger", Opts(down, anyCase), 0},
      {"umlauts differ with case", "ÄRGER", 0, 0, "ärger", Opts(down, exact), kNone},
      {"sharp s has no upper case", "STRASSE", 0, 0, "straße", Opts(down, anyCase), kNone},
      {"ÿ folds to Ÿ", "Ÿ", 0, 0, "ÿ", Opts(down, anyCase), 0},
      // Characters outside Windows-1252: delimiters that equal only themselves.
      {"Greek letters do not fold", "Ωmega", 0, 0, "ω", Opts(down, anyCase), kNone},
      {"a Greek letter is found as itself", "xΩmega", 0, 0, "Ω", Opts(down, anyCase), 1},
      {"a Greek letter ends a word", "Ωmega", 0, 0, "mega", Opts(down, anyCase, word), 1},
      {"an emoji counts as one character", "a😀b", 0, 0, "b", Opts(down), 2},
      // A line break is two characters (CR LF).
      {"a hit on the second line", "A\nLDA", 0, 0, "lda", Opts(down), 3},
      {"a line break ends a word", "LDA\nX", 5, 0, "LDA", Opts(up, anyCase, word), 0},
      // Nothing to search.
      {"empty pattern", "LDA", 0, 0, "", Opts(down), kNone},
      {"empty text", "", 0, 0, "LDA", Opts(down), kNone},
      {"pattern longer than the text", "LD", 0, 0, "LDA", Opts(down), kNone},
      {"selection beyond the text", "LDA", 9, 4, "LDA", Opts(up), 0},
  };
  for (const TFindCase& c : cases) {
    EXPECT_EQ(Find(c.text, c.selStart, c.selLength, c.pattern, c.options), c.hit) << c.what;
  }
}

// Searches a text of 60,008 routine characters in both directions, with hits close to its end.
TEST(SearchInText, LongTextHitNearItsEnd) {
  std::string text;
  for (int i = 0; i < 12000; ++i) text += "NOP\n";  // 60,000 routine characters
  text += "ZIEL EOJ";
  const TSearchText t = TSearchText::FromUtf8(text);
  ASSERT_GT(t.size(), 40000u);
  // Each "NOP\n" takes 5 routine characters, as the break counts twice, so ZIEL starts at 60,000.
  // EOJ follows 5 later, after "ZIEL ", and the last NOP begins 5 before. The editor counts 4 per
  // line, which gives 48,000 for the same place.
  const size_t ziel = 12000 * 5;
  EXPECT_EQ(SearchInText(t, {0, 0}, SearchCharsFromUtf8("ziel"), Opts(true)), ziel);
  EXPECT_EQ(SearchInText(t, {0, 0}, SearchCharsFromUtf8("EOJ"), Opts(true, true, true)), ziel + 5);
  EXPECT_EQ(SearchInText(t, {t.size(), 0}, SearchCharsFromUtf8("NOP"), Opts(false)), ziel - 5);
  // In the editor's count each line break is one position.
  EXPECT_EQ(t.ToEditor(ziel), 12000u * 4);
  EXPECT_EQ(t.ToRoutine(12000u * 4), ziel);
}

TEST(SearchText, PositionsMapBetweenEditorAndRoutine) {
  // Editor text: "ab", a line break, an emoji (two UTF-16 units), a paragraph separator, "c".
  const std::u16string editor = u"ab\n\U0001F600\u2029c";
  const TSearchText t = TSearchText::FromUtf16(editor);
  // Two letters, two for the line break, one for the emoji, two for the paragraph separator and
  // one for c: 8.
  ASSERT_EQ(t.size(), 2u + 2u + 1u + 2u + 1u);
  // Editor position 4 is left out because it lies between the two halves of the emoji. Routine
  // positions 3 and 6 are left out because they lie between the CR and LF of a break. The last
  // pair, 7 and 8, is the end of the text.
  const size_t editorPos[] = {0, 1, 2, 3, 5, 6, 7};
  const size_t routinePos[] = {0, 1, 2, 4, 5, 7, 8};
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(t.ToRoutine(editorPos[i]), routinePos[i]) << i;
    EXPECT_EQ(t.ToEditor(routinePos[i]), editorPos[i]) << i;
  }
  // The paragraph separator comes back as a plain line break, so the conversion doesn't restore
  // the editor's text exactly.
  EXPECT_EQ(t.ToUtf16(0, t.size()), u"ab\n\U0001F600\nc");
  // The arguments are a start and an end, not a length: 4 to 5 is the emoji alone.
  EXPECT_EQ(t.ToUtf16(4, 5), u"\U0001F600");
  // A carriage return of its own is no line break and never matches one.
  const TSearchText cr = TSearchText::FromUtf16(u"a\rb\nc");
  EXPECT_EQ(cr.size(), 6u);
  EXPECT_EQ(SearchInText(cr, {0, 0}, SearchCharsFromUtf16(u"\r"), Opts(true)), 1u);
  // From 2 onwards the text still has a line break, whose first half is a carriage return in the
  // count. It must not match, or a hit could cover half a break.
  EXPECT_EQ(SearchInText(cr, {2, 0}, SearchCharsFromUtf16(u"\r"), Opts(true)), std::nullopt);
  EXPECT_EQ(cr.ToUtf16(0, cr.size()), u"a\rb\nc");
  // Windows-1252 characters above 127 keep their code (€ is 0x80, ä is 0xE4).
  EXPECT_EQ(TSearchText::FromUtf8("€ä").chars()[0], 0x80u);
  EXPECT_EQ(TSearchText::FromUtf8("€ä").chars()[1], 0xE4u);
  EXPECT_EQ(TSearchText::FromUtf8("€ä€").ToUtf8(), "€ä€");
}

// One call of Ersetzen and its expected outcome. The selection before is in positions of the old
// text, the one after in positions of the new text; message stands for showNotFound.
struct TReplaceCase {
  const char* what;
  std::string text;
  size_t selStart, selLength;
  std::string find, replacement;
  TSearchOptions options;
  std::string after;
  TSelection selection;
  bool message;
};

// For a single step: replace the selection if it is a hit, then select the next one. The options
// come by value, so the wrapper changes a copy.
TSearchOptions Replace(TSearchOptions o) {
  o.replace = true;
  return o;
}
// For all hits from the selection on in the search direction. No row combines it with Replace.
TSearchOptions ReplaceAll(TSearchOptions o) {
  o.replaceAll = true;
  return o;
}

// Checks the text, the selection and the message of each row, and then that the reported edit
// range accounts for the whole change.
TEST(Ersetzen, Table) {
  const bool down = true, up = false, anyCase = false, word = true;
  // A single step on "x LDA" with LDA selected gives "x STA", the caret at 5 and the message,
  // since nothing follows. Replacing all leaves the caret behind the last insertion made: 8 in "R2
  // R2 R2 " downwards, but 2 when going upwards, as the first hit is then replaced last. The
  // search goes on beyond each insertion, so A to AA ends. A selected hit is replaced even inside
  // a word: "AA" with the first A selected becomes "-A", and the second A is now a whole word;
  // with B as replacement it is not, and the result stays "BA".
  const TReplaceCase cases[] = {
      {"a selection that differs in case is replaced, the next one only selected", "lda LDA", 0, 3,
       "LDA", "STA", Replace(Opts(down, true)), "STA LDA", {4, 3}, false},
      {"without a selected hit the next one is selected", "x LDA LDA", 0, 0, "LDA", "STA",
       Replace(Opts(down)), "x LDA LDA", {2, 3}, false},
      {"the last replacement reports that nothing follows", "x LDA", 2, 3, "LDA", "STA",
       Replace(Opts(down)), "x STA", {5, 0}, true},
      {"nothing found at all", "x", 0, 0, "LDA", "STA", Replace(Opts(down)), "x", {0, 0}, true},
      {"an empty find text replaces nothing", "x", 1, 0, "", "STA", Replace(Opts(down)), "x", {1, 0},
       true},
      {"replace all downwards", "R1 R1 R1 ", 0, 0, "R1", "R2", ReplaceAll(Opts(down)), "R2 R2 R2 ",
       {8, 0}, false},
      {"replace all says nothing when nothing is found", "x", 0, 0, "R1", "R2",
       ReplaceAll(Opts(down)), "x", {0, 0}, false},
      {"replace all only after the caret", "R1 R1 R1", 3, 0, "R1", "R2", ReplaceAll(Opts(down)),
       "R1 R2 R2", {8, 0}, false},
      {"replace all upwards", "R1 R1 R1", 8, 0, "r1", "R2", ReplaceAll(Opts(up)), "R2 R2 R2", {2, 0},
       false},
      {"replace all with case", "R1 r1 R1", 0, 0, "R1", "R2", ReplaceAll(Opts(down, true)),
       "R2 r1 R2", {8, 0}, false},
      {"replace all whole words", "R1 R12 R1", 0, 0, "R1", "R2", ReplaceAll(Opts(down, false, word)),
       "R2 R12 R2", {9, 0}, false},
      {"replace all by nothing", "a-b-c", 0, 0, "-", "", ReplaceAll(Opts(down)), "abc", {2, 0}, false},
      {"replace all upwards by nothing", "a-b-c", 5, 0, "-", "", ReplaceAll(Opts(up)), "abc", {1, 0},
       false},
      // A replacement that contains the find text is never found again.
      {"own insertion downwards", "A A A", 0, 0, "A", "AA", ReplaceAll(Opts(down)), "AA AA AA",
       {8, 0}, false},
      {"own insertion upwards", "A A A", 5, 0, "a", "AA", ReplaceAll(Opts(up)), "AA AA AA", {2, 0},
       false},
      {"own insertion upwards, adjacent hits", "AAA", 3, 0, "A", "xA", ReplaceAll(Opts(up)),
       "xAxAxA", {2, 0}, false},
      {"replace upwards goes on before the insertion", "x R1", 2, 2, "R1", "R1R1",
       Replace(Opts(up)), "x R1R1", {6, 0}, true},
      {"replace upwards selects the one before", "R1 R1", 3, 2, "R1", "R1R1", Replace(Opts(up)),
       "R1 R1R1", {0, 2}, false},
      // The whole-word rule sees the text as it is after each replacement.
      {"whole word after a replaced neighbour, downwards", "AA", 0, 1, "A", "-",
       ReplaceAll(Opts(down, anyCase, word)), "--", {2, 0}, false},
      {"no word start right after a replaced word character", "AA", 0, 1, "A", "B",
       ReplaceAll(Opts(down, anyCase, word)), "BA", {1, 0}, false},
      {"whole word before a replaced neighbour, upwards", "A A  ", 5, 0, "A ", " ",
       ReplaceAll(Opts(up, anyCase, word)), "   ", {1, 0}, false},
      {"replace all across line breaks", "LDA 1\nLDA 2\n", 0, 0, "LDA", "STA",
       ReplaceAll(Opts(down)), "STA 1\nSTA 2\n", {10, 0}, false},
  };
  for (const TReplaceCase& c : cases) {
    const TSearchText text = TSearchText::FromUtf8(c.text);
    const TReplaceOutcome r = Ersetzen(text, {c.selStart, c.selLength}, SearchCharsFromUtf8(c.find),
                                       SearchCharsFromUtf8(c.replacement), c.options);
    EXPECT_EQ(r.newText.ToUtf8(), c.after) << c.what;
    EXPECT_EQ(r.selection.start, c.selection.start) << c.what;
    EXPECT_EQ(r.selection.length, c.selection.length) << c.what;
    EXPECT_EQ(r.showNotFound, c.message) << c.what;
    EXPECT_EQ(r.changed, c.after != c.text) << c.what;
    // The edit range is only checked for a changed text.
    if (!r.changed) continue;
    // The edit describes the change: the old text outside [editFrom, editTo) is kept.
    const size_t oldSize = text.size(), newSize = r.newText.size();
    ASSERT_LE(r.editFrom, r.editTo) << c.what;
    // editFrom and editTo are positions in the old text. The end of the same range in the new text
    // is shifted by the difference in size. For "a-b-c" becoming "abc", an edit from 1 to 4 covers
    // "-b-" in the old text and 1 to 4+3-5=2, that is "b", in the new one.
    const std::u16string rebuilt = text.ToUtf16(0, r.editFrom) +
                                   r.newText.ToUtf16(r.editFrom, r.editTo + newSize - oldSize) +
                                   text.ToUtf16(r.editTo, oldSize);
    EXPECT_EQ(rebuilt, r.newText.ToUtf16(0, newSize)) << c.what;
  }
}

TEST(Ersetzen, ReplaceAllInALongText) {
  std::string text;
  for (int i = 0; i < 9000; ++i) text += "LDA 1\n";
  // The find text is in lower case and matchCase is off, so all 9000 upper-case words are hits.
  const TReplaceOutcome r = Ersetzen(TSearchText::FromUtf8(text), {0, 0}, SearchCharsFromUtf8("lda"),
                                     SearchCharsFromUtf8("STA"), ReplaceAll(Opts(true)));
  EXPECT_EQ(r.replacements, 9000u);
  EXPECT_EQ(r.editFrom, 0u);
  // A line has 7 routine characters, so the last hit starts at 62,993 and ends 3 later. One edit
  // spans all replacements, from the first hit to the end of the last.
  EXPECT_EQ(r.editTo, 8999u * 7 + 3);
  std::string expected;
  for (int i = 0; i < 9000; ++i) expected += "STA 1\n";
  EXPECT_EQ(r.newText.ToUtf8(), expected);
}

// The search text is put between the quotes as given, and an empty one leaves an empty pair.
TEST(Search, NotFoundMessage) {
  EXPECT_EQ(NotFoundMessage("LDA"), "Der Suchtext \"LDA\" wurde nicht gefunden.");
  EXPECT_EQ(NotFoundMessage(""), "Der Suchtext \"\" wurde nicht gefunden.");
}

}  // namespace
}  // namespace vorlux

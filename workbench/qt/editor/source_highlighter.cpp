#include "workbench/qt/editor/source_highlighter.h"

#include <QColor>
#include <QFont>
#include <iterator>

#include "assembler/assembler.h"
#include "common/qt/colour_scheme_qt.h"
#include "common/text_util.h"
#include "settings/settings.h"

namespace vorlux::gui {

namespace {

// Block states of a listing: before the assembler listing (the cross-reference list),
// and inside it.
constexpr int kBeforeListing = 0;
constexpr int kInListing = 1;

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

TSourceHighlighter::TSourceHighlighter(QTextDocument* document, TMode mode)
    : QSyntaxHighlighter(document), FMode(mode), FListingTitle(QString::fromStdString(TAssembler::ListingTitle())) {
  for (int c = 0; c <= static_cast<int>(TSourceClass::Unknown); ++c)
    FFormats[c] = Format(static_cast<TSourceClass>(c));
}

void TSourceHighlighter::SetMode(TMode mode) {
  if (mode == FMode) return;
  FMode = mode;
  rehighlight();
}

void TSourceHighlighter::ApplyScheme() {
  for (int c = 0; c <= static_cast<int>(TSourceClass::Unknown); ++c)
    FFormats[c] = Format(static_cast<TSourceClass>(c));
  rehighlight();
}

QTextCharFormat TSourceHighlighter::Format(TSourceClass cls) {
  struct TLook {
    bool Coloured;  // false: the text's own colour
    bool Bold, Italic, Underline;
  };
  // By class, in the order of TSourceClass; the colours are the scheme's (TRole::Source...).
  static const TLook kLooks[] = {
      {false, false, false, false},  // Plain
      {true, true, false, false},    // Label: teal
      {true, true, false, false},    // Mnemonic: blue
      {true, true, false, false},    // Directive: purple
      {true, false, false, false},   // Register: orange
      {true, false, false, false},   // Number: orange
      {true, false, false, false},   // Name: teal, like the label it names
      {true, false, false, false},   // Literal: pink
      {true, false, true, false},    // Comment: grey
      {true, false, false, true},    // Unknown: red, and underlined
  };
  static_assert(std::size(kLooks) == static_cast<size_t>(TSourceClass::Unknown) + 1);
  const TLook& look = kLooks[static_cast<size_t>(cls)];
  const QColor colour =
      SchemeColor(static_cast<TRole>(static_cast<int>(TRole::SourceLabel) + static_cast<int>(cls) - 1));
  QTextCharFormat f;
  if (look.Coloured) f.setForeground(colour);
  if (look.Bold) f.setFontWeight(QFont::Bold);
  if (look.Italic) f.setFontItalic(true);
  if (look.Underline) {
    f.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    f.setUnderlineColor(colour);
  }
  return f;
}

void TSourceHighlighter::highlightBlock(const QString& text) {
  if (FMode == TMode::Source) {
    HighlightSource(text, 0);
    return;
  }
  int state = previousBlockState() == kInListing ? kInListing : kBeforeListing;
  if (text == FListingTitle) {
    state = kInListing;
  } else if (state == kInListing && text.size() > kListingSourceColumn && IsDigit(text[0]) &&
             IsDigit(text[3])) {
    HighlightSource(text, kListingSourceColumn);
  }
  setCurrentBlockState(state);
}

void TSourceHighlighter::HighlightSource(const QString& text, int offset) {
  // The line as the assembler reads it: one Windows-1252 byte per character (a
  // character outside the code page is a "?").
  const int n = static_cast<int>(text.size());
  FBytes.clear();
  FUnitOf.clear();
  bool shifted = false;
  for (int i = offset; i < n; ++i) {
    const char16_t u = text[i].unicode();
    char byte = '?';
    int units = 1;
    if (u < 0x80) {
      byte = static_cast<char>(u);
    } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
      units = 2;
    } else {
      const int b = Cp1252FromCodePoint(u);
      if (b >= 0) byte = static_cast<char>(b);
    }
    if (units != 1 && !shifted) {
      shifted = true;
      for (int k = offset; k < i; ++k) FUnitOf.push_back(k);
    }
    if (shifted) FUnitOf.push_back(i);
    FBytes += byte;
    i += units - 1;
  }
  if (shifted) FUnitOf.push_back(n);

  TSourceRules rules;
  rules.MemSize = MemSize;
  rules.RegActivation = RegActivation;
  ClassifySourceLine(FBytes, rules, FSpans);
  for (const TClassSpan& s : FSpans) {
    int begin = s.Begin + offset;
    int end = s.Begin + s.Length + offset;
    if (shifted) {
      begin = FUnitOf[static_cast<size_t>(s.Begin)];
      end = FUnitOf[static_cast<size_t>(s.Begin + s.Length)];
    }
    setFormat(begin, end - begin, FFormats[static_cast<int>(s.Class)]);
  }
}

}  // namespace vorlux::gui

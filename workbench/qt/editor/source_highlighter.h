// Syntax colours of an editor window: each line of the text is classified by the
// assembler's scanner (assembler/source_classes.h) and every class drawn in its colour.
// Only a changed line is classified again. In a listing window the source columns of the
// assembler listing are coloured the same way.
#pragma once
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <string>
#include <vector>

#include "assembler/source_classes.h"

namespace vorlux::gui {

class TSourceHighlighter : public QSyntaxHighlighter {
  Q_OBJECT

 public:
  enum class TMode { Source, Listing };

  TSourceHighlighter(QTextDocument* document, TMode mode);

  TMode Mode() const { return FMode; }
  // Colours the whole text again in the other mode.
  void SetMode(TMode mode);
  // The colours of the palette's scheme, after the palette changed.
  void ApplyScheme();

  // The look of a class: calm colours that stay readable on a projector; what is not
  // recognised is underlined too, so that it never depends on telling red from green.
  static QTextCharFormat Format(TSourceClass cls);

  // Where the source text begins in a line of the assembler listing (0-based column).
  static constexpr int kListingSourceColumn = 35;

 protected:
  void highlightBlock(const QString& text) override;

 private:
  // Colours the characters of text from column offset on as a source line.
  void HighlightSource(const QString& text, int offset);

  TMode FMode;
  QString FListingTitle;
  std::string FBytes;           // the line as the assembler reads it (Windows-1252)
  std::vector<int> FUnitOf;     // the text position of each byte, where they differ
  std::vector<TClassSpan> FSpans;
  QTextCharFormat FFormats[static_cast<int>(TSourceClass::Unknown) + 1];
};

}  // namespace vorlux::gui

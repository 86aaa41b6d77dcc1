// Which pages a print job puts out, in which order: the page range, the copies (collated
// or each page repeated) and the reverse order of the print dialog.
#pragma once
#include <vector>

namespace vorlux {

struct TPrintChoice {
  int FromPage = 0, ToPage = 0;  // counted from 1; 0 for the text's first / last page
  int Copies = 1;
  bool Collate = true;  // whole copies one after another, else each page several times
  bool Reverse = false;
};

// The pages (counted from 0) of a text of pageCount pages, in the order they are printed.
// Empty when the range holds no page of the text.
std::vector<int> PrintedPages(int pageCount, const TPrintChoice& choice);

// The margins of a printed page, in millimetres.
struct TPageMargins {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TPageMargins& o) const {
    return Left == o.Left && Top == o.Top && Right == o.Right && Bottom == o.Bottom;
  }
};
inline constexpr double kLeastPrintMargin = 15;  // mm, unless the page setup chose others
// The margins a print job uses: those chosen in the page setup ("Drucker einrichten"),
// when they were, else kLeastPrintMargin on every side; never less than the printer can
// print (its least margins).
TPageMargins PrintMargins(const TPageMargins& printerLeast, const TPageMargins* chosen);

}  // namespace vorlux

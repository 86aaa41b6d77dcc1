/*
 * Page ranges, copies and margins for a print job are computed here from plain values, without
 * touching a printer.
 */
#include "workbench/print_order.h"

#include <algorithm>

namespace vorlux {

std::vector<int> PrintedPages(int pageCount, const TPrintChoice& choice) {
  const int from = std::max(1, choice.FromPage);
  const int to = choice.ToPage > 0 ? std::min(pageCount, choice.ToPage) : pageCount;
  std::vector<int> range;
  // Stays empty when from lies beyond to, as with an empty text or a range past its end.
  for (int p = from; p <= to; ++p) range.push_back(p - 1);
  // Reversing comes before copying. Pages 1 to 3 reversed in two copies give 2 1 0 2 1 0 collated,
  // and 2 2 1 1 0 0 otherwise.
  if (choice.Reverse) std::reverse(range.begin(), range.end());
  const int copies = std::clamp(choice.Copies, 1, 999);
  std::vector<int> pages;
  if (choice.Collate) {
    for (int c = 0; c < copies; ++c) pages.insert(pages.end(), range.begin(), range.end());
  } else {
    for (int p : range) pages.insert(pages.end(), static_cast<size_t>(copies), p);
  }
  return pages;
}

TPageMargins PrintMargins(const TPageMargins& printerLeast, const TPageMargins* chosen) {
  const TPageMargins wanted =
      chosen ? *chosen : TPageMargins{kLeastPrintMargin, kLeastPrintMargin, kLeastPrintMargin, kLeastPrintMargin};
  // Each side takes the larger value on its own: 15 wanted against a least 20 gives 20.
  return {std::max(wanted.Left, printerLeast.Left), std::max(wanted.Top, printerLeast.Top),
          std::max(wanted.Right, printerLeast.Right), std::max(wanted.Bottom, printerLeast.Bottom)};
}

}  // namespace vorlux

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

}  // namespace vorlux

// The pages a print job puts out for the print dialog's choices.
#include <gtest/gtest.h>

#include "workbench/print_order.h"

namespace vorlux {
namespace {

TEST(PrintOrder, RangeCopiesCollationAndReverse) {
  using P = std::vector<int>;
  const struct {
    TPrintChoice Choice;
    P Pages;
  } cases[] = {
      {{}, P{0, 1, 2, 3}},
      {{2, 2, 1, true, false}, P{1}},
      {{2, 3, 2, true, false}, P{1, 2, 1, 2}},
      {{2, 3, 2, false, false}, P{1, 1, 2, 2}},
      {{2, 3, 2, true, true}, P{2, 1, 2, 1}},
      {{0, 0, 1, true, true}, P{3, 2, 1, 0}},
      {{3, 9, 1, true, false}, P{2, 3}},  // to the text's last page
      {{5, 6, 1, true, false}, P{}},      // beyond the text
      {{1, 1, 0, true, false}, P{0}},     // at least one copy
  };
  for (const auto& c : cases)
    EXPECT_EQ(PrintedPages(4, c.Choice), c.Pages)
        << c.Choice.FromPage << "-" << c.Choice.ToPage << " x" << c.Choice.Copies;
}

TEST(PrintMargins, FifteenMillimetresUnlessThePageSetupChoseOthers) {
  const TPageMargins least{3.4, 3.4, 3.4, 3.4};
  EXPECT_EQ(PrintMargins(least, nullptr), (TPageMargins{15, 15, 15, 15}));
  const TPageMargins chosen{10, 20, 10, 2};
  EXPECT_EQ(PrintMargins(least, &chosen), (TPageMargins{10, 20, 10, 3.4}));  // never below the printer's
  EXPECT_EQ(PrintMargins({0, 18, 0, 0}, nullptr), (TPageMargins{15, 18, 15, 15}));
}

}  // namespace
}  // namespace vorlux

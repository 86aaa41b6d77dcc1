// The colours of the light and the dark scheme: every text readable on its background.
#include <gtest/gtest.h>

#include "common/colour_scheme.h"

namespace vorlux {
namespace {

TEST(ColourScheme, EveryTextIsReadableInBothSchemes) {
  for (TScheme scheme : {TScheme::Light, TScheme::Dark})
    for (const TTextOnBackground& pair : ReadablePairs()) {
      const double ratio = ContrastRatio(SchemeColour(pair.Text, scheme), SchemeColour(pair.Background, scheme));
      EXPECT_GE(ratio, 4.5) << "scheme " << static_cast<int>(scheme) << ", text role "
                            << static_cast<int>(pair.Text) << " on " << static_cast<int>(pair.Background);
    }
  // The ratio itself: black on white is 21, a colour on itself 1.
  EXPECT_NEAR(ContrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(0x336699, 0x336699), 1.0, 1e-9);
}

TEST(ColourScheme, APaletteIsDarkByItsWindowColour) {
  EXPECT_EQ(SchemeOfWindowColour(0xEFEFEF), TScheme::Light);  // Fusion
  EXPECT_EQ(SchemeOfWindowColour(0xFFFFE8), TScheme::Light);
  EXPECT_EQ(SchemeOfWindowColour(0x353535), TScheme::Dark);   // Fusion, dark
  EXPECT_EQ(SchemeOfWindowColour(0x31363B), TScheme::Dark);   // Breeze Dark
  // The main window's background and the machine window's follow the scheme.
  for (TRole role : {TRole::MainBackground, TRole::MachineBackground, TRole::EditorBackground})
    EXPECT_EQ(SchemeOfWindowColour(SchemeColour(role, TScheme::Dark)), TScheme::Dark);
}

}  // namespace
}  // namespace vorlux

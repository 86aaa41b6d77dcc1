#include "common/colour_scheme.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace vorlux {

namespace {

struct TColours {
  uint32_t Light, Dark;
};

// By role, in the order of TRole. The light scheme keeps the colours the windows were
// designed with; the dark one is tuned to the same contrasts on dark backgrounds.
constexpr TColours kColours[] = {
    {0xFFFFE8, 0x24241E},  // MainBackground
    {0x008080, 0x0B4A4A},  // MachineBackground
    {0xFFFFFF, 0x1A1A1A},  // DisplayBackground
    {0x000000, 0xEAEAEA},  // DisplayText
    {0x808080, 0x8C8C8C},  // InactiveLabel
    {0xFFF08C, 0x5C4E00},  // ChangedValue
    {0xFFCCCC, 0x5A2020},  // BreakpointLine
    {0xC80000, 0xFF5A5A},  // BreakpointDot
    {0xFFE060, 0x5C4A00},  // StopLine
    {0xFFD9B3, 0x5A3000},  // ErrorBand
    {0xB00020, 0xFF6B6B},  // ErrorTriangle
    {0xF0F0F0, 0x262626},  // GutterBackground
    {0xC8C8C8, 0x4A4A4A},  // GutterLine
    {0x6B6B6B, 0x9A9A9A},  // GutterNumber
    {0x202020, 0xF0F0F0},  // GutterNumberEmphasised
    {0xFFFFFF, 0x1E1E1E},  // EditorBackground
    {0x000000, 0xE6E6E6},  // EditorText
    {0x00796B, 0x4DD0C0},  // SourceLabel: teal
    {0x1F4FB4, 0x82AAFF},  // SourceMnemonic: blue
    {0x8E24AA, 0xD08CFF},  // SourceDirective: purple
    {0xA65200, 0xFFB366},  // SourceRegister: orange
    {0xA65200, 0xFFB366},  // SourceNumber
    {0x00796B, 0x4DD0C0},  // SourceName: like the label it names
    {0xAD1457, 0xFF80B0},  // SourceLiteral: pink
    {0x6D6D6D, 0xA0A0A0},  // SourceComment: grey
    {0xC62828, 0xFF6B6B},  // SourceUnknown: red
    {0x186C18, 0x6FD66F},  // CheckPassed
    {0xA01010, 0xFF7B7B},  // CheckFailed
    {0xFFFFFF, 0x1A1A1A},  // GaugeBackground
    {0x000080, 0x5C8CFF},  // GaugeChunk
};
static_assert(std::size(kColours) == static_cast<size_t>(TRole::Count));

double Channel(uint32_t rgb, int shift) {
  const double v = static_cast<double>((rgb >> shift) & 0xFF) / 255.0;
  return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Luminance(uint32_t rgb) {
  return 0.2126 * Channel(rgb, 16) + 0.7152 * Channel(rgb, 8) + 0.0722 * Channel(rgb, 0);
}

}  // namespace

uint32_t SchemeColour(TRole role, TScheme scheme) {
  const size_t i = static_cast<size_t>(role);
  if (i >= std::size(kColours)) return 0;
  return scheme == TScheme::Dark ? kColours[i].Dark : kColours[i].Light;
}

double ContrastRatio(uint32_t a, uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TScheme SchemeOfWindowColour(uint32_t windowRgb) {
  return Luminance(windowRgb) < 0.18 ? TScheme::Dark : TScheme::Light;
}

const std::vector<TTextOnBackground>& ReadablePairs() {
  using R = TRole;
  static const std::vector<TTextOnBackground> pairs = {
      {R::DisplayText, R::DisplayBackground}, {R::DisplayText, R::ChangedValue},
      {R::DisplayText, R::BreakpointLine},    {R::EditorText, R::EditorBackground},
      {R::EditorText, R::StopLine},           {R::EditorText, R::ErrorBand},
      {R::GutterNumber, R::GutterBackground}, {R::GutterNumberEmphasised, R::GutterBackground},
      {R::GutterNumberEmphasised, R::StopLine}, {R::GutterNumberEmphasised, R::ErrorBand},
      {R::SourceLabel, R::EditorBackground},  {R::SourceMnemonic, R::EditorBackground},
      {R::SourceDirective, R::EditorBackground}, {R::SourceRegister, R::EditorBackground},
      {R::SourceNumber, R::EditorBackground}, {R::SourceName, R::EditorBackground},
      {R::SourceLiteral, R::EditorBackground}, {R::SourceComment, R::EditorBackground},
      {R::SourceUnknown, R::EditorBackground}, {R::CheckPassed, R::EditorBackground},
      {R::CheckFailed, R::EditorBackground},
  };
  return pairs;
}

}  // namespace vorlux

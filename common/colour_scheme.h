// The colours of the windows in a light and a dark scheme: one table, so that every text
// stays readable on its background in both (a contrast of at least 4.5:1, as measured by
// ContrastRatio). The desktop program draws in the scheme of its palette.
#pragma once
#include <cstdint>
#include <vector>

namespace vorlux {

enum class TScheme : uint8_t { Light, Dark };
// What the user chose: follow the desktop's palette, or force light or dark.
enum class TSchemeChoice : uint8_t { Desktop, Light, Dark };

enum class TRole : uint8_t {
  MainBackground,     // the main window's area of child windows
  MachineBackground,  // the machine window behind its areas
  DisplayBackground,  // an active register or stack display, the memory views, input window
  DisplayText,        // their text, and the caption labels of active displays
  InactiveLabel,      // the caption of an inactive register or stack (greyed, as disabled)
  ChangedValue,       // background of a value the last instruction changed
  BreakpointLine,     // background of a program-view line with a breakpoint
  BreakpointDot,      // the breakpoint mark, in the editor's margin and the program view
  StopLine,           // the editor line the machine stopped at
  ErrorBand,          // the editor line of an assembly error
  ErrorTriangle,      // its mark
  GutterBackground,   // the editor's margin of line numbers
  GutterLine,         // the line between margin and text
  GutterNumber,       // a line number
  GutterNumberEmphasised,
  EditorBackground,
  EditorText,
  // Source classes, in the order of TSourceClass after Plain.
  SourceLabel, SourceMnemonic, SourceDirective, SourceRegister, SourceNumber, SourceName,
  SourceLiteral, SourceComment, SourceUnknown,
  CheckPassed,        // the result window's passed and failed cases, on EditorBackground
  CheckFailed,
  GaugeBackground,    // the editor's progress gauge
  GaugeChunk,
  Count
};

// 0xRRGGBB.
uint32_t SchemeColour(TRole role, TScheme scheme);

// The contrast ratio of two colours (1 to 21), from their relative luminance.
double ContrastRatio(uint32_t a, uint32_t b);

// The scheme a palette belongs to, by the lightness of its window colour.
TScheme SchemeOfWindowColour(uint32_t windowRgb);

// Every text and the background it stands on, to be readable in both schemes.
struct TTextOnBackground {
  TRole Text, Background;
};
const std::vector<TTextOnBackground>& ReadablePairs();

}  // namespace vorlux

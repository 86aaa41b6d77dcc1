// The look of the machine window at design size: one table with every area, panel,
// label, list, the input and output windows and the mode controls, and the fonts,
// bevels and colours they use. The window scales all of it by its scale factor; what the
// controls show and do comes from the window model.
#pragma once
#include <QColor>
#include <cstddef>
#include <cstdint>

namespace vorlux::gui::design {

enum class TKind : uint8_t {
  Area,        // one of the five areas, or a panel inside one (Panel1, Panel2)
  Display,     // a register or stack display: the model sets text and colour
  Label,       // a caption label; its text is fixed here or set by the model
  ListBox,     // a list over one of the model's line lists
  Memo,        // the input window
  StatusLine,  // Meldungszeile
  Radio,       // a mode button without caption
  ScrollBar,   // the speed bar
};

enum class TBevel : uint8_t { None, Raised, Lowered };

enum class TFont : uint8_t { None, Arial11, Arial9, Courier11, SansSerif11 };

enum class TColour : uint8_t { Teal, ButtonFace, White };

enum class TAlign : uint8_t { Left, Centre };

struct TFontFace {
  const char* Family;
  const char* Fallback;  // a face of the same metrics where the design's face is missing
  int PixelHeight;       // at design size
};
const TFontFace& FontFace(TFont font);

struct TItem {
  const char* Name;    // the component's name (also its Qt object name)
  const char* Parent;  // the item it sits on; "" for the window's client area
  int Left, Top, Width, Height;  // design pixels inside the parent; 0 × 0: sized to its text
  TKind Kind;
  TBevel Outer, Inner;
  int BevelWidth;
  TFont Font;
  TColour Colour;      // background (a display's comes from the model)
  TAlign Align;
  const char* Text;    // fixed text; nullptr where the model writes it
};

// Every item, parents before their children.
extern const TItem kItems[];
extern const size_t kItemCount;
const TItem* FindItem(const char* name);

// The window itself.
constexpr int kClientWidth = 595;   // the model's kDesignClientWidth × kDesignClientHeight
constexpr int kClientHeight = 371;
constexpr int kLineHeight = 14;     // lists: memory views and the output window
extern const char* const kHint;     // "Modellrechner"

// Colours of the window, in the colour scheme of the palette (the button face is the
// palette's).
QColor Colour(TColour colour);
QColor ButtonFace();
constexpr QRgb kBevelHighlight = 0xFFFFFF;
constexpr QRgb kBevelShadow = 0x808080;
// A value the last instruction changed, and a program line with a breakpoint.
QColor ChangedValue();
QColor BreakpointLine();

}  // namespace vorlux::gui::design

/*
 * Holds the machine window at design size as data: one row per control, with the fonts, hint and
 * colours the rows refer to. Rows form a tree through their parent's name, with positions relative
 * to that parent and parents listed first, so a walk in table order meets a parent before its
 * children. Layout code iterates over the rows or fetches one with FindItem, turns its font into a
 * face with FontFace and scales the numbers itself. Fonts and rows are constant, while colours are
 * looked up on each call. Row names must stay unique, because a lookup stops at the first match.
 */
#include "machine_window/qt/cpu_form_design.h"

#include "common/qt/colour_scheme_qt.h"

#include <QApplication>
#include <QPalette>
#include <cstring>

namespace vorlux::gui::design {

namespace {
using K = TKind;
using B = TBevel;
using F = TFont;
using C = TColour;
using A = TAlign;
}  // namespace

// A const at namespace scope is private to its file by default. This one, like kItems and
// kItemCount below, can be used from other files only because the header included above declares
// it extern, so the two declarations must stay in step. The second const fixes the pointer itself,
// not just the characters.
const char* const kHint = "Modellrechner";

// The enumerator's number is the row index: TFont::Arial9 is 2 and picks the third row, 9 pixels
// high. The reference points to a static array, so it stays valid for the whole run and callers
// may keep it. None has a pixel height of 0, which is no usable font size, so callers test for
// None before they set a font from the result, as DesignHeight does before it uses the height.
const TFontFace& FontFace(TFont font) {
  // The design's fonts; where a face is missing the platform's nearest match stands in.
  static const TFontFace kFonts[] = {
      {"", "", 0},                               // None: the parent's
      {"Arial", "Liberation Sans", 11},          // displays, labels (8 point)
      {"Arial", "Liberation Sans", 9},           // the status line
      {"Courier New", "Liberation Mono", 11},    // lists, headings, the input window
      {"MS Sans Serif", "Liberation Sans", 11},  // the mode controls
  };
  // There is no range check, and the array is as long as its list of rows. A new TFont value
  // therefore needs its row at the same position: inserted elsewhere, it shifts the faces of the
  // later fonts, and left out, it makes this line read past the end without a compile error.
  return kFonts[static_cast<int>(font)];
}

// Name, parent, left, top, width, height, kind, outer bevel, inner bevel, bevel width,
// font, colour, alignment, fixed text. Labels of size 0 × 0 take the size of their text.
// clang-format off
const TItem kItems[] = {
    // The five areas.
    {"Steuerwerk", "", 5, 5, 91, 118, K::Area, B::Raised, B::Raised, 2, F::None, C::ButtonFace, A::Centre, nullptr},
    {"Prozessor1", "", 100, 5, 255, 118, K::Area, B::Raised, B::Raised, 2, F::None, C::ButtonFace, A::Centre, nullptr},
    {"EinAusgabe", "", 359, 5, 233, 118, K::Area, B::Raised, B::Raised, 2, F::None, C::ButtonFace, A::Centre, nullptr},
    {"Speicher1", "", 5, 127, 587, 219, K::Area, B::Raised, B::Raised, 2, F::SansSerif11, C::ButtonFace, A::Centre, "Speicher"},
    {"Statusbar", "", 0, 350, 595, 21, K::Area, B::None, B::Lowered, 1, F::None, C::ButtonFace, A::Left, nullptr},
    // Control unit: label above, panel 12 pixels lower.
    {"BefLabel", "Steuerwerk", 10, 6, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Befehlsreg", "Steuerwerk", 10, 18, 70, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"AdrLabel", "Steuerwerk", 10, 31, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Adressreg", "Steuerwerk", 10, 44, 70, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"CMPLabel", "Steuerwerk", 10, 57, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Comparereg", "Steuerwerk", 10, 70, 70, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"InstLabel", "Steuerwerk", 10, 83, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Instruktreg", "Steuerwerk", 10, 96, 70, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    // Accumulator and general registers, row by row.
    {"AkkuLabel", "Prozessor1", 10, 6, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Akku", "Prozessor1", 10, 18, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Reg1Label", "Prozessor1", 70, 6, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Reg1", "Prozessor1", 70, 18, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Reg2Label", "Prozessor1", 130, 6, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Reg2", "Prozessor1", 130, 18, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Reg3Label", "Prozessor1", 190, 6, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Reg3", "Prozessor1", 190, 18, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Reg4Label", "Prozessor1", 10, 31, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Reg4", "Prozessor1", 10, 44, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Reg5Label", "Prozessor1", 70, 31, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Reg5", "Prozessor1", 70, 44, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Reg6Label", "Prozessor1", 130, 31, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Reg6", "Prozessor1", 130, 44, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Reg7Label", "Prozessor1", 190, 31, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Reg7", "Prozessor1", 190, 44, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Reg8Label", "Prozessor1", 10, 57, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Reg8", "Prozessor1", 10, 70, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Reg9Label", "Prozessor1", 70, 57, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Reg9", "Prozessor1", 70, 70, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Reg10Label", "Prozessor1", 130, 57, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Reg10", "Prozessor1", 130, 70, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Reg11Label", "Prozessor1", 190, 57, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Reg11", "Prozessor1", 190, 70, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Reg12Label", "Prozessor1", 10, 83, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Reg12", "Prozessor1", 10, 96, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Reg13Label", "Prozessor1", 70, 83, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Reg13", "Prozessor1", 70, 96, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Reg14Label", "Prozessor1", 130, 83, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Reg14", "Prozessor1", 130, 96, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Reg15Label", "Prozessor1", 190, 83, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Reg15", "Prozessor1", 190, 96, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    // Input and output.
    {"InputRegLabel", "EinAusgabe", 10, 6, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"InputReg", "EinAusgabe", 10, 18, 100, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"OutputRegLabel", "EinAusgabe", 122, 6, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"OutputReg", "EinAusgabe", 122, 18, 100, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"EingabefensterLabel", "EinAusgabe", 10, 33, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, "Eingabefenster"},
    {"Eingabefenster", "EinAusgabe", 10, 47, 100, 63, K::Memo, B::None, B::None, 0, F::Courier11, C::White, A::Left, nullptr},
    {"AusgabefensterLabel", "EinAusgabe", 122, 33, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, "Ausgabefenster"},
    {"Ausgabefenster", "EinAusgabe", 122, 47, 100, 63, K::ListBox, B::None, B::None, 0, F::Courier11, C::White, A::Left, nullptr},
    // Memory views and the stacks below them.
    {"ProgfensterLabel", "Speicher1", 10, 4, 0, 0, K::Label, B::None, B::None, 0, F::Courier11, C::ButtonFace, A::Left, " Adr.  Code  R1   X    Op2      Adr.  CD RR    OP2"},
    {"ProgSpeicher", "Speicher1", 8, 20, 375, 135, K::ListBox, B::None, B::None, 0, F::Courier11, C::White, A::Left, nullptr},
    {"SpeicherfensterLabel", "Speicher1", 392, 4, 0, 0, K::Label, B::None, B::None, 0, F::Courier11, C::ButtonFace, A::Left, " Adr.  HexWert  IntWert "},
    {"DatenSpeicher", "Speicher1", 390, 20, 186, 135, K::ListBox, B::None, B::None, 0, F::Courier11, C::White, A::Left, nullptr},
    {"Panel2", "Speicher1", 12, 159, 560, 54, K::Area, B::None, B::None, 0, F::None, C::ButtonFace, A::Centre, nullptr},
    {"Stack0Label", "Panel2", 4, 1, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Stack0", "Panel2", 4, 13, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Stack1Label", "Panel2", 75, 1, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Stack1", "Panel2", 75, 13, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Stack2Label", "Panel2", 146, 1, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Stack2", "Panel2", 146, 13, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Stack3Label", "Panel2", 217, 1, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Stack3", "Panel2", 217, 13, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Stack4Label", "Panel2", 288, 1, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Stack4", "Panel2", 288, 13, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Stack5Label", "Panel2", 358, 1, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Stack5", "Panel2", 358, 13, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Stack6Label", "Panel2", 429, 1, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Stack6", "Panel2", 429, 13, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Stack7Label", "Panel2", 500, 1, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Stack7", "Panel2", 500, 13, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Stack8Label", "Panel2", 4, 27, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Stack8", "Panel2", 4, 39, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Stack9Label", "Panel2", 75, 27, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Stack9", "Panel2", 75, 39, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Stack10Label", "Panel2", 146, 27, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Stack10", "Panel2", 146, 39, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Stack11Label", "Panel2", 217, 27, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Stack11", "Panel2", 217, 39, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Stack12Label", "Panel2", 288, 27, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Stack12", "Panel2", 288, 39, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Stack13Label", "Panel2", 358, 27, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Stack13", "Panel2", 358, 39, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Stack14Label", "Panel2", 429, 27, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Stack14", "Panel2", 429, 39, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    {"Stack15Label", "Panel2", 500, 27, 0, 0, K::Label, B::None, B::None, 0, F::Arial11, C::ButtonFace, A::Left, nullptr},
    {"Stack15", "Panel2", 500, 39, 55, 14, K::Display, B::None, B::Lowered, 1, F::Arial11, C::White, A::Centre, nullptr},
    // Bottom bar: the status line and, on the right, the mode controls.
    {"Meldungszeile", "Statusbar", 1, 1, 319, 19, K::StatusLine, B::None, B::Lowered, 1, F::Arial9, C::ButtonFace, A::Left, nullptr},
    {"Panel1", "Statusbar", 320, 1, 274, 19, K::Area, B::None, B::Lowered, 1, F::None, C::ButtonFace, A::Centre, nullptr},
    {"Stepmode", "Panel1", 3, 1, 14, 17, K::Radio, B::None, B::None, 0, F::None, C::ButtonFace, A::Left, nullptr},
    {"Steplabel", "Panel1", 17, 3, 0, 0, K::Label, B::None, B::None, 0, F::SansSerif11, C::ButtonFace, A::Left, "Step"},
    {"Slowmode", "Panel1", 45, 1, 14, 17, K::Radio, B::None, B::None, 0, F::None, C::ButtonFace, A::Left, nullptr},
    {"Slowlabel", "Panel1", 61, 3, 0, 0, K::Label, B::None, B::None, 0, F::SansSerif11, C::ButtonFace, A::Left, "Slow"},
    {"Nulllabel", "Panel1", 86, 3, 0, 0, K::Label, B::None, B::None, 0, F::SansSerif11, C::ButtonFace, A::Left, "1"},
    {"Modebar", "Panel1", 95, 4, 122, 12, K::ScrollBar, B::None, B::None, 0, F::None, C::ButtonFace, A::Left, nullptr},
    {"Hundertlabel", "Panel1", 217, 3, 0, 0, K::Label, B::None, B::None, 0, F::SansSerif11, C::ButtonFace, A::Left, "100"},
    {"RunMode", "Panel1", 235, 1, 14, 17, K::Radio, B::None, B::None, 0, F::None, C::ButtonFace, A::Left, nullptr},
    {"Runlabel", "Panel1", 250, 3, 0, 0, K::Label, B::None, B::None, 0, F::SansSerif11, C::ButtonFace, A::Left, "Run"},
};
// clang-format on
const size_t kItemCount = sizeof kItems / sizeof kItems[0];

// Returns a pointer to the row itself, not to a copy, so it stays valid for the whole run and must
// not be freed. The comparison is exact and respects case: "RunMode" is found and "Runmode" is
// not, although its neighbours are spelled "Stepmode" and "Slowmode". The name must not be null,
// since strcmp reads it.
const TItem* FindItem(const char* name) {
  // A plain scan from the top, so the cost depends on the position: "Steuerwerk" matches at once,
  // while "Runlabel" is compared with every row before it. The controls of Panel1 stand last in
  // the table, and LayOutModeControls looks them up again for each font size it tries.
  for (const TItem& item : kItems)
    if (std::strcmp(item.Name, name) == 0) return &item;
  // Not finding a row is a normal result. The parent entry of the top areas stands for the
  // window's client area and names no row, so RightLimit gets nullptr for them and uses the client
  // width instead. A misspelt parent name looks just the same to the caller, so it would pass
  // without notice there.
  return nullptr;
}

// Reads the application's palette at the time of the call. After a palette change the next call
// gives the new colour, but a widget that was given the earlier QColor keeps it until someone sets
// it again.
QColor ButtonFace() { return QApplication::palette().color(QPalette::Button); }

// Fetched from the scheme on each call and not kept here. A caller that stores the result holds
// the colour of that moment and has to ask again when the scheme changes.
QColor ChangedValue() { return SchemeColor(TRole::ChangedValue); }
// Like ChangedValue, this colour has no TColour value, so a table row cannot name it. Both mark
// states that arise while the machine is in use, whereas a row only gives the background at design
// time.
QColor BreakpointLine() { return SchemeColor(TRole::BreakpointLine); }

// Turns the colour named in a table row into one that can be painted. The names are roles rather
// than fixed RGB values: the row "Akku" says White and gets the scheme's display background, and
// "Steuerwerk" says ButtonFace and gets the palette's button colour. Code that compares colours
// should therefore compare with the result of this function, not with a literal white or teal.
QColor Colour(TColour colour) {
  // Having no default label lets compilers that check switches over enums report a TColour value
  // that has no case. Until it gets one, such a value is drawn in the button face colour.
  switch (colour) {
    // The hue is the scheme's choice, so it need not be teal.
    case TColour::Teal: return SchemeColor(TRole::MachineBackground);
    // The rows of the displays, the lists and the input window use this value. For displays it is
    // only the table's entry, as the model supplies the colour they show.
    case TColour::White: return SchemeColor(TRole::DisplayBackground);
    // Leaves the switch for the shared return below, so the button face has a single exit.
    case TColour::ButtonFace: break;
  }
  // Standing outside the switch, this also covers a number cast to TColour that matches no
  // enumerator. Without it such a value would run off the end of a function that must return a
  // QColor, which is undefined behaviour.
  return ButtonFace();
}

}  // namespace vorlux::gui::design

// Which entries of the main window's menus and which tool buttons are enabled, decided
// here once from the situation of the child windows; the main window only gathers the
// situation and applies the result (UpdateMenuItems). An entry or button is enabled
// exactly when its condition holds; those that no condition governs are always enabled.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace vorlux {

// The kind of the active child window.
enum class TWindowKind : uint8_t { None, Editor, Machine };

// What the menu state is derived from, as the main window finds it.
struct TMenuSituation {
  int ChildWindows = 0;  // child windows in the main window's frame
  TWindowKind Active = TWindowKind::None;
  bool ActiveMinimized = false;
  bool Selection = false;      // the active editor's selection is not empty
  bool ClipboardText = false;  // the clipboard holds text
  bool CPUWindowOpen = false;  // the machine window exists
  bool ProgramLoaded = false;  // the machine's Loaded flag
  bool RunLoopActive = false;  // a run-mode loop is handing out control
};

// An entry or button by its component name ("PasteItem", "RunBtn").
struct TMenuItemState {
  const char* Name;
  bool Enabled;
};

struct TMenuState {
  bool Editor = false;     // the active child is an editor, not minimized
  bool Selection = false;  // Editor, and its selection is not empty
  bool Paste = false;      // Editor, and the clipboard holds text
  bool Machine = false;    // the active child is the machine window, not minimized
  bool Program = false;    // Machine, and a program is loaded
  bool Windows = false;    // there is a child window
  bool Breakpoints = false;  // Editor or Program: a breakpoint can be set on a line
  // No run-mode loop is handing out control: assembling, loading, starting and resetting
  // would change the machine and memory it uses.
  bool Idle = true;
  // Every entry and button a condition governs.
  std::vector<TMenuItemState> Items;
  // Whether the entry or button is enabled (true for those no condition governs).
  bool Enabled(std::string_view name) const;
};

TMenuState MenuState(const TMenuSituation& s);

}  // namespace vorlux

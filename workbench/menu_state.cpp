/*
 * Menu and button states come from a fixed table that ties names to conditions. MenuState first
 * derives the conditions from the situation, then walks the table and records one enabled flag per
 * name in Items. TMenuState::Enabled looks names up in that list afterwards. To put a new entry
 * under a condition, add its name to the table.
 */
#include "workbench/menu_state.h"

namespace vorlux {

namespace {

// The entries and buttons, by the condition that enables them.
struct TGroup {
  // A pointer to member, so each table row can pick its flag from whichever TMenuState is being
  // filled.
  bool TMenuState::*Condition;
  bool NeedsIdle;
  std::vector<const char*> Names;
};

// Built on the first call and shared from then on. A condition appears in two rows where some of
// its names must also wait for the run loop to end.
const std::vector<TGroup>& Groups() {
  static const std::vector<TGroup> groups = {
      {&TMenuState::Editor, false,
       {"FileCloseItem", "FileSaveItem", "FileSaveAsItem", "PrintItem", "MarkAllItem",
        "SearchItem", "SearchMoreItem", "ReplaceItem", "ExerciseOpenItem", "CheckItem",
        "CloseBtn", "AssSaveBtn", "PrintBtn"}},
      {&TMenuState::Editor, true, {"AssemblyItem", "AssemblyBtn"}},
      {&TMenuState::Selection, false,
       {"CutItem", "CopyItem", "DeleteItem", "CutBtn", "CopyBtn", "ClearBtn"}},
      {&TMenuState::Paste, false, {"PasteItem", "PasteBtn"}},
      {&TMenuState::Machine, false, {"MoniInputClearItem", "MoniOutputClearItem"}},
      {&TMenuState::Machine, true, {"LoadItem", "LoadBtn"}},
      {&TMenuState::Program, false, {"SaveItem", "SaveAsItem", "CodSaveBtn"}},
      {&TMenuState::Program, true, {"StartItem", "ResetItem", "StepItem", "StepBackItem", "RunBtn", "ResetBtn"}},
      {&TMenuState::Breakpoints, false, {"BreakpointItem", "ClearBreakpointsItem"}},
      {&TMenuState::Windows, false,
       {"WindowCascadeItem", "WindowTileItem", "WindowIconItem", "WindowArrangeItem",
        "WindowMinimizeItem", "WindowAllCloseItem", "CascadeBtn", "TileBtn", "MinimizeBtn"}},
  };
  return groups;
}

}  // namespace

bool TMenuState::Enabled(std::string_view name) const {
  for (const TMenuItemState& item : Items)
    if (name == item.Name) return item.Enabled;
  // A name missing from the table ends here too, so a misspelled one counts as enabled.
  return true;
}

TMenuState MenuState(const TMenuSituation& s) {
  TMenuState m;
  m.Windows = s.ChildWindows > 0;
  // The order matters from here on: Selection and Paste build on Editor, Program on Machine, and
  // Breakpoints on both Editor and Program.
  m.Editor = m.Windows && s.Active == TWindowKind::Editor && !s.ActiveMinimized;
  m.Selection = m.Editor && s.Selection;
  m.Paste = m.Editor && s.ClipboardText;
  m.Machine = s.CPUWindowOpen && s.Active == TWindowKind::Machine && !s.ActiveMinimized;
  m.Program = m.Machine && s.ProgramLoaded;
  m.Breakpoints = m.Editor || m.Program;
  m.Idle = !s.RunLoopActive;
  for (const TGroup& g : Groups()) {
    // With a program loaded and the run loop active, SaveItem stays enabled while StartItem is
    // disabled.
    const bool enabled = m.*g.Condition && (m.Idle || !g.NeedsIdle);
    for (const char* name : g.Names) m.Items.push_back({name, enabled});
  }
  return m;
}

}  // namespace vorlux

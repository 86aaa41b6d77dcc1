// The menu state as a table of situations: which conditions hold, and what that means for
// the entries and buttons they govern.
#include <gtest/gtest.h>

#include <string>

#include "workbench/menu_state.h"

namespace vorlux {
namespace {

constexpr TWindowKind kNone = TWindowKind::None;
constexpr TWindowKind kEd = TWindowKind::Editor;
constexpr TWindowKind kCpu = TWindowKind::Machine;

TEST(MenuState, ConditionsOfEachSituation) {
  struct TCase {
    const char* Name;
    TMenuSituation S;
    // Editor, Selection, Paste, Machine, Program, Windows
    bool E, Sel, P, M, Pr, W;
  };
  // ChildWindows, Active, ActiveMinimized, Selection, ClipboardText, CPUWindowOpen,
  // ProgramLoaded, RunLoopActive
  const TCase cases[] = {
      {"after start", {0, kNone, false, false, true, false, false, false}, 0, 0, 0, 0, 0, 0},
      {"editor", {1, kEd, false, false, false, false, false, false}, 1, 0, 0, 0, 0, 1},
      {"editor, selection", {1, kEd, false, true, false, false, false, false}, 1, 1, 0, 0, 0, 1},
      {"editor, clipboard", {1, kEd, false, false, true, false, false, false}, 1, 0, 1, 0, 0, 1},
      {"editor minimized", {1, kEd, true, true, true, false, false, false}, 0, 0, 0, 0, 0, 1},
      {"beside the machine", {2, kEd, false, false, false, true, true, false}, 1, 0, 0, 0, 0, 1},
      {"machine, no program", {2, kCpu, false, true, true, true, false, false}, 0, 0, 0, 1, 0, 1},
      {"machine, program", {1, kCpu, false, false, false, true, true, false}, 0, 0, 0, 1, 1, 1},
      {"machine minimized", {1, kCpu, true, false, false, true, true, false}, 0, 0, 0, 0, 0, 1},
      {"machine closing", {1, kCpu, false, false, false, false, true, false}, 0, 0, 0, 0, 0, 1},
      {"no active child", {2, kNone, false, false, true, true, true, false}, 0, 0, 0, 0, 0, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TMenuState m = MenuState(c.S);
    EXPECT_EQ(m.Editor, c.E);
    EXPECT_EQ(m.Selection, c.Sel);
    EXPECT_EQ(m.Paste, c.P);
    EXPECT_EQ(m.Machine, c.M);
    EXPECT_EQ(m.Program, c.Pr);
    EXPECT_EQ(m.Windows, c.W);
    EXPECT_TRUE(m.Idle);
  }
}

TEST(MenuState, EntriesFollowTheirCondition) {
  struct TCase {
    const char* Item;
    TMenuSituation S;  // a situation where the item is enabled
    bool TMenuSituation::*Breaks;  // the one fact whose change disables it
  };
  const TMenuSituation editor{1, kEd, false, true, true, true, true, false};
  const TMenuSituation machine{2, kCpu, false, false, false, true, true, false};
  const TCase cases[] = {
      {"FileSaveItem", editor, &TMenuSituation::ActiveMinimized},
      {"AssemblyBtn", editor, &TMenuSituation::RunLoopActive},
      {"CutBtn", editor, &TMenuSituation::Selection},
      {"DeleteItem", editor, &TMenuSituation::Selection},
      {"PasteBtn", editor, &TMenuSituation::ClipboardText},
      {"LoadItem", machine, &TMenuSituation::RunLoopActive},
      {"MoniOutputClearItem", machine, &TMenuSituation::CPUWindowOpen},
      {"CodSaveBtn", machine, &TMenuSituation::ProgramLoaded},
      {"RunBtn", machine, &TMenuSituation::RunLoopActive},
      {"ResetItem", machine, &TMenuSituation::ProgramLoaded},
      {"StepBackItem", machine, &TMenuSituation::RunLoopActive},
      {"StepItem", machine, &TMenuSituation::ProgramLoaded},
      {"BreakpointItem", machine, &TMenuSituation::ProgramLoaded},
      {"ClearBreakpointsItem", editor, &TMenuSituation::ActiveMinimized},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Item);
    EXPECT_TRUE(MenuState(c.S).Enabled(c.Item));
    TMenuSituation changed = c.S;
    changed.*c.Breaks = !(changed.*c.Breaks);
    EXPECT_FALSE(MenuState(changed).Enabled(c.Item));
  }
  // While a run-mode loop hands out control, what does not touch the machine stays.
  TMenuSituation running = machine;
  running.RunLoopActive = true;
  const TMenuState m = MenuState(running);
  EXPECT_TRUE(m.Enabled("SaveAsItem"));
  EXPECT_TRUE(m.Enabled("MoniInputClearItem"));
  EXPECT_FALSE(m.Enabled("StartItem"));
  // Closing the last child window leaves the window commands disabled; the always-enabled
  // entries are no condition's.
  const TMenuState none = MenuState(TMenuSituation{});
  EXPECT_FALSE(none.Enabled("WindowAllCloseItem"));
  EXPECT_FALSE(none.Enabled("TileBtn"));
  EXPECT_TRUE(none.Enabled("FileNewItem"));
  EXPECT_TRUE(none.Enabled("MoniBtn"));
}

}  // namespace
}  // namespace vorlux

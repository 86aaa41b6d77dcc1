// What the machine window on screen needs of the main window that frames it.
#pragma once
#include <QString>
#include <cstdint>

class QMdiArea;

namespace vorlux::gui {

class TCPUFormHost {
 public:
  virtual ~TCPUFormHost() = default;
  // The frame the window lives in as a child window.
  virtual QMdiArea* MdiArea() = 0;
  // The main window's flags: whether the machine window exists (the window sets it when
  // created and clears it when it closes) and the abort request of the machine.
  virtual bool& CPUWindowOpen() = 0;
  virtual bool& Abbruch() = 0;
  // The window has closed: the check mark of "Modellrechner" goes, the menu is updated.
  virtual void CPUFormClosed() = 0;
  // The window's state changed (minimized, restored, program loaded): menu state.
  virtual void UpdateMenuItems() = 0;
  // Progress for the gauge of the active child window when that is an editor.
  virtual void ReportProgress(int percent) = 0;
  // A breakpoint was set (on) or cleared in the program view, at that address.
  virtual void BreakpointToggled(int32_t /*address*/, bool /*on*/) {}
  // The machine stands still (an end, a stop, one instruction of a slow or step run, a
  // step back, a reset): the source may show where.
  virtual void MachineStopped() {}
  // A short note of the window (a step back with nothing to take back) for the main
  // window's status panel.
  virtual void ShowNote(const QString& /*text*/) {}
};

}  // namespace vorlux::gui

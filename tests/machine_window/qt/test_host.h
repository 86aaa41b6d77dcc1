// A main window for the machine window's tests: a frame with a child-window area, the
// flags the window uses, and the command that opens and toggles it with the check mark
// of "Modellrechner", as the program menu does.
#pragma once
#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <vector>

#include "machine_window/qt/cpu_form_host.h"
#include "machine_window/qt/cpu_form_widget.h"

namespace vorlux::test {

class TTestHost : public QMainWindow, public gui::TCPUFormHost {
 public:
  explicit TTestHost(QSize size = QSize(1000, 720)) {
    FArea = new QMdiArea;
    setCentralWidget(FArea);
    MoniItem = menuBar()->addMenu(QStringLiteral("&Programm"))->addAction(QStringLiteral("Modellrechner"));
    MoniItem->setCheckable(true);
    resize(size);
    show();
    activateWindow();
    Active = QTest::qWaitForWindowActive(this);
  }
  ~TTestHost() override { delete Form.data(); }

  QMdiArea* MdiArea() override { return FArea; }
  bool& CPUWindowOpen() override { return WindowOpen; }
  bool& Abbruch() override { return AbbruchFlag; }
  void CPUFormClosed() override {
    ++Closed;
    MoniItem->setChecked(false);
  }
  void UpdateMenuItems() override { ++MenuUpdates; }
  void ReportProgress(int percent) override { Progress.push_back(percent); }

  // Open or show the machine window, as the main window's command does.
  void MoniBtnClick(bool fromEditor = false) {
    if (!WindowOpen) {
      Form = new gui::TCPUForm(*this, RegActivation, StackActivation, MemSize, Sizes);
      Form->FormInit();
      if (fromEditor)
        Form->showMinimized();
      else
        Form->showNormal();
    } else if (Form->isMinimized()) {
      Form->ShowNormalAndActivate();
    } else {
      Form->showMinimized();
    }
    MoniItem->setChecked(!Form->isMinimized());
  }

  // Start, as the program menu's start command does.
  void Start() {
    AbbruchFlag = false;
    Form->Model().StartRun();
  }

  bool Active = false;  // the frame became the active window when it was shown
  bool WindowOpen = false;
  bool AbbruchFlag = false;
  uint16_t RegActivation = 3;  // Akku and register 1
  uint16_t StackActivation = 0;
  uint16_t MemSize = 1024;
  gui::TScreenSizes Sizes;
  QPointer<gui::TCPUForm> Form;
  QAction* MoniItem = nullptr;
  int Closed = 0;
  int MenuUpdates = 0;
  std::vector<int> Progress;

 private:
  QMdiArea* FArea = nullptr;
};

}  // namespace vorlux::test

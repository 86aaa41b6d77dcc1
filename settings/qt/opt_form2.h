// The memory dialog TOptForm2, "Hauptspeichereinstellungen": the memory size. The rules
// are TMemoryDialogModel's.
#pragma once
#include "settings/qt/opt_form_base.h"

class QFrame;
class QScrollBar;

namespace vorlux::gui {

class TOptForm2 : public TOptForm<TMemoryDialogModel::TShell> {
  Q_OBJECT

 public:
  explicit TOptForm2(TSettingsHost& host);

  TMemoryDialogModel& Model() { return FModel; }

  QLabel* Label1;  // "Größe des Hauptspeichers:"
  QLineEdit* SizeEdit;
  QScrollBar* SizeBar;
  QPushButton* OkBtn;
  QPushButton* AbbruchBtn;

  // TMemoryDialogModel::TShell
  void Refresh() override {}
  void SetBarPosition(int position) override;
  void ShowSize(const std::string& text) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void FocusMoved(QWidget*, QWidget*) override {}
  void Cancel() override { FModel.AbbruchBtnClick(); }

 private:
  QFrame* FBarFrame;  // marks the bar while it has the focus
  TMemoryDialogModel FModel;
};

}  // namespace vorlux::gui

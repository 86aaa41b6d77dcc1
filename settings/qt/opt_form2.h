// "Hauptspeichereinstellungen": the memory size. The rules are TMemoryDialogModel's.
#pragma once
#include "settings/qt/opt_form_base.h"

class QFrame;
class QScrollBar;

namespace vorlux::gui {

class TOptForm2 : public TOptForm<TMemoryDialogModel::TShell> {
  Q_OBJECT

 public:
  explicit TOptForm2(TSettingsHost& host);

  TMemoryDialogModel& Model() { return model_; }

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
  void Cancel() override { model_.AbbruchBtnClick(); }

 private:
  QFrame* barFrame_;  // marks the bar while it has the focus
  TMemoryDialogModel model_;
};

}  // namespace vorlux::gui

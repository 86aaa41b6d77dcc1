// The register dialog TOptForm1, "Register- und Stackeinstellungen": which general
// registers and stacks are active, behind the system password. The rules are
// TRegisterDialogModel's.
#pragma once
#include <array>

#include "settings/qt/opt_form_base.h"

class QCheckBox;

namespace vorlux::gui {

class TOptForm1 : public TOptForm<TRegisterDialogModel::TShell> {
  Q_OBJECT

 public:
  explicit TOptForm1(TSettingsHost& host);

  TRegisterDialogModel& Model() { return FModel; }

  QLabel* Label1;  // "Aktivierung der Mehrzweckregister"
  QLabel* Label2;  // "Aktivierung der Kellerregister"
  QLabel* Label3;  // "Passwort eingeben:"
  QLineEdit* Eingabewort;
  std::array<QCheckBox*, 16> CheckBoxReg{};
  std::array<QCheckBox*, 16> CheckBoxStack{};
  QPushButton* OkBtn;
  QPushButton* AbbruchBtn;

  // TRegisterDialogModel::TShell
  void Refresh() override;
  void FocusControl(int target) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void FocusMoved(QWidget* from, QWidget* to) override;
  void Cancel() override { FModel.AbbruchBtnClick(); }
  void FormClose() override;

 private:
  QCheckBox* BoxAt(int index) const { return index < 16 ? CheckBoxReg[index] : CheckBoxStack[index - 16]; }
  int IndexOf(const QObject* box) const;

  TRegisterDialogModel FModel;
  bool FRefreshing = false;
};

}  // namespace vorlux::gui

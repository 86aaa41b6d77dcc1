// The password dialog TOptForm3, "Passwort-Dialog": the change of the system password.
// The rules are TPasswordDialogModel's.
#pragma once
#include "settings/qt/opt_form_base.h"

namespace vorlux::gui {

class TOptForm3 : public TOptForm<TPasswordDialogModel::TShell> {
  Q_OBJECT

 public:
  explicit TOptForm3(TSettingsHost& host);

  TPasswordDialogModel& Model() { return FModel; }

  QLabel* Label1;  // "Altes Passwort eingeben:"
  QLineEdit* Passwort1;
  QLabel* Label2;  // "Neues Passwort eingeben:"
  QLineEdit* Passwort2;
  QLabel* Label3;  // "Wiederholung neues Passwort:"
  QLineEdit* Passwort3;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // TPasswordDialogModel::TShell
  void Refresh() override;
  void FocusField(TPasswordDialogModel::TField field) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void FocusMoved(QWidget* from, QWidget* to) override;
  void Cancel() override { FModel.CancelBtnClick(); }
  void FormClose() override;

 private:
  // OK with the new entries read while the fields still hold them.
  void Ok();

  TPasswordDialogModel FModel;
};

}  // namespace vorlux::gui

/*
 * Builds the password dialog, in which the old password opens the way to the new one. Leaving the
 * first field or pressing Return in it hands its text to FModel.Passwort1Exit; Refresh then
 * enables the other two fields according to Unlocked. OK and Return in the last field both end in
 * Ok, which gives the model the new password and its repetition.
 */
#include "settings/qt/opt_form3.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorlux::gui {

TOptForm3::TOptForm3(TSettingsHost& host)
    : TOptForm(host, "OptForm3", "Passwort-Dialog", /*onTop=*/true), FModel(*this) {
  Label1 = MakeLabel("Label1", "Altes Passwort eingeben:");
  Passwort1 = MakePasswordField("Passwort1");
  Label2 = MakeLabel("Label2", "Neues Passwort eingeben:");
  Passwort2 = MakePasswordField("Passwort2");
  Label3 = MakeLabel("Label3", "Wiederholung neues Passwort:");
  Passwort3 = MakePasswordField("Passwort3");
  OKBtn = MakeOkButton("OKBtn");
  CancelBtn = MakeCancelButton("CancelBtn");

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  layout->setSpacing(2);
  const std::pair<QLabel*, QLineEdit*> rows[] = {
      {Label1, Passwort1}, {Label2, Passwort2}, {Label3, Passwort3}};
  bool first = true;
  for (const auto& [label, field] : rows) {
    if (!first) layout->addSpacing(6);
    first = false;
    layout->addWidget(label);
    layout->addWidget(field);
    // The filter sees Return before the field does, so it can act differently in each field.
    field->installEventFilter(this);
  }
  layout->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  layout->addLayout(buttons);

  setTabOrder(Passwort1, Passwort2);
  setTabOrder(Passwort2, Passwort3);
  setTabOrder(Passwort3, OKBtn);
  setTabOrder(OKBtn, CancelBtn);

  connect(OKBtn, &QPushButton::clicked, this, [this] { Ok(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] {
    if (!IsClosed()) FModel.CancelBtnClick();
  });

  PlaceCentred(QSize(262, 205));
  FModel.FormCreate();
}

// While locked, Tab skips the two disabled fields and goes from Passwort1 straight to OKBtn.
void TOptForm3::Refresh() {
  const bool unlocked = FModel.Unlocked();
  SetLabelGrey(Label1, false);
  SetLabelGrey(Label2, !unlocked);
  SetLabelGrey(Label3, !unlocked);
  Passwort2->setEnabled(unlocked);
  Passwort3->setEnabled(unlocked);
}

void TOptForm3::FocusField(TPasswordDialogModel::TField field) {
  switch (field) {
    case TPasswordDialogModel::TField::Passwort1: MoveFocus(Passwort1); break;
    case TPasswordDialogModel::TField::Passwort2: MoveFocus(Passwort2); break;
    case TPasswordDialogModel::TField::Passwort3: MoveFocus(Passwort3); break;
  }
}

// Tells the model whether the user left for the cancel button. Moves made through MoveFocus are
// not reported here, so FocusField causes no second check.
void TOptForm3::FocusMoved(QWidget* from, QWidget* to) {
  if (from == Passwort1) FModel.Passwort1Exit(Utf8(Passwort1), to == CancelBtn);
}

void TOptForm3::Ok() {
  // FormClose has emptied the fields by then, so a late click would hand over two empty passwords.
  if (IsClosed()) return;
  // Read now: closing empties the fields.
  const std::string newPassword = Utf8(Passwort2);
  const std::string repeat = Utf8(Passwort3);
  FModel.OKBtnClick(newPassword, repeat);
}

bool TOptForm3::eventFilter(QObject* watched, QEvent* event) {
  if (IsReturnKey(event) && !IsClosed()) {
    if (watched == Passwort1) {
      FModel.Passwort1Exit(Utf8(Passwort1), false);
      // Swallowed, or Return would go on to the dialog and could press its default button.
      return true;
    }
    if (watched == Passwort2) {
      FModel.ReturnInPasswort2();
      return true;
    }
    if (watched == Passwort3) {
      Ok();
      return true;
    }
  }
  return TOptForm::eventFilter(watched, event);
}

// Runs once, from the base's closeEvent, with IsClosed already true.
void TOptForm3::FormClose() {
  Passwort1->clear();
  Passwort2->clear();
  Passwort3->clear();
}

}  // namespace vorlux::gui

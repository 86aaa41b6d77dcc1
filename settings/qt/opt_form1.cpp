/*
 * Builds the widgets of the register and stack activation dialog and links them to a
 * TRegisterDialogModel, which holds the rules. Focus changes, Return keys, box toggles and button
 * clicks go into the model; it answers through the shell calls implemented here, Refresh and
 * FocusControl among them. The model's box state is the one that counts: the check boxes are
 * redrawn from it, and a toggle by the user is passed on to it. Both groups share one index, 0 to
 * 31, for tab order, focus and model calls.
 */
#include "settings/qt/opt_form1.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorlux::gui {

namespace {

// Boxes 0 to 3 in the first column, 4 to 7 in the second, and so on, from `row` on; both
// groups share one grid, so their columns line up.
void AddBoxes(QGridLayout* grid, int row, const std::array<QCheckBox*, 16>& boxes) {
  // Fills column by column: with row 7, box 13 lands in grid row 7 + 1 = 8, column 3.
  for (int k = 0; k < 16; ++k) grid->addWidget(boxes[static_cast<size_t>(k)], row + k % 4, k / 4);
}

}  // namespace

TOptForm1::TOptForm1(TSettingsHost& host)
    : TOptForm(host, "OptForm1", "Register- und Stackeinstellungen", /*onTop=*/false),
      FModel(*this) {
  Label3 = MakeLabel("Label3", "Passwort eingeben:");
  Eingabewort = MakePasswordField("Eingabewort");
  Eingabewort->setFixedWidth(170);
  Label1 = MakeLabel("Label1", "Aktivierung der Mehrzweckregister");
  Label2 = MakeLabel("Label2", "Aktivierung der Kellerregister");
  for (int k = 0; k < 16; ++k) {
    const QString number = QString::number(k);
    auto* reg = new QCheckBox(k == 0 ? QStringLiteral("Register 0 (Akku)")
                                     : QStringLiteral("Register ") + number, this);
    reg->setObjectName(QStringLiteral("CheckBoxReg") + number);
    auto* stack = new QCheckBox(QStringLiteral("Stack ") + number, this);
    stack->setObjectName(QStringLiteral("CheckBoxStack") + number);
    CheckBoxReg[static_cast<size_t>(k)] = reg;
    CheckBoxStack[static_cast<size_t>(k)] = stack;
  }
  OkBtn = MakeOkButton("OkBtn");
  AbbruchBtn = MakeCancelButton("AbbruchBtn");

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 10, 14, 10);
  layout->setSpacing(4);
  auto* passwordRow = new QHBoxLayout;
  passwordRow->addWidget(Label3);
  passwordRow->addWidget(Eingabewort);
  passwordRow->addStretch();
  layout->addLayout(passwordRow);
  layout->addSpacing(4);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(1);
  grid->addWidget(Label1, 0, 0, 1, 4);
  AddBoxes(grid, 1, CheckBoxReg);
  // The register boxes take rows 1 to 4, so the empty row 5 is the gap before the second heading
  // in row 6.
  grid->setRowMinimumHeight(5, 6);
  grid->addWidget(Label2, 6, 0, 1, 4);
  AddBoxes(grid, 7, CheckBoxStack);
  for (int column = 0; column < 4; ++column) grid->setColumnStretch(column, 1);
  layout->addLayout(grid);
  layout->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkBtn);
  buttons->addWidget(AbbruchBtn);
  layout->addLayout(buttons);

  // Tab walks the field, the boxes in their order, then the buttons.
  QWidget* previous = Eingabewort;
  for (int index = 0; index < TRegisterDialogModel::kBoxCount; ++index) {
    setTabOrder(previous, BoxAt(index));
    previous = BoxAt(index);
  }
  setTabOrder(previous, OkBtn);
  setTabOrder(OkBtn, AbbruchBtn);

  Eingabewort->installEventFilter(this);
  for (int index = 0; index < TRegisterDialogModel::kBoxCount; ++index) {
    QCheckBox* box = BoxAt(index);
    box->installEventFilter(this);
    MarkFocus(box);
    // The index is captured by value, since the loop variable is gone when the signal arrives.
    connect(box, &QCheckBox::toggled, this, [this, index](bool checked) {
      if (!FRefreshing && !IsClosed()) FModel.SetBox(index, checked);
    });
  }
  connect(OkBtn, &QPushButton::clicked, this, [this] {
    if (!IsClosed()) FModel.OkBtnClick();
  });
  connect(AbbruchBtn, &QPushButton::clicked, this, [this] {
    if (!IsClosed()) FModel.AbbruchBtnClick();
  });

  PlaceCentred(QSize(473, 304));
  // Must stay last: FormCreate calls back into Refresh and FocusControl at once, and these use the
  // labels, the boxes and the password field.
  FModel.FormCreate();
}

int TOptForm1::IndexOf(const QObject* box) const {
  for (int index = 0; index < TRegisterDialogModel::kBoxCount; ++index)
    if (BoxAt(index) == box) return index;
  return -1;
}

void TOptForm1::Refresh() {
  const bool unlocked = FModel.Unlocked();
  SetLabelGrey(Label1, !unlocked);
  SetLabelGrey(Label2, !unlocked);
  // setChecked emits toggled when the state changes; the flag keeps such changes from going back
  // to the model as the user's choices.
  FRefreshing = true;
  for (int index = TRegisterDialogModel::kBoxCount - 1; index >= 0; --index) {
    QCheckBox* box = BoxAt(index);
    box->setEnabled(unlocked);
    box->setChecked(FModel.Box(index));
  }
  FRefreshing = false;
}

void TOptForm1::FocusControl(int target) {
  MoveFocus(target == TRegisterDialogModel::kPasswordField ? static_cast<QWidget*>(Eingabewort)
                                                            : BoxAt(target));
}

// Moving to the cancel button must not check the password, or a half-typed one would bring up the
// wrong-password message.
void TOptForm1::FocusMoved(QWidget* from, QWidget* to) {
  if (from == Eingabewort) FModel.PasswordExit(Utf8(Eingabewort), to == AbbruchBtn);
}

// Return in the password field can lead to a second PasswordExit, because accepting the password
// moves the focus to box 0. The model has set its unlocked state by then, so the second call does
// nothing. Returning true consumes the key, so it goes no further.
bool TOptForm1::eventFilter(QObject* watched, QEvent* event) {
  if (IsReturnKey(event) && !IsClosed()) {
    if (watched == Eingabewort) {
      FModel.PasswordExit(Utf8(Eingabewort), false);
      return true;
    }
    const int index = IndexOf(watched);
    if (index >= 0) {
      FModel.ReturnOnBox(index);
      return true;
    }
  }
  return TOptForm::eventFilter(watched, event);
}

void TOptForm1::FormClose() { Eingabewort->clear(); }

}  // namespace vorlux::gui

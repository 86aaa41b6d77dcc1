#include "settings/opt_dialogs.h"

#include "common/text_util.h"
#include "settings/config_file.h"
#include "settings/password.h"
#include "settings/settings.h"

namespace vorlux {

bool IsPasswordText(std::string_view utf8) { return FitsCp1252(utf8); }

TPasswordCheck CheckPassword(std::string_view typedUtf8) {
  if (!IsPasswordText(typedUtf8)) return TPasswordCheck::Differs;
  return CheckStoredPassword(SystemPassword, Utf8ToCp1252(typedUtf8));
}

bool PasswordMatches(std::string_view typedUtf8) {
  return CheckPassword(typedUtf8) == TPasswordCheck::Matches;
}

TBoxes BoxesOf(uint16_t word) {
  TBoxes boxes{};
  for (int k = 15; k >= 0; --k) boxes[static_cast<std::size_t>(k)] = (word >> k) & 1u;
  return boxes;
}

uint16_t WordOf(const TBoxes& boxes) {
  unsigned word = 0;
  for (std::size_t k = 0; k < boxes.size(); ++k)
    if (boxes[k]) word += 1u << k;
  return static_cast<uint16_t>(word);
}

namespace {

// Writes the configuration file; a failure is shown and reported as false.
bool Write(TOptDialogShell& shell) {
  try {
    WriteConfig();
    return true;
  } catch (const ConfigError& e) {
    shell.ShowError(e.what());
    return false;
  }
}

// A password that is not right closes the dialog and then says why: wrong, or not to be
// checked for lack of memory. False then.
bool Accepted(TOptDialogShell& shell, std::string_view typedUtf8, bool& closed) {
  const TPasswordCheck check = CheckPassword(typedUtf8);
  if (check == TPasswordCheck::Matches) return true;
  closed = true;
  shell.CloseDialog();
  shell.ShowMessage(check == TPasswordCheck::NoMemory ? kMsgPasswordNoMemory : kMsgWrongPassword);
  return false;
}

// A damaged hash in the configuration file is said when a dialog behind the password opens.
void TellDamagedPassword(TOptDialogShell& shell) {
  if (StoredPasswordDamaged) shell.ShowMessage(kMsgStoredPasswordDamaged);
}

}  // namespace

// --- Register and stack activation -------------------------------------------------------

void TRegisterDialogModel::FormCreate() {
  FUnlocked = false;
  FReg = {};
  FStack = {};
  FShell.Refresh();
  FShell.ShowPrompt(kPromptPassword);
  FShell.FocusControl(kPasswordField);
  TellDamagedPassword(FShell);
}

void TRegisterDialogModel::PasswordExit(std::string_view typedUtf8, bool toCancel) {
  // Once the password has been accepted the boxes hold the teacher's choices: coming back
  // to the password field (Return on the last box) and leaving it again checks nothing and
  // reloads nothing, so OK stores what the teacher set.
  if (FClosed || toCancel || FUnlocked) return;
  if (!Accepted(FShell, typedUtf8, FClosed)) return;
  FUnlocked = true;
  FReg = BoxesOf(RegActivation);
  FStack = BoxesOf(StackActivation);
  FShell.Refresh();
  FShell.FocusControl(0);
  FShell.ShowPrompt(kPromptActivation);
}

int TRegisterDialogModel::NextAfterBox(int index) {
  return index + 1 < kBoxCount ? index + 1 : kPasswordField;
}

void TRegisterDialogModel::ReturnOnBox(int index) {
  if (FClosed || index < 0 || index >= kBoxCount) return;
  FShell.FocusControl(NextAfterBox(index));
}

void TRegisterDialogModel::SetBox(int index, bool checked) {
  if (!FUnlocked || index < 0 || index >= kBoxCount) return;
  if (index < 16)
    FReg[static_cast<std::size_t>(index)] = checked;
  else
    FStack[static_cast<std::size_t>(index - 16)] = checked;
}

void TRegisterDialogModel::OkBtnClick() {
  // Before the password is accepted the boxes are empty and stand for nothing.
  if (FClosed || !FUnlocked) return;
  RegActivation = WordOf(FReg);
  StackActivation = WordOf(FStack);
  if (!Write(FShell)) return;
  FShell.RequestCPUWindowClose();
  FClosed = true;
  FShell.CloseDialog();
}

void TRegisterDialogModel::AbbruchBtnClick() {
  if (FClosed) return;
  FClosed = true;
  FShell.CloseDialog();
}

// --- Memory size -------------------------------------------------------------------------

void TMemoryDialogModel::FormCreate() {
  FPosition = MemSize;
  FShell.ShowSize(std::to_string(MemSize));
  FShell.SetBarPosition(MemSize);
  FShell.ShowPrompt(kPromptMemSize);
}

void TMemoryDialogModel::SizeBarChange(int position) {
  if (FClosed) return;
  const int even = EvenMemSize(position);
  FPosition = even;
  if (even != position) {
    FShell.SetBarPosition(even);  // reports the even position back here
    return;
  }
  FShell.ShowSize(std::to_string(even));
}

void TMemoryDialogModel::OkBtnClick() {
  if (FClosed) return;
  MemSize = static_cast<uint16_t>(EvenMemSize(FPosition));
  FShell.RequestCPUWindowClose();
  if (!Write(FShell)) return;
  FClosed = true;
  FShell.CloseDialog();
}

void TMemoryDialogModel::AbbruchBtnClick() {
  if (FClosed) return;
  FClosed = true;
  FShell.CloseDialog();
}

// --- System password ---------------------------------------------------------------------

void TPasswordDialogModel::FormCreate() {
  FUnlocked = false;
  FShell.Refresh();
  FShell.FocusField(TField::Passwort1);
  FShell.ShowPrompt(kPromptPassword);
  TellDamagedPassword(FShell);
}

void TPasswordDialogModel::Passwort1Exit(std::string_view typedUtf8, bool toCancel) {
  if (FClosed || toCancel) return;
  if (!Accepted(FShell, typedUtf8, FClosed)) return;
  FUnlocked = true;
  FShell.Refresh();
  FShell.FocusField(TField::Passwort2);
  FShell.ShowPrompt(kPromptNewPassword);
}

void TPasswordDialogModel::ReturnInPasswort2() {
  if (FClosed) return;
  FShell.FocusField(TField::Passwort3);
}

void TPasswordDialogModel::OKBtnClick(std::string_view newUtf8, std::string_view repeatUtf8) {
  if (FClosed) return;
  FClosed = true;
  FShell.CloseDialog();
  // The fields stay empty until the old password is accepted, so an early OK ends here.
  if (!FUnlocked || newUtf8.empty()) {
    FShell.ShowMessage(kMsgEmptyNewPassword);
    return;
  }
  if (newUtf8 != repeatUtf8 || !IsPasswordText(newUtf8)) {
    FShell.ShowMessage(kMsgDifferingNewPassword);
    return;
  }
  std::string password = Utf8ToCp1252(newUtf8);
  if (password.size() > kMaxPasswordLength) password.resize(kMaxPasswordLength);
  std::string stored;
  if (!HashPassword(password, stored)) {
    FShell.ShowError(kMsgPasswordNotHashed);
    return;
  }
  SystemPassword = std::move(stored);
  StoredPasswordDamaged = false;
  Write(FShell);
}

void TPasswordDialogModel::CancelBtnClick() {
  if (FClosed) return;
  FClosed = true;
  FShell.CloseDialog();
}

}  // namespace vorlux

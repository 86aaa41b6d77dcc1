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
  unlocked_ = false;
  reg_ = {};
  stack_ = {};
  shell_.Refresh();
  shell_.ShowPrompt(kPromptPassword);
  shell_.FocusControl(kPasswordField);
  TellDamagedPassword(shell_);
}

void TRegisterDialogModel::PasswordExit(std::string_view typedUtf8, bool toCancel) {
  // Once the password has been accepted the boxes hold the teacher's choices: coming back
  // to the password field (Return on the last box) and leaving it again checks nothing and
  // reloads nothing, so OK stores what the teacher set.
  if (closed_ || toCancel || unlocked_) return;
  if (!Accepted(shell_, typedUtf8, closed_)) return;
  unlocked_ = true;
  reg_ = BoxesOf(RegActivation);
  stack_ = BoxesOf(StackActivation);
  shell_.Refresh();
  shell_.FocusControl(0);
  shell_.ShowPrompt(kPromptActivation);
}

int TRegisterDialogModel::NextAfterBox(int index) {
  return index + 1 < kBoxCount ? index + 1 : kPasswordField;
}

void TRegisterDialogModel::ReturnOnBox(int index) {
  if (closed_ || index < 0 || index >= kBoxCount) return;
  shell_.FocusControl(NextAfterBox(index));
}

void TRegisterDialogModel::SetBox(int index, bool checked) {
  if (!unlocked_ || index < 0 || index >= kBoxCount) return;
  if (index < 16)
    reg_[static_cast<std::size_t>(index)] = checked;
  else
    stack_[static_cast<std::size_t>(index - 16)] = checked;
}

void TRegisterDialogModel::OkBtnClick() {
  // Before the password is accepted the boxes are empty and stand for nothing.
  if (closed_ || !unlocked_) return;
  RegActivation = WordOf(reg_);
  StackActivation = WordOf(stack_);
  if (!Write(shell_)) return;
  shell_.RequestCPUWindowClose();
  closed_ = true;
  shell_.CloseDialog();
}

void TRegisterDialogModel::AbbruchBtnClick() {
  if (closed_) return;
  closed_ = true;
  shell_.CloseDialog();
}

// --- Memory size -------------------------------------------------------------------------

void TMemoryDialogModel::FormCreate() {
  position_ = MemSize;
  shell_.ShowSize(std::to_string(MemSize));
  shell_.SetBarPosition(MemSize);
  shell_.ShowPrompt(kPromptMemSize);
}

void TMemoryDialogModel::SizeBarChange(int position) {
  if (closed_) return;
  const int even = EvenMemSize(position);
  position_ = even;
  if (even != position) {
    shell_.SetBarPosition(even);  // reports the even position back here
    return;
  }
  shell_.ShowSize(std::to_string(even));
}

void TMemoryDialogModel::OkBtnClick() {
  if (closed_) return;
  MemSize = static_cast<uint16_t>(EvenMemSize(position_));
  shell_.RequestCPUWindowClose();
  if (!Write(shell_)) return;
  closed_ = true;
  shell_.CloseDialog();
}

void TMemoryDialogModel::AbbruchBtnClick() {
  if (closed_) return;
  closed_ = true;
  shell_.CloseDialog();
}

// --- System password ---------------------------------------------------------------------

void TPasswordDialogModel::FormCreate() {
  unlocked_ = false;
  shell_.Refresh();
  shell_.FocusField(TField::Passwort1);
  shell_.ShowPrompt(kPromptPassword);
  TellDamagedPassword(shell_);
}

void TPasswordDialogModel::Passwort1Exit(std::string_view typedUtf8, bool toCancel) {
  if (closed_ || toCancel) return;
  if (!Accepted(shell_, typedUtf8, closed_)) return;
  unlocked_ = true;
  shell_.Refresh();
  shell_.FocusField(TField::Passwort2);
  shell_.ShowPrompt(kPromptNewPassword);
}

void TPasswordDialogModel::ReturnInPasswort2() {
  if (closed_) return;
  shell_.FocusField(TField::Passwort3);
}

void TPasswordDialogModel::OKBtnClick(std::string_view newUtf8, std::string_view repeatUtf8) {
  if (closed_) return;
  closed_ = true;
  shell_.CloseDialog();
  // The fields stay empty until the old password is accepted, so an early OK ends here.
  if (!unlocked_ || newUtf8.empty()) {
    shell_.ShowMessage(kMsgEmptyNewPassword);
    return;
  }
  if (newUtf8 != repeatUtf8 || !IsPasswordText(newUtf8)) {
    shell_.ShowMessage(kMsgDifferingNewPassword);
    return;
  }
  std::string password = Utf8ToCp1252(newUtf8);
  if (password.size() > kMaxPasswordLength) password.resize(kMaxPasswordLength);
  std::string stored;
  if (!HashPassword(password, stored)) {
    shell_.ShowError(kMsgPasswordNotHashed);
    return;
  }
  SystemPassword = std::move(stored);
  StoredPasswordDamaged = false;
  Write(shell_);
}

void TPasswordDialogModel::CancelBtnClick() {
  if (closed_) return;
  closed_ = true;
  shell_.CloseDialog();
}

}  // namespace vorlux

// The rules of the three settings dialogs of the "Optionen" menu, without their widgets:
// register and stack activation behind the system password, the memory size, and the
// change of the system password. A dialog on screen renders a model's state and forwards
// its events; the model decides what happens, in which order, and calls back through its
// shell for what only the window can do (prompt, focus, closing, message boxes, the close
// request to the model computer window).
//
// Texts are UTF-8. Typed passwords reach the models as UTF-8 and are compared and stored
// in Windows-1252, the code page of the configuration file.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/password.h"
#include "settings/settings.h"

namespace vorlux {

// --- Texts -----------------------------------------------------------------------------

inline constexpr char kPromptPassword[] =
    "Passwort eingeben! Weiter mit <Return>, <Tab> oder <Mausklick>";
inline constexpr char kPromptActivation[] =
    "Register aktivieren! Bei <OK> wird ggf. der Modellrechner geschlossen.";
inline constexpr char kPromptMemSize[] =
    "Speichergröße eingeben! Bei <OK> wird ggf. der Modellrechner geschlossen.";
inline constexpr char kPromptNewPassword[] = "Neues Passwort eingeben und wiederholen!";
inline constexpr char kMsgWrongPassword[] = "Passwort falsch!   Keine Zugriffsberechtigung!";
inline constexpr char kMsgEmptyNewPassword[] = "Eingabe ungültig!!\r\nSystempasswort bleibt erhalten!";
inline constexpr char kMsgDifferingNewPassword[] =
    "Kein gültiges Passwort eingegeben!!\r\nSystempasswort bleibt erhalten!";
inline constexpr char kMsgPasswordNotHashed[] =
    "Das neue Passwort ließ sich nicht sicher ablegen (nicht genügend Arbeitsspeicher).\r\n"
    "Systempasswort bleibt erhalten!";

inline constexpr char kMsgStoredPasswordDamaged[] =
    "Das gespeicherte Passwort ist beschädigt; es gilt das ursprüngliche Passwort.";
inline constexpr char kMsgPasswordNoMemory[] =
    "Das Passwort ließ sich nicht prüfen: nicht genügend Arbeitsspeicher (die Prüfung braucht etwa "
    "64 MB).\r\nBitte schließen Sie andere Programme und versuchen Sie es noch einmal.";

// --- Passwords -------------------------------------------------------------------------

// A password field takes at most this many characters.
constexpr std::size_t kPasswordFieldLength = 30;

// True when every character of the UTF-8 text can be stored in the configuration file, that
// is has a place in Windows-1252. A field refuses any other character as it is typed, so
// that no two different passwords become equal through a "?".
bool IsPasswordText(std::string_view utf8);

// The typed text is the system password, character for character: letter case counts,
// nothing is trimmed (checked against the stored hash, settings/password.h). A text with a
// character that cannot be stored never matches.
bool PasswordMatches(std::string_view typedUtf8);
// The same, telling a lack of memory for the check apart from a wrong password.
TPasswordCheck CheckPassword(std::string_view typedUtf8);

// --- Activation words ------------------------------------------------------------------

// Check box k of a group stands for bit k of its word.
using TBoxes = std::array<bool, 16>;
TBoxes BoxesOf(uint16_t word);
uint16_t WordOf(const TBoxes& boxes);

// --- Memory size: EvenMemSize (settings.h) --------------------------------------------

// --- What the models ask of their window -----------------------------------------------

class TOptDialogShell {
 public:
  virtual ~TOptDialogShell() = default;
  // Into the main window's own hint and into the dialog's own hint.
  virtual void ShowPrompt(const std::string& prompt) = 0;
  // Closes the dialog; however it closes, closing empties the main window's own hint and
  // every password field.
  virtual void CloseDialog() = 0;
  // A message box with an empty title, no symbol and one OK button (over the main window
  // when the dialog has closed already).
  virtual void ShowMessage(const std::string& text) = 0;
  // The application's standard error message (a file that cannot be written).
  virtual void ShowError(const std::string& text) = 0;
  // Asks the model computer window, when it is open, to close (it refuses during a run).
  virtual void RequestCPUWindowClose() = 0;
  // The model's state changed: show it again (label colours, enabled fields, boxes).
  virtual void Refresh() = 0;
};

// --- "Register- und Stackeinstellungen" ------------------------------------------------

class TRegisterDialogModel {
 public:
  // Focus targets: the password field or one of the 32 boxes, numbered in their order
  // CheckBoxReg0..15 (0..15), CheckBoxStack0..15 (16..31).
  static constexpr int kPasswordField = -1;
  static constexpr int kBoxCount = 32;

  class TShell : public TOptDialogShell {
   public:
    virtual void FocusControl(int target) = 0;
  };

  explicit TRegisterDialogModel(TShell& shell) : shell_(shell) {}

  // Opening: labels grey, boxes disabled and unchecked, the opening prompt, focus into the
  // password field.
  void FormCreate();
  // The focus left the password field (toCancel: for the cancel button, which checks
  // nothing), or Return was pressed in it (toCancel false). A wrong password closes the
  // dialog and then tells so; a right one enables the boxes and loads all 32 from the
  // stored words. After that the boxes keep what is set in them: a later exit does nothing.
  void PasswordExit(std::string_view typedUtf8, bool toCancel);
  // Return on box `index`: the focus goes to the next box; from the last one to the
  // password field.
  void ReturnOnBox(int index);
  static int NextAfterBox(int index);
  // OK: the words from the boxes, written to the configuration file, then the close
  // request and the close. When writing fails the error is shown, the new words stay in
  // force and the dialog stays open without a close request. Nothing before the password
  // has been accepted.
  void OkBtnClick();
  void AbbruchBtnClick();

  bool Unlocked() const { return unlocked_; }  // labels black, boxes enabled
  bool Box(int index) const { return index < 16 ? reg_[index] : stack_[index - 16]; }
  void SetBox(int index, bool checked);

 private:
  TShell& shell_;
  bool unlocked_ = false;
  bool closed_ = false;
  TBoxes reg_{};
  TBoxes stack_{};
};

// --- "Hauptspeichereinstellungen" ------------------------------------------------------

class TMemoryDialogModel {
 public:
  class TShell : public TOptDialogShell {
   public:
    // Moves the size bar (which reports the change back through SizeBarChange).
    virtual void SetBarPosition(int position) = 0;
    // The text of SizeEdit.
    virtual void ShowSize(const std::string& text) = 0;
  };

  explicit TMemoryDialogModel(TShell& shell) : shell_(shell) {}

  // Opening: MemSize into SizeEdit and onto the bar, the prompt.
  void FormCreate();
  // Every change of the bar's position, by the user or by the program: an odd position
  // moves to the even one below; SizeEdit shows the position. Text typed into SizeEdit
  // never counts.
  void SizeBarChange(int position);
  // OK: MemSize from the bar, the close request, then the configuration file, then the
  // close. When writing fails the error is shown, the new size stays in force and the
  // dialog stays open.
  void OkBtnClick();
  void AbbruchBtnClick();

  int Position() const { return position_; }

 private:
  TShell& shell_;
  int position_ = 0;
  bool closed_ = false;
};

// --- "Passwort-Dialog" -----------------------------------------------------------------

class TPasswordDialogModel {
 public:
  enum class TField { Passwort1, Passwort2, Passwort3 };

  class TShell : public TOptDialogShell {
   public:
    virtual void FocusField(TField field) = 0;
  };

  explicit TPasswordDialogModel(TShell& shell) : shell_(shell) {}

  // Opening: Label2 and Label3 grey, Passwort2 and Passwort3 disabled, focus into
  // Passwort1, the opening prompt.
  void FormCreate();
  // The focus left Passwort1 (toCancel: for the cancel button, which checks nothing), or
  // Return was pressed in it. A wrong old password closes the dialog and then tells so; a
  // right one enables the new-password fields and moves the focus to Passwort2.
  void Passwort1Exit(std::string_view typedUtf8, bool toCancel);
  // Return in Passwort2: on to Passwort3. (Return in Passwort3 is OK.)
  void ReturnInPasswort2();
  // OK with the texts of Passwort2 and Passwort3, read before the dialog closes: the
  // dialog closes first; an empty or a differing entry is told and changes nothing; else
  // the new password (cut to 40 characters) is in force at once and written.
  void OKBtnClick(std::string_view newUtf8, std::string_view repeatUtf8);
  void CancelBtnClick();

  bool Unlocked() const { return unlocked_; }  // Label2, Label3 black; fields 2, 3 enabled

 private:
  TShell& shell_;
  bool unlocked_ = false;
  bool closed_ = false;
};

}  // namespace vorlux

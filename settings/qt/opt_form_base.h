// What the three settings dialogs share on screen: the window (caption, size, colour,
// centred, modeless, destroyed when closed), the prompt in both hints, the password fields,
// the message boxes before and after closing, and the one closing path.
#pragma once
#include <QDialog>
#include <QPointer>
#include <QSize>
#include <QString>
#include <string>

#include "settings/opt_dialogs.h"
#include "settings/qt/settings_host.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vorlux::gui {

// The dialogs' background.
inline constexpr int kOptFormRed = 0, kOptFormGreen = 210, kOptFormBlue = 210;

class TOptFormBase : public QDialog {
  Q_OBJECT

 public:
  // onTop: stays on top of the other windows (and belongs to the main window); otherwise
  // an ordinary window that the main window may cover.
  TOptFormBase(TSettingsHost& host, const char* name, const char* caption, bool onTop);
  ~TOptFormBase() override;

  // After building the widgets: the size given (grown where the fonts need more room, so
  // nothing is cut off), fixed, centred on the screen of the main window.
  void PlaceCentred(QSize size);
  // Shows the dialog modeless and gives it the keyboard.
  void ShowModeless();

  bool IsClosed() const { return FClosed; }
  void Centre();

 protected:
  // The common part of the models' shells.
  void PromptBoth(const std::string& prompt);
  void CloseNow();
  void Message(const std::string& text);
  void Error(const std::string& text);
  void CPUWindowClose() { FHost.RequestCPUWindowClose(); }

  // A password field: shows "*" for each character, at most 30, refuses characters that
  // cannot be stored, never hands its text to the clipboard.
  QLineEdit* MakePasswordField(const char* name);
  QLabel* MakeLabel(const char* name, const char* text);
  QPushButton* MakeOkButton(const char* name);
  QPushButton* MakeCancelButton(const char* name);
  // Grey or black text.
  static void SetLabelGrey(QLabel* label, bool grey);
  static std::string Utf8(const QLineEdit* field);
  // A key press of Return or Enter without a modifier.
  static bool IsReturnKey(const QEvent* event);

  // The focus moved from `from` to `to`, both inside this dialog (not a change of the
  // active window, not a popup). Programmatic moves made by the dialog itself are not
  // reported.
  virtual void FocusMoved(QWidget* from, QWidget* to) = 0;
  // Moves the focus for the model.
  void MoveFocus(QWidget* to);
  // The control gets a light background while it has the focus, to be seen from afar.
  void MarkFocus(QWidget* control);
  // Escape, the cancel button.
  virtual void Cancel() = 0;
  // Closing, however it happens: the dialog clears its password fields here.
  virtual void FormClose() {}

  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

  TSettingsHost& FHost;

 private:
  void FocusChanged(QWidget* now);
  // A message box shown now over the dialog, or after it closed over the main window.
  void Box(bool error, const std::string& text);

  bool FClosed = false;
  bool FMovingFocus = false;
  QPointer<QWidget> FLastFocus;
  QMetaObject::Connection FFocusConnection;
  QMetaObject::Connection FMainGone;
};

// A settings dialog on screen as its model's shell: the common part of the shell is here,
// the dialogs implement only what is theirs.
template <class Shell>
class TOptForm : public TOptFormBase, public Shell {
 public:
  using TOptFormBase::TOptFormBase;
  void ShowPrompt(const std::string& prompt) override { PromptBoth(prompt); }
  void CloseDialog() override { CloseNow(); }
  void ShowMessage(const std::string& text) override { Message(text); }
  void ShowError(const std::string& text) override { Error(text); }
  void RequestCPUWindowClose() override { CPUWindowClose(); }
};

}  // namespace vorlux::gui

// The find and replace dialogs of the main window and the editor side of the search: a
// thin shell over the search routine (workbench/search.h), which decides every rule. The
// dialogs are non-modal and keep their texts and options while the program runs; each
// button acts on the editor window that is current in the frame at that moment.
#pragma once
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "workbench/search.h"

class QCheckBox;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace vorlux::gui {

// A find dialog, or with withReplace a replace dialog (replace field and the buttons
// "Ersetzen" and "Alle ersetzen"), laid out like the toolkit's own dialogs.
class TFindReplaceDialog : public QDialog {
  Q_OBJECT
 public:
  TFindReplaceDialog(bool withReplace, QWidget* parent);

  QString FindText() const;
  QString ReplaceText() const;
  // Direction, case and whole word as chosen (replace and replace all are not set here).
  TSearchOptions Options() const;
  // Shows the dialog, or brings it to the front, with the find text ready for typing.
  void Present();

  QLineEdit* FindEdit = nullptr;
  QLineEdit* ReplaceEdit = nullptr;  // only in the replace dialog
  QCheckBox* MatchCaseBox = nullptr;
  QCheckBox* WholeWordBox = nullptr;
  QRadioButton* UpBtn = nullptr;
  QRadioButton* DownBtn = nullptr;
  QPushButton* FindBtn = nullptr;
  QPushButton* ReplaceBtn = nullptr;     // only in the replace dialog
  QPushButton* ReplaceAllBtn = nullptr;  // only in the replace dialog
  QPushButton* CancelBtn = nullptr;

 signals:
  void FindClicked();
  void ReplaceClicked(bool all);
  void FindNextKey();  // F3 pressed in the dialog

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void UpdateButtons();
  bool FPlaced = false;
};

// Searches the control's text from its selection; on a hit selects it and scrolls it
// into view. False when nothing is found (also for an empty pattern or text).
bool SearchInEditor(QPlainTextEdit& control, const QString& pattern, const TSearchOptions& options);
// The replace logic on the control (one undoable edit for all replacements). Returns
// whether the message that nothing was found is due.
bool ReplaceInEditor(QPlainTextEdit& control, const QString& find, const QString& replacement,
                     const TSearchOptions& options);
// Der Suchtext "text" wurde nicht gefunden.
QString NotFoundText(const QString& findText);

// The three commands of the menu "&Suchen" with the two dialogs they use.
class TSearchDialogs : public QObject {
  Q_OBJECT
 public:
  // mainWindow: parent of the dialogs and message boxes. currentText: the text control of
  // the frame's current editor window, or nullptr when the current child is not an editor
  // (the machine window) or there is none.
  TSearchDialogs(QWidget* mainWindow, std::function<QPlainTextEdit*()> currentText);
  ~TSearchDialogs() override;

  void SearchItemClick();      // menu "&Suchen": show the find dialog
  void SearchMoreItemClick();  // "&Weitersuchen", F3: search with the find dialog's text and options
  void ReplaceItemClick();     // "&Ersetzen": show the replace dialog

  TFindReplaceDialog* FindDialog() const { return FFindDialog; }
  TFindReplaceDialog* ReplaceDialog() const { return FReplaceDialog; }

 private:
  // One search with the dialog's find text and options.
  void Suchen(TFindReplaceDialog& dialog);
  // The replace and replace-all buttons of the replace dialog.
  void Ersetzen(bool all);
  void ShowNotFound(const QString& findText);

  QWidget* FMainWindow;
  std::function<QPlainTextEdit*()> FCurrentText;
  QPointer<TFindReplaceDialog> FFindDialog;
  QPointer<TFindReplaceDialog> FReplaceDialog;
};

}  // namespace vorlux::gui

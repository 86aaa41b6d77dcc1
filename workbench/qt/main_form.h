// The main window TMainForm: a multiple-document frame with the menu bar, the tool bar of picture
// buttons and the two-panel status bar. Editor windows and the one machine window live
// inside it as child windows.
#pragma once
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/colour_scheme.h"
#include "machine_window/cpu_form_model.h"
#include "machine_window/qt/cpu_form_host.h"
#include "settings/qt/settings_host.h"
#include "workbench/own_files.h"
#include "workbench/print_order.h"
#include "workbench/source_map.h"
#include "workbench/qt/start_logo.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolButton;
class QPrinter;

namespace vorlux::gui {

class TEditform;
class TCPUForm;
class TStartlogo;
class TSearchDialogs;
class TClassCheckWindow;
class TRecoveryKeeper;

class TMainForm : public QMainWindow, public TCPUFormHost, public TSettingsHost {
  Q_OBJECT

 public:
  static const char* const kCaption;  // "Vorlux - Maschinennahe Programmierung mit einem Modellrechner"
  static const char* const kVersionText;  // "Vorlux 1.5", from common/version.h

  // FormCreate runs in the constructor: Titel, hints, menu state, start logo (unless
  // showLogo is false, for tests), configuration file, history.
  explicit TMainForm(bool showLogo = true);
  ~TMainForm() override;
  static TMainForm* MainForm();  // the one instance, or null

  // --- TCPUFormHost / TSettingsHost --------------------------------------------------
  QMdiArea* MdiArea() override { return FMdiArea; }
  bool& CPUWindowOpen() override { return FCPUWindowOpen; }
  bool& Abbruch() override { return FAbbruch; }
  void CPUFormClosed() override;
  void UpdateMenuItems() override;
  void ReportProgress(int percent) override;
  QWidget* MainWidget() override { return this; }
  void SetOwnHint(const QString& hint) override;
  void RequestCPUWindowClose() override;

  // --- Child windows ------------------------------------------------------------------
  QList<QMdiSubWindow*> ChildWindows() const;  // the frame's window list, in order
  QMdiSubWindow* ActiveChild() const;          // the frame's current child window
  TEditform* ActiveEditor() const;             // the active child when it is an editor
  TCPUForm* CPUForm() const;
  // The machine window's close query, and whether a program is loaded in its machine.
  bool CPUFormCanClose() const;
  bool CPUFormLoaded() const;
  // A run-mode loop of the machine is handing control to the event loop: commands that
  // would reset, load or replace the machine's program wait until it has ended.
  bool RunLoopBusy() const;
  // The listing window of that caption (the last one, exact case), created when there is
  // none, emptied.
  TEditform* OpenListingWindow(const QString& caption);
  TEditform* NewEditWindow(const QString& name);
  // Opens the file into a new editor window; null (the error told) when it cannot be read.
  TEditform* OpenFileInNewWindow(const QString& path);
  bool ActivateOpenFile(const QString& path);
  // Opens files named on the command line, each as its kind asks: a source in an editor
  // window, machine code in the model computer, an exercise for the active editor (a new
  // one when there is none).
  void OpenFiles(const QStringList& paths);

  // --- Commands -----------------------------------------------------------------------
  void FileNewItemClick();
  void FileOpenItemClick(QAction* historyEntry = nullptr);
  void FileCloseItemClick();
  // Datei > "Beispiele": an installed example opens as a copy in the working folder, under
  // its own name, or under a name the user chooses when that one is taken; never in place.
  void ExampleItemClick(const QString& examplePath);
  QMenu* ExamplesMenu() const { return FExamplesMenu; }
  // The folder of the installed examples ("examples") or exercises ("aufgaben"), or "".
  static QString InstalledFolder(const char* name);
  // Saves the target editor (the active one when null). True when the text was written.
  bool FileSaveItemClick(TEditform* target = nullptr);
  bool FileSaveAsItemClick(TEditform* target = nullptr);
  void FileExitItemClick() { close(); }
  void CutItemClick();
  void CopyItemClick();
  void PasteItemClick();
  void DeleteItemClick();
  void MarkAllItemClick();
  // Bearbeiten > "Zeilennummern": shows or hides the line numbers of every editor window
  // (listings have their own), remembered for the user.
  void LineNumbersItemClick();
  // Optionen > "Farbschema": the desktop's colours, or light or dark ones, at once in
  // every window, remembered for the user.
  void SchemeItemClick(TSchemeChoice choice);
  // Optionen > "Zahlendarstellung": the base of one display of the machine window, at once
  // in an open window, remembered for the user.
  void NumberBaseItemClick(TNumberDisplay display, TNumberBase base);
  // Fenster > "Text vergrößern", "Text verkleinern", "Normale Textgröße" (Ctrl with +, - and 0): the text of
  // the active child window larger, smaller or at its normal size; each kind of window
  // remembers its zoom for the user.
  void ZoomInItemClick() { ZoomWindow(ActiveChild(), 1); }
  void ZoomOutItemClick() { ZoomWindow(ActiveChild(), -1); }
  void ZoomNormalItemClick() { ZoomWindow(ActiveChild(), 0); }
  // steps > 0 enlarges by that many steps, < 0 shrinks, 0 returns to the normal size.
  void ZoomWindow(QMdiSubWindow* window, int steps);
  void WindowCascadeItemClick();
  void WindowTileItemClick();
  // Cascade or tile (one below another) the shown child windows, above the row of
  // minimized ones.
  void ArrangeWindows(bool tile);
  void WindowIconItemClick();
  void WindowArrangeItemClick();
  void WindowMinimizeItemClick();
  void WindowAllCloseItemClick();
  void PrintItemClick();
  void PrinterItemClick();
  void HelpAboutItemClick();
  void Inhalt1Click();
  void MoniBtnClick(QObject* requester = nullptr);
  void AssemblyItemClick();
  void StartItemClick();
  void ResetItemClick();
  void LoadItemClick();
  void SaveItemClick();
  void SaveAsItemClick();
  void MoniInputClearItemClick();
  void MoniOutputClearItemClick();
  // Programm > "Aufgabe öffnen...": chooses the exercise of the active editor.
  void ExerciseOpenItemClick();
  // The exercise file of an editor, after it was read without error (else the error box).
  bool SetExerciseOf(TEditform& editor, const QString& path);
  // Loads a machine-code file into the model computer, opening its window when needed.
  void LoadMachineCode(const QString& path);
  // Programm > "Prüfen" (F5): checks the active editor's text against its exercise (one
  // is chosen first when it has none) and shows the result window.
  void CheckItemClick();
  // Programm > "Klasse prüfen...": the teacher's window that checks a folder of pupils'
  // programs against an exercise.
  void ClassCheckItemClick();
  // Opens a pupil's program (a source into an editor, assembled and loaded; a machine-code
  // file into the machine) with a case's input lines in the input window, ready to step.
  void OpenCheckCase(const QString& path, const std::vector<int32_t>& input);
  // Opens the file in an editor (the window that already shows it, else a new one). False
  // when it cannot be read (the message has been shown).
  bool OpenFile(const QString& path);
  // Programm > "Haltepunkt an/aus" (F9): on the caret line of the active editor, or on
  // the current line of the program view; "Alle Haltepunkte löschen"; "Schritt zurück".
  void BreakpointItemClick();
  void ClearBreakpointsItemClick();
  void StepBackItemClick();
  // Programm > "Einzelschritt" (F10): one instruction in step mode (see StepProgram).
  void StepItemClick();
  // A breakpoint on or off at a line of an editor (F9, a click into its margin).
  void ToggleBreakpointInEditor(TEditform& editor, int line);

  // --- The source of the loaded program ------------------------------------------------
  // No source stands for the machine's program (an editor is being assembled, a
  // machine-code file is loaded).
  void ForgetLoadedSource();
  // Its program is loaded: its breakpoints go into the machine, its line marks follow.
  void SourceLoaded(TEditform& editor, const TSourceMap& map);
  TEditform* LoadedSource() const;
  // TCPUFormHost
  void BreakpointToggled(int32_t address, bool on) override;
  void MachineStopped() override;
  void ShowNote(const QString& text) override { ShowStatusHint(text); }

  // --- History ------------------------------------------------------------------------
  void LoadHistory();
  void AddToHistory(const QString& path);
  void UpdateHistoryMenu();
  const std::vector<std::string>& HistoryList() const { return FHistoryList; }
  // The folder the program was started in, with its own files; the folder the next file
  // dialog opens in (the last one confirmed, at first the start folder).
  const TOwnFiles& OwnFiles() const { return FOwnFiles; }
  QString DialogFolder() const { return FDialogFolder; }

  // --- Unsaved texts and the session (workbench/qt/recovery_keeper.h) ------------------
  TRecoveryKeeper& Recovery() const { return *FRecovery; }
  // At the start of the program: the texts of a run that did not end normally offered,
  // then the session's files opened again.
  void RestoreAtStart();

  // --- State --------------------------------------------------------------------------
  bool LogoShowing() const { return FLogoShowing; }
  void SetLogoShowing(bool showing) { FLogoShowing = showing; }
  TStartlogo* Startlogo() const { return FStartlogo; }
  QString OwnHint() const;
  // The long hint shown in the status panel SystemStatus.
  QString SystemStatusText() const { return FSystemStatus->text(); }
  void ShowStatusHint(const QString& longHint);
  // Menu entries and tool buttons by component name ("FileNewItem", "NewBtn").
  QAction* Item(const QString& name) const;
  QToolButton* Button(const QString& name) const;
  QMenu* FileMenu() const { return FFileMenu; }
  QMenu* WindowMenu() const { return FWindowMenu; }
  // The key sequences of the menu's shortcuts: a text control lets them through.
  bool IsMenuShortcut(const QKeySequence& keys) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // Menu and button commands without arguments.
  void OpenFromDialog() { FileOpenItemClick(nullptr); }
  void SaveActiveEditor() { FileSaveItemClick(nullptr); }
  void SaveActiveEditorAs() { FileSaveAsItemClick(nullptr); }
  void MoniFromButton() { MoniBtnClick(nullptr); }
  void SearchItemClick();
  void SearchMoreItemClick();
  void ReplaceItemClick();
  void RegisterItemClick();
  void MemoryItemClick();
  void PasswordItemClick();
  void SessionItemClick();
  void CreateMenus();
  void CreateToolBar(QWidget* panel);
  void CreateStatusBar();
  QAction* AddItem(QMenu* menu, const char* name, const char* caption, const char* hint,
                   const QKeySequence& shortcut, void (TMainForm::*command)());
  // Further key sequences of an entry's command.
  void AddShortcuts(const char* name, const QList<QKeySequence>& more);
  void FillWindowMenu();
  void FillExamplesMenu();
  void FormClose();
  bool QueryCloseChildren();
  // The dialog opens in folder (the last dialog's folder when empty); the installed
  // examples and exercises stand in its side bar.
  QString RunFileDialog(bool save, const QString& title, const QStringList& filters,
                        const QString& presetName, const QString& folder = QString());
  void ConnectChild(QMdiSubWindow* child);
  // Runs a command; an exception ends in the standard error box.
  void Guarded(void (TMainForm::*command)());

  TOwnFiles FOwnFiles;
  QString FDialogFolder;
  QMdiArea* FMdiArea = nullptr;
  QPointer<TClassCheckWindow> FClassCheckWindow;
  QLabel* FTitel = nullptr;
  QLabel* FSystemStatus = nullptr;
  QMenu* FFileMenu = nullptr;
  QMenu* FWindowMenu = nullptr;
  QMenu* FExamplesMenu = nullptr;
  QAction* FExitItem = nullptr;
  QList<QAction*> FHistoryEntries;  // with the separator before them
  QList<QAction*> FWindowListEntries;
  QMap<QString, QAction*> FItems;
  QMap<QString, QToolButton*> FButtons;
  QList<QKeySequence> FShortcuts;
  std::vector<std::string> FHistoryList;
  bool FLogoShowing = false;
  bool FCPUWindowOpen = false;
  bool FAbbruch = false;
  QPointer<TStartlogo> FStartlogo;
  QPointer<QMdiSubWindow> FCPUForm;  // a TCPUForm
  QPointer<TEditform> FLoadedSource;  // the editor the machine's program was assembled from
  std::unique_ptr<QPrinter> FPrinter;
  // The margins chosen in "Drucker einrichten", once it was confirmed.
  std::optional<TPageMargins> FChosenMargins;
  // The printer, made on first use, with the margins a print job uses.
  QPrinter& Printer();
  void ApplyPrintMargins();
  TSearchDialogs* FSearch = nullptr;
  TRecoveryKeeper* FRecovery = nullptr;
};

}  // namespace vorlux::gui

// The main window: its start and end, the child windows, the file commands and the history,
// the menu state, the edit, window and print commands, help and the search commands. Its
// menus are built in main_form_menus.cpp, the commands on the model computer are in
// program_menu.cpp.
#include "workbench/qt/main_form.h"
#include "workbench/qt/file_dialog.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <QUrl>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <unistd.h>

#include "common/qt/colour_scheme_qt.h"
#include "common/qt/dialogs.h"
#include "machine_window/qt/cpu_form_widget.h"
#include "common/text_file.h"
#include "common/text_util.h"
#include "common/version.h"
#include "machine_window/qt/cpu_form_widget.h"
#include "settings/config_file.h"
#include "settings/settings.h"
#include "workbench/command_line.h"
#include "workbench/files.h"
#include "workbench/menu_state.h"
#include "workbench/qt/application.h"
#include "workbench/qt/editor/edit_form.h"
#include "workbench/qt/hints.h"
#include "workbench/qt/icons.h"
#include "workbench/qt/printing.h"
#include "workbench/qt/recovery_keeper.h"
#include "workbench/qt/start_logo.h"
#include "workbench/qt/help_window.h"
#include "workbench/qt/search_dialogs.h"
#include "workbench/window_layout.h"

namespace vorlux::gui {

const char* const TMainForm::kCaption = "Vorlux - Maschinennahe Programmierung mit einem Modellrechner";
const char* const TMainForm::kVersionText = vorlux::kVersionText;

namespace {
TMainForm* gMainForm = nullptr;

// FromPath and ToPath are a pair: Qt's text on one side, the file system's own bytes on the other.
// The history list and the file functions work with the bytes.
QString FromPath(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }
std::string ToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Shared by the open and save dialogs. The first entry is the one a dialog starts with, so the
// order matters.
const QStringList& SourceFilters() {
  static const QStringList filters = {
      QStringLiteral("Assembler-Datei (*.ass)"), QStringLiteral("Assembler-Listing (*.txt)"),
      QStringLiteral("Pascal-Datei (*.pas)"), QStringLiteral("Programmcode (*.cod)")};
  return filters;
}
}  // namespace

TMainForm::TMainForm(bool showLogo)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
      FOwnFiles(ToPath(QDir::currentPath())),
      FDialogFolder(QDir::currentPath()) {
  // Set first, so that code called while the window is still being built can already find it
  // through MainForm().
  gMainForm = this;
  SetConfigFolder(FOwnFiles.StartFolder());
  SetMessageParent(this);
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QString::fromUtf8(kCaption));
  setWindowIcon(ProgramIcon());
  setProperty(kHintProperty, QString());

  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* speedPanel = new QWidget(central);
  column->addWidget(speedPanel);
  FMdiArea = new QMdiArea(central);
  FMdiArea->setObjectName(QStringLiteral("ClientArea"));
  FMdiArea->setBackground(SchemeColor(TRole::MainBackground));
  FMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  FMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  column->addWidget(FMdiArea, 1);
  setCentralWidget(central);
  CreateMenus();
  CreateToolBar(speedPanel);
  CreateStatusBar();
  // Unsaved texts are kept from the first editor on.
  FRecovery = new TRecoveryKeeper(*this);
  FRecovery->Start();
  // The search gets a function instead of an editor, so that each call finds the editor active at
  // that moment; the answer is null while the machine window or no window is active.
  FSearch = new TSearchDialogs(this, [this]() -> QPlainTextEdit* {
    TEditform* editor = ActiveEditor();
    return editor ? editor->Memo1() : nullptr;
  });

  // FormCreate: an error in a step ends in the error box and skips the remaining steps.
  try {
    FTitel->setText(QString::fromUtf8(kVersionText));
    InstallHintFilter(*qApp);
    SetHintReceiver([this](const QString& longHint) { ShowStatusHint(longHint); });
    // Reacts to a change of the active child; ConnectChild adds the changes of state and the end
    // of single windows.
    connect(FMdiArea, &QMdiArea::subWindowActivated, this, [this] { UpdateMenuItems(); });
    UpdateMenuItems();
    // Started this way the logo keeps its timer running, unlike in HelpAboutItemClick.
    if (showLogo) {
      FStartlogo = new TStartlogo(*this);
      FStartlogo->show();
    }
    // A configuration file that cannot be read is told, and the history is still read:
    // skipping it would make the exit write an empty history over the user's list.
    try {
      ReadConfig();
    } catch (const std::exception& e) {
      ShowException(e);
    }
    LoadHistory();
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

TMainForm::~TMainForm() {
  // FormDestroy: no more menu updates and hint reports. The child windows go first,
  // while the main window they report to still exists. Texts not yet removed by a normal
  // end stay kept.
  delete FRecovery;
  FRecovery = nullptr;
  disconnect(FMdiArea, nullptr, this, nullptr);
  // Each child is cut off from this window before it is deleted, otherwise its destroyed signal
  // would ask for a menu update in the middle of the teardown. ChildWindows() returns a list of
  // its own, so deleting does not disturb the loop.
  for (QMdiSubWindow* child : ChildWindows()) {
    disconnect(child, nullptr, this, nullptr);
    delete child;
  }
  SetHintReceiver({});
  // Cleared only if it still points here, so a form created later keeps its entry.
  if (gMainForm == this) gMainForm = nullptr;
}

TMainForm* TMainForm::MainForm() { return gMainForm; }

// Runs a command and turns its exceptions into message boxes, so that none escapes into Qt's event
// handling. std::bad_alloc derives from std::exception and therefore has to be caught first.
void TMainForm::Guarded(void (TMainForm::*command)()) {
  try {
    (this->*command)();
  } catch (const std::bad_alloc&) {
    ShowErrorBox(this, QStringLiteral("Nicht genügend Arbeitsspeicher."));
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

// --- Hints -------------------------------------------------------------------------------

QString TMainForm::OwnHint() const { return property(kHintProperty).toString(); }

// The window's own hint serves the widgets inside it that find no nearer one. RefreshHint reports
// again for the widget last reported, so a changed text shows at once, without a mouse movement.
void TMainForm::SetOwnHint(const QString& hint) {
  setProperty(kHintProperty, hint);
  RefreshHint();
}

void TMainForm::ShowStatusHint(const QString& longHint) { FSystemStatus->setText(longHint); }

bool TMainForm::event(QEvent* event) {
  // The background was set as a fixed colour and does not follow the palette by itself. The test
  // covers events that come before the area exists.
  if (event->type() == QEvent::ApplicationPaletteChange && FMdiArea)
    FMdiArea->setBackground(SchemeColor(TRole::MainBackground));
  if (event->type() == QEvent::StatusTip) {
    // A highlighted menu entry: its hint goes to SystemStatus, not to a status message.
    ShowStatusHint(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

// An unknown name gives null here and in Button, so callers test the result before using it.
QAction* TMainForm::Item(const QString& name) const { return FItems.value(name); }
QToolButton* TMainForm::Button(const QString& name) const { return FButtons.value(name); }
bool TMainForm::IsMenuShortcut(const QKeySequence& keys) const { return FShortcuts.contains(keys); }

// --- Child windows -----------------------------------------------------------------------

QList<QMdiSubWindow*> TMainForm::ChildWindows() const {
  // Creation order stays the same when another window is activated, which keeps the numbers in the
  // window menu steady while windows are switched.
  return FMdiArea->subWindowList(QMdiArea::CreationOrder);
}

// The current child, not Qt's active one: it remains known while the application itself is not
// active, so commands keep their target.
QMdiSubWindow* TMainForm::ActiveChild() const { return FMdiArea->currentSubWindow(); }

// Null when no child is open and also when the current one is the machine window; the edit
// commands rely on that.
TEditform* TMainForm::ActiveEditor() const { return qobject_cast<TEditform*>(ActiveChild()); }

void TMainForm::ConnectChild(QMdiSubWindow* child) {
  connect(child, &QMdiSubWindow::windowStateChanged, this, [this] { UpdateMenuItems(); });
  // The signal comes while the child is still being destroyed. The zero timer moves the update to
  // the event loop, when the child has left the window list; with this as context it is dropped if
  // the main window goes first.
  connect(child, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, [this] { UpdateMenuItems(); }); });
}

// Adds the form to the MDI area, which owns it from then on, and has it watched for recovery
// before it is shown. It ends as the active child with the focus in its text; OpenFileInNewWindow
// counts on that when it returns ActiveEditor().
TEditform* TMainForm::NewEditWindow(const QString& name) {
  auto* form = new TEditform(*this, name);
  FMdiArea->addSubWindow(form);
  ConnectChild(form);
  if (FRecovery) FRecovery->Watch(form);
  form->show();
  FMdiArea->setActiveSubWindow(form);
  form->Memo1()->setFocus();
  return form;
}

bool TMainForm::ActivateOpenFile(const QString& path) {
  // A file counts as open when a child's title equals its bare name; the folder plays no part in
  // the comparison.
  const QString bare = QString::fromStdString(BareName(path.toStdString()));
  bool found = false;
  for (QMdiSubWindow* child : ChildWindows()) {
    if (child->windowTitle() == bare) {
      // A minimized window is restored first, since activating it alone would not open it. The
      // loop goes on after a hit, so among equal titles the one created last ends up active.
      if (child->isMinimized()) child->showNormal();
      FMdiArea->setActiveSubWindow(child);
      child->raise();
      found = true;
    }
  }
  return found;
}

// --- Files -------------------------------------------------------------------------------

QString TMainForm::InstalledFolder(const char* name) {
  // The data folder is looked for from the program's own location, not from the working folder.
  // The callers take an empty result as "not there".
  const std::string program = ToPath(QCoreApplication::applicationDirPath());
  return FromPath(InstalledDataFolder(program, name));
}

// Returns the absolute path chosen, or an empty text when the user cancels, which callers treat as
// the end of the command. An empty folder means the one where the last dialog ended.
QString TMainForm::RunFileDialog(bool save, const QString& title, const QStringList& filters,
                                 const QString& presetName, const QString& folder) {
  QFileDialog dialog(this, title, folder.isEmpty() ? FDialogFolder : folder);
  // Comes before the other settings because it switches to Qt's own dialog, and Qt wants that
  // option set before further properties.
  PrepareFileDialog(dialog);
  QList<QUrl> places = dialog.sidebarUrls();
  for (const char* name : {"examples", "aufgaben"}) {
    const QString installed = InstalledFolder(name);
    if (!installed.isEmpty()) places << QUrl::fromLocalFile(installed);
  }
  dialog.setSidebarUrls(places);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving must accept a name that does not exist yet; opening accepts existing files only.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(filters);
  if (!presetName.isEmpty()) dialog.selectFile(presetName);
  if (ExecModal(dialog) != QDialog::Accepted) return QString();
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return QString();
  const QString path = QFileInfo(files.first()).absoluteFilePath();
  // The next dialog opens where this one ended; the working folder stays where it is.
  FDialogFolder = QFileInfo(path).absolutePath();
  return path;
}

void TMainForm::FileNewItemClick() {
  // The number handed to NewFileName counts the machine window too, if it is open.
  NewEditWindow(QString::fromStdString(NewFileName(static_cast<int>(ChildWindows().size()))));
  UpdateMenuItems();
}

namespace {
// Opens the file into a new editor window. The file is read first: one that cannot be
// read (a pipe, a folder, no text) is refused before any window is made for it.
bool OpenIntoNewWindow(TMainForm& main, const QString& path) {
  // Reading goes into a local value, so a refused file leaves the open windows and the active one
  // as they were.
  TEditform::TSourceText source;
  std::string error;
  if (!TEditform::ReadSource(path.toStdString(), source, error)) {
    ShowErrorBox(&main, QString::fromStdString(error));
    return false;
  }
  main.NewEditWindow(path)->SetSource(source);
  main.UpdateMenuItems();
  return true;
}
}  // namespace

// True also when the file was open already and its window merely came to the front. The history is
// left alone here.
bool TMainForm::OpenFile(const QString& path) {
  return ActivateOpenFile(path) || OpenIntoNewWindow(*this, path);
}

// Skips the search for an open window, so the same file can stand in a second one. Null means it
// could not be read and the message has been shown.
TEditform* TMainForm::OpenFileInNewWindow(const QString& path) {
  return OpenIntoNewWindow(*this, path) ? ActiveEditor() : nullptr;
}

// With a history entry the path comes from the action's data, as stored by UpdateHistoryMenu, and
// the list stays as it is. Without one the dialog asks, and the file joins the history only after
// it has been opened into a new window.
void TMainForm::FileOpenItemClick(QAction* historyEntry) {
  if (historyEntry) {
    const QString path = historyEntry->data().toString();
    if (ActivateOpenFile(path)) return;
    OpenIntoNewWindow(*this, path);
    return;
  }
  QStringList filters = SourceFilters();
  filters << QStringLiteral("Alle Dateien (*)");
  const QString path = RunFileDialog(false, QStringLiteral("Öffnen"), filters, QString());
  if (path.isEmpty()) return;
  if (ActivateOpenFile(path)) return;
  if (!OpenIntoNewWindow(*this, path)) return;
  AddToHistory(path);
}

void TMainForm::OpenFiles(const QStringList& paths) {
  for (const QString& path : paths) {
    // The try stands inside the loop, so a path that fails with an exception is reported and the
    // following ones are still opened.
    try {
      switch (OpenKindOf(ToPath(path))) {
        case TOpenKind::Exercise:
          // An exercise belongs to an editor. If none is active a new one is made first;
          // NewEditWindow activates it, so ActiveEditor() below finds it.
          if (!ActiveEditor()) FileNewItemClick();
          SetExerciseOf(*ActiveEditor(), path);
          break;
        case TOpenKind::MachineCode:
          LoadMachineCode(path);
          break;
        case TOpenKind::Source:
          if (ActivateOpenFile(path)) break;
          if (OpenIntoNewWindow(*this, path)) AddToHistory(path);
          break;
      }
    } catch (const std::exception& e) {
      ShowException(e);
    }
  }
}

void TMainForm::FillExamplesMenu() {
  // The menu is built afresh on each call, so it shows the files that are in the folder now.
  FExamplesMenu->clear();
  const QString folder = InstalledFolder("examples");
  const QFileInfoList examples =
      folder.isEmpty() ? QFileInfoList()
                       : QDir(folder).entryInfoList({QStringLiteral("*.ass")}, QDir::Files, QDir::Name);
  for (const QFileInfo& example : examples) {
    QString caption = example.fileName();
    // A single ampersand would mark a shortcut letter in the menu: "A&B.ass" has to be written
    // "A&&B.ass" to appear as it is. The path is taken from the file, never from this caption.
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* entry = FExamplesMenu->addAction(caption);
    const QString path = example.absoluteFilePath();
    connect(entry, &QAction::triggered, this, [this, path] {
      // Exceptions are caught inside the slot, because they must not travel through Qt's signal
      // delivery.
      try {
        ExampleItemClick(path);
      } catch (const std::exception& e) {
        ShowException(e);
      }
    });
  }
  FExamplesMenu->setEnabled(!examples.isEmpty());
}

// Opens a copy of the example and not the example itself. The bytes are read before a target is
// sought, so an unreadable example ends the command before a dialog appears.
void TMainForm::ExampleItemClick(const QString& examplePath) {
  std::string bytes, error;
  if (!ReadFileBytes(ToPath(examplePath), bytes, error)) {
    ShowErrorBox(this, QString::fromStdString(error));
    return;
  }
  QString target = FromPath(ExampleCopyPath(FOwnFiles, ToPath(examplePath)));
  if (target.isEmpty()) {
    // The name is taken (or the working folder is read-only): the user names the copy.
    target = RunFileDialog(true, QStringLiteral("Kopie des Beispiels speichern unter"), SourceFilters(),
                           QFileInfo(examplePath).fileName(), FromPath(FOwnFiles.StartFolder()));
    if (target.isEmpty()) return;
    // The extension is added before the comparison below, as a name typed without one may become
    // the example's own only through it.
    target = FromPath(WithDefaultExtension(ToPath(target)));
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(examplePath).absoluteFilePath()) {
      ShowErrorBox(this, QStringLiteral("Das Beispiel selbst bleibt, wie es ist: Wähle bitte einen "
                                        "anderen Namen für die Kopie."));
      return;
    }
  }
  // The bytes go over unchanged, with no conversion of the text in between.
  if (!WriteFileAtomic(ToPath(target), bytes, error)) {
    ShowErrorBox(this, QString::fromStdString(error));
    return;
  }
  if (OpenIntoNewWindow(*this, target)) AddToHistory(target);
}

void TMainForm::SchemeItemClick(TSchemeChoice choice) {
  StoreSchemeChoice(choice);
  ApplySchemeChoice(choice);
}

void TMainForm::NumberBaseItemClick(TNumberDisplay display, TNumberBase base) {
  // An open machine window takes the change itself; without one the choice goes through the static
  // function, which needs no form.
  if (TCPUForm* form = CPUForm())
    form->SetNumberBase(display, base);
  else
    TCPUForm::StoreNumberBase(display, base);
}

void TMainForm::FileCloseItemClick() {
  if (QMdiSubWindow* child = ActiveChild()) child->close();
}

// Without a target the active editor is meant. The result is true only after the text has been
// written; a missing editor, a cancelled dialog and a failed write give false. An unnamed text
// goes to FileSaveAsItemClick, which sets a name and comes back here to write it.
bool TMainForm::FileSaveItemClick(TEditform* target) {
  if (!target) target = ActiveEditor();
  if (!target) return false;
  if (IsUnnamed(target->FileName().toStdString())) return FileSaveAsItemClick(target);
  std::string error;
  if (!SaveWithBackup(ToPath(target->FileName()), target->TextBytesForSave(), error)) {
    ShowErrorBox(this, QString::fromStdString(error));
    return false;
  }
  // Only reached after a successful write, so a text whose saving failed still counts as changed.
  target->Memo1()->document()->setModified(false);
  return true;
}

bool TMainForm::FileSaveAsItemClick(TEditform* target) {
  if (!target) target = ActiveEditor();
  if (!target) return false;
  // Just the bare name is suggested, so the dialog stays in the folder of the last one.
  const QString preset = QString::fromStdString(BareName(target->FileName().toStdString()));
  QString path = RunFileDialog(true, QStringLiteral("Speichern unter"), SourceFilters(), preset);
  if (path.isEmpty()) return false;
  path = FromPath(WithDefaultExtension(ToPath(path)));
  target->SetFileName(path);
  if (!FileSaveItemClick(target)) return false;
  // The entry is made after the write has succeeded, so a failed attempt adds nothing to the
  // history.
  AddToHistory(target->FileName());
  return true;
}

// --- History -----------------------------------------------------------------------------

void TMainForm::LoadHistory() {
  FHistoryList.clear();
  const std::string file = FOwnFiles.Writable(kHistoryFileName);
  // A missing file is the normal state before the first exit and ends here without a message, with
  // an empty list.
  if (::access(file.c_str(), F_OK) != 0) return;
  std::string bytes, error;
  if (!ReadFileBytes(file, bytes, error)) {
    ShowErrorBox(this, QString::fromStdString(error));
    return;
  }
  THistoryRead read = ParseHistory(bytes);
  // Whatever paths could be read are taken over before the damage is reported, so FormClose writes
  // them back at the end instead of an empty list.
  FHistoryList = std::move(read.Paths);
  if (read.IoError) {
    ShowErrorBox(this, QStringLiteral("E/A-Fehler: Die Datei 'history.lst' ist beschädigt "
                                      "(ihre Länge ist kein Vielfaches von 256 Bytes)."));
    return;
  }
  UpdateHistoryMenu();
}

void TMainForm::AddToHistory(const QString& path) {
  // The menu is rebuilt only when AddToHistoryList returns true.
  if (AddToHistoryList(FHistoryList, ToPath(path))) UpdateHistoryMenu();
}

void TMainForm::UpdateHistoryMenu() {
  // The old entries leave the menu at once, but deleteLater keeps the objects until control is
  // back in the event loop, so a handler still running on one can finish.
  for (QAction* entry : FHistoryEntries) {
    FFileMenu->removeAction(entry);
    entry->deleteLater();
  }
  FHistoryEntries.clear();
  if (FHistoryList.empty()) return;
  // Newest first, between a separator after "Drucker einrichten" and one before "Beenden".
  QAction* before = FExitItem;
  // Each entry goes above the one inserted before it, so the end of the list lands on top: A, B, C
  // in the list appear as C, B, A above the exit entry. FHistoryEntries is filled from the front
  // to hold the same order.
  for (size_t i = 0; i < FHistoryList.size(); ++i) {
    const QString path = FromPath(FHistoryList[i]);
    QString caption = path;
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    auto* entry = new QAction(caption, FFileMenu);
    entry->setData(path);
    connect(entry, &QAction::triggered, this, [this, entry] {
      try {
        FileOpenItemClick(entry);
      } catch (const std::exception& e) {
        ShowException(e);
      }
    });
    FFileMenu->insertAction(before, entry);
    before = entry;
    FHistoryEntries.prepend(entry);
  }
  QAction* separator = FFileMenu->insertSeparator(FExitItem);
  // The separator is remembered with the entries, so that the next rebuild removes it too instead
  // of adding a second one.
  FHistoryEntries.append(separator);
}

void TMainForm::FormClose() {
  // The whole list is written in one go, an empty one as well. A failure is told but does not stop
  // the exit.
  std::string error;
  if (!WriteFileAtomic(FOwnFiles.Writable(kHistoryFileName), HistoryFileBytes(FHistoryList), error,
                       TPathKind::OwnFile))
    ShowErrorBox(this, QStringLiteral("E/A-Fehler: ") + QString::fromStdString(error));
}

// --- Exit --------------------------------------------------------------------------------

bool TMainForm::QueryCloseChildren() {
  // Asks the editors and the machine window in creation order and stops at the first refusal.
  // Nothing is closed here.
  const QList<QMdiSubWindow*> children = ChildWindows();
  for (QMdiSubWindow* child : children) {
    bool canClose = true;
    if (auto* editor = qobject_cast<TEditform*>(child)) canClose = editor->QueryClose();
    else if (child == FCPUForm) canClose = CPUFormCanClose();
    if (!canClose) {
      // After a refusal the answers already given are dropped for all editors, so the next attempt
      // to close asks again and does not act on an old answer.
      for (QMdiSubWindow* asked : children)
        if (auto* editor = qobject_cast<TEditform*>(asked)) editor->ResetCloseAnswer();
      return false;
    }
  }
  return true;
}

// The questions come first because the steps after them, ending the recovery session and writing
// the history, are meant for a certain end. An ignored event leaves the window and its children
// open.
void TMainForm::closeEvent(QCloseEvent* event) {
  // Every child window is asked first; none closes until all have agreed.
  if (!QueryCloseChildren()) {
    event->ignore();
    return;
  }
  // A normal end: the session is kept, the unsaved texts (each answered) go.
  FRecovery->Finish();
  FormClose();
  event->accept();
  if (FStartlogo) FStartlogo->close();
  // Windows outside the frame (help) end with the main window.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible() && w->property("vorluxTopLevel").toBool()) w->close();
}

// --- Menu state --------------------------------------------------------------------------

void TMainForm::UpdateMenuItems() {
  // Gathers the present state in a plain structure and leaves the decision to MenuState. Commands
  // that change the selection, the clipboard or the windows call this afterwards.
  QMdiSubWindow* active = ActiveChild();
  TEditform* editorForm = qobject_cast<TEditform*>(active);
  // The clipboard may offer no data object at all, hence the test for null further down.
  const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
  TMenuSituation s;
  s.ChildWindows = static_cast<int>(ChildWindows().size());
  if (editorForm)
    s.Active = TWindowKind::Editor;
  else if (active && active == FCPUForm)
    s.Active = TWindowKind::Machine;
  s.ActiveMinimized = active && active->isMinimized();
  s.Selection = editorForm && editorForm->Memo1()->textCursor().hasSelection();
  s.ClipboardText = clip && clip->hasText();
  s.CPUWindowOpen = FCPUWindowOpen;
  s.ProgramLoaded = CPUFormLoaded();
  s.RunLoopActive = RunLoopBusy();

  // One name serves the menu entry and the tool button alike, so both always get the same state. A
  // name found in only one of the two maps is simply passed over in the other.
  for (const TMenuItemState& item : MenuState(s).Items) {
    const QString key = QString::fromLatin1(item.Name);
    if (QAction* action = FItems.value(key)) action->setEnabled(item.Enabled);
    if (QToolButton* button = FButtons.value(key)) button->setEnabled(item.Enabled);
  }
}

// --- Edit commands -----------------------------------------------------------------------

void TMainForm::CutItemClick() {
  // This command and its neighbours do nothing without an active editor. The menu update follows
  // because the selection or the clipboard may have changed.
  if (TEditform* e = ActiveEditor()) e->Memo1()->cut();
  UpdateMenuItems();
}
void TMainForm::CopyItemClick() {
  if (TEditform* e = ActiveEditor()) e->Memo1()->copy();
  UpdateMenuItems();
}
void TMainForm::PasteItemClick() {
  if (TEditform* e = ActiveEditor()) e->Memo1()->paste();
  UpdateMenuItems();
}
void TMainForm::DeleteItemClick() {
  // Removes the selection without putting it on the clipboard. textCursor() returns a copy, but it
  // edits the same document.
  if (TEditform* e = ActiveEditor()) e->Memo1()->textCursor().removeSelectedText();
  UpdateMenuItems();
}
void TMainForm::MarkAllItemClick() {
  if (TEditform* e = ActiveEditor()) e->Memo1()->selectAll();
  UpdateMenuItems();
}

// --- Window commands ---------------------------------------------------------------------

void TMainForm::WindowCascadeItemClick() { ArrangeWindows(false); }

void TMainForm::WindowTileItemClick() { ArrangeWindows(true); }

// Places the visible, not minimized children by tiling or cascading them above the row of icons.
// Sizes are collected first, the layout functions compute the rectangles, and the windows are
// moved last.
void TMainForm::ArrangeWindows(bool tile) {
  QList<QMdiSubWindow*> shown;
  const QRect viewport = FMdiArea->viewport()->rect();
  // bottom() is the last row inside the rectangle: with a height of 600 it is 599, and the start
  // value 600 means that no icon takes room. Each minimized window can only lower the value to its
  // own top.
  int iconsTop = viewport.bottom() + 1;
  for (QMdiSubWindow* child : ChildWindows()) {
    if (!child->isVisible()) continue;
    if (child->isMinimized())
      iconsTop = std::min(iconsTop, child->y());
    else
      shown << child;
  }
  // The step below is taken from the first window, so the list must not be empty from here on.
  if (shown.isEmpty()) return;
  // A cascade ends with the active window, on top with every title bar above it in view.
  QMdiSubWindow* active = ActiveChild();
  // removeOne is false when the active window is hidden or minimized; the order then stays that of
  // creation.
  if (!tile && shown.removeOne(active)) shown << active;
  std::vector<TLayoutWindow> windows;
  for (QMdiSubWindow* child : shown) {
    // A maximized window is restored before its size is read, otherwise the layout would reckon
    // with the size of the whole area. Equal minimum and maximum sizes mark a window that cannot
    // be resized.
    if (child->isMaximized()) child->showNormal();
    windows.push_back({child->width(), child->height(), child->minimumSize() == child->maximumSize()});
  }
  const TWindowRect area =
      AreaAboveIcons({viewport.left(), viewport.top(), viewport.width(), viewport.height()}, iconsTop);
  if (tile) {
    // No window covers another: the machine window shrinks, where it must, to leave the
    // editors a room of their own.
    const int limit = TileFixedWidthLimit(area, windows);
    for (qsizetype i = 0; i < shown.size(); ++i) {
      auto* machine = qobject_cast<TCPUForm*>(shown[i]);
      // Editors give null in the cast and are skipped, as is a machine window that already fits.
      if (!machine || machine->width() <= limit) continue;
      machine->FitWithin(limit, area.Height);
      // The entry has to follow the new size, because TileLayout works from this list and not from
      // the windows.
      windows[static_cast<size_t>(i)] = {machine->width(), machine->height(), true};
    }
  }
  // The cascade's step is a title bar: the top of the frame around a window's content.
  const int step = std::max(shown.first()->contentsMargins().top(), 16);
  const std::vector<TWindowRect> places = tile ? TileLayout(area, windows) : CascadeLayout(area, windows, step);
  // places has the order of shown, so the same index belongs to the same window. Raising them in
  // turn leaves the last one, the active window, on top of the cascade.
  for (qsizetype i = 0; i < shown.size(); ++i) {
    const TWindowRect& r = places[static_cast<size_t>(i)];
    shown[i]->setGeometry(r.Left, r.Top, r.Width, r.Height);
    if (!tile) shown[i]->raise();
  }
  // Restoring and raising the others may have moved the activation, so the window that was active
  // gets it back.
  if (active && !active->isMinimized()) FMdiArea->setActiveSubWindow(active);
}

void TMainForm::WindowIconItemClick() {
  if (QMdiSubWindow* child = ActiveChild()) child->showMinimized();
  UpdateMenuItems();
}

void TMainForm::WindowArrangeItemClick() {
  // The minimized windows in a row along the bottom of the frame.
  const QRect area = FMdiArea->viewport()->rect();
  int left = 0;
  for (QMdiSubWindow* child : ChildWindows()) {
    if (!child->isMinimized()) continue;
    const QSize size = child->size();
    if (left > 0 && left + size.width() > area.width()) left = 0;
    // With an area 600 high bottom() is 599, so an icon 30 high gets y 570 and touches the lower
    // edge.
    child->move(left, area.bottom() + 1 - size.height());
    left += size.width();
  }
}

void TMainForm::WindowMinimizeItemClick() {
  const QList<QMdiSubWindow*> children = ChildWindows();
  for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->showMinimized();
  UpdateMenuItems();
}

void TMainForm::WindowAllCloseItemClick() {
  // Each window is closed on its own and the result is not looked at: one that refuses stays open
  // while the rest go on closing.
  for (QMdiSubWindow* child : ChildWindows()) child->close();
  UpdateMenuItems();
}

void TMainForm::FillWindowMenu() {
  // The list of windows is rebuilt on each call. The separator is kept among the entries, so it
  // disappears with them when no child is left.
  for (QAction* entry : FWindowListEntries) {
    FWindowMenu->removeAction(entry);
    entry->deleteLater();
  }
  FWindowListEntries.clear();
  const QList<QMdiSubWindow*> children = ChildWindows();
  if (children.isEmpty()) return;
  FWindowListEntries << FWindowMenu->addSeparator();
  int number = 0;
  for (QMdiSubWindow* child : children) {
    QString caption = child->windowTitle().trimmed();
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    ++number;
    // The first nine windows get their digit as shortcut, as in "&3 name"; from 10 on the number
    // is shown without one. The title is put in last, so a percent sign in it is not taken for a
    // placeholder.
    auto* entry = new QAction(number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(caption)
                                          : QStringLiteral("%1 %2").arg(number).arg(caption),
                              FWindowMenu);
    entry->setCheckable(true);
    entry->setChecked(child == ActiveChild());
    // The window may be closed while its entry still exists; the QPointer is null then and the
    // click does nothing.
    QPointer<QMdiSubWindow> target(child);
    connect(entry, &QAction::triggered, this, [this, target] {
      if (!target) return;
      if (target->isMinimized()) target->showNormal();
      FMdiArea->setActiveSubWindow(target);
      UpdateMenuItems();
    });
    FWindowMenu->addAction(entry);
    FWindowListEntries << entry;
  }
}

// --- Printing ----------------------------------------------------------------------------

QPrinter& TMainForm::Printer() {
  // Created on first use and then shared by the print and the page setup dialog, so what is chosen
  // in one is still there in the other. FPrinter must be set before ApplyPrintMargins, which uses
  // it directly.
  if (!FPrinter) {
    FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    ApplyPrintMargins();
  }
  return *FPrinter;
}

void TMainForm::ApplyPrintMargins() {
  QPageLayout layout = FPrinter->pageLayout();
  // Switched to millimetres before the smallest margins are read, since they are given in the
  // layout's units. The layout is a copy; the printer changes only through setPageMargins.
  layout.setUnits(QPageLayout::Millimeter);
  const QMarginsF least = layout.minimumMargins();
  // A null pointer tells PrintMargins that the user has not chosen margins yet.
  const TPageMargins m = PrintMargins({least.left(), least.top(), least.right(), least.bottom()},
                                      FChosenMargins ? &*FChosenMargins : nullptr);
  FPrinter->setPageMargins(QMarginsF(m.Left, m.Top, m.Right, m.Bottom), QPageLayout::Millimeter);
}

void TMainForm::PrintItemClick() {
  TEditform* target = ActiveEditor();
  if (!target) return;
  QPrintDialog dialog(&Printer(), this);
  // What the dialog offers is what the printout honours: no selection, no current page.
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                    QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
  if (ExecModal(dialog) != QDialog::Accepted) return;
  // The printer chosen may have margins of its own: the page keeps at least ours.
  ApplyPrintMargins();
  // The pages, copies and their order are put out here, page by page; the printer itself
  // is given one copy of all of them, and the dialog's choices again afterwards.
  QPrinter& printer = *FPrinter;
  // Everything the user chose is copied here before the printer is reset below, because the reset
  // overwrites it. The page range is taken over only if the dialog was set to one.
  TPrintChoice choice;
  if (printer.printRange() == QPrinter::PageRange) {
    choice.FromPage = printer.fromPage();
    choice.ToPage = printer.toPage();
  }
  choice.Copies = printer.copyCount();
  choice.Collate = printer.collateCopies();
  choice.Reverse = printer.pageOrder() == QPrinter::LastPageFirst;
  const QPrinter::PrintRange range = printer.printRange();
  const int from = printer.fromPage(), to = printer.toPage();
  // Without this the copies would multiply: for 3 copies PrintText puts out the pages three times,
  // and a printer still set to 3 would make 9.
  printer.setCopyCount(1);
  printer.setPageOrder(QPrinter::FirstPageFirst);
  printer.setPrintRange(QPrinter::AllPages);
  // Called after a normal printout and after a failed one, so that the next dialog opens with the
  // user's choices.
  auto restore = [&] {
    printer.setCopyCount(choice.Copies);
    printer.setCollateCopies(choice.Collate);
    printer.setPageOrder(choice.Reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    printer.setPrintRange(range);
    // A first page of 0 means that no range was set, so there is none to put back.
    if (from > 0 && to >= from) printer.setFromTo(from, to);
  };
  try {
    // The editor's font, at its normal size: the zoom is for the screen.
    PrintText(printer, TMemo::NormalFont(), target->Lines(), choice);
  } catch (...) {
    // The exception goes on to the caller after the printer has its settings back.
    restore();
    throw;
  }
  restore();
}

void TMainForm::PrinterItemClick() {
  QPageSetupDialog dialog(&Printer(), this);
  if (ExecModal(dialog) != QDialog::Accepted) return;
  // The margins chosen here are the ones from now on.
  QPageLayout layout = FPrinter->pageLayout();
  // TPageMargins is used in millimetres by ApplyPrintMargins, so the units are switched before the
  // margins are read.
  layout.setUnits(QPageLayout::Millimeter);
  const QMarginsF m = layout.margins();
  FChosenMargins = TPageMargins{m.left(), m.top(), m.right(), m.bottom()};
}

// --- Logo and help -----------------------------------------------------------------------

void TMainForm::HelpAboutItemClick() {
  // A logo already on the screen is not joined by a second one.
  if (FLogoShowing) return;
  FStartlogo = new TStartlogo(*this);
  // The timer is stopped before the logo is shown, so it has no part in how long the logo stays
  // when opened from the menu.
  FStartlogo->Timer1()->stop();
  FStartlogo->show();
}

void TMainForm::Inhalt1Click() { ShowHelpContents(this); }

// --- Search ------------------------------------------------------------------------------

void TMainForm::SearchItemClick() {
  FSearch->SearchItemClick();
  // The entry is enabled directly here and not through UpdateMenuItems; it may be missing, hence
  // the test.
  if (QAction* replace = Item(QStringLiteral("ReplaceItem"))) replace->setEnabled(true);
}
void TMainForm::SearchMoreItemClick() { FSearch->SearchMoreItemClick(); }
void TMainForm::ReplaceItemClick() { FSearch->ReplaceItemClick(); }

}  // namespace vorlux::gui

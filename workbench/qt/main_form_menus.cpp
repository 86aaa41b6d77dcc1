// The main window's menu bar, tool bar and status bar.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include "common/qt/colour_scheme_qt.h"
#include "common/qt/user_settings.h"
#include "workbench/qt/hints.h"
#include "workbench/qt/icons.h"
#include "machine_window/qt/cpu_form_widget.h"
#include "workbench/qt/main_form.h"

namespace vorlux::gui {

namespace {
QFont StatusFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  // The size is given in pixels, so the text height does not follow the screen's DPI setting and
  // stays matched to the fixed 18-pixel status bar in CreateStatusBar.
  font.setPixelSize(11);
  return font;
}

// Adds a top-level menu and gives the same object name to the menu and to its menuAction, so a
// search by name finds either object. The hint goes on the menuAction, because that is the entry
// the menu bar highlights. A null hint leaves the status tip empty.
QMenu* AddMenu(QMenuBar* bar, const char* name, const char* caption, const char* hint) {
  QMenu* menu = bar->addMenu(QString::fromUtf8(caption));
  menu->setObjectName(QString::fromLatin1(name));
  menu->menuAction()->setObjectName(QString::fromLatin1(name));
  if (hint) menu->menuAction()->setStatusTip(QString::fromUtf8(hint));
  menu->setToolTipsVisible(false);
  return menu;
}

// One row of the tool bar table. Left is the button's x position in pixels inside the panel.
// Command must be a member function without parameters: a default argument is not part of a member
// pointer's type, so FileOpenItemClick and its like are reached through wrappers such as
// OpenFromDialog.
struct TButtonDef {
  const char* Name;
  int Left;
  const char* Tooltip;
  void (TMainForm::*Command)();
};
}  // namespace

// Creates one menu entry and registers it in FItems under its component name. Names must be
// unique, since a second insert under the same name would replace the first entry in the map. The
// action belongs to the main window, not to the menu, and is returned so that the caller can make
// it checkable or connect it further.
QAction* TMainForm::AddItem(QMenu* menu, const char* name, const char* caption, const char* hint,
                            const QKeySequence& shortcut, void (TMainForm::*command)()) {
  auto* item = new QAction(QString::fromUtf8(caption), this);
  item->setObjectName(QString::fromLatin1(name));
  if (hint) item->setStatusTip(QString::fromUtf8(hint));
  // An empty sequence means an entry without a key. Each real one is also recorded in FShortcuts,
  // the list of the menu's key sequences, so a shortcut set on an action by another route would be
  // missing there.
  if (!shortcut.isEmpty()) {
    item->setShortcut(shortcut);
    item->setShortcutContext(Qt::WindowShortcut);
    FShortcuts << shortcut;
  }
  // A null command leaves the entry unconnected, for callers that connect it themselves with an
  // argument, as the colour scheme entries do. The member pointer is captured by value because the
  // parameter is gone when the entry is triggered.
  if (command) connect(item, &QAction::triggered, this, [this, command] { Guarded(command); });
  menu->addAction(item);
  FItems.insert(item->objectName(), item);
  return item;
}

// The entry must already have been created by AddItem: it is looked up by name and used without a
// check for null.
void TMainForm::AddShortcuts(const char* name, const QList<QKeySequence>& more) {
  QAction* item = Item(QString::fromLatin1(name));
  // setShortcuts replaces the whole list, so the present keys are read first and the new ones
  // appended. The order matters, because Qt shows the first sequence beside the menu entry:
  // ZoomInItem keeps showing Ctrl and "+" although it ends up with three sequences.
  QList<QKeySequence> all = item->shortcuts();
  all << more;
  item->setShortcuts(all);
  FShortcuts << more;
}

// Builds the menus from left to right. The variable m stands for the menu being filled and is
// reassigned for each new one, so an AddItem call moved past such an assignment lands in a
// different menu.
void TMainForm::CreateMenus() {
  QMenuBar* bar = menuBar();
  const QKeySequence none;
  auto ctrl = [](Qt::Key key) { return QKeySequence(Qt::CTRL | key); };

  QMenu* m = FFileMenu = AddMenu(bar, "FileMenu", "&Datei", "Dateibefehle");
  AddItem(m, "FileNewItem", "&Neu", "Neue Datei erzeugen", ctrl(Qt::Key_N), &TMainForm::FileNewItemClick);
  AddItem(m, "FileOpenItem", "Ö&ffnen", "Existierende Datei öffnen", ctrl(Qt::Key_O),
          &TMainForm::OpenFromDialog);
  // A submenu hangs on a menu and not on the menu bar, so AddMenu cannot create it. Its object
  // names and status tip are therefore set by hand in the same way; the submenus for colours and
  // number bases follow this pattern too.
  FExamplesMenu = m->addMenu(QStringLiteral("Be&ispiele"));
  FExamplesMenu->setObjectName(QStringLiteral("ExamplesMenu"));
  FExamplesMenu->menuAction()->setObjectName(QStringLiteral("ExamplesMenu"));
  FExamplesMenu->menuAction()->setStatusTip(QStringLiteral("Eine Kopie eines Beispielprogramms öffnen"));
  FillExamplesMenu();
  AddItem(m, "FileCloseItem", "&Schließen", "Aktuelle Datei schließen", none, &TMainForm::FileCloseItemClick);
  m->addSeparator();
  AddItem(m, "FileSaveItem", "S&peichern", "Aktuelle Datei speichern", ctrl(Qt::Key_S),
          &TMainForm::SaveActiveEditor);
  AddItem(m, "FileSaveAsItem", "Speichern &unter...", "Aktuelle Datei speichern unter...", none,
          &TMainForm::SaveActiveEditorAs);
  m->addSeparator();
  AddItem(m, "PrintItem", "&Drucken", "Aktuelle Datei drucken", ctrl(Qt::Key_P), &TMainForm::PrintItemClick);
  AddItem(m, "PrinterItem", "D&rucker einrichten", "Standarddrucker einrichten", none,
          &TMainForm::PrinterItemClick);
  m->addSeparator();
  FExitItem = AddItem(m, "FileExitItem", "&Beenden", "Anwendung beenden", none, &TMainForm::FileExitItemClick);

  m = AddMenu(bar, "EditMenu", "&Bearbeiten", "Aktuelle Datei bearbeiten");
  AddItem(m, "CutItem", "&Ausschneiden", "In die Zwischenablage verschieben", ctrl(Qt::Key_X),
          &TMainForm::CutItemClick);
  AddItem(m, "CopyItem", "&Kopieren", "In die Zwischenablage kopieren", ctrl(Qt::Key_C),
          &TMainForm::CopyItemClick);
  AddItem(m, "PasteItem", "&Einfügen", "Aus der Zwischenablage einfügen", ctrl(Qt::Key_V),
          &TMainForm::PasteItemClick);
  AddItem(m, "DeleteItem", "&Löschen", "Markierten Text löschen", ctrl(Qt::Key_D),
          &TMainForm::DeleteItemClick);
  m->addSeparator();
  AddItem(m, "MarkAllItem", "Alles aus&wählen", "Gesamten Text markieren", none, &TMainForm::MarkAllItemClick);
  m->addSeparator();
  QAction* lineNumbers = AddItem(m, "LineNumbersItem", "&Zeilennummern", "Zeilennummern links neben dem Text zeigen",
                                 none, &TMainForm::LineNumbersItemClick);
  // Qt flips the mark of a checkable entry before it emits triggered, so the command runs with the
  // new state already shown. Setting the mark from the stored value emits no triggered, so
  // building the menu does not run the command.
  lineNumbers->setCheckable(true);
  lineNumbers->setChecked(StoredLineNumbers());

  m = AddMenu(bar, "SearchMenu", "&Suchen", nullptr);
  AddItem(m, "SearchItem", "&Suchen", nullptr, none, &TMainForm::SearchItemClick);
  AddItem(m, "SearchMoreItem", "&Weitersuchen", nullptr, QKeySequence(Qt::Key_F3),
          &TMainForm::SearchMoreItemClick);
  m->addSeparator();
  AddItem(m, "ReplaceItem", "&Ersetzen", nullptr, none, &TMainForm::ReplaceItemClick);

  m = AddMenu(bar, "ProgramMenu", "&Programm", "Assemblerprogramm bearbeiten");
  AddItem(m, "AssemblyItem", "&Assemblieren", "Aktuelle Assemblerdatei übersetzen", ctrl(Qt::Key_A),
          &TMainForm::AssemblyItemClick);
  m->addSeparator();
  AddItem(m, "ExerciseOpenItem", "A&ufgabe öffnen...", "Aufgabe zum aktuellen Programm wählen",
          none, &TMainForm::ExerciseOpenItemClick);
  AddItem(m, "CheckItem", "Prü&fen", "Aktuelles Programm mit den Fällen seiner Aufgabe prüfen",
          QKeySequence(Qt::Key_F5), &TMainForm::CheckItemClick);
  AddItem(m, "ClassCheckItem", "&Klasse prüfen...", "Die Programme einer Klasse mit den Fällen einer Aufgabe prüfen",
          none, &TMainForm::ClassCheckItemClick);
  m->addSeparator();
  AddItem(m, "StartItem", "&Starten", "Geladenes Programm starten", ctrl(Qt::Key_R), &TMainForm::StartItemClick);
  AddItem(m, "ResetItem", "&Reset", "Geladenes Programm zurücksetzen", none, &TMainForm::ResetItemClick);
  m->addSeparator();
  AddItem(m, "BreakpointItem", "&Haltepunkt an/aus", "Haltepunkt in der aktuellen Zeile setzen oder entfernen",
          QKeySequence(Qt::Key_F9), &TMainForm::BreakpointItemClick);
  AddItem(m, "ClearBreakpointsItem", "Alle Haltepunkte l&öschen", "Alle Haltepunkte entfernen",
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9), &TMainForm::ClearBreakpointsItemClick);
  // Keys of their own, so that stepping never depends on the focus; Shift+Space, the
  // inverse of the step, is no key for correcting text (in the input window it types a
  // blank, as the space bar does).
  AddItem(m, "StepItem", "&Einzelschritt", "Einen Befehl ausführen (Step-Modus)", QKeySequence(Qt::Key_F10),
          &TMainForm::StepItemClick);
  AddItem(m, "StepBackItem", "Schritt &zurück", "Den zuletzt ausgeführten Befehl zurücknehmen",
          QKeySequence(Qt::SHIFT | Qt::Key_Space), &TMainForm::StepBackItemClick);
  m->addSeparator();
  AddItem(m, "LoadItem", "&Laden", "Programmcode laden", none, &TMainForm::LoadItemClick);
  m->addSeparator();
  AddItem(m, "SaveItem", "&Speichern", "Programmcode speichern", none, &TMainForm::SaveItemClick);
  AddItem(m, "SaveAsItem", "S&peichern als", "Programmcode speichern als", none, &TMainForm::SaveAsItemClick);

  m = AddMenu(bar, "OptionsMenu", "&Optionen", "Optionale Programmeinstellungen");
  AddItem(m, "RegisterItem", "Register aktivieren", "Aktivierung von Mehrzweckregistern", none,
          &TMainForm::RegisterItemClick);
  AddItem(m, "MemoryItem", "Speicher anpassen", "Ändern der maximalen Speichergröße", none,
          &TMainForm::MemoryItemClick);
  m->addSeparator();
  AddItem(m, "PasswordItem", "Passwort ändern", "Ändern des Systempassworts", none,
          &TMainForm::PasswordItemClick);
  m->addSeparator();
  QAction* session = AddItem(m, "SessionItem", "Sitzung wiederherstellen",
                             "Beim nächsten Start die beim Beenden offenen Dateien wieder öffnen", none,
                             &TMainForm::SessionItemClick);
  session->setCheckable(true);
  session->setChecked(StoredSessionRestore());
  // The colour scheme of the windows, remembered for the user.
  QMenu* schemes = m->addMenu(QStringLiteral("&Farbschema"));
  schemes->setObjectName(QStringLiteral("SchemeMenu"));
  schemes->menuAction()->setObjectName(QStringLiteral("SchemeMenu"));
  schemes->menuAction()->setStatusTip(QStringLiteral("Helle oder dunkle Farben für alle Fenster"));
  // An action group is exclusive by default: checking one scheme removes the mark from the other
  // two.
  auto* schemeGroup = new QActionGroup(this);
  const struct {
    const char* Name;
    const char* Caption;
    const char* Hint;
    TSchemeChoice Choice;
  } kSchemes[] = {
      {"SchemeDesktopItem", "Wie der &Desktop", "Die Farben des Desktops übernehmen", TSchemeChoice::Desktop},
      {"SchemeLightItem", "&Hell", "Helle Fenster mit dunkler Schrift", TSchemeChoice::Light},
      {"SchemeDarkItem", "D&unkel", "Dunkle Fenster mit heller Schrift", TSchemeChoice::Dark},
  };
  const TSchemeChoice stored = StoredSchemeChoice();
  for (const auto& s : kSchemes) {
    // AddItem accepts only commands without arguments, while SchemeItemClick needs the choice.
    // Null is passed here and the entry is connected below.
    QAction* item = AddItem(schemes, s.Name, s.Caption, s.Hint, none, nullptr);
    item->setCheckable(true);
    item->setChecked(s.Choice == stored);
    schemeGroup->addAction(item);
    // The lambda outlives this method, but s refers to a row of the local table kSchemes. The
    // choice is copied so that the connection holds no reference to it.
    const TSchemeChoice choice = s.Choice;
    connect(item, &QAction::triggered, this, [this, choice] { SchemeItemClick(choice); });
  }
  // The base of the numbers in each display of the machine window, remembered for the user.
  QMenu* numbers = m->addMenu(QStringLiteral("&Zahlendarstellung"));
  numbers->setObjectName(QStringLiteral("NumberMenu"));
  numbers->menuAction()->setObjectName(QStringLiteral("NumberMenu"));
  numbers->menuAction()->setStatusTip(
      QStringLiteral("Zahlen in Registern, Stacks und Datenspeicher dezimal, hexadezimal oder binär zeigen"));
  // Both loops turn a running index into an enumerator, so the values of TNumberDisplay and
  // TNumberBase must run from 0 without gaps up to their counts.
  for (int d = 0; d < kNumberDisplayCount; ++d) {
    const auto display = static_cast<TNumberDisplay>(d);
    QMenu* sub = numbers->addMenu(QString::fromUtf8(NumberDisplayName(display)));
    // Each display has a group of its own, so choosing a base for one display leaves the marks of
    // the others alone.
    auto* group = new QActionGroup(sub);
    for (int b = 0; b < kNumberBaseCount; ++b) {
      const auto base = static_cast<TNumberBase>(b);
      // These entries are made directly on the submenu and not through AddItem, so they are not
      // entered in FItems and have no status tip.
      QAction* entry = sub->addAction(QString::fromUtf8(NumberBaseName(base)));
      // The name joins the two indices: display 1 with base 2 gives "NumberItem12". This stays
      // unambiguous as long as both counts are at most 10.
      entry->setObjectName(QStringLiteral("NumberItem%1%2").arg(d).arg(b));
      entry->setCheckable(true);
      group->addAction(entry);
      connect(entry, &QAction::triggered, this, [this, display, base] { NumberBaseItemClick(display, base); });
    }
    // The marks show the choice of the moment (also one made in the machine window).
    connect(sub, &QMenu::aboutToShow, this, [sub, display] {
      const TNumberBase current = TCPUForm::StoredNumberBase(display);
      const QList<QAction*> entries = sub->actions();
      // The position in the submenu equals the base's value, because the loop above added the
      // entries in that order and nothing else is in the submenu here. With a current value of 1,
      // entries[1] is checked and the others are cleared. A separator or an extra entry placed
      // before them would shift the marks. Since setChecked emits no triggered, opening the
      // submenu does not call NumberBaseItemClick.
      for (qsizetype b = 0; b < entries.size(); ++b) entries[b]->setChecked(static_cast<int>(current) == b);
    });
  }

  m = FWindowMenu = AddMenu(bar, "WindowMenu", "&Fenster", "Befehle zum Anordnen von Fenstern");
  AddItem(m, "WindowCascadeItem", "Ü&berlappend", "Fenster überlappend anordnen", none,
          &TMainForm::WindowCascadeItemClick);
  AddItem(m, "WindowTileItem", "&Untereinander", "Fenster untereinander anordnen", none,
          &TMainForm::WindowTileItemClick);
  AddItem(m, "WindowIconItem", "Als &Icon", "Aktuelles Fenster minimieren", none, &TMainForm::WindowIconItemClick);
  m->addSeparator();
  AddItem(m, "WindowArrangeItem", "&Symbole anordnen", "Fenstersymbole am unteren Rand des Hauptfensters anordnen",
          none, &TMainForm::WindowArrangeItemClick);
  AddItem(m, "WindowMinimizeItem", "&Alle verkleinern", "Alle Fenster verkleinern", none,
          &TMainForm::WindowMinimizeItemClick);
  AddItem(m, "WindowAllCloseItem", "Alle s&chließen", "Alle Fenster schließen", none,
          &TMainForm::WindowAllCloseItemClick);
  m->addSeparator();
  // Zoom: Ctrl with "+", "-" and "0", from the main keys and from the number pad.
  const auto keypad = [](Qt::Key key) {
    return QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, key));
  };
  AddItem(m, "ZoomInItem", "Text &vergrößern", "Text des aktiven Fensters vergrößern", ctrl(Qt::Key_Plus),
          &TMainForm::ZoomInItemClick);
  // On keyboards where "+" is the shifted "=" key, Ctrl with that key arrives as Ctrl and "=".
  // Listing it lets the user enlarge the text without holding Shift.
  AddShortcuts("ZoomInItem", {keypad(Qt::Key_Plus), ctrl(Qt::Key_Equal)});
  AddItem(m, "ZoomOutItem", "Text ver&kleinern", "Text des aktiven Fensters verkleinern", ctrl(Qt::Key_Minus),
          &TMainForm::ZoomOutItemClick);
  AddShortcuts("ZoomOutItem", {keypad(Qt::Key_Minus)});
  AddItem(m, "ZoomNormalItem", "&Normale Textgröße", "Text des aktiven Fensters in normaler Größe zeigen",
          ctrl(Qt::Key_0), &TMainForm::ZoomNormalItemClick);
  AddShortcuts("ZoomNormalItem", {keypad(Qt::Key_0)});
  m->addSeparator();
  // The entry and the tool button MoniBtn run the same wrapper, which calls MoniBtnClick with a
  // null requester. No mark is set here, unlike the entries whose state comes from the stored
  // settings.
  QAction* moni = AddItem(m, "MoniItem", "Modellrechner", nullptr, ctrl(Qt::Key_M),
                          &TMainForm::MoniFromButton);
  moni->setCheckable(true);
  m->addSeparator();
  AddItem(m, "MoniInputClearItem", "Eingabefenster löschen", nullptr, none, &TMainForm::MoniInputClearItemClick);
  AddItem(m, "MoniOutputClearItem", "Ausgabefenster löschen ", nullptr, none,
          &TMainForm::MoniOutputClearItemClick);
  // The signal comes before the menu appears, so FillWindowMenu runs anew at each opening and can
  // bring the entries up to date with the child windows.
  connect(m, &QMenu::aboutToShow, this, &TMainForm::FillWindowMenu);

  m = AddMenu(bar, "HelpMenu", "&Hilfe", "Hilfethemen");
  AddItem(m, "Inhalt1", "Inhalt", nullptr, QKeySequence(Qt::Key_F1), &TMainForm::Inhalt1Click);
  AddItem(m, "HelpAboutItem", "&Info", "Informationen zum Programm", none, &TMainForm::HelpAboutItemClick);

  // A menu opened by the keyboard highlights its first entry without a hover: its hint too.
  for (QAction* menuAction : bar->actions()) {
    QMenu* menu = menuAction->menu();
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
      // When aboutToShow is emitted, the first entry is not highlighted yet. The zero timer puts
      // the query off until control is back in the event loop. With the menu as context object,
      // the call is dropped if the menu is destroyed first. Without an active entry, as when the
      // mouse opened the menu, the status text is left as it is.
      QTimer::singleShot(0, menu, [this, menu] {
        if (QAction* active = menu->activeAction()) ShowStatusHint(active->statusTip());
      });
    });
  }
}

// Places the buttons at fixed coordinates on the given panel, without a layout, so they neither
// move nor wrap when the window is resized. The buttons are children of the panel, and FButtons
// only refers to them by name.
void TMainForm::CreateToolBar(QWidget* panel) {
  // Buttons are 22 pixels wide and stand 24 or 23 pixels apart within a group. Between groups
  // there are 18 free pixels: PrintBtn ends at 103 + 22 = 125 and CutBtn starts at 143. A button
  // inserted in the middle means moving the Left values of those after it.
  static const TButtonDef kButtons[] = {
      {"NewBtn", 7, "Neue Datei", &TMainForm::FileNewItemClick},
      {"OpenBtn", 31, "Datei öffnen", &TMainForm::OpenFromDialog},
      {"CloseBtn", 55, "Datei schließen", &TMainForm::FileCloseItemClick},
      {"AssSaveBtn", 79, "Datei speichern", &TMainForm::SaveActiveEditor},
      {"PrintBtn", 103, "Datei drucken", &TMainForm::PrintItemClick},
      {"CutBtn", 143, "Ausschneiden", &TMainForm::CutItemClick},
      {"CopyBtn", 167, "Kopieren", &TMainForm::CopyItemClick},
      {"PasteBtn", 191, "Einfügen", &TMainForm::PasteItemClick},
      {"ClearBtn", 215, "Löschen", &TMainForm::DeleteItemClick},
      {"AssemblyBtn", 255, "Programm assemblieren", &TMainForm::AssemblyItemClick},
      {"RunBtn", 278, "Programm starten", &TMainForm::StartItemClick},
      {"ResetBtn", 301, "Programm reset", &TMainForm::ResetItemClick},
      {"LoadBtn", 324, "Programm laden", &TMainForm::LoadItemClick},
      {"CodSaveBtn", 347, "Programm speichern", &TMainForm::SaveAsItemClick},
      {"CascadeBtn", 387, "Fenster überlappend", &TMainForm::WindowCascadeItemClick},
      {"TileBtn", 410, "Fenster untereinander", &TMainForm::WindowTileItemClick},
      {"MinimizeBtn", 433, "Fenster als Icon", &TMainForm::WindowIconItemClick},
      {"MoniBtn", 473, "Modellrechner", &TMainForm::MoniFromButton},
      {"ExitBtn", 513, "Beenden", &TMainForm::FileExitItemClick},
  };
  panel->setObjectName(QStringLiteral("SpeedPanel"));
  panel->setFixedHeight(27);
  for (const TButtonDef& def : kButtons) {
    auto* button = new QToolButton(panel);
    const QString name = QString::fromLatin1(def.Name);
    const QString tip = QString::fromUtf8(def.Tooltip);
    button->setObjectName(name);
    button->setGeometry(def.Left, 2, 22, 22);
    button->setAutoRaise(true);
    // The component name also selects the picture, so renaming a button here requires the same
    // change where ToolButtonIcon looks names up.
    button->setIcon(ToolButtonIcon(name));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(tip);
    // The button shows only a picture and has no text, so screen readers need this name.
    button->setAccessibleName(tip);
    // The property holds the tool tip followed by a bar with nothing after it, for instance "Neue
    // Datei|".
    button->setProperty(kHintProperty, tip + QLatin1Char('|'));
    // A click leaves the keyboard focus where it was, so using Ausschneiden or Kopieren does not
    // take the focus away from the text being edited.
    button->setFocusPolicy(Qt::NoFocus);
    const auto command = def.Command;
    connect(button, &QToolButton::clicked, this, [this, command] { Guarded(command); });
    FButtons.insert(name, button);
  }
}

// Creates the two panels without any text. FSystemStatus must exist before SystemStatusText is
// called, as that reads the label without a null check.
void TMainForm::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setFixedHeight(18);
  bar->setSizeGripEnabled(false);
  FTitel = new QLabel(bar);
  FTitel->setObjectName(QStringLiteral("Titel"));
  FTitel->setFixedWidth(79);
  FTitel->setAccessibleName(QStringLiteral("Version"));
  FSystemStatus = new QLabel(bar);
  FSystemStatus->setObjectName(QStringLiteral("SystemStatus"));
  FSystemStatus->setAccessibleName(QStringLiteral("Statuszeile"));
  FSystemStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // By default a QLabel guesses whether its text is rich text. Plain text makes characters such as
  // "<" appear as written.
  FSystemStatus->setTextFormat(Qt::PlainText);
  // With the Ignored policy the label's text width does not count in the layout. Otherwise a long
  // hint would raise the minimum width of the status bar and with it that of the main window.
  FSystemStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  for (QLabel* panel : {FTitel, FSystemStatus}) {
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setFont(StatusFont());
  }
  // Permanent widgets, so that no status message ever hides them.
  bar->addPermanentWidget(FTitel, 0);
  // The order of the two calls puts the version on the left. With stretch 0 and a fixed width of
  // 79 pixels it keeps its size, while stretch 1 gives the hint panel the remaining width.
  bar->addPermanentWidget(FSystemStatus, 1);
}

}  // namespace vorlux::gui

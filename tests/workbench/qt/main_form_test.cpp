// The main window: its menu vocabulary, hints, start logo, menu state, window commands,
// files and history, exit.
#include <QClipboard>
#include <QLayout>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusTipEvent>
#include <QTextCursor>
#include <QToolButton>
#include <QSignalSpy>

#include "common/qt/dialogs.h"
#include "machine_window/qt/cpu_form_widget.h"
#include "tests/workbench/qt/main_form_fixture.h"
#include "workbench/files.h"
#include "workbench/qt/hints.h"
#include "workbench/qt/icons.h"
#include "workbench/qt/start_logo.h"

namespace vorlux::test {
namespace {

// How many pixels of a picture are not transparent.
int DrawnPixels(const QImage& image) {
  int drawn = 0;
  // The comparison yields 1 or 0, so even a faintly covered edge pixel counts as a full one.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) drawn += qAlpha(image.pixel(x, y)) > 0;
  return drawn;
}

// What the main window must show for one menu item. Name is the key passed to Item(); the other
// texts are compared exactly, including the "&" that marks the access key.
struct TItemRow {
  const char* Name;
  const char* Caption;
  // In Qt's portable form, such as "Ctrl+N", so the test doesn't depend on the language or
  // platform; empty if the item has no shortcut.
  const char* Shortcut;
  const char* Hint;
};

// The texts are UTF-8 and compared byte by byte, so even the blank at the end of "Ausgabefenster
// löschen " belongs to the expected caption.
const TItemRow kItems[] = {
    {"FileNewItem", "&Neu", "Ctrl+N", "Neue Datei erzeugen"},
    {"FileOpenItem", "Ö&ffnen", "Ctrl+O", "Existierende Datei öffnen"},
    {"FileCloseItem", "&Schließen", "", "Aktuelle Datei schließen"},
    {"FileSaveItem", "S&peichern", "Ctrl+S", "Aktuelle Datei speichern"},
    {"FileSaveAsItem", "Speichern &unter...", "", "Aktuelle Datei speichern unter..."},
    {"PrintItem", "&Drucken", "Ctrl+P", "Aktuelle Datei drucken"},
    {"PrinterItem", "D&rucker einrichten", "", "Standarddrucker einrichten"},
    {"FileExitItem", "&Beenden", "", "Anwendung beenden"},
    {"CutItem", "&Ausschneiden", "Ctrl+X", "In die Zwischenablage verschieben"},
    {"CopyItem", "&Kopieren", "Ctrl+C", "In die Zwischenablage kopieren"},
    {"PasteItem", "&Einfügen", "Ctrl+V", "Aus der Zwischenablage einfügen"},
    {"DeleteItem", "&Löschen", "Ctrl+D", "Markierten Text löschen"},
    {"MarkAllItem", "Alles aus&wählen", "", "Gesamten Text markieren"},
    {"LineNumbersItem", "&Zeilennummern", "", "Zeilennummern links neben dem Text zeigen"},
    {"SearchItem", "&Suchen", "", ""},
    {"SearchMoreItem", "&Weitersuchen", "F3", ""},
    {"ReplaceItem", "&Ersetzen", "", ""},
    {"AssemblyItem", "&Assemblieren", "Ctrl+A", "Aktuelle Assemblerdatei übersetzen"},
    {"StartItem", "&Starten", "Ctrl+R", "Geladenes Programm starten"},
    {"ResetItem", "&Reset", "", "Geladenes Programm zurücksetzen"},
    {"LoadItem", "&Laden", "", "Programmcode laden"},
    {"SaveItem", "&Speichern", "", "Programmcode speichern"},
    {"SaveAsItem", "S&peichern als", "", "Programmcode speichern als"},
    {"RegisterItem", "Register aktivieren", "", "Aktivierung von Mehrzweckregistern"},
    {"MemoryItem", "Speicher anpassen", "", "Ändern der maximalen Speichergröße"},
    {"PasswordItem", "Passwort ändern", "", "Ändern des Systempassworts"},
    {"SessionItem", "Sitzung wiederherstellen", "", "Beim nächsten Start die beim Beenden offenen Dateien wieder öffnen"},
    {"WindowCascadeItem", "Ü&berlappend", "", "Fenster überlappend anordnen"},
    {"WindowTileItem", "&Untereinander", "", "Fenster untereinander anordnen"},
    {"WindowIconItem", "Als &Icon", "", "Aktuelles Fenster minimieren"},
    {"WindowArrangeItem", "&Symbole anordnen", "", "Fenstersymbole am unteren Rand des Hauptfensters anordnen"},
    {"WindowMinimizeItem", "&Alle verkleinern", "", "Alle Fenster verkleinern"},
    {"WindowAllCloseItem", "Alle s&chließen", "", "Alle Fenster schließen"},
    {"ZoomInItem", "Text &vergrößern", "Ctrl++", "Text des aktiven Fensters vergrößern"},
    {"ZoomOutItem", "Text ver&kleinern", "Ctrl+-", "Text des aktiven Fensters verkleinern"},
    {"ZoomNormalItem", "&Normale Textgröße", "Ctrl+0", "Text des aktiven Fensters in normaler Größe zeigen"},
    {"MoniItem", "Modellrechner", "Ctrl+M", ""},
    {"MoniInputClearItem", "Eingabefenster löschen", "", ""},
    {"MoniOutputClearItem", "Ausgabefenster löschen ", "", ""},
    {"Inhalt1", "Inhalt", "F1", ""},
    {"HelpAboutItem", "&Info", "", "Informationen zum Programm"},
};

// Captions of the menus in order, with their hints and their entries ("-" a separator).
struct TMenuRow {
  const char* Caption;
  const char* Hint;
  // Order and separators count: an entry moved to another place fails the test just like a missing
  // one.
  std::vector<const char*> Entries;
};
// Stands in the order of the menu bar, as the test pairs row m with the menu at index m.
const TMenuRow kMenus[] = {
    {"&Datei", "Dateibefehle",
     {"&Neu", "Ö&ffnen", "Be&ispiele", "&Schließen", "-", "S&peichern", "Speichern &unter...", "-", "&Drucken",
      "D&rucker einrichten", "-", "&Beenden"}},
    {"&Bearbeiten", "Aktuelle Datei bearbeiten",
     {"&Ausschneiden", "&Kopieren", "&Einfügen", "&Löschen", "-", "Alles aus&wählen", "-",
      "&Zeilennummern"}},
    {"&Suchen", "", {"&Suchen", "&Weitersuchen", "-", "&Ersetzen"}},
    {"&Programm", "Assemblerprogramm bearbeiten",
     {"&Assemblieren", "-", "A&ufgabe öffnen...", "Prü&fen", "&Klasse prüfen...", "-", "&Starten", "&Reset", "-",
      "&Haltepunkt an/aus", "Alle Haltepunkte l&öschen", "&Einzelschritt", "Schritt &zurück", "-",
      "&Laden", "-", "&Speichern", "S&peichern als"}},
    {"&Optionen", "Optionale Programmeinstellungen",
     {"Register aktivieren", "Speicher anpassen", "-", "Passwort ändern", "-", "Sitzung wiederherstellen",
      "&Farbschema", "&Zahlendarstellung"}},
    {"&Fenster", "Befehle zum Anordnen von Fenstern",
     {"Ü&berlappend", "&Untereinander", "Als &Icon", "-", "&Symbole anordnen", "&Alle verkleinern",
      "Alle s&chließen", "-", "Text &vergrößern", "Text ver&kleinern", "&Normale Textgröße", "-", "Modellrechner", "-",
      "Eingabefenster löschen", "Ausgabefenster löschen "}},
    {"&Hilfe", "Hilfethemen", {"Inhalt", "&Info"}},
};

TEST_F(MainFormTest, CaptionAndMenuVocabulary) {
  EXPECT_EQ(main->windowTitle().toStdString(), "Vorlux - Maschinennahe Programmierung mit einem Modellrechner");
  EXPECT_FALSE(main->windowFlags() & Qt::WindowMaximizeButtonHint);
  for (const TItemRow& row : kItems) {
    // Names the row in a failure message, which would otherwise only show the line inside the
    // loop.
    SCOPED_TRACE(row.Name);
    QAction* item = main->Item(QString::fromLatin1(row.Name));
    // Fatal, because the next lines use the pointer; the test stops at the first name that isn't
    // found.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().toStdString(), row.Caption);
    EXPECT_EQ(item->shortcut().toString(QKeySequence::PortableText).toStdString(), row.Shortcut);
    EXPECT_EQ(item->statusTip().toStdString(), row.Hint);
  }
  const QList<QAction*> menus = main->menuBar()->actions();
  // The sizes must agree before menus[m] is indexed with the length of the table below.
  ASSERT_EQ(menus.size(), static_cast<qsizetype>(std::size(kMenus)));
  for (size_t m = 0; m < std::size(kMenus); ++m) {
    SCOPED_TRACE(kMenus[m].Caption);
    EXPECT_EQ(menus[m]->text().toStdString(), kMenus[m].Caption);
    EXPECT_EQ(menus[m]->statusTip().toStdString(), kMenus[m].Hint);
    std::vector<std::string> entries;
    // Separators have no useful text of their own, so they are turned into the "-" of the table.
    for (QAction* a : menus[m]->menu()->actions())
      entries.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    // The table's pointers become strings first, since comparing const char* would compare
    // addresses instead of text.
    EXPECT_EQ(entries, std::vector<std::string>(kMenus[m].Entries.begin(), kMenus[m].Entries.end()));
  }
}

TEST_F(MainFormTest, ToolBarButtonsAtTheirPlaces) {
  // Left is the x position in the bar. With buttons 22 wide, a step of 24 (7 to 31) leaves 2
  // pixels between neighbours, a step of 23 (255 to 278) leaves 1, and a step of 40 (103 to 143)
  // marks the gap between groups.
  const struct {
    const char* Name;
    int Left;
    const char* Tip;
  } buttons[] = {{"NewBtn", 7, "Neue Datei"}, {"OpenBtn", 31, "Datei öffnen"},
                 {"CloseBtn", 55, "Datei schließen"}, {"AssSaveBtn", 79, "Datei speichern"},
                 {"PrintBtn", 103, "Datei drucken"}, {"CutBtn", 143, "Ausschneiden"},
                 {"CopyBtn", 167, "Kopieren"}, {"PasteBtn", 191, "Einfügen"},
                 {"ClearBtn", 215, "Löschen"}, {"AssemblyBtn", 255, "Programm assemblieren"},
                 {"RunBtn", 278, "Programm starten"}, {"ResetBtn", 301, "Programm reset"},
                 {"LoadBtn", 324, "Programm laden"}, {"CodSaveBtn", 347, "Programm speichern"},
                 {"CascadeBtn", 387, "Fenster überlappend"}, {"TileBtn", 410, "Fenster untereinander"},
                 {"MinimizeBtn", 433, "Fenster als Icon"}, {"MoniBtn", 473, "Modellrechner"},
                 {"ExitBtn", 513, "Beenden"}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.Name);
    QToolButton* button = main->Button(QString::fromLatin1(b.Name));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->geometry(), QRect(b.Left, 2, 22, 22));
    EXPECT_EQ(button->toolTip().toStdString(), b.Tip);
    // Both looks are rendered at the same size, so the comparison below sees a difference in
    // drawing and not in dimensions.
    const QImage normal = button->icon().pixmap(16).toImage();
    const QImage disabled = button->icon().pixmap(16, QIcon::Disabled).toImage();
    // A missing or empty picture would give 0 drawn pixels; the threshold only asks that something
    // is visible, not what it looks like.
    EXPECT_GT(DrawnPixels(normal), 40);
    EXPECT_GT(DrawnPixels(disabled), 40);
    EXPECT_NE(normal, disabled) << "the disabled look differs";
  }
}

TEST_F(MainFormTest, TheProgramsPicturesAreDrawnFromItsResource) {
  // The limits grow with the size: 48 x 48 has 2304 pixels and 16 x 16 has 256, so at these sizes
  // well over a third must be drawn.
  EXPECT_GT(DrawnPixels(gui::ProgramIcon().pixmap(48).toImage()), 1000);
  EXPECT_GT(DrawnPixels(gui::ProgramIcon().pixmap(16).toImage()), 100);
  const QPixmap picture = gui::ProgramPicture(QSize(185, 134));
  EXPECT_EQ(picture.size(), QSize(185, 134));
  // 185 x 134 makes 24790 pixels, of which at least two fifths must be covered.
  EXPECT_GT(DrawnPixels(picture.toImage()), 10000);
  // A name without a picture gives a null icon.
  EXPECT_TRUE(gui::ToolButtonIcon(QStringLiteral("KeinBtn")).isNull());
}

TEST_F(MainFormTest, HintsReachTheStatusPanel) {
  // A highlighted menu entry shows its hint.
  QStatusTipEvent tip(QStringLiteral("Neue Datei erzeugen"));
  // Stands in for the event Qt sends when a menu entry is highlighted. sendEvent delivers before
  // it returns, so the panel can be read right away.
  QApplication::sendEvent(main.get(), &tip);
  EXPECT_EQ(main->SystemStatusText().toStdString(), "Neue Datei erzeugen");
  // A tool button's long hint is empty; its tooltip is the short part.
  QToolButton* button = main->Button(QStringLiteral("NewBtn"));
  // The same hint text is split in two: the short part serves as the tooltip, the long part goes
  // to the status panel.
  EXPECT_EQ(gui::LongHint(gui::HintAt(button)).toStdString(), "");
  EXPECT_EQ(gui::ShortHint(gui::HintAt(button)).toStdString(), "Neue Datei");
  // Over the empty area: the main window's own hint, while a prompt is set.
  main->SetOwnHint(QStringLiteral("Bitte Passwort eingeben"));
  QEvent enter(QEvent::Enter);
  // Goes to the viewport because that is the widget under the mouse when no child window covers
  // the area.
  QApplication::sendEvent(main->MdiArea()->viewport(), &enter);
  EXPECT_EQ(main->SystemStatusText().toStdString(), "Bitte Passwort eingeben");
  main->SetOwnHint(QString());
  // Clearing the hint must empty the panel at once, without another mouse event.
  EXPECT_EQ(main->SystemStatusText().toStdString(), "");
  // Over an editor: its hint.
  gui::TEditform* editor = NewEditor();
  // The same event object can be sent again, as sendEvent doesn't take ownership of it.
  QApplication::sendEvent(editor->Memo1()->viewport(), &enter);
  EXPECT_EQ(main->SystemStatusText().toStdString(), "Editorfenster");
}

TEST_F(MainFormTest, AMenuOpenedWithTheKeyboardKeepsTheHintOfItsFirstEntry) {
  // Alt+D opens "&Datei"; its first entry is "&Neu", whose hint is the one expected below.
  QTest::keyClick(main.get(), Qt::Key_D, Qt::AltModifier);
  QApplication::processEvents();
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  // The mouse leaves the menu bar and enters the frame while the menu is open.
  QEvent leave(QEvent::Leave), enter(QEvent::Enter);
  QApplication::sendEvent(main->menuBar(), &leave);
  // With no menu open, entering the area shows the main window's own hint, which is empty here.
  // That must not wipe out the hint of the highlighted entry.
  QApplication::sendEvent(main->MdiArea()->viewport(), &enter);
  QApplication::processEvents();
  EXPECT_EQ(main->SystemStatusText().toStdString(), "Neue Datei erzeugen");
  // Closes the popup so that it doesn't stay open beyond the test.
  QTest::keyClick(popup, Qt::Key_Escape);
  QApplication::processEvents();
}

TEST_F(MainFormTest, AShortMessageIsStillWideEnoughForItsTitle) {
  // Filled in by the lambda while the dialog is up. If no dialog appears both stay 0 and the first
  // check on the width fails.
  int width = 0, titleWidth = 0;
  Answer([&](QDialog& d) {
    // Applies style and font before measuring; until then the layout and the font metrics may give
    // other values.
    d.ensurePolished();
    width = d.layout()->minimumSize().width();
    titleWidth = d.fontMetrics().horizontalAdvance(d.windowTitle());
    return static_cast<int>(QMessageBox::Ok);
  });
  gui::ShowPlainMessage(main.get(), QStringLiteral("OK."));
  EXPECT_GE(width, 260);
  // The stricter of the two limits depends on the title: one of 90 pixels asks for 250, so 260
  // decides, while one of 150 asks for 310.
  EXPECT_GE(width, titleWidth + 160);
}

TEST_F(MainFormTest, StartLogoClosesOnClickOrTimerAndGuardsInfo) {
  main->HelpAboutItemClick();  // Info: a logo that stays until clicked
  gui::TStartlogo* logo = main->Startlogo();
  ASSERT_NE(logo, nullptr);
  EXPECT_TRUE(main->LogoShowing());
  // The info logo is the one that waits for a click, so no timer may close it.
  EXPECT_FALSE(logo->Timer1()->isActive());
  EXPECT_EQ(main->OwnHint().toStdString(), "<Mausklick> auf das Infofenster zum Schließen");
  EXPECT_EQ(logo->size(), QSize(447, 148));
  EXPECT_EQ(logo->Label1()->text().toStdString(), "Vorlux 1.5");
  main->HelpAboutItemClick();  // refused while one shows
  // The same pointer shows that the second call neither replaced nor stacked the logo.
  EXPECT_EQ(main->Startlogo(), logo);
  QTest::mouseClick(logo->Label2(), Qt::LeftButton);  // a click on a label closes it
  // Lets events left over from the click run before the state is read.
  QApplication::processEvents();
  EXPECT_FALSE(main->LogoShowing());
  EXPECT_EQ(main->OwnHint().toStdString(), "");
  EXPECT_EQ(main->Startlogo(), nullptr);

  // The logo of the start: its timer runs once and closes it.
  main.reset();
  // Passing true asks for the start logo, which the fixture leaves out. The logo pointer is
  // fetched anew below because the previous main window is gone.
  main = std::make_unique<gui::TMainForm>(true);
  logo = main->Startlogo();
  ASSERT_NE(logo, nullptr);
  EXPECT_TRUE(logo->Timer1()->isActive());
  EXPECT_TRUE(logo->Timer1()->isSingleShot());
  EXPECT_EQ(logo->Timer1()->interval(), 5000);
  // Calls the timer's handler directly, which spares the test the wait of five seconds.
  logo->Timer1Timer();
  QApplication::processEvents();
  EXPECT_FALSE(main->LogoShowing());
}

TEST_F(MainFormTest, NewCountsEveryChildWindow) {
  NewEditor();
  NewEditor();
  NewEditor();
  std::vector<std::string> captions;
  for (QMdiSubWindow* child : main->ChildWindows()) captions.push_back(child->windowTitle().toStdString());
  EXPECT_EQ(captions, (std::vector<std::string>{"NONAME1.ASS", "NONAME2.ASS", "NONAME3.ASS"}));
  // Leaves NONAME2 and NONAME3. The number for a new editor is the count of open windows plus one,
  // so 2 + 1 gives 3 a second time.
  main->ChildWindows()[0]->close();
  NewEditor();  // three windows open: the number repeats
  EXPECT_EQ(main->ActiveEditor()->windowTitle().toStdString(), "NONAME3.ASS");
}

TEST_F(MainFormTest, MenuStateFollowsTheActiveWindow) {
  // With no child window open, whatever needs an editor, a loaded program or a window to arrange
  // must be off.
  for (const char* name : {"FileCloseItem", "FileSaveItem", "PrintItem", "AssemblyItem", "CutItem",
                           "PasteItem", "LoadItem", "StartItem", "WindowCascadeItem"})
    EXPECT_FALSE(Enabled(name)) << name;
  // These items work without a child window.
  for (const char* name : {"FileNewItem", "FileOpenItem", "PrinterItem", "FileExitItem", "RegisterItem",
                           "MoniItem", "Inhalt1", "HelpAboutItem"})
    EXPECT_TRUE(Enabled(name)) << name;
  EXPECT_FALSE(main->Button(QStringLiteral("AssemblyBtn"))->isEnabled());

  gui::TEditform* editor = NewEditor(QStringLiteral("LDA 1\nSTA 2\n"));
  EXPECT_TRUE(Enabled("AssemblyItem"));
  EXPECT_TRUE(Enabled("WindowCascadeItem"));
  // Text alone isn't enough for cutting: inserting it leaves the cursor behind the text with
  // nothing selected.
  EXPECT_FALSE(Enabled("CutItem"));
  // Selecting with the mouse enables cut, copy and delete on release.
  QWidget* viewport = editor->Memo1()->viewport();
  // A new cursor stands at position 0, so the first point lies at the start of the first line.
  QTextCursor at(editor->Memo1()->document());
  const QPoint lineStart = editor->Memo1()->cursorRect(at).center();
  // Position 4 is behind "LDA " with its blank, so the drag selects these four characters.
  at.setPosition(4);
  const QPoint afterLda = editor->Memo1()->cursorRect(at).center();
  // Press, move and release are sent one by one because a plain click would select nothing, and
  // the menu is expected to follow on the release.
  QTest::mousePress(viewport, Qt::LeftButton, {}, lineStart);
  QTest::mouseMove(viewport, afterLda);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, afterLda);
  EXPECT_TRUE(editor->Memo1()->textCursor().hasSelection());
  EXPECT_TRUE(Enabled("CutItem"));
  EXPECT_TRUE(main->Button(QStringLiteral("ClearBtn"))->isEnabled());
  // A click without a drag drops the selection, and copying must be off again.
  QTest::mouseClick(viewport, Qt::LeftButton, {}, lineStart);
  EXPECT_FALSE(Enabled("CopyItem"));

  QGuiApplication::clipboard()->setText(QStringLiteral("x"));
  // Called by hand so that the check sees the new clipboard content without waiting for another
  // event to refresh the menu.
  main->UpdateMenuItems();
  EXPECT_TRUE(Enabled("PasteItem"));
  // A minimized editor is no editor for the menu.
  editor->showMinimized();
  EXPECT_FALSE(Enabled("AssemblyItem"));
  // It is still a child window, so the window commands stay available although the editing ones
  // are off.
  EXPECT_TRUE(Enabled("WindowIconItem"));
}

TEST_F(MainFormTest, EditorLetsTheMenuShortcutsThrough) {
  gui::TEditform* editor = NewEditor(QStringLiteral("abc\ndef"));
  editor->Memo1()->setFocus();
  // Counts how often the menu action fires, which shows that the key reached the menu and not just
  // the memo.
  QSignalSpy assemble(main->Item(QStringLiteral("AssemblyItem")), &QAction::triggered);
  // A Qt text widget takes Ctrl+A for "select all" by itself; here the key has to get through to
  // "&Assemblieren".
  QTest::keyClick(editor->Memo1(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(assemble.count(), 1);
  // selectedText() puts U+2029 in place of line breaks, so this is how "abc\ndef" would read if
  // everything were selected.
  EXPECT_NE(editor->Memo1()->textCursor().selectedText().toStdString(), "abc\u2029def");  // no select-all
  // Ctrl+D with "Löschen" disabled (nothing selected) deletes nothing.
  editor->Memo1()->moveCursor(QTextCursor::Start);
  // The shortcut of a disabled action doesn't trigger it, and the key must not fall through to
  // some deletion in the memo either.
  QTest::keyClick(editor->Memo1(), Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(editor->Memo1()->toPlainText().toStdString(), "abc\ndef");
  // With a selection Ctrl+D is the menu's delete.
  editor->Memo1()->selectAll();
  // The selection was made by code, without the mouse release that refreshes the menu in normal
  // use. The delete action has to be enabled before its shortcut can work.
  main->UpdateMenuItems();
  QTest::keyClick(editor->Memo1(), Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(editor->Memo1()->toPlainText().toStdString(), "");
}

TEST_F(MainFormTest, CloseAllKeepsOnlyTheRefusingWindow) {
  // The typed text makes this editor modified, so it asks before closing; the next one is empty
  // and must close without a question.
  NewEditor(QStringLiteral("bleibt"));
  gui::TEditform* clean = NewEditor();
  (void)clean;
  QString asked;
  // Set up before the call that opens the question, because that call doesn't return until the
  // question is answered. The text of the question ends up in asked.
  AnswerButton(QMessageBox::Cancel, &asked);
  main->WindowAllCloseItemClick();
  QApplication::processEvents();
  EXPECT_EQ(asked.toStdString(), "Änderungen speichern in 'NONAME1.ASS'?");
  // Fatal, since the next line takes the first window of the list.
  ASSERT_EQ(main->ChildWindows().size(), 1);
  EXPECT_EQ(main->ChildWindows()[0]->windowTitle().toStdString(), "NONAME1.ASS");
}

TEST_F(MainFormTest, CascadeAndTileKeepWindowsLargeAndTheIconsFree) {
  gui::TEditform* a = NewEditor();
  NewEditor();
  gui::TEditform* c = NewEditor();
  const QRect area = main->MdiArea()->viewport()->rect();
  // Large means at least two thirds of the area in both directions. Multiplying instead of
  // dividing keeps it exact in integers: an area 900 wide asks for 600.
  auto large = [&](QMdiSubWindow* w) {
    return w->width() * 3 >= area.width() * 2 && w->height() * 3 >= area.height() * 2;
  };
  main->WindowCascadeItemClick();
  for (QMdiSubWindow* w : main->ChildWindows()) EXPECT_TRUE(large(w)) << w->windowTitle().toStdString();
  EXPECT_GT(c->y(), a->y());  // each below the one before, by a title bar
  // Arranging the windows must not change which one is active.
  EXPECT_EQ(main->ActiveChild(), c);
  // Closing one cascades the others, large still.
  c->close();
  QApplication::processEvents();
  ASSERT_EQ(main->ChildWindows().size(), 2);
  for (QMdiSubWindow* w : main->ChildWindows()) EXPECT_TRUE(large(w)) << w->windowTitle().toStdString();

  // Tiling leaves the row of a minimized window free and goes around the machine window.
  gui::TEditform* icon = NewEditor();
  icon->showMinimized();
  QApplication::processEvents();
  main->MoniBtnClick(nullptr);
  // Child windows are listed in the order they were opened, so the machine window just opened is
  // the last one.
  QMdiSubWindow* machine = main->ChildWindows().last();
  // In this frame there is room enough, so tiling has to leave the size of the machine window as
  // it is.
  const QSize fixed = machine->size();
  main->WindowTileItemClick();
  EXPECT_EQ(machine->size(), fixed);
  for (QMdiSubWindow* w : main->ChildWindows()) {
    // The icon would otherwise be measured against its own top edge.
    if (w == icon) continue;
    // QRect::bottom() is the last row inside the rectangle: a window at y 0 with a height of 500
    // ends at 499.
    EXPECT_LE(w->geometry().bottom(), icon->y()) << w->windowTitle().toStdString();
    // The machine window would of course intersect itself. The long message gives all positions,
    // as a failure depends on the sizes the platform chose.
    if (w != machine) {
      EXPECT_FALSE(w->geometry().intersects(machine->geometry()))
          << w->windowTitle().toStdString() << " " << w->x() << "," << w->y() << " " << w->width() << "x"
          << w->height() << " machine " << machine->x() << "," << machine->y() << " " << fixed.width() << "x"
          << fixed.height() << " area " << area.width() << "x" << area.height();
    }
  }
}

TEST_F(MainFormTest, TileCoversNoWindowWhenTheMachineWindowFillsTheFrame) {
  // A small main window, three editors and the machine window as large as fits: tiling
  // makes the machine window smaller, so that the editors get a room of their own.
  main->resize(800, 600);
  QApplication::processEvents();
  for (int i = 0; i < 3; ++i) NewEditor();
  main->MoniBtnClick(nullptr);
  // The cast gives null if the last window is of another type, and the assertion below then stops
  // the test before ScalePercent() is called.
  auto* machine = qobject_cast<gui::TCPUForm*>(main->ChildWindows().last());
  ASSERT_NE(machine, nullptr);
  // Taken before tiling, because only the comparison shows that the machine window gave up room.
  const int before = machine->ScalePercent();
  // The viewport's rectangle starts at 0,0 and child windows are placed in the same coordinates,
  // so the two can be compared directly.
  const QRect area = main->MdiArea()->viewport()->rect();
  main->WindowTileItemClick();
  EXPECT_LT(machine->ScalePercent(), before);
  const QList<QMdiSubWindow*> windows = main->ChildWindows();
  for (qsizetype i = 0; i < windows.size(); ++i) {
    EXPECT_TRUE(area.contains(windows[i]->geometry())) << windows[i]->windowTitle().toStdString();
    // Starting at i + 1 checks each pair once and no window against itself; four windows make 3 +
    // 2 + 1 = 6 pairs.
    for (qsizetype j = i + 1; j < windows.size(); ++j)
      EXPECT_FALSE(windows[i]->geometry().intersects(windows[j]->geometry()))
          << windows[i]->windowTitle().toStdString() << " / " << windows[j]->windowTitle().toStdString();
  }
}

TEST_F(MainFormTest, ExitCancelledLeavesEverythingAndWritesNoHistory) {
  // The first and third editor are modified and will ask; the second is empty and is passed over,
  // so two answers are enough for three windows.
  NewEditor(QStringLiteral("eins"));
  NewEditor();
  NewEditor(QStringLiteral("drei"));
  AnswerButton(QMessageBox::No);      // the first editor agrees to lose its text
  AnswerButton(QMessageBox::Cancel);  // the third refuses
  EXPECT_FALSE(main->close());
  // The first editor had already agreed, yet it is still open: no window may close until all have
  // been asked and none has refused.
  EXPECT_EQ(main->ChildWindows().size(), 3);
  // The path is relative to the temporary working directory of the test, so no file of an earlier
  // run can be found here.
  EXPECT_FALSE(QFile::exists(QStringLiteral("history.lst")));
  // The answer of the first counts no longer: a new exit asks again.
  AnswerButton(QMessageBox::No);
  // Two answers again, for the first and the third editor. If the earlier No had been remembered,
  // the first would not ask and this answer would be left over.
  AnswerButton(QMessageBox::No);
  EXPECT_TRUE(main->close());
  EXPECT_TRUE(QFile::exists(QStringLiteral("history.lst")));
  // A completed exit writes the file even when there is nothing to list; none of the three editors
  // was ever saved under a name.
  EXPECT_EQ(ReadAll("history.lst"), "");
}

}  // namespace
}  // namespace vorlux::test

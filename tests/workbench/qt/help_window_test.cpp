// The help window: a German top-level window of its own with the contents page, working
// navigation, and pages whose every link leads to a page (and anchor) that exists.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include "tests/qt_support/qt_test_support.h"
#include "workbench/qt/help_window.h"

#ifndef VORLUX_HELP_DIR
#error "VORLUX_HELP_DIR must name the folder of the help pages"
#endif

namespace vorlux::gui {
namespace {

// Drives the help window through its browser, buttons and keys, and checks the compiled-in pages
// by loading them from their qrc addresses into separate QTextBrowser objects. HelpWindow() hands
// out one window shared by the whole process, so the fixture deletes it around each test and
// Open() shows it again and waits until it is exposed. The navigation tests build up a history
// step by step, so the order of their clicks and setSource calls decides what Back and Forward
// must show. The page tests rely on AnchorsOf to collect links and anchor names from the parsed
// document, not from the HTML text.
const QUrl kContents(QString::fromUtf8(THelpWindow::kContentsPage));

// The name may carry a fragment: "befehle.html#LDA" gives a URL whose fragment() is "LDA". QFile
// and QDir take the ":/hilfe/" form of the same folder instead, as they don't understand the qrc
// scheme.
QUrl Page(const QString& name) { return QUrl(QStringLiteral("qrc:/hilfe/") + name); }

// Hrefs keeps document order and may hold the same link twice; Names is a set because it only
// serves lookups.
struct TAnchors {
  QStringList Hrefs;
  QSet<QString> Names;
};

TAnchors AnchorsOf(const QTextDocument& document) {
  TAnchors a;
  // A block is a paragraph and a fragment a run of text in one format, so a link whose text
  // changes format in the middle is met once per run.
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      if (!format.isAnchor()) continue;
      // An anchor may be a link, a named target or both, so the two are gathered independently.
      if (!format.anchorHref().isEmpty()) a.Hrefs << format.anchorHref();
      for (const QString& name : format.anchorNames()) a.Names.insert(name);
    }
  }
  return a;
}

// Clicks the middle of the first link to href in the browser's page.
bool ClickLink(QTextBrowser* browser, const QString& href) {
  const QTextDocument& document = *browser->document();
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      // Text outside links has an empty href and is passed over here as well.
      if (fragment.charFormat().anchorHref() != href) continue;
      QTextCursor cursor(browser->document());
      // Fragment positions count from the start of the document, so a link at 40 with 10
      // characters puts the cursor at 45, well inside its text.
      cursor.setPosition(fragment.position() + fragment.length() / 2);
      browser->setTextCursor(cursor);
      // Scrolling comes before measuring, since cursorRect is given in viewport coordinates and
      // changes when the page scrolls.
      browser->ensureCursorVisible();
      const QPoint at = browser->cursorRect(cursor).center();
      QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, at);
      // Leaves at once because the click may have loaded another page, after which the block and
      // the iterator no longer belong to a living document.
      return true;
    }
  }
  return false;
}

// Gives each test a fresh help window, and helpers to open it and to read pages without it.
class HelpWindowTest : public test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    delete HelpWindow();  // every test starts without a help window
  }
  void TearDown() override {
    // Harmless if the test deleted the window itself, as HelpWindow() is then null.
    delete HelpWindow();
    GuiTest::TearDown();
  }

  // Returns null if no window came up, so callers assert on the result before using it. Waiting
  // for exposure matters because clicks and positions need a window that is really laid out and
  // shown.
  THelpWindow* Open(QWidget* mainWindow = nullptr) {
    ShowHelpContents(mainWindow);
    THelpWindow* w = HelpWindow();
    if (w) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    return w;
  }

  // Every help page compiled into the program.
  static QStringList ResourcePages() {
    // entryList gives bare file names such as "inhalt.html"; sorting them makes the list
    // comparable with the sorted one of the source folder.
    QStringList pages = QDir(QStringLiteral(":/hilfe")).entryList({QStringLiteral("*.html")});
    pages.sort();
    return pages;
  }

  // Loads the page into a browser of its own that is never shown, so the text is what QTextBrowser
  // decoded and the help window's history stays untouched.
  static QString PlainTextOf(const QUrl& url) {
    QTextBrowser browser;
    browser.setSource(url);
    return browser.toPlainText();
  }
};

TEST_F(HelpWindowTest, OpensAsGermanNonModalTopLevelWindowWithTheContents) {
  QWidget mainWindow;
  mainWindow.show();
  THelpWindow* w = Open(&mainWindow);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Vorlux - Hilfe"));
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->isWindow());
  EXPECT_EQ(w->parentWidget(), nullptr);  // not a child window of the frame
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(w->windowModality(), Qt::NonModal);
  // A modal help window would block the main window for input.
  EXPECT_TRUE(mainWindow.isEnabled());
  EXPECT_EQ(w->Browser()->source(), kContents);
  EXPECT_EQ(w->Browser()->documentTitle(), QStringLiteral("Vorlux-Hilfe: Inhalt"));
  const QString text = w->Browser()->toPlainText();
  EXPECT_TRUE(text.contains(QStringLiteral("Dein erstes Programm")));
  EXPECT_TRUE(text.contains(QString::fromUtf8("Einstellungen der Lehrkraft")));
  EXPECT_EQ(w->ContentsButton()->text(), QStringLiteral("&Inhalt"));
  EXPECT_EQ(w->BackButton()->text(), QString::fromUtf8("&Zurück"));
  EXPECT_FALSE(w->BackButton()->isEnabled());
  // It fits on the screen.
  const QRect area = w->screen()->availableGeometry();
  EXPECT_TRUE(area.contains(w->geometry())) << w->geometry().width() << "x" << w->geometry().height();
  EXPECT_LE(w->width(), 800);
  EXPECT_LE(w->height(), 700);
}

TEST_F(HelpWindowTest, LaterCallsShowTheContentsAgainInTheSameWindow) {
  THelpWindow* w = Open();
  ASSERT_NE(w, nullptr);
  // The history is now contents, befehle.html, which the steps after reopening build on.
  w->Browser()->setSource(Page(QStringLiteral("befehle.html")));
  ASSERT_TRUE(w->BackButton()->isEnabled());
  // Closing only hides the window: the pointer stays valid, and the next Open() must return the
  // same one.
  w->close();
  EXPECT_FALSE(w->isVisible());

  EXPECT_EQ(Open(), w);
  EXPECT_TRUE(w->isVisible());
  // Reopening adds the contents as a new step, making the history contents, befehle.html,
  // contents.
  EXPECT_EQ(w->Browser()->source(), kContents);
  // The page read before is one step back.
  QTest::mouseClick(w->BackButton(), Qt::LeftButton);
  EXPECT_EQ(w->Browser()->source(), Page(QStringLiteral("befehle.html")));
  EXPECT_TRUE(w->ForwardButton()->isEnabled());
  QTest::mouseClick(w->ForwardButton(), Qt::LeftButton);
  EXPECT_EQ(w->Browser()->source(), kContents);
}

TEST_F(HelpWindowTest, LinksBackAndContentsNavigate) {
  THelpWindow* w = Open();
  ASSERT_NE(w, nullptr);
  QTextBrowser* b = w->Browser();
  // A click on the first link of the contents page.
  ASSERT_TRUE(ClickLink(b, QStringLiteral("erstes_programm.html")));
  EXPECT_EQ(b->source(), Page(QStringLiteral("erstes_programm.html")));
  EXPECT_TRUE(w->BackButton()->isEnabled());
  // A jump to an anchor is a history step like a page, so one step back from here is the page of
  // the clicked link.
  b->setSource(Page(QStringLiteral("befehle.html#LDA")));
  EXPECT_EQ(b->source(), Page(QStringLiteral("befehle.html#LDA")));
  QTest::mouseClick(w->BackButton(), Qt::LeftButton);
  EXPECT_EQ(b->source(), Page(QStringLiteral("erstes_programm.html")));
  QTest::mouseClick(w->ContentsButton(), Qt::LeftButton);
  EXPECT_EQ(b->source(), kContents);
  // The contents button goes forward to the contents as a new step and doesn't clear the history.
  EXPECT_TRUE(w->BackButton()->isEnabled());
  // Alt+Left goes back, F1 shows the contents again.
  w->activateWindow();
  QTest::keyClick(b, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(b->source(), Page(QStringLiteral("erstes_programm.html")));
  QTest::keyClick(b, Qt::Key_F1);
  EXPECT_EQ(b->source(), kContents);
}

TEST_F(HelpWindowTest, EscapeClosesTheWindowAndTheMainWindowTakesItAlong) {
  // Created on the heap because the test deletes it halfway to see what becomes of the help
  // window.
  auto* mainWindow = new QWidget;
  mainWindow->show();
  THelpWindow* w = Open(mainWindow);
  ASSERT_NE(w, nullptr);
  // The main window ends the program even while the help is open.
  EXPECT_FALSE(w->testAttribute(Qt::WA_QuitOnClose));
  w->activateWindow();
  QTest::keyClick(w->Browser(), Qt::Key_Escape);
  EXPECT_FALSE(w->isVisible());
  delete mainWindow;
  // The help window has no parent widget, so Qt's parent-child deletion alone wouldn't remove it;
  // it has to go together with the main window all the same.
  EXPECT_EQ(HelpWindow(), nullptr);
}

TEST_F(HelpWindowTest, EveryPageIsCompiledInAndReachableFromTheContents) {
  // The pages in the program are exactly the page files of the source folder.
  QStringList sources = QDir(QStringLiteral(VORLUX_HELP_DIR)).entryList({QStringLiteral("*.html")});
  sources.sort();
  Open();
  EXPECT_EQ(ResourcePages(), sources);
  EXPECT_TRUE(QFile::exists(QStringLiteral(":/hilfe/hilfe.css")));

  // Breadth-first search from the contents page. A page is marked when it is queued, not when it
  // is read, so it is queued once at most and pages linking to each other can't keep the loop
  // going.
  QSet<QString> reached{QStringLiteral("inhalt.html")};
  QStringList todo{QStringLiteral("inhalt.html")};
  QTextBrowser browser;
  while (!todo.isEmpty()) {
    const QString name = todo.takeFirst();
    browser.setSource(Page(name));
    for (const QString& href : AnchorsOf(*browser.document()).Hrefs) {
      // Resolving against the current page and taking the file name drops the fragment:
      // "befehle.html#LDA" counts as befehle.html, and a bare "#LDA" as the page itself.
      const QString target = Page(name).resolved(QUrl(href)).fileName();
      // Targets that don't exist are skipped here; the test of the links reports them.
      if (!reached.contains(target) && QFile::exists(QStringLiteral(":/hilfe/") + target)) {
        reached.insert(target);
        todo << target;
      }
    }
  }
  for (const QString& page : sources) EXPECT_TRUE(reached.contains(page)) << page.toStdString();
}

TEST_F(HelpWindowTest, EveryLinkOnEveryPageLeadsToAnExistingPageAndAnchor) {
  Open();
  const QStringList pages = ResourcePages();
  // Without pages the loops below would check nothing and the test would pass.
  ASSERT_FALSE(pages.isEmpty());
  QMap<QString, QSet<QString>> anchorNames;
  QTextBrowser browser;
  // The names of all pages are gathered in a first pass, because a link may lead to a page that
  // comes later in the list.
  for (const QString& page : pages) {
    browser.setSource(Page(page));
    anchorNames[page] = AnchorsOf(*browser.document()).Names;
  }
  int links = 0;
  for (const QString& page : pages) {
    browser.setSource(Page(page));
    EXPECT_FALSE(browser.documentTitle().isEmpty()) << page.toStdString();
    for (const QString& href : AnchorsOf(*browser.document()).Hrefs) {
      ++links;
      const QUrl target = Page(page).resolved(QUrl(href));
      SCOPED_TRACE(page.toStdString() + " -> " + href.toStdString());
      // Relative links inherit qrc from the page, so this fails for a link out to the web.
      EXPECT_EQ(target.scheme(), QStringLiteral("qrc"));
      const QString file = target.fileName();
      // Ends the test at the first missing page, before operator[] below would quietly add an
      // empty entry for it.
      ASSERT_TRUE(anchorNames.contains(file)) << "no such page";
      if (target.hasFragment()) {
        EXPECT_TRUE(anchorNames[file].contains(target.fragment())) << "no such anchor";
      }
    }
  }
  EXPECT_GT(links, 0);
}

TEST_F(HelpWindowTest, PagesAreReadAsUtf8) {
  Open();
  const QString text = PlainTextOf(Page(QStringLiteral("modellrechner.html")));
  EXPECT_TRUE(text.contains(QString::fromUtf8("Befehlszähler")));
  EXPECT_TRUE(text.contains(QString::fromUtf8("Überlauf")));
  // U+FFFD is the replacement character a decoder puts in place of bytes it can't read.
  EXPECT_FALSE(text.contains(QChar(0xFFFD)));
}

// The point size of the page's first heading.
double HeadingPoints(QTextBrowser* browser) {
  return browser->document()->begin().charFormat().fontPointSize();
}

TEST_F(HelpWindowTest, CtrlPlusEnlargesThePagesAndTheZoomStaysForTheNextWindow) {
  THelpWindow* w = Open();
  ASSERT_NE(w, nullptr);
  const double normal = HeadingPoints(w->Browser());
  // The page's size at zoom 100; at 150 the heading must have 17 * 1.5 = 25.5 points.
  EXPECT_DOUBLE_EQ(normal, 17.0);
  QTest::keyClick(w->Browser(), Qt::Key_Plus, Qt::ControlModifier);
  // The plus key of the number pad arrives with an extra modifier and has to work like the other
  // one.
  QTest::keyClick(w->Browser(), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(w->Zoom(), 150);
  EXPECT_NEAR(HeadingPoints(w->Browser()), 25.5, 0.06);
  EXPECT_EQ(w->Browser()->source(), kContents);  // the same page, only larger

  // The zoom has to outlive the window object, which is why a new one is opened here.
  delete w;
  w = Open();
  EXPECT_EQ(w->Zoom(), 150);
  EXPECT_NEAR(HeadingPoints(w->Browser()), 25.5, 0.06);
  // Besides testing the reset, this leaves the zoom at 100 for tests that run later in the same
  // process.
  QTest::keyClick(w->Browser(), Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(w->Zoom(), 100);
  EXPECT_DOUBLE_EQ(HeadingPoints(w->Browser()), normal);
}

}  // namespace
}  // namespace vorlux::gui

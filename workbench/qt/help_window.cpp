/*
 * Keeps one help window for the whole program: ShowHelpContents registers the page resources,
 * builds the window on demand and afterwards brings the same one back to its contents page. Zoom
 * requests from the shortcuts and from the mouse wheel meet in ZoomBy, which sets the browser's
 * percentage and stores it for the user. The browser then reloads its page, and during that reload
 * loadResource rewrites the point sizes of the style sheet. The window has no parent, so its
 * lifetime is tied to the main window by hand through the destroyed signal.
 */
#include "workbench/qt/help_window.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "common/qt/user_settings.h"
#include "common/qt/zoom_keys.h"
#include "common/zoom.h"

// The pages live in a static library: their resources must be registered by hand, from
// outside any namespace.
static void InitHelpResources() { Q_INIT_RESOURCE(hilfe); }

namespace vorlux::gui {

const char* const THelpWindow::kCaption = "Vorlux - Hilfe";
const char* const THelpWindow::kContentsPage = "qrc:/hilfe/inhalt.html";

namespace {

// Upper limits rather than fixed sizes: PlaceOnScreen goes below them on a small screen.
constexpr int kPreferredWidth = 800;
constexpr int kPreferredHeight = 700;

// A QPointer turns null by itself when the window is deleted, which is how ShowHelpContents knows
// that it has to build a new one.
QPointer<THelpWindow> gHelpWindow;

}  // namespace

// --- THelpBrowser ------------------------------------------------------------------------

THelpBrowser::THelpBrowser(QWidget* parent) : QTextBrowser(parent) {}

// The reading place is kept as a fraction of the scroll range, because the page's length changes
// with the text size. A bar at 300 of 1200 gives 0.25; if the range is 1800 after the reload, it
// goes to 450. A page without a scroll range counts as 0, which also avoids dividing by zero.
void THelpBrowser::SetZoom(int percent) {
  if (percent == FZoom) return;
  QScrollBar* bar = verticalScrollBar();
  const double place = bar->maximum() > 0 ? static_cast<double>(bar->value()) / bar->maximum() : 0.0;
  // Must be set before reload(), since loadResource reads it while the page is loaded again.
  FZoom = percent;
  // The constructor calls this before a page is set; then just the percentage is kept, and the
  // first page is loaded with it.
  if (source().isValid()) {
    reload();
    bar->setValue(static_cast<int>(place * bar->maximum()));
  }
}

// Pages and pictures pass through unchanged, and so does the style sheet at normal zoom. In other
// cases the sheet comes back as text with new sizes.
QVariant THelpBrowser::loadResource(int type, const QUrl& name) {
  QVariant resource = QTextBrowser::loadResource(type, name);
  if (type != QTextDocument::StyleSheetResource || FZoom == kNormalZoom) return resource;
  // Every size in points grows with the zoom.
  QString sheet = resource.typeId() == QMetaType::QByteArray ? QString::fromUtf8(resource.toByteArray())
                                                              : resource.toString();
  // Matches a whole or decimal number directly followed by "pt", such as "10.5pt"; sizes in other
  // units do not grow.
  static const QRegularExpression kPoints(QStringLiteral("(\\d+(?:\\.\\d+)?)pt"));
  QString scaled;
  qsizetype done = 0;
  for (auto it = kPoints.globalMatch(sheet); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // The text between two matches is copied as it stands; done marks the end of the part already
    // handled. At 150 percent "10pt" becomes "15.0pt".
    scaled += sheet.mid(done, m.capturedStart() - done);
    scaled += QString::number(m.captured(1).toDouble() * FZoom / 100.0, 'f', 1) + QStringLiteral("pt");
    done = m.capturedEnd();
  }
  // The rest after the last match. Without a match done is still 0, and this copies the whole
  // sheet.
  scaled += sheet.mid(done);
  return scaled;
}

void THelpBrowser::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    QTextBrowser::wheelEvent(event);
    return;
  }
  // A result of 0 asks for no zoom, yet the event is accepted, so a wheel turn with Ctrl neither
  // scrolls the page nor reaches the base class.
  if (const int steps = WheelZoomSteps(FWheelAngle, event->angleDelta().y())) emit ZoomRequested(steps);
  event->accept();
}

// --- THelpWindow -------------------------------------------------------------------------

THelpWindow::THelpWindow(QWidget* mainWindow) : QWidget(nullptr, Qt::Window) {
  setWindowTitle(QString::fromUtf8(kCaption));
  setObjectName(QStringLiteral("HelpWindow"));
  // Closing the main window ends the program even while the help is open.
  setAttribute(Qt::WA_QuitOnClose, false);
  // The main window closes its top-level companions when it closes.
  setProperty("vorluxTopLevel", true);

  FContentsButton = new QPushButton(QStringLiteral("&Inhalt"), this);
  FContentsButton->setObjectName(QStringLiteral("ContentsButton"));
  FContentsButton->setToolTip(QStringLiteral("Zur Inhaltsseite der Hilfe"));
  FBackButton = new QPushButton(QString::fromUtf8("&Zurück"), this);
  FBackButton->setObjectName(QStringLiteral("BackButton"));
  FBackButton->setToolTip(QString::fromUtf8("Zur vorher gezeigten Seite (Alt+Pfeil links)"));
  FForwardButton = new QPushButton(QString::fromUtf8("&Vorwärts"), this);
  FForwardButton->setObjectName(QStringLiteral("ForwardButton"));
  FForwardButton->setToolTip(QString::fromUtf8("Wieder vorwärts (Alt+Pfeil rechts)"));
  for (QPushButton* b : {FContentsButton, FBackButton, FForwardButton}) b->setAutoDefault(false);
  // There is no history yet; from here on the browser's two signals connected below switch these
  // buttons.
  FBackButton->setEnabled(false);
  FForwardButton->setEnabled(false);

  FBrowser = new THelpBrowser(this);
  FBrowser->setObjectName(QStringLiteral("HelpBrowser"));
  // Links are followed inside this browser and not handed to the desktop's web browser.
  FBrowser->setOpenExternalLinks(false);
  FBrowser->setOpenLinks(true);
  FBrowser->setFrameShape(QFrame::NoFrame);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(6, 6, 6, 6);
  buttons->addWidget(FContentsButton);
  buttons->addWidget(FBackButton);
  buttons->addWidget(FForwardButton);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(buttons);
  layout->addWidget(FBrowser, 1);

  connect(FContentsButton, &QPushButton::clicked, this, &THelpWindow::ShowContents);
  connect(FBackButton, &QPushButton::clicked, FBrowser, &QTextBrowser::backward);
  connect(FForwardButton, &QPushButton::clicked, FBrowser, &QTextBrowser::forward);
  connect(FBrowser, &QTextBrowser::backwardAvailable, FBackButton, &QPushButton::setEnabled);
  connect(FBrowser, &QTextBrowser::forwardAvailable, FForwardButton, &QPushButton::setEnabled);

  // The zoom keys of the main window's "Fenster" menu, here for this window.
  AddZoomShortcuts(*this, [this](int steps) { ZoomBy(steps); });
  connect(FBrowser, &THelpBrowser::ZoomRequested, this, &THelpWindow::ZoomBy);
  FBrowser->SetZoom(StoredZoom(TZoomWindow::Help));

  PlaceOnScreen(mainWindow);
}

// The shortcuts and the wheel both end here, so the stored percentage follows either way of
// zooming.
void THelpWindow::ZoomBy(int steps) {
  const int percent = ZoomBySteps(FBrowser->Zoom(), steps);
  FBrowser->SetZoom(percent);
  StoreZoom(TZoomWindow::Help, percent);
}

void THelpWindow::PlaceOnScreen(QWidget* mainWindow) {
  // Without a main window the primary screen counts; without any screen the window gets its
  // preferred size and no position.
  QScreen* screen = mainWindow != nullptr ? mainWindow->screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    resize(kPreferredWidth, kPreferredHeight);
    return;
  }
  const QRect area = screen->availableGeometry();
  // On the right of the screen, below the main window's menu and tool bar where there is
  // room; on a small screen smaller, so that the menus and a strip of the editor stay in
  // sight beside the help. The frame is allowed for.
  constexpr int kFrame = 30;
  constexpr int kBelowToolBar = 64;
  // On an area of 1920 x 1040 the window keeps 800 x 700 and stands at left 1104, top 155. On 1024
  // x 600 it shrinks to 716 x 510; the tool bar would ask for top 64, but 600 - 510 - 30 leaves
  // 60, so the lower edge stays on the screen.
  const int width = std::min(kPreferredWidth, area.width() * 7 / 10);
  const int height = std::min(kPreferredHeight, area.height() * 85 / 100);
  resize(width, height);
  const int centred = (area.height() - height - kFrame) / 2;
  const int top = std::max(0, std::min(std::max(centred, kBelowToolBar), area.height() - height - kFrame));
  const int left = std::max(0, area.width() - width - 16);
  move(area.left() + left, area.top() + top);
}

void THelpWindow::ShowContents() {
  const QUrl contents(QString::fromUtf8(kContentsPage));
  // When the contents page is already shown it is not loaded again, only scrolled to its start.
  if (FBrowser->source() != contents) FBrowser->setSource(contents);
  FBrowser->verticalScrollBar()->setValue(0);
}

// Keys arrive here when the focused child has not used them. The modifiers must be exactly none,
// so Shift+F1, for example, goes on to the base class.
void THelpWindow::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  // F1 ("Inhalt") in the help window itself.
  if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F1) {
    ShowContents();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ShowHelpContents(QWidget* mainWindow) {
  if (gHelpWindow.isNull()) {
    // Needed before ShowContents below asks for the first "qrc:" page.
    InitHelpResources();
    gHelpWindow = new THelpWindow(mainWindow);
    // If the help window has already gone by then, the pointer is null and the delete does
    // nothing.
    if (mainWindow != nullptr)
      QObject::connect(mainWindow, &QObject::destroyed, [] { delete gHelpWindow.data(); });
  }
  THelpWindow* window = gHelpWindow.data();
  window->ShowContents();
  // A plain show() would leave a minimized window minimized.
  if (window->isMinimized()) window->showNormal();
  window->show();
  window->raise();
  window->activateWindow();
}

THelpWindow* HelpWindow() { return gHelpWindow.data(); }

}  // namespace vorlux::gui

#include "machine_window/qt/cpu_form_widget.h"

#include <QAbstractEventDispatcher>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <cstring>
#include <utility>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

#include "common/qt/colour_scheme_qt.h"
#include "common/qt/dialogs.h"
#include "common/qt/user_settings.h"
#include "common/text_util.h"
#include "common/zoom.h"
#include "machine_window/qt/bevel_panel.h"
#include "machine_window/qt/cpu_form_design.h"
#include "machine_window/qt/cpu_form_layout.h"
#include "machine_window/qt/input_text.h"
#include "machine_window/qt/line_list_view.h"

namespace vorlux::gui {

namespace {

// A run-mode loop looks at the clock every kRunMessageBatch instructions and processes
// pending events when kSliceMs have passed: Escape, mode clicks and timer ticks still act
// between two instructions, and the loop runs nearly as fast as the machine alone.
constexpr qint64 kSliceMs = 4;
// How late Timer1's ticks may fall behind their schedule and still be caught up.
constexpr qint64 kTimerCatchUpNs = 20 * 1000000;

QFont DesignFont(design::TFont which, int percent) {
  const design::TFontFace& face = design::FontFace(which);
  QFont font;
  font.setFamilies({QString::fromLatin1(face.Family), QString::fromLatin1(face.Fallback)});
  font.setStyleHint(which == design::TFont::Courier11 ? QFont::TypeWriter : QFont::SansSerif);
  font.setPixelSize(std::max(1, ScaledLength(face.PixelHeight, percent)));
  return font;
}

// The model's colours in the palette's scheme: white and black are the displays' own
// background and text, grey the greyed caption of an inactive display.
// What a screen reader calls the controls without a caption of their own (the displays
// and the status line say their caption and value).
const char* SpokenName(const char* item) {
  static const std::pair<const char*, const char*> kNames[] = {
      {"RunMode", "Laufart Run"},           {"Slowmode", "Laufart Slow"},
      {"Stepmode", "Laufart Step"},         {"Modebar", "Geschwindigkeit"},
      {"ProgSpeicher", "Programmspeicher"}, {"DatenSpeicher", "Datenspeicher"},
      {"Eingabefenster", "Eingabefenster"}, {"Ausgabefenster", "Ausgabefenster"},
  };
  for (const auto& [name, spoken] : kNames)
    if (std::strcmp(name, item) == 0) return spoken;
  return nullptr;
}

QColor ModelColour(vorlux::TColour colour) {
  switch (colour) {
    case vorlux::TColour::White: return SchemeColor(TRole::DisplayBackground);
    case vorlux::TColour::Black: return SchemeColor(TRole::DisplayText);
    case vorlux::TColour::Grey: return SchemeColor(TRole::InactiveLabel);
    case vorlux::TColour::ButtonFace: break;
  }
  return design::ButtonFace();
}

void SetLabelColour(QLabel& label, const QColor& colour) {
  if (label.palette().color(QPalette::WindowText) == colour) return;
  QPalette pal = label.palette();
  pal.setColor(QPalette::WindowText, colour);
  label.setPalette(pal);
}

// The character a key types, as the window's 8-bit code page has it; 0 for a key that
// types none (arrows, function keys, modifiers).
char KeyChar(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Escape: return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter: return '\r';
    case Qt::Key_Backspace: return '\b';
    case Qt::Key_Tab: return '\t';
    default: break;
  }
  const QString text = event.text();
  if (text.isEmpty()) return 0;
  const int units = text.at(0).isHighSurrogate() ? 2 : 1;
  const std::string bytes = Utf8ToCp1252(text.left(units).toStdString());
  return bytes.empty() ? 0 : bytes[0];
}

}  // namespace

TCPUForm::TCPUForm(TCPUFormHost& host, uint16_t regActivation, uint16_t stackActivation,
                   const uint16_t& memSize, const TScreenSizes& sizes)
    : QMdiSubWindow(nullptr), FHost(host), FSizes(sizes), FCpu(std::make_unique<TCPU>(host.Abbruch(), memSize)) {
  FCpu->InitSystem(regActivation, stackActivation);
  QMdiArea* area = host.MdiArea();
  QScreen* screen = area ? area->screen() : QGuiApplication::primaryScreen();
  const int screenWidth =
      sizes.ScreenWidth > 0 ? sizes.ScreenWidth : (screen ? screen->size().width() : 640);
  // FormCreate: timer, scale, status 0, CPUWindowOpen.
  FModel = std::make_unique<vorlux::TCPUFormModel>(*FCpu, host.CPUWindowOpen(), screenWidth);

  setObjectName(QStringLiteral("CPUForm"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setProperty("hint", QString::fromLatin1(design::kHint));

  FClient = new QWidget;
  FClient->setObjectName(QStringLiteral("CPUFormClient"));
  setWidget(FClient);
  if (area) area->addSubWindow(this);
  FModel->SetZoom(StoredZoom(TZoomWindow::Machine));
  FModel->FitScaleToClientArea(ClientArea());

  BuildWidgets();
  FModel->SetShell(this);
  FModel->SetMessageBatch(FModel->RunModeSelected() ? kRunMessageBatch : 1);
  LayOut();

  connect(this, &QMdiSubWindow::windowStateChanged, this, [this] { FHost.UpdateMenuItems(); });
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusMoved(now); });
  if (QMenu* menu = systemMenu()) connect(menu, &QMenu::aboutToShow, this, [this] { HideSizeEntry(); });
  FSlice.start();
  // Startup sync: nothing depends on an earlier notification.
  RenderAll();
}

TCPUForm::~TCPUForm() {
  // The widgets read the model's lists; they go while the model still exists.
  disconnect(qApp, nullptr, this, nullptr);
  // The frame's own destruction still changes the window's state.
  disconnect(this, &QMdiSubWindow::windowStateChanged, this, nullptr);
  FTimer1->stop();
  FModel->SetShell(nullptr);
  QWidget* client = widget();
  setWidget(nullptr);
  delete client;
}

// --- Building ----------------------------------------------------------------------------

TClientArea TCPUForm::ClientArea() const {
  QMdiArea* area = FHost.MdiArea();
  // The frame around the client area (title bar and borders) does not scale; it is known
  // once the window sits in the frame.
  const QMargins frame = contentsMargins();
  TClientArea clientArea;
  clientArea.Width = FSizes.ClientWidth > 0 ? FSizes.ClientWidth : (area ? area->viewport()->width() : 0);
  clientArea.Height = FSizes.ClientHeight > 0 ? FSizes.ClientHeight : (area ? area->viewport()->height() : 0);
  clientArea.FrameWidth = frame.left() + frame.right();
  clientArea.FrameHeight = frame.top() + frame.bottom();
  return clientArea;
}

void TCPUForm::LayOut() {
  const int percent = ScalePercent();
  const auto S = [percent](int length) { return ScaledLength(length, percent); };
  FClient->setFixedSize(S(design::kClientWidth), S(design::kClientHeight));
  for (size_t n = 0; n < design::kItemCount; ++n) {
    const design::TItem& item = design::kItems[n];
    QWidget* w = FClient->findChild<QWidget*>(QLatin1String(item.Name));
    if (!w) continue;
    if (item.Font != design::TFont::None) w->setFont(DesignFont(item.Font, percent));
    if (item.Kind == design::TKind::Radio) {
      // The round button grows with the window like everything else.
      w->setStyleSheet(QStringLiteral("QRadioButton::indicator { width: %1px; height: %1px; }"
                                      "QRadioButton { spacing: 0px; }")
                           .arg(S(13)));
    }
    if (item.Width > 0 && item.Height > 0) {
      w->setGeometry(S(item.Left), S(item.Top), S(item.Width), S(item.Height));
    } else {
      w->move(S(item.Left), S(item.Top));
      w->adjustSize();
    }
  }
  for (TLineListView* view : {FProgSpeicher, FDatenSpeicher, FAusgabefenster})
    view->SetLineHeight(S(design::kLineHeight));

  const TClientArea clientArea = ClientArea();
  const QSize outer(FClient->width() + clientArea.FrameWidth, FClient->height() + clientArea.FrameHeight);
  setFixedSize(outer);
  if (QMdiArea* area = FHost.MdiArea()) {
    QWidget* main = area->window();
    int menuHeight = 0;
    if (auto* mw = qobject_cast<QMainWindow*>(main); mw && mw->menuWidget())
      menuHeight = mw->menuWidget()->height();
    const TWindowPlacement place =
        PlaceCPUWindowInArea(main->frameGeometry().width(), main->height() - menuHeight,
                             outer.width(), outer.height(), FClient->height(), clientArea);
    move(place.Left, place.Top);
  }
}

void TCPUForm::FitWithin(int outerWidth, int outerHeight) {
  if (RunLoopActive() || isMinimized()) return;
  TClientArea area = ClientArea();
  area.Width = std::min(area.Width, outerWidth);
  area.Height = std::min(area.Height, outerHeight);
  const int before = ScalePercent();
  FModel->FitScaleToClientArea(area);
  if (ScalePercent() == before) return;
  LayOut();
  RenderAll();
}

void TCPUForm::ZoomBy(int steps) {
  if (RunLoopActive() || isMinimized()) return;
  // Only steps that show: never larger than fits the main window.
  const int zoom = MachineZoomBySteps(FModel->ScreenWidth(), ClientArea(), FModel->Zoom(), steps);
  StoreZoom(TZoomWindow::Machine, zoom);
  FModel->SetZoom(zoom);
  const int before = ScalePercent();
  FModel->FitScaleToClientArea(ClientArea());
  if (ScalePercent() == before) return;
  LayOut();
  RenderAll();
}

void TCPUForm::BuildWidgets() {
  const int percent = ScalePercent();
  const auto S = [percent](int length) { return ScaledLength(length, percent); };
  FClient->setAutoFillBackground(true);

  const int lineHeight = S(design::kLineHeight);
  for (size_t n = 0; n < design::kItemCount; ++n) {
    const design::TItem& item = design::kItems[n];
    QWidget* parent = *item.Parent ? FClient->findChild<QWidget*>(QLatin1String(item.Parent)) : FClient;
    Q_ASSERT(parent);
    const QString name = QLatin1String(item.Name);
    QWidget* w = nullptr;
    switch (item.Kind) {
      case design::TKind::Area:
      case design::TKind::Display:
      case design::TKind::StatusLine: {
        auto* panel = new TBevelPanel(item.Outer, item.Inner, item.BevelWidth, item.Align, parent);
        panel->SetColour(design::Colour(item.Colour));
        if (item.Text) panel->SetText(QString::fromUtf8(item.Text));
        if (item.Kind == design::TKind::StatusLine) {
          FMeldungszeile = panel;
          panel->SetStatusRole(true);
        }
        w = panel;
        break;
      }
      case design::TKind::Label: {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setMargin(0);
        label->setIndent(0);
        if (item.Text) label->setText(QString::fromUtf8(item.Text));
        w = label;
        break;
      }
      case design::TKind::ListBox: {
        const bool output = name == QLatin1String("Ausgabefenster");
        const bool prog = name == QLatin1String("ProgSpeicher");
        const TLineList& list =
            output ? FModel->Output() : FModel->View(prog ? vorlux::ProgSpeicher : vorlux::DatenSpeicher);
        // The program view: its one highlighted line is the machine's, a click only moves
        // the current line; the data view and the output window: multiple with range
        // selection.
        auto* view = new TLineListView(list, lineHeight,
                                       prog ? QAbstractItemView::NoSelection
                                            : QAbstractItemView::ExtendedSelection,
                                       parent);
        if (output) {
          FAusgabefenster = view;
          view->SetScrollPastEnd(true);
          view->OnSelect = [this](int line, bool selected) { FModel->SelectOutputLine(line, selected); };
          view->OnScroll = [this](int top) { FModel->ScrollOutput(top); };
          view->OnVisibleLines = [this](int count) { FModel->SetOutputVisibleLineCount(count); };
        } else {
          const TView v = prog ? vorlux::ProgSpeicher : vorlux::DatenSpeicher;
          (prog ? FProgSpeicher : FDatenSpeicher) = view;
          view->OnSelect = [this, v](int line, bool selected) { FModel->SelectViewLine(v, line, selected); };
          if (prog) {
            // Breakpoints: a light red background and a red mark at the left edge.
            view->LineModel()->Marked = [this](int line) { return FModel->IsBreakpointLine(line); };
            view->LineModel()->Background = [this](int line) {
              return FModel->IsBreakpointLine(line) ? QVariant(design::BreakpointLine()) : QVariant();
            };
            connect(view, &QAbstractItemView::doubleClicked, this,
                    [this](const QModelIndex& index) { ToggleBreakpointAt(index.row()); });
          } else {
            view->LineModel()->Background = [this](int line) {
              const TLineList& data = FModel->View(vorlux::DatenSpeicher);
              return line < data.Count() && data.Lines[static_cast<size_t>(line)].Changed
                         ? QVariant(design::ChangedValue())
                         : QVariant();
            };
          }
          view->OnScroll = [this, v](int top) { FModel->ScrollView(v, top); };
          view->OnVisibleLines = [this, v](int count) { FModel->SetVisibleLineCount(v, count); };
        }
        w = view;
        break;
      }
      case design::TKind::Memo: {
        auto* memo = new TInputMemo(parent);
        memo->Fits = [this](size_t replaced, size_t inserted) { return FModel->InputInsertFits(replaced, inserted); };
        memo->Refused = [this] { ShowWarning(this, QString::fromUtf8(TCPUFormModel::kInputTooLongMessage)); };
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        memo->setTabChangesFocus(true);
        FEingabefenster = memo;
        connect(memo, &QPlainTextEdit::textChanged, this, [this] { PushInputToModel(); });
        connect(memo, &QPlainTextEdit::cursorPositionChanged, this, [this] { PushInputToModel(); });
        w = memo;
        break;
      }
      case design::TKind::Radio: {
        auto* radio = new QRadioButton(parent);
        radio->setFocusPolicy(Qt::StrongFocus);
        const TRunMode mode = name == QLatin1String("RunMode")    ? TRunMode::Run
                              : name == QLatin1String("Slowmode") ? TRunMode::Slow
                                                                  : TRunMode::Step;
        (mode == TRunMode::Run ? FRunMode : mode == TRunMode::Slow ? FSlowmode : FStepmode) = radio;
        connect(radio, &QRadioButton::toggled, this,
                [this, mode](bool checked) { ModeButtonToggled(mode, checked); });
        w = radio;
        break;
      }
      case design::TKind::ScrollBar: {
        auto* bar = new QScrollBar(Qt::Horizontal, parent);
        bar->setRange(1, 100);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        bar->setInvertedControls(false);  // the right arrow key moves towards "100"
        // The bar shows its start position without telling the model: the timer keeps
        // its interval until the bar is moved.
        bar->setValue(FModel->ModebarPosition());
        bar->setFocusPolicy(Qt::StrongFocus);
        // The style lives as long as the window, which outlives its controls.
        auto* style = new TSpeedBarStyle;
        style->setParent(this);
        bar->setStyle(style);
        FModebar = bar;
        connect(bar, &QScrollBar::valueChanged, this, [this](int position) {
          if (FSyncing) return;
          FModel->ModeBarChange(position);
          FlushPaints();
        });
        w = bar;
        break;
      }
    }
    w->setObjectName(name);  // fonts and geometry: LayOut
    if (const char* spoken = SpokenName(item.Name)) w->setAccessibleName(QString::fromUtf8(spoken));
  }

  for (int i = 0; i < kRegisterCount; ++i) {
    const TDisplay& d = FModel->RegisterDisplay(i);
    FRegisterPanels[i] = FClient->findChild<TBevelPanel*>(QString::fromStdString(d.PanelName));
    FRegisterLabels[i] = FClient->findChild<QLabel*>(QString::fromStdString(d.LabelName));
    Q_ASSERT(FRegisterPanels[i] && FRegisterLabels[i]);
    FRegisterPanels[i]->SetSpokenSource(
        [this, i] { return QString::fromStdString(DisplaySpokenText(FModel->RegisterDisplay(i))); });
    FRegisterPanels[i]->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FRegisterPanels[i], &QWidget::customContextMenuRequested, this, [this, i](const QPoint& at) {
      ShowNumberBaseMenu(TNumberDisplay::Registers, FRegisterPanels[i], at);
    });
  }
  for (int j = 0; j < kStackCount; ++j) {
    const TDisplay& d = FModel->StackDisplay(j);
    FStackPanels[j] = FClient->findChild<TBevelPanel*>(QString::fromStdString(d.PanelName));
    FStackLabels[j] = FClient->findChild<QLabel*>(QString::fromStdString(d.LabelName));
    Q_ASSERT(FStackPanels[j] && FStackLabels[j]);
    FStackPanels[j]->SetSpokenSource(
        [this, j] { return QString::fromStdString(DisplaySpokenText(FModel->StackDisplay(j))); });
    FStackPanels[j]->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FStackPanels[j], &QWidget::customContextMenuRequested, this, [this, j](const QPoint& at) {
      ShowNumberBaseMenu(TNumberDisplay::Stacks, FStackPanels[j], at);
    });
  }

  FDatenSpeicher->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FDatenSpeicher, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    ShowNumberBaseMenu(TNumberDisplay::DataView, FDatenSpeicher->viewport(), at);
  });

  FTimer1 = new QTimer(this);
  FTimer1->setObjectName(QStringLiteral("Timer1"));
  FTimer1->setTimerType(Qt::PreciseTimer);
  FTimer1->setSingleShot(true);
  connect(FTimer1, &QTimer::timeout, this, [this] { Timer1Tick(); });

  // Key preview: every control that can take the keyboard focus, and the window itself,
  // show their keys to the window first.
  installEventFilter(this);
  for (QWidget* child : FClient->findChildren<QWidget*>()) {
    if (child->focusPolicy() != Qt::NoFocus) child->installEventFilter(this);
    // The wheel turns over a list or the input window reach their viewports.
    if (auto* scrolled = qobject_cast<QAbstractScrollArea*>(child)) scrolled->viewport()->installEventFilter(this);
  }
  ApplySchemeColours();
}

void TCPUForm::ApplySchemeColours() {
  QPalette pal = QApplication::palette(FClient);
  pal.setColor(QPalette::Window, design::Colour(design::TColour::Teal));
  FClient->setPalette(pal);
  for (size_t n = 0; n < design::kItemCount; ++n) {
    const design::TItem& item = design::kItems[n];
    if (item.Kind != design::TKind::Area && item.Kind != design::TKind::StatusLine) continue;
    if (auto* panel = FClient->findChild<TBevelPanel*>(QLatin1String(item.Name)))
      panel->SetColour(design::Colour(item.Colour));
  }
  if (!FEingabefenster) return;
  QPalette mp = QApplication::palette(FEingabefenster);
  mp.setColor(QPalette::Base, SchemeColor(TRole::DisplayBackground));
  mp.setColor(QPalette::Text, SchemeColor(TRole::DisplayText));
  FEingabefenster->setPalette(mp);
}

bool TCPUForm::event(QEvent* event) {
  if (event->type() == QEvent::ApplicationPaletteChange && FClient) {
    ApplySchemeColours();
    RenderAll();
  }
  return QMdiSubWindow::event(event);
}

void TCPUForm::RenderAll() {
  RepaintCaption();
  RepaintStatus();
  for (int i = 0; i < kRegisterCount; ++i) RepaintRegister(i);
  for (int j = 0; j < kStackCount; ++j) RepaintStack(j);
  RepaintView(vorlux::ProgSpeicher);
  RepaintView(vorlux::DatenSpeicher);
  RepaintInput();
  RepaintOutput();
  ModeChanged(FModel->SelectedMode());
  TimerChanged(FModel->TimerEnabled(), FModel->TimerInterval());
  FSyncing = true;
  FModebar->setValue(FModel->ModebarPosition());
  FSyncing = false;
  // The captions as the model has them now get the room of their fonts.
  FitLabelFonts(*FClient, ScalePercent());
  LayOutModeControls(*FClient, ScalePercent());
}

void TCPUForm::FormInit() {
  for (int d = 0; d < kNumberDisplayCount; ++d) {
    const auto display = static_cast<TNumberDisplay>(d);
    FModel->SetNumberBase(display, StoredNumberBase(display));
  }
  FModel->FormInit();
  RenderAll();
  if (auto* heading = FClient->findChild<QLabel*>(QStringLiteral("SpeicherfensterLabel")))
    heading->setText(QString::fromUtf8(FModel->DataViewHeading()));
}

namespace {
QString NumberBaseSettingsKey(TNumberDisplay display) {
  return QStringLiteral("Zahlen/") + QString::fromUtf8(NumberDisplayName(display));
}
}  // namespace

TNumberBase TCPUForm::StoredNumberBase(TNumberDisplay display) {
  TNumberBase base = TNumberBase::Signed;
  NumberBaseFromKey(StoredChoice(NumberBaseSettingsKey(display)).toStdString(), base);
  return base;
}

void TCPUForm::StoreNumberBase(TNumberDisplay display, TNumberBase base) {
  StoreChoice(NumberBaseSettingsKey(display), QString::fromLatin1(NumberBaseKey(base)));
}

void TCPUForm::SetNumberBase(TNumberDisplay display, TNumberBase base) {
  StoreNumberBase(display, base);
  FModel->SetNumberBase(display, base);
  if (auto* heading = FClient->findChild<QLabel*>(QStringLiteral("SpeicherfensterLabel"))) {
    heading->setText(QString::fromUtf8(FModel->DataViewHeading()));
    heading->adjustSize();
  }
  FlushPaints();
}

QMenu* TCPUForm::NumberBaseMenu(TNumberDisplay display, QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setTitle(QStringLiteral("Zahlen: ") + QString::fromUtf8(NumberDisplayName(display)));
  auto* group = new QActionGroup(menu);
  for (int b = 0; b < kNumberBaseCount; ++b) {
    const auto base = static_cast<TNumberBase>(b);
    QAction* entry = menu->addAction(QString::fromUtf8(NumberBaseName(base)));
    entry->setCheckable(true);
    entry->setChecked(FModel->NumberBase(display) == base);
    group->addAction(entry);
    connect(entry, &QAction::triggered, this, [this, display, base] { SetNumberBase(display, base); });
  }
  return menu;
}

void TCPUForm::ShowNumberBaseMenu(TNumberDisplay display, QWidget* widget, const QPoint& at) {
  QMenu* menu = NumberBaseMenu(display, this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(widget->mapToGlobal(at));
}

// --- Public operations -------------------------------------------------------------------

void TCPUForm::ShowNormalAndActivate() {
  showNormal();
  if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
  // Active and in normal size now: the program menu's entries follow at once.
  FHost.UpdateMenuItems();
}

bool TCPUForm::RunLoopActive() const { return FCpu->InRunLoop(); }

QWidget* TCPUForm::Component(const char* name) const {
  return FClient->findChild<QWidget*>(QLatin1String(name));
}

TBevelPanel* TCPUForm::Display(const char* name) const {
  return FClient->findChild<TBevelPanel*>(QLatin1String(name));
}

QLabel* TCPUForm::Label(const char* name) const { return FClient->findChild<QLabel*>(QLatin1String(name)); }

QString TCPUForm::StatusText() const { return FMeldungszeile->Text(); }

// --- Events ------------------------------------------------------------------------------

void TCPUForm::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  FModel->FormCloseQuery(canClose);
  if (!canClose) {
    event->ignore();
    return;
  }
  if (!FClosed) {
    FClosed = true;
    FTimer1->stop();
    TCloseAction action = TCloseAction::Free;
    FModel->FormClose(action);
  }
  QMdiSubWindow::closeEvent(event);
}

bool TCPUForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (!(wheel->modifiers() & Qt::ControlModifier)) return QMdiSubWindow::eventFilter(watched, event);
    // Ctrl with the wheel: the zoom.
    if (const int steps = WheelZoomSteps(FWheelAngle, wheel->angleDelta().y())) ZoomBy(steps);
    wheel->accept();
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    // The tab key moves the focus by the learner's wish; the frame moves it with the same
    // reason when the window is minimized or activated.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
      FTabKey = true;
      QMetaObject::invokeMethod(this, [this] { FTabKey = false; }, Qt::QueuedConnection);
    }
  }
  if (event->type() == QEvent::FocusIn && watched == FEingabefenster && !FSyncing) {
    // Focused by the learner (a click, the tab key) the input window keeps the focus; put
    // there by the platform (the window was activated), the model decides.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    const bool learner = reason == Qt::MouseFocusReason ||
                         ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && FTabKey);
    if (!learner)
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (FEingabefenster->hasFocus()) FModel->InputFocusedByWindow();
          },
          Qt::QueuedConnection);
    return QMdiSubWindow::eventFilter(watched, event);
  }
  if (event->type() != QEvent::KeyPress || event == FForwardedKey)
    return QMdiSubWindow::eventFilter(watched, event);
  const char key = KeyChar(*static_cast<QKeyEvent*>(event));
  if (key == 0) return QMdiSubWindow::eventFilter(watched, event);
  bool swallow = false;
  KeyTyped(watched, key, swallow);
  if (swallow) return true;
  if (watched == this) return false;
  // The control gets the key now, unchanged. Delivered from here, a key the control does
  // not take travels on to the window without being seen a second time.
  QEvent* const outer = FForwardedKey;
  FForwardedKey = event;
  QCoreApplication::sendEvent(watched, event);
  FForwardedKey = outer;
  event->accept();  // delivered: the frame must not hand it to the parents once more
  return true;
}

void TCPUForm::KeyTyped(QObject* watched, char key, bool& swallow) {
  // The key goes to the control that has the focus: the model learns where that is.
  if (watched != this) FocusMoved(static_cast<QWidget*>(watched));
  char formKey = key;
  FModel->FormKeyPress(formKey);
  if (watched == FEingabefenster && key == '\r') {
    PushInputToModel();
    char enter = '\r';
    FModel->EingabeFensterKeyPress(enter);
    swallow = enter == 0;
  }
  FlushPaints();
}

void TCPUForm::FocusMoved(QWidget* now) {
  if (FSyncing) return;
  const TFocus focus = now == FEingabefenster   ? TFocus::Eingabefenster
                       : now == FDatenSpeicher ? TFocus::DatenSpeicher
                                               : TFocus::Other;
  FSyncing = true;
  FModel->SetFocus(focus);
  FSyncing = false;
}

void TCPUForm::ModeButtonToggled(TRunMode mode, bool checked) {
  if (FSyncing || !checked) return;
  switch (mode) {
    case TRunMode::Run: FModel->RunModeClick(); break;
    case TRunMode::Slow: FModel->SlowModeClick(); break;
    case TRunMode::Step: FModel->StepModeClick(); break;
  }
  FlushPaints();
}

void TCPUForm::PushInputToModel() {
  if (FSyncing) return;
  const QTextCursor cursor = FEingabefenster->textCursor();
  const int position = cursor.hasSelection() ? cursor.selectionStart() : cursor.position();
  const TModelInput in = ToModelInput(FEingabefenster->toPlainText(), position);
  FModel->SetInputText(in.Text, in.Caret);
}

void TCPUForm::HideSizeEntry() {
  // A fixed border: no size entry, and no maximize entry.
  const QString size = QCoreApplication::translate("QMdiSubWindow", "&Size");
  const QString maximize = QCoreApplication::translate("QMdiSubWindow", "Ma&ximize");
  for (QAction* action : systemMenu()->actions())
    if (action->text() == size || action->text() == maximize) action->setVisible(false);
}

// --- Painting ----------------------------------------------------------------------------

bool TCPUForm::FastRun() const { return FModel->RunModeSelected() && FCpu->InRunLoop(); }

void TCPUForm::Paint(QWidget* widget) {
  if (FastRun()) {
    widget->update();
    return;
  }
  FDirty += QRect(widget->mapTo(FClient, QPoint(0, 0)), widget->size());
  if (!FFlushPosted) {
    // Changes made from outside the window's own handlers are painted with the next pass
    // through the event loop.
    FFlushPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          FFlushPosted = false;
          FlushPaints();
        },
        Qt::QueuedConnection);
  }
}

void TCPUForm::FlushPaints() {
  if (FDirty.isEmpty()) return;
  const QRegion dirty = FDirty;
  FDirty = QRegion();
  if (FClient->isVisible()) FClient->repaint(dirty);
}

// --- What the model shows ----------------------------------------------------------------

void TCPUForm::RenderDisplay(const TDisplay& d, TBevelPanel& panel, QLabel& label) {
  panel.SetText(d.PanelText);
  panel.SetColour(d.Changed && d.PanelColour == vorlux::TColour::White ? design::ChangedValue()
                                                                          : ModelColour(d.PanelColour));
  const QString labelText = QString::fromStdString(d.LabelText);
  if (label.text() != labelText) {
    label.setText(labelText);
    label.adjustSize();
  }
  SetLabelColour(label, ModelColour(d.LabelColour));
  Paint(&panel);
  Paint(&label);
}

void TCPUForm::RepaintRegister(int index) {
  if (index < 0 || index >= kRegisterCount) return;
  RenderDisplay(FModel->RegisterDisplay(index), *FRegisterPanels[index], *FRegisterLabels[index]);
}

void TCPUForm::RepaintStack(int j) {
  if (j < 0 || j >= kStackCount) return;
  RenderDisplay(FModel->StackDisplay(j), *FStackPanels[j], *FStackLabels[j]);
}

TLineListView* TCPUForm::ViewWidget(TView view) const {
  return view == vorlux::ProgSpeicher ? FProgSpeicher : FDatenSpeicher;
}

void TCPUForm::RepaintViewLine(TView view, int line) {
  TLineListView* w = ViewWidget(view);
  w->LineChanged(line);
  Paint(w);
}

void TCPUForm::RepaintView(TView view) {
  TLineListView* w = ViewWidget(view);
  w->Rebuild();
  Paint(w);
}

void TCPUForm::RepaintViewSelection(TView view) {
  TLineListView* w = ViewWidget(view);
  w->PushSelection();
  Paint(w);
}

void TCPUForm::RepaintStatus() {
  // The status line waits for the normal course of painting.
  FMeldungszeile->SetText(FModel->StatusLineText());
}

void TCPUForm::RepaintCaption() { setWindowTitle(QString::fromStdString(FModel->Caption())); }

void TCPUForm::RepaintInput() {
  const TControlInput out = ToControlInput(FModel->InputText(), FModel->InputCaret());
  FSyncing = true;
  if (FEingabefenster->toPlainText() != out.Text) FEingabefenster->setPlainText(out.Text);
  QTextCursor cursor = FEingabefenster->textCursor();
  if (cursor.position() != out.Position || cursor.hasSelection()) {
    cursor.setPosition(out.Position);
    FEingabefenster->setTextCursor(cursor);
  }
  FSyncing = false;
  Paint(FEingabefenster);
}

void TCPUForm::RepaintOutput() {
  FAusgabefenster->Rebuild();
  Paint(FAusgabefenster);
}

void TCPUForm::OutputLineAppended(const std::string&) {
  if (FastRun()) {
    // Outputs of a run in run mode reach the list with the next pass through the event
    // loop, all at once.
    if (!FOutputSyncPosted) {
      FOutputSyncPosted = true;
      QMetaObject::invokeMethod(this, [this] { SyncOutput(); }, Qt::QueuedConnection);
    }
    return;
  }
  SyncOutput();
}

void TCPUForm::SyncOutput() {
  FOutputSyncPosted = false;
  FAusgabefenster->LinesAppended();
  Paint(FAusgabefenster);
}

void TCPUForm::TimerChanged(bool enabled, int interval) {
  if (!enabled) {
    FTimer1->stop();
    FTimerOn = false;
    return;
  }
  interval = std::max(1, interval);
  if (FTimerOn && interval == FTimerInterval) return;
  // Switched on, or a new interval: the first tick one interval from now.
  FTimerOn = true;
  FTimerInterval = interval;
  ++FTimerStarts;
  FTimerClock.start();
  FNextTickNs = static_cast<qint64>(interval) * 1000000;
  FTimer1->start(interval);
}

void TCPUForm::Timer1Tick() {
  const unsigned starts = FTimerStarts;
  FModel->Timer1Timer();
  FlushPaints();
  if (!FTimerOn || starts != FTimerStarts) return;  // stopped, or started afresh meanwhile
  // The ticks keep their interval on average: the next one is due one interval after the
  // time this one was due, not after this one has been handled (the platform's timer
  // would add each tick's lateness and its handling to the interval).
  const qint64 interval = static_cast<qint64>(FTimerInterval) * 1000000;
  const qint64 now = FTimerClock.nsecsElapsed();
  FNextTickNs += interval;
  // Ticks already due come at once, as long as they are only a little late (the computer
  // was busy for a moment); far behind, the schedule starts afresh instead of catching up
  // with a burst of ticks.
  if (now - FNextTickNs > std::max(interval, kTimerCatchUpNs)) FNextTickNs = now;
  FTimer1->start(static_cast<int>(std::max<qint64>(0, FNextTickNs - now) / 1000000));
}

void TCPUForm::FocusChanged(TFocus focus) {
  if (FSyncing) return;
  FSyncing = true;
  if (focus == TFocus::Eingabefenster) FEingabefenster->setFocus(Qt::OtherFocusReason);
  if (focus == TFocus::DatenSpeicher) FDatenSpeicher->setFocus(Qt::OtherFocusReason);
  FSyncing = false;
}

void TCPUForm::ModeChanged(TRunMode mode) {
  FSyncing = true;
  QRadioButton* button = mode == TRunMode::Run ? FRunMode : mode == TRunMode::Slow ? FSlowmode : FStepmode;
  if (!button->isChecked()) button->setChecked(true);
  FSyncing = false;
  FModel->SetMessageBatch(mode == TRunMode::Run ? kRunMessageBatch : 1);
}

void TCPUForm::ShowMessage(const std::string& text) {
  ShowErrorBox(MessageParent(this), QString::fromStdString(text));
}

void TCPUForm::ReportProgress(int percent) { FHost.ReportProgress(percent); }

void TCPUForm::ProcessMessages() {
  // Slow and step mode: the loop returns to the event loop after this instruction; what
  // it changed is shown now.
  if (!FModel->RunModeSelected()) {
    FlushPaints();
    return;
  }
  if (FSlice.elapsed() < kSliceMs) return;
  if (!FLoopAnnounced) {
    // Events are handled inside the loop from now on: the commands that would load,
    // reset or restart the machine are disabled until it returns.
    FLoopAnnounced = true;
    FHost.UpdateMenuItems();
  }
  ++FEventPasses;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  FSlice.restart();
}

void TCPUForm::ToggleBreakpointAt(int line) {
  bool on = false;
  const int32_t address = FModel->ToggleBreakpointAtLine(line, on);
  FlushPaints();
  if (address >= 0) FHost.BreakpointToggled(address, on);
}

void TCPUForm::ToggleBreakpointAtCurrentLine() {
  ToggleBreakpointAt(FModel->View(vorlux::ProgSpeicher).CurrentLine);
}

void TCPUForm::MachineStopped() { FHost.MachineStopped(); }

void TCPUForm::ShowNote(const std::string& text) { FHost.ShowNote(QString::fromStdString(text)); }

void TCPUForm::RunLoopLeft() {
  if (!FLoopAnnounced) return;
  FLoopAnnounced = false;
  FHost.UpdateMenuItems();
}

void TCPUForm::FormClosed() { FHost.CPUFormClosed(); }

}  // namespace vorlux::gui

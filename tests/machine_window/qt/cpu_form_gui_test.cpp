// The machine window on screen, offscreen: what the widgets show of the model and what
// they forward to it.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <memory>
#include <string>
#include <vector>

#include "machine_window/qt/bevel_panel.h"
#include "machine_window/qt/cpu_form_design.h"
#include "machine_window/qt/line_list_view.h"
#include "tests/machine_window/qt/test_host.h"
#include "tests/qt_support/qt_test_support.h"

namespace vorlux::test {
namespace {

// INI 100; EOJ
const std::vector<int> kIniProgram = {0x72, 0x00, 0x00, 0x64, 0x0A, 0x04};
// LA 1,6; ADDR 1,1; EOJ
const std::vector<int> kThreeSteps = {0x41, 0x10, 0x00, 0x06, 0x1A, 0x11, 0x0A, 0x04};
// B 0: runs until Escape.
const std::vector<int> kEndless = {0x47, 0xF0, 0x00, 0x00};

class CPUFormGuiTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Host = std::make_unique<TTestHost>();
    ASSERT_TRUE(Host->Active);
  }
  void TearDown() override {
    Host.reset();
    GuiTest::TearDown();
  }

  gui::TCPUForm& Open() {
    Host->MoniBtnClick();
    EXPECT_TRUE(Host->Form);
    return *Host->Form;
  }
  // Loads bytes as a machine-code file would, then resets as the program menu does.
  void Load(const std::vector<int>& bytes, int start = 0) {
    std::string text = std::to_string((start >> 8) & 0xFF) + "\r\n" + std::to_string(start & 0xFF) + "\r\n";
    for (int b : bytes) text += std::to_string(b) + "\r\n";
    bool ok = false;
    Form().Cpu().LoadProgText("prog.cod", text, ok);
    ASSERT_TRUE(ok);
    Form().Model().ResetRun();
  }
  gui::TCPUForm& Form() { return *Host->Form; }
  QString PanelText(const char* name) { return Form().Display(name)->Text(); }
  static QString Line(gui::TLineListView* view, int row) {
    return view->model()->index(row, 0).data().toString();
  }
  static std::vector<int> SelectedRows(gui::TLineListView* view) {
    std::vector<int> rows;
    for (const QModelIndex& i : view->selectionModel()->selectedIndexes()) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  void Click(QRadioButton* button) {
    test::ClickIndicator(button);
    EXPECT_TRUE(button->isChecked()) << button->objectName().toStdString();
  }
  void Type(QWidget* w, Qt::Key key) { QTest::keyClick(w, key); }
  // Typed characters, also those outside ASCII.
  static void TypeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(w, &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(w, &release);
    }
  }
  int16_t Word(int a) { return int16_t((Form().Cpu().Memory[a] << 8) | Form().Cpu().Memory[a + 1]); }

  std::unique_ptr<TTestHost> Host;
};

// --- Opening --------------------------------------------------------------------------

TEST_F(CPUFormGuiTest, OpensWithCaptionStatusAndTheDefaultActivation) {
  gui::TCPUForm& f = Open();
  EXPECT_TRUE(Host->WindowOpen);
  EXPECT_EQ(f.windowTitle(), QString(" Modellrechner"));
  EXPECT_EQ(f.StatusText(), QString(" Status: Rechner im Leerlauf"));
  EXPECT_EQ(f.property("hint").toString(), QString("Modellrechner"));
  EXPECT_TRUE(f.SlowModeButton()->isChecked());
  EXPECT_FALSE(f.Timer1Active());
  EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(f.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(f.widget()->palette().color(QPalette::Window), QColor(0, 128, 128));

  const QColor white(Qt::white), face = gui::design::ButtonFace(), grey(0x80, 0x80, 0x80);
  const struct {
    const char* Panel;
    const char* Label;
    const char* LabelText;
    bool Active;
  } displays[] = {
      {"Befehlsreg", "BefLabel", "Befehlszähler", true},
      {"Adressreg", "AdrLabel", "Adressregister", true},
      {"Comparereg", "CMPLabel", "Vergleichsreg.", true},
      {"Instruktreg", "InstLabel", "Befehlsregister", true},
      {"OutputReg", "OutputRegLabel", "Ausgaberegister", true},
      {"InputReg", "InputRegLabel", "Eingaberegister", true},
      {"Akku", "AkkuLabel", "Akku", true},
      {"Reg1", "Reg1Label", "Register 1", true},
      {"Reg2", "Reg2Label", "Register 2", false},
      {"Reg15", "Reg15Label", "Register 15", false},
      {"Stack0", "Stack0Label", "Stack 0", false},
      {"Stack15", "Stack15Label", "Stack 15", false},
  };
  for (const auto& d : displays) {
    SCOPED_TRACE(d.Panel);
    gui::TBevelPanel* panel = f.Display(d.Panel);
    QLabel* label = f.Label(d.Label);
    ASSERT_TRUE(panel && label);
    const bool stack = std::string(d.Panel).rfind("Stack", 0) == 0;
    EXPECT_EQ(panel->Text(), QString(d.Active && !stack ? "0" : ""));
    EXPECT_EQ(panel->Colour(), d.Active ? white : face);
    EXPECT_EQ(label->text(), QString::fromUtf8(d.LabelText));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), d.Active ? QColor(Qt::black) : grey);
    // Label above its panel, inside the same area, and readable.
    EXPECT_EQ(label->parentWidget(), panel->parentWidget());
    EXPECT_LT(label->y(), panel->y());
    EXPECT_LE(label->x() + label->width(), panel->parentWidget()->width());
  }
  EXPECT_EQ(f.ProgSpeicher()->model()->rowCount(), 512);
  EXPECT_EQ(Line(f.ProgSpeicher(), 0), QString("    0: NOPR   0   0            $0000: 00 00"));
  EXPECT_EQ(Line(f.DatenSpeicher(), 0), QString("$0000:  $0000        0"));
  EXPECT_EQ(f.Ausgabefenster()->model()->rowCount(), 0);
  EXPECT_EQ(f.Eingabefenster()->toPlainText(), QString());
}

TEST_F(CPUFormGuiTest, RendersTheModelWhenCreatedWithoutEarlierNotifications) {
  // Before FormInit the views are empty, but caption, status, mode and displays show.
  Host->WindowOpen = false;
  auto* f = new gui::TCPUForm(*Host, 3, 0, Host->MemSize);
  EXPECT_EQ(f->windowTitle(), QString(" Modellrechner"));
  EXPECT_EQ(f->StatusText(), QString(" Status: Rechner im Leerlauf"));
  EXPECT_TRUE(f->SlowModeButton()->isChecked());
  EXPECT_EQ(f->Label("BefLabel")->text(), QString());  // set up by FormInit
  EXPECT_EQ(f->ProgSpeicher()->model()->rowCount(), 0);
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(f->mdiArea(), Host->MdiArea());
  f->FormInit();
  EXPECT_EQ(f->Label("BefLabel")->text(), QString::fromUtf8("Befehlszähler"));
  EXPECT_EQ(f->ProgSpeicher()->model()->rowCount(), 512);
  delete f;
  EXPECT_FALSE(Host->WindowOpen);
}

TEST_F(CPUFormGuiTest, ZoomScalesEverythingWithinTheClientAreaAndIsRemembered) {
  Host->Sizes = {800, 1900, 1000};
  gui::TCPUForm& f = Open();
  Load(kThreeSteps);
  const auto check = [&f](int percent) {
    SCOPED_TRACE(percent);
    EXPECT_EQ(f.ScalePercent(), percent);
    EXPECT_EQ(f.widget()->size(), QSize(ScaledLength(595, percent), ScaledLength(371, percent)));
    EXPECT_EQ(f.Display("Akku")->font().pixelSize(), ScaledLength(11, percent));
    EXPECT_EQ(f.Display("Akku")->geometry(), QRect(ScaledLength(10, percent), ScaledLength(18, percent),
                                                   ScaledLength(55, percent), ScaledLength(14, percent)));
    EXPECT_EQ(f.ProgSpeicher()->LineHeight(), ScaledLength(14, percent));
    EXPECT_LE(f.width(), 1900);
    EXPECT_LE(f.height(), 1000);
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
  };
  check(125);
  const QString firstLine = Line(f.ProgSpeicher(), 0);
  f.ZoomBy(1);  // 125 % of the screen's 125 %
  check(156);
  EXPECT_EQ(Line(f.ProgSpeicher(), 0), firstLine);  // the same program, only larger
  f.ZoomBy(5);  // as large as fits 1000 pixels high: the zoom stops at the step that gets there
  EXPECT_EQ(f.Zoom(), 250);
  EXPECT_LT(f.ScalePercent(), 312);
  EXPECT_GT(ScaledLength(371, f.ScalePercent() + 1) + f.height() - f.widget()->height(), 1000);
  check(f.ScalePercent());
  const int largest = f.ScalePercent();
  f.ZoomBy(1);  // no larger: the zoom does not climb either
  EXPECT_EQ(f.Zoom(), 250);
  EXPECT_EQ(f.ScalePercent(), largest);
  f.ZoomBy(-1);  // so the first step down shows at once
  EXPECT_EQ(f.Zoom(), 200);
  check(250);
  f.ZoomBy(-6);
  EXPECT_EQ(f.Zoom(), 80);
  check(100);
  // Ctrl with the wheel over the program view.
  QWidget* view = f.ProgSpeicher()->viewport();
  QWheelEvent up(QPointF(2, 2), view->mapToGlobal(QPointF(2, 2)), QPoint(), QPoint(0, 120), Qt::NoButton,
                 Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view, &up);
  EXPECT_EQ(f.Zoom(), 90);
  check(112);  // 125 × 0.9 = 112.5, halves to even
  f.close();
  QTRY_VERIFY(!Host->Form);

  // The next window opens at the zoom last chosen.
  gui::TCPUForm& again = Open();
  EXPECT_EQ(again.Zoom(), 90);
  EXPECT_EQ(again.ScalePercent(), 112);
  again.ZoomBy(0);
  EXPECT_EQ(again.ScalePercent(), 125);
}

TEST_F(CPUFormGuiTest, ScaleFollowsTheScreenAndIsCappedToTheClientArea) {
  const struct {
    int Screen, ClientWidth, ClientHeight, Percent;
  } cases[] = {
      {640, 1900, 1000, 100}, {800, 1900, 1000, 125}, {1024, 1900, 1000, 160},
      {1920, 1900, 1000, 0},    // 300 % would be over 1,100 pixels high: capped
      {0, 0, 0, 125},           // the offscreen screen is 800 pixels wide
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Screen);
    Host->Sizes = {c.Screen, c.ClientWidth, c.ClientHeight};
    gui::TCPUForm& f = Open();
    const int p = f.ScalePercent();
    const int frameHeight = f.height() - f.widget()->height();
    if (c.Percent) {
      EXPECT_EQ(p, c.Percent);
    } else {
      // The largest whole percent at which the window fits: one more would not.
      EXPECT_LT(p, 300);
      EXPECT_LE(f.height(), c.ClientHeight);
      EXPECT_GT(ScaledLength(371, p + 1) + frameHeight, c.ClientHeight);
    }
    EXPECT_EQ(f.widget()->size(), QSize(ScaledLength(595, p), ScaledLength(371, p)));
    EXPECT_EQ(f.Display("Akku")->font().pixelSize(), ScaledLength(11, p));
    EXPECT_EQ(f.Display("Akku")->geometry(),
              QRect(ScaledLength(10, p), ScaledLength(18, p), ScaledLength(55, p), ScaledLength(14, p)));
    EXPECT_EQ(f.Component("Meldungszeile")->font().pixelSize(), ScaledLength(9, p));
    const int areaWidth = c.ClientWidth ? c.ClientWidth : Host->MdiArea()->viewport()->width();
    const int areaHeight = c.ClientHeight ? c.ClientHeight : Host->MdiArea()->viewport()->height();
    EXPECT_LE(f.width(), areaWidth);
    EXPECT_LE(f.height(), areaHeight);
    EXPECT_GE(f.x(), 0);
    EXPECT_GE(f.y(), 0);
    // The window's frame is fixed: the scaled client area and the title bar.
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    f.close();
    QTRY_VERIFY(!Host->Form);
  }
}

TEST_F(CPUFormGuiTest, EveryCaptionHasRoomAndTheSpeedBarShowsItsThumbAtEveryScale) {
  for (int screen : {640, 800, 1024, 1280, 1600, 1920}) {
    SCOPED_TRACE(screen);
    Host->Sizes = {screen, 4000, 3000};
    gui::TCPUForm& f = Open();
    QWidget* client = f.widget();
    const auto textWidth = [](const QLabel* l) { return QFontMetrics(l->font()).horizontalAdvance(l->text()); };
    const auto rowsOverlap = [](const QWidget* a, const QWidget* b) {
      return a->y() < b->y() + b->height() && b->y() < a->y() + a->height();
    };
    // Captions of one group panel in one row: each text ends a few design pixels before
    // the next caption, and inside its panel.
    const QList<QLabel*> labels = client->findChildren<QLabel*>();
    for (const QLabel* a : labels) {
      EXPECT_LE(a->x() + textWidth(a), a->parentWidget()->width()) << a->objectName().toStdString();
      for (const QLabel* b : labels) {
        if (a == b || a->parentWidget() != b->parentWidget() || b->x() <= a->x() || !rowsOverlap(a, b)) continue;
        EXPECT_LE(a->x() + textWidth(a) + ScaledLength(3, f.ScalePercent()), b->x())
            << a->objectName().toStdString() << " touches " << b->objectName().toStdString();
      }
    }
    // The bottom bar's controls one after the other without overlap, inside their panel.
    const char* const row[] = {"Stepmode",  "Steplabel",    "Slowmode", "Slowlabel", "Nulllabel",
                               "Modebar",   "Hundertlabel", "RunMode",  "Runlabel"};
    QWidget* panel = f.Component("Panel1");
    int right = 0;
    for (const char* name : row) {
      QWidget* w = f.Component(name);
      ASSERT_TRUE(w) << name;
      EXPECT_EQ(w->parentWidget(), panel) << name;
      EXPECT_GE(w->x(), right) << name;
      if (auto* l = qobject_cast<QLabel*>(w)) {
        EXPECT_GE(l->width(), textWidth(l)) << name;
      }
      right = w->x() + w->width();
    }
    EXPECT_LE(right, panel->width());
    // The speed bar keeps most of its width, and its thumb is longer than the bar is high.
    QScrollBar* bar = f.Modebar();
    EXPECT_GE(bar->width(), ScaledLength(122, f.ScalePercent()) / 2);
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->value();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    EXPECT_GE(thumb.width(), bar->height());
    f.close();
    QTRY_VERIFY(!Host->Form);
  }
}

// --- Memory views ---------------------------------------------------------------------

TEST_F(CPUFormGuiTest, ViewsHoldOneLinePerWord) {
  const struct {
    uint16_t MemSize;
    int Lines;
    const char* LastProgram;
    const char* LastData;
  } cases[] = {{256, 128, "  254: NOPR   0   0            $00FE: 00 00", "$00FE:  $0000        0"},
               {4096, 2048, " 4094: NOPR   0   0            $0FFE: 00 00", "$0FFE:  $0000        0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.MemSize);
    Host->MemSize = c.MemSize;
    gui::TCPUForm& f = Open();
    EXPECT_EQ(f.ProgSpeicher()->model()->rowCount(), c.Lines);
    EXPECT_EQ(f.DatenSpeicher()->model()->rowCount(), c.Lines);
    EXPECT_EQ(Line(f.ProgSpeicher(), c.Lines - 1), QString(c.LastProgram));
    EXPECT_EQ(Line(f.DatenSpeicher(), c.Lines - 1), QString(c.LastData));
    // Nine lines are visible, as the model counts them.
    EXPECT_EQ(f.ProgSpeicher()->VisibleLineCount(), 9);
    EXPECT_EQ(f.Model().View(ProgSpeicher).VisibleLines, 9);
    f.close();
    QTRY_VERIFY(!Host->Form);
  }
}

TEST_F(CPUFormGuiTest, HighlightsAndFirstLineFollowTheModelBothWays) {
  gui::TCPUForm& f = Open();
  // LA 1,6 at 40: the reset highlights the start in both views.
  Load({0x41, 0x10, 0x00, 0x06, 0x0A, 0x04}, 40);
  EXPECT_EQ(SelectedRows(f.ProgSpeicher()), std::vector<int>{20});
  EXPECT_EQ(SelectedRows(f.DatenSpeicher()), std::vector<int>{20});
  EXPECT_EQ(f.ProgSpeicher()->currentIndex().row(), 20);
  // More than 8 lines below the top: the line before it is the first visible one.
  EXPECT_EQ(f.ProgSpeicher()->TopLine(), 19);
  EXPECT_EQ(f.Model().View(ProgSpeicher).TopLine, 19);
  EXPECT_EQ(Line(f.ProgSpeicher(), 20), QString("   40: LA     1   0      6     $0028: 41 10   0006"));

  // The user scrolls and selects more lines of the data view: the model hears of it.
  f.DatenSpeicher()->verticalScrollBar()->setValue(30);
  EXPECT_EQ(f.Model().View(DatenSpeicher).TopLine, 30);
  const QRect row = f.DatenSpeicher()->visualRect(f.DatenSpeicher()->model()->index(32, 0));
  QTest::mouseClick(f.DatenSpeicher()->viewport(), Qt::LeftButton, Qt::ControlModifier, row.center());
  EXPECT_EQ(f.Model().View(DatenSpeicher).SelectedLines(), (std::vector<int>{20, 32}));
  EXPECT_EQ(f.Model().View(DatenSpeicher).CurrentLine, 32);
  // A click without Ctrl in the data view selects just that line.
  QTest::mouseClick(f.DatenSpeicher()->viewport(), Qt::LeftButton, {}, row.center());
  EXPECT_EQ(f.Model().View(DatenSpeicher).SelectedLines(), std::vector<int>{32});
  // A click in the program view (as before a double click for a breakpoint) moves its
  // current line, where F9 acts; the one highlighted line stays the machine's.
  f.ProgSpeicher()->verticalScrollBar()->setValue(0);
  const QRect first = f.ProgSpeicher()->visualRect(f.ProgSpeicher()->model()->index(1, 0));
  QTest::mouseClick(f.ProgSpeicher()->viewport(), Qt::LeftButton, {}, first.center());
  EXPECT_EQ(f.Model().View(ProgSpeicher).SelectedLines(), std::vector<int>{20});
  EXPECT_EQ(SelectedRows(f.ProgSpeicher()), std::vector<int>{20});
  EXPECT_EQ(f.Model().View(ProgSpeicher).CurrentLine, 1);
  EXPECT_EQ(f.Model().ShownInstruction(), 40);
  // The model's next highlight moves to the EOJ at 44, the line after the four-byte LA:
  // one highlighted line.
  f.Model().ShowAddressInViews(44);
  EXPECT_EQ(SelectedRows(f.ProgSpeicher()), std::vector<int>{21});
  EXPECT_EQ(f.Model().View(ProgSpeicher).SelectedLines(), std::vector<int>{21});
  EXPECT_EQ(f.Model().ShownInstruction(), 44);
  EXPECT_EQ(SelectedRows(f.DatenSpeicher()), std::vector<int>{22});
  EXPECT_EQ(f.DatenSpeicher()->currentIndex().row(), 22);
  EXPECT_EQ(f.DatenSpeicher()->TopLine(), 22);
}

// --- Run modes, timer and keys --------------------------------------------------------

TEST_F(CPUFormGuiTest, SpaceStepsInStepMode) {
  gui::TCPUForm& f = Open();
  Load(kThreeSteps);
  Click(f.StepModeButton());
  EXPECT_TRUE(f.Model().StepModeSelected());
  EXPECT_EQ(f.StatusText(), QString(" Status: Rechner im Wartestand"));  // no run: selection only
  Host->Start();
  EXPECT_EQ(f.StatusText(), QString(" Status: Programmausführung im Schrittmodus (Abbruch mit ESC)"));
  EXPECT_EQ(PanelText("Reg1"), QString("6"));
  EXPECT_EQ(PanelText("Befehlsreg"), QString("0"));
  // A blank typed into the input window is text, not a step.
  Type(f.Eingabefenster(), Qt::Key_Space);
  EXPECT_EQ(f.Eingabefenster()->toPlainText(), QString(" "));
  EXPECT_EQ(PanelText("Befehlsreg"), QString("0"));
  // Anywhere else in the window the space bar runs the next instruction.
  Type(f.ProgSpeicher(), Qt::Key_Space);
  EXPECT_EQ(PanelText("Befehlsreg"), QString("4"));
  EXPECT_EQ(PanelText("Reg1"), QString("12"));
  EXPECT_EQ(SelectedRows(f.ProgSpeicher()), std::vector<int>{1});
  Type(f.Modebar(), Qt::Key_Space);
  EXPECT_EQ(f.StatusText(), QString(" Status: Programm beendet"));
  EXPECT_FALSE(f.Cpu().Running);
}

TEST_F(CPUFormGuiTest, SpeedBarStartsWithoutChangingTheTimerAndMovesByArrowKeys) {
  gui::TCPUForm& f = Open();
  EXPECT_EQ(f.Modebar()->value(), 50);
  EXPECT_EQ(f.Model().TimerInterval(), 1000);  // position 50 did not fire the change
  EXPECT_NE(f.Modebar()->focusPolicy(), Qt::NoFocus);
  f.Modebar()->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), f.Modebar());
  Type(f.Modebar(), Qt::Key_Right);
  EXPECT_EQ(f.Modebar()->value(), 51);
  EXPECT_EQ(f.Model().TimerInterval(), 2451);
  Type(f.Modebar(), Qt::Key_Left);
  Type(f.Modebar(), Qt::Key_Left);
  EXPECT_EQ(f.Model().TimerInterval(), 2551);
  Type(f.Modebar(), Qt::Key_End);
  EXPECT_EQ(f.Model().TimerInterval(), 1);
}

TEST_F(CPUFormGuiTest, SlowModeRunsOneInstructionPerTick) {
  gui::TCPUForm& f = Open();
  Load(kThreeSteps);
  f.Modebar()->setValue(100);  // 1 ms
  Host->Start();
  EXPECT_EQ(f.StatusText(), QString(" Status: Programmausführung verzögert (Abbruch mit ESC)"));
  EXPECT_TRUE(f.Timer1Active());
  EXPECT_EQ(f.Timer1Interval(), 1);
  EXPECT_EQ(PanelText("Reg1"), QString("6"));  // the first instruction, shown at once
  QTRY_COMPARE(f.StatusText(), QString(" Status: Programm beendet"));
  EXPECT_EQ(PanelText("Reg1"), QString("12"));
  EXPECT_EQ(PanelText("Befehlsreg"), QString("6"));
  EXPECT_EQ(SelectedRows(f.ProgSpeicher()), std::vector<int>{2});
  QTRY_VERIFY(!f.Timer1Active());  // the tick after the end stops it
  // Slower: the timer follows the bar while it runs.
  Load(kThreeSteps);
  f.Modebar()->setValue(1);
  Host->Start();
  EXPECT_EQ(f.Timer1Interval(), 4951);
  // The next tick is seconds away: the timer waits for it, nothing more has run.
  EXPECT_TRUE(f.Timer1()->isActive());
  EXPECT_GT(f.Timer1()->remainingTime(), 4000);
  EXPECT_EQ(PanelText("Befehlsreg"), QString("0"));
  f.Modebar()->setValue(100);
  EXPECT_EQ(f.Timer1Interval(), 1);
  QTRY_COMPARE(f.StatusText(), QString(" Status: Programm beendet"));
}

TEST_F(CPUFormGuiTest, EnterConfirmsAnInputAndABadLineKeepsTheMachineWaiting) {
  gui::TCPUForm& f = Open();
  Load(kIniProgram);
  Click(f.StepModeButton());
  Host->Start();
  ASSERT_TRUE(f.Cpu().AwaitingInput());
  EXPECT_EQ(QApplication::focusWidget(), f.Eingabefenster());  // the INI takes the focus

  // A bad line: the conversion error, the text stays as it is, nothing is stored.
  QTest::keyClicks(f.Eingabefenster(), "4x");
  QString message;
  AnswerButton(QMessageBox::Ok, &message);
  Type(f.Eingabefenster(), Qt::Key_Return);
  EXPECT_EQ(message, QString::fromUtf8("'4x' ist kein gültiger Integerwert"));
  EXPECT_EQ(f.Eingabefenster()->toPlainText(), QString("4x"));
  EXPECT_TRUE(f.Cpu().AwaitingInput());
  EXPECT_EQ(Word(100), 0);

  // Corrected to 42: stored, shown and the run goes on at once.
  Type(f.Eingabefenster(), Qt::Key_Backspace);
  QTest::keyClicks(f.Eingabefenster(), "2");
  Type(f.Eingabefenster(), Qt::Key_Return);
  EXPECT_EQ(Word(100), 42);
  EXPECT_EQ(PanelText("InputReg"), QString("42"));
  EXPECT_EQ(Line(f.DatenSpeicher(), 50), QString("$0064:  $002A       42"));
  EXPECT_EQ(SelectedRows(f.DatenSpeicher()), std::vector<int>{50});
  EXPECT_EQ(f.StatusText(), QString(" Status: Programm beendet"));
  EXPECT_EQ(f.Eingabefenster()->toPlainText(), QString("42\n"));  // the line break follows
  EXPECT_EQ(QApplication::focusWidget(), f.DatenSpeicher());
  EXPECT_EQ(f.Model().InputText(), "42\r\n");
}

TEST_F(CPUFormGuiTest, TheInputWindowTellsTheModelTextAndCaret) {
  gui::TCPUForm& f = Open();
  QPlainTextEdit* in = f.Eingabefenster();
  in->setFocus();
  QTest::keyClicks(in, "11");
  Type(in, Qt::Key_Return);
  TypeText(in, QString::fromUtf8("ä2"));
  EXPECT_EQ(f.Model().InputText(), "11\r\nä2");
  EXPECT_EQ(f.Model().InputCaret(), 7u);
  Type(in, Qt::Key_Left);
  EXPECT_EQ(f.Model().InputCaret(), 6u);  // after the two bytes of ä
  Type(in, Qt::Key_Up);
  EXPECT_EQ(f.Model().CaretLineIndex(), 0);
  // The model empties the window: the control follows.
  f.Model().ClearInputWindow();
  EXPECT_EQ(in->toPlainText(), QString());
}

TEST_F(CPUFormGuiTest, APasteTooLongForTheInputWindowIsRefusedAtOnce) {
  gui::TCPUForm& f = Open();
  QPlainTextEdit* in = f.Eingabefenster();
  in->setFocus();
  QTest::keyClicks(in, "12");
  // A megabyte in one line, as a pupil pastes it: refused with the message, text unchanged.
  QApplication::clipboard()->setText(QString(1 << 20, QLatin1Char('7')));
  QString message;
  AnswerButton(QMessageBox::Ok, &message);
  in->paste();
  EXPECT_EQ(message.toStdString(), TCPUFormModel::kInputTooLongMessage);
  EXPECT_EQ(f.Model().InputText(), "12");
  // What fits is pasted; beyond the bound a typed character is not added either.
  const std::string fits(TCPUFormModel::kMaxInputText - 2, '5');
  QApplication::clipboard()->setText(QString::fromStdString(fits));
  in->paste();
  EXPECT_EQ(f.Model().InputText().size(), TCPUFormModel::kMaxInputText);
  QTest::keyClicks(in, "9");
  EXPECT_EQ(f.Model().InputText().size(), TCPUFormModel::kMaxInputText);
  // Replacing a selection counts what goes.
  in->selectAll();
  QApplication::clipboard()->setText(QStringLiteral("42"));
  in->paste();
  EXPECT_EQ(f.Model().InputText(), "42");
}

TEST_F(CPUFormGuiTest, EscapeEndsAnEndlessRunInRunModeAndTheWindowStaysMeanwhile) {
  gui::TCPUForm& f = Open();
  Load(kEndless);
  Click(f.RunModeButton());
  ASSERT_TRUE(f.Model().RunModeSelected());
  bool activeInside = false, closedInside = true, pressed = false;
  QTimer::singleShot(60, &f, [&] {
    activeInside = f.RunLoopActive();
    QTest::keyClick(f.ProgSpeicher(), Qt::Key_Escape);
    pressed = true;
    // Escape cleared Running, but the loop still uses the window: closing is refused.
    closedInside = f.close();
  });
  Host->Start();
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(activeInside);
  EXPECT_FALSE(closedInside);
  EXPECT_FALSE(f.RunLoopActive());
  EXPECT_EQ(f.StatusText(), QString(" Status: Programm abgebrochen"));
  EXPECT_FALSE(f.Cpu().Running);
  EXPECT_GT(f.EventPasses(), 0);
  EXPECT_TRUE(Host->Form);
}

// Counts the paints of one widget.
class TPaintCounter : public QObject {
 public:
  explicit TPaintCounter(QWidget* w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    return false;
  }
  int Paints = 0;
};

TEST_F(CPUFormGuiTest, StepsArePaintedAtOnceAndARunModeLoopPaintsNothingOnTheWay) {
  gui::TCPUForm& f = Open();
  QApplication::processEvents();
  TPaintCounter counter(f.Display("Befehlsreg"));
  Load(kThreeSteps);
  Click(f.StepModeButton());
  Host->Start();
  const int afterStart = counter.Paints;
  Type(f.ProgSpeicher(), Qt::Key_Space);  // no pass through the event loop in between
  EXPECT_GT(counter.Paints, afterStart);
  Type(f.ProgSpeicher(), Qt::Key_Space);  // EOJ: the run has ended
  ASSERT_FALSE(f.Cpu().Running);

  Load(kEndless);
  Click(f.RunModeButton());
  ASSERT_TRUE(f.Model().RunModeSelected());
  QApplication::processEvents();
  const int beforeRun = counter.Paints;
  int duringRun = -1;
  QTimer::singleShot(80, &f, [&] {
    duringRun = counter.Paints - beforeRun;
    QTest::keyClick(f.ProgSpeicher(), Qt::Key_Escape);
  });
  Host->Start();
  EXPECT_EQ(duringRun, 0);
  QApplication::processEvents();
  EXPECT_GT(counter.Paints, beforeRun);  // shown once the run has ended
}

TEST_F(CPUFormGuiTest, WhileARunModeLoopHandsOutControlNothingClosesTheWindow) {
  gui::TCPUForm& f = Open();
  Load(kEndless);
  Click(f.RunModeButton());
  bool stillThere = false;
  QTimer::singleShot(50, &f, [&] {
    // The settings' close request and exit both ask the window to close.
    Host->MdiArea()->closeAllSubWindows();
    f.close();
    stillThere = Host->Form && f.isVisible() && f.RunLoopActive();
    // Choosing slow mode carries the run on in slow mode: the loop returns.
    Click(f.SlowModeButton());
  });
  Host->Start();
  EXPECT_TRUE(stillThere);
  EXPECT_FALSE(f.RunLoopActive());
  EXPECT_TRUE(f.Cpu().Running);
  EXPECT_TRUE(f.Timer1Active());
  EXPECT_EQ(f.StatusText(), QString(" Status: Programmausführung verzögert (Abbruch mit ESC)"));
  Type(f.ProgSpeicher(), Qt::Key_Escape);
  Host->MdiArea()->closeAllSubWindows();
  QTRY_VERIFY(!Host->Form);
}

TEST_F(CPUFormGuiTest, OutputsAppearInTheOutputWindowInEveryMode) {
  gui::TCPUForm& f = Open();
  // OUTI 20; OUTI 22; OUTI 24; EOJ; data 1, 2, 3
  const std::vector<int> program = {0x73, 0x00, 0x00, 0x14, 0x73, 0x00, 0x00, 0x16, 0x73,
                                    0x00, 0x00, 0x18, 0x0A, 0x04, 0x00, 0x00, 0x00, 0x00,
                                    0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03};
  for (QRadioButton* mode : {f.RunModeButton(), f.StepModeButton()}) {
    SCOPED_TRACE(mode->objectName().toStdString());
    Load(program);
    EXPECT_EQ(f.Ausgabefenster()->model()->rowCount(), 0);  // the reset empties it
    Click(mode);
    Host->Start();
    for (int i = 0; i < 3 && f.Cpu().Running; ++i) Type(f.ProgSpeicher(), Qt::Key_Space);
    QApplication::processEvents();  // outputs of a run in run mode come with the next pass
    gui::TLineListView* out = f.Ausgabefenster();
    ASSERT_EQ(out->model()->rowCount(), 3);
    EXPECT_EQ(Line(out, 0), QString("1"));
    EXPECT_EQ(Line(out, 2), QString("3"));
    EXPECT_EQ(SelectedRows(out), std::vector<int>{2});
    EXPECT_EQ(out->TopLine(), 1);  // the newest line second from the top
    EXPECT_EQ(PanelText("OutputReg"), QString("3"));
  }
}

TEST_F(CPUFormGuiTest, ARunTimeErrorEndsTheRunTheSpaceBarStopsAndTheWindowCloses) {
  gui::TCPUForm& f = Open();
  Load({0x41, 0x10, 0x00, 0x05, 0x3D, 0x10, 0x0A, 0x04});  // LA 1,5; POP 1,0; EOJ
  Click(f.StepModeButton());
  Host->Start();
  Type(f.ProgSpeicher(), Qt::Key_Space);
  EXPECT_EQ(f.StatusText(), QString(" Status: Laufzeitfehler (Zugriff auf leeren Stack), Programm angehalten"));
  EXPECT_FALSE(f.Cpu().Running);
  for (int i = 0; i < 3; ++i) Type(f.ProgSpeicher(), Qt::Key_Space);
  EXPECT_EQ(f.Cpu().GetReg(BefZaehler), 4);  // still on the POP, the EOJ never ran
  EXPECT_EQ(f.StatusText(), QString(" Status: Laufzeitfehler (Zugriff auf leeren Stack), Programm angehalten"));
  EXPECT_TRUE(f.close());
  QTRY_VERIFY(!Host->Form);
  EXPECT_FALSE(Host->WindowOpen);
}

TEST_F(CPUFormGuiTest, ARunTimeErrorInRunModeShowsTheMachineAsItStopped) {
  gui::TCPUForm& f = Open();
  // LA 1,6; DIV 1,100 (the word at 100 is 0); EOJ
  Load({0x41, 0x10, 0x00, 0x06, 0x5D, 0x10, 0x00, 0x64, 0x0A, 0x04});
  Click(f.RunModeButton());
  Host->Start();
  QApplication::processEvents();
  EXPECT_EQ(f.StatusText(), QString(" Status: Laufzeitfehler (Division durch Null), Programm  angehalten"));
  EXPECT_EQ(PanelText("Befehlsreg"), QString("4"));
  EXPECT_EQ(PanelText("Reg1"), QString("6"));
  EXPECT_EQ(PanelText("Instruktreg"), QString("93"));
  EXPECT_EQ(PanelText("Adressreg"), QString("100"));
  EXPECT_EQ(SelectedRows(f.ProgSpeicher()), std::vector<int>{1});  // the DIV
  EXPECT_EQ(SelectedRows(f.DatenSpeicher()), std::vector<int>{50});  // its word
  EXPECT_FALSE(f.Cpu().Running);
}

// Counts the events that reach a widget and its children (viewport, scroll bars).
class TEventCounter : public QObject {
 public:
  explicit TEventCounter(QWidget* root) : FRoot(root) { qApp->installEventFilter(this); }
  ~TEventCounter() override { qApp->removeEventFilter(this); }
  int Count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && (w == FRoot || FRoot->isAncestorOf(w)) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest ||
         event->type() == QEvent::Show || event->type() == QEvent::Hide))
      ++Count;
    return false;
  }

 private:
  QWidget* FRoot;
};

TEST_F(CPUFormGuiTest, TheEventLoopGoesQuietWhateverTheOutputWindowHolds) {
  gui::TCPUForm& f = Open();
  gui::TLineListView* out = f.Ausgabefenster();
  // One to six lines: from two lines on, the output window may scroll its newest line up.
  for (int lines = 1; lines <= 6; ++lines) {
    SCOPED_TRACE(lines);
    f.Model().ClearOutputWindow();
    for (int i = 0; i < lines; ++i) ASSERT_TRUE(f.Model().AppendOutputLine(int16_t(i + 1)));
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    TEventCounter counter(out);
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    EXPECT_EQ(counter.Count, 0);
    EXPECT_EQ(out->model()->rowCount(), lines);
    EXPECT_EQ(out->TopLine(), std::max(0, lines - 2));
  }
}

// --- Key preview ----------------------------------------------------------------------

TEST_F(CPUFormGuiTest, EveryControlShowsItsKeysToTheWindowFirst) {
  gui::TCPUForm& f = Open();
  const char* controls[] = {"ProgSpeicher", "DatenSpeicher", "Ausgabefenster", "Eingabefenster",
                            "Modebar", "RunMode", "Slowmode", "Stepmode"};
  for (const char* name : controls) {
    SCOPED_TRACE(name);
    f.Model().ShowStatus(StatusWaiting);
    Host->AbbruchFlag = false;
    Type(f.Component(name), Qt::Key_Escape);
    EXPECT_EQ(f.StatusText(), QString(" Status: Programm abgebrochen"));
    EXPECT_TRUE(Host->AbbruchFlag);
  }
  // The window itself, with no control focused.
  f.Model().ShowStatus(StatusWaiting);
  Type(&f, Qt::Key_Escape);
  EXPECT_EQ(f.StatusText(), QString(" Status: Programm abgebrochen"));
}

TEST_F(CPUFormGuiTest, AKeyPassedOnByAControlIsSeenOnce) {
  gui::TCPUForm& f = Open();
  Load(kThreeSteps);
  Click(f.StepModeButton());
  Host->Start();
  // The speed bar does not take the space bar; it must step once, not twice.
  f.Modebar()->setFocus();
  Type(f.Modebar(), Qt::Key_Space);
  EXPECT_EQ(PanelText("Befehlsreg"), QString("4"));
}

// --- Lifecycle ------------------------------------------------------------------------

TEST_F(CPUFormGuiTest, CloseIsRefusedWhileRunningAndAllowedAfterEscape) {
  gui::TCPUForm& f = Open();
  Load(kThreeSteps);
  Host->Start();  // slow: between two ticks
  EXPECT_FALSE(f.close());
  Load(kIniProgram);
  Host->Start();  // waiting for input
  EXPECT_FALSE(f.close());
  EXPECT_TRUE(Host->Form);
  EXPECT_TRUE(Host->WindowOpen);
  EXPECT_EQ(Host->Closed, 0);
  Type(f.ProgSpeicher(), Qt::Key_Escape);
  EXPECT_TRUE(f.close());
  QTRY_VERIFY(!Host->Form);
  EXPECT_FALSE(Host->WindowOpen);
  EXPECT_EQ(Host->Closed, 1);
  EXPECT_FALSE(Host->MoniItem->isChecked());
  // The next opening shows a fresh machine.
  gui::TCPUForm& again = Open();
  EXPECT_EQ(again.Cpu().GetReg(BefZaehler), 0);
  EXPECT_FALSE(again.Cpu().Loaded);
  EXPECT_EQ(again.StatusText(), QString(" Status: Rechner im Leerlauf"));
  EXPECT_EQ(Line(again.DatenSpeicher(), 50), QString("$0064:  $0000        0"));
}

TEST_F(CPUFormGuiTest, MoniBtnClickOpensTogglesAndRestoresAsTheActiveChild) {
  Host->MoniBtnClick();
  ASSERT_TRUE(Host->Form);
  gui::TCPUForm* f = Host->Form;
  EXPECT_FALSE(f->isMinimized());
  EXPECT_TRUE(Host->MoniItem->isChecked());
  EXPECT_EQ(Host->MdiArea()->activeSubWindow(), f);
  const int updates = Host->MenuUpdates;
  Host->MoniBtnClick();
  EXPECT_TRUE(f->isMinimized());
  EXPECT_FALSE(Host->MoniItem->isChecked());
  EXPECT_GT(Host->MenuUpdates, updates);  // the window tells the menu of its state
  Host->MdiArea()->setActiveSubWindow(nullptr);
  Host->MoniBtnClick();
  EXPECT_EQ(Host->Form, f);  // the same window, not a new one
  EXPECT_FALSE(f->isMinimized());
  EXPECT_TRUE(Host->MoniItem->isChecked());
  EXPECT_EQ(Host->MdiArea()->activeSubWindow(), f);
}

TEST_F(CPUFormGuiTest, AnEditorsRequestOpensItMinimized) {
  Host->MoniBtnClick(true);
  ASSERT_TRUE(Host->Form);
  EXPECT_TRUE(Host->Form->isMinimized());
  EXPECT_FALSE(Host->MoniItem->isChecked());
  EXPECT_EQ(Host->Form->ProgSpeicher()->model()->rowCount(), 512);
}

TEST_F(CPUFormGuiTest, TheSystemMenuHasNoMaximizeOrSizeEntry) {
  gui::TCPUForm& f = Open();
  QMenu* menu = f.systemMenu();
  ASSERT_TRUE(menu);
  menu->popup(f.mapToGlobal(QPoint(0, 0)));
  QStringList visible;
  for (QAction* a : menu->actions())
    if (a->isVisible() && !a->isSeparator()) visible << a->text();
  menu->hide();
  EXPECT_FALSE(visible.isEmpty());
  EXPECT_TRUE(visible.contains(QCoreApplication::translate("QMdiSubWindow", "Mi&nimize")));
  EXPECT_FALSE(visible.contains(QCoreApplication::translate("QMdiSubWindow", "Ma&ximize")));
  EXPECT_FALSE(visible.contains(QCoreApplication::translate("QMdiSubWindow", "&Size")));
  // Dragging cannot resize it either.
  const QSize before = f.size();
  f.resize(before + QSize(50, 50));
  EXPECT_EQ(f.size(), before);
}

}  // namespace
}  // namespace vorlux::test

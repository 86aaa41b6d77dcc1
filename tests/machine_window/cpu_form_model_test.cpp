#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <memory>
#include <string>
#include <vector>

#include "machine/cpu.h"
#include "machine/status.h"
#include "machine_window/cpu_form_model.h"

namespace vorlux {
namespace {

// Records what the window model asks of its renderer.
class TRecordingShell : public TCPUFormShell {
 public:
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  void ReportProgress(int percent) override { Progress.push_back(percent); }
  void ProcessMessages() override {
    ++MessagePasses;
    if (OnMessages) OnMessages();
  }
  void OutputLineAppended(const std::string& text) override { Appended.push_back(text); }
  void FormClosed() override { Closed = true; }
  void RepaintRegister(int index) override { Registers.push_back(index); }
  void ShowNote(const std::string& text) override { Notes.push_back(text); }

  std::vector<std::string> Messages;
  std::vector<int> Progress;
  std::vector<std::string> Appended;
  std::vector<int> Registers;
  std::vector<std::string> Notes;
  int MessagePasses = 0;
  bool Closed = false;
  std::function<void()> OnMessages;
};

// A machine and its window, opened the way the program menu opens them.
class CPUFormTest : public ::testing::Test {
 protected:
  explicit CPUFormTest(uint16_t memSize = 1024, uint16_t regWord = 3, uint16_t stackWord = 0)
      : MemSize(memSize), Cpu(Abbruch, MemSize) {
    Cpu.InitSystem(regWord, stackWord);
    Form = std::make_unique<TCPUFormModel>(Cpu, WindowOpen);
    Form->SetShell(&Shell);
    Form->FormInit();
  }

  // Loads bytes as a machine-code file would, then resets as the program menu does.
  void Load(int start, const std::vector<int>& bytes) {
    std::string text = std::to_string((start >> 8) & 0xFF) + "\r\n" + std::to_string(start & 0xFF) + "\r\n";
    for (int b : bytes) text += std::to_string(b) + "\r\n";
    bool ok = false;
    Cpu.LoadProgText("prog.cod", text, ok);
    ASSERT_TRUE(ok);
    Form->ResetRun();
  }

  void Start() {
    Abbruch = false;
    Form->StartRun();
  }

  void Enter(const std::string& text) {
    Form->SetInputText(text);
    char key = '\r';
    Form->EingabeFensterKeyPress(key);
  }

  int Word(int a) const { return int16_t((Cpu.Memory[a] << 8) | Cpu.Memory[a + 1]); }
  int Reg(int r) const { return Cpu.GetReg(r + 6); }

  bool Abbruch = false;
  uint16_t MemSize;
  bool WindowOpen = false;
  TCPU Cpu;
  TRecordingShell Shell;
  std::unique_ptr<TCPUFormModel> Form;
};

// A program that reads a number into address 100 and ends.
const std::vector<int> kIniProgram = {0x72, 0x00, 0x00, 0x64, 0x0A, 0x04};

// --- Lifecycle, status line, caption ------------------------------------------------------

TEST_F(CPUFormTest, OpensIdleWithSlowModeAndTimerOff) {
  EXPECT_TRUE(WindowOpen);
  EXPECT_EQ(Form->Caption(), " Modellrechner");
  EXPECT_EQ(Form->StatusLineText(), " Status: Rechner im Leerlauf");
  EXPECT_EQ(Form->LastStatus(), StatusIdle);
  EXPECT_TRUE(Form->SlowModeSelected());
  EXPECT_FALSE(Form->TimerEnabled());
  EXPECT_EQ(Form->TimerInterval(), 1000);
  EXPECT_EQ(Form->ModebarPosition(), 50);
  EXPECT_EQ(Form->Output().Count(), 0);
  EXPECT_EQ(Form->InputLines(), std::vector<std::string>{""});
  // The machine's window is the form's run, which passes what it shows on to the form.
  ASSERT_NE(Cpu.Window(), nullptr);
  Cpu.Window()->ShowStatus(StatusWaiting);
  EXPECT_EQ(Form->LastStatus(), StatusWaiting);
  EXPECT_EQ(Form->Run().Status(), StatusWaiting);
}

TEST_F(CPUFormTest, StatusLineAndCaption) {
  Form->ShowStatus(static_cast<TStatus>(15));
  EXPECT_EQ(Form->StatusLineText(), " Status: ");
  EXPECT_EQ(Form->LastStatus(), static_cast<TStatus>(15));
  Form->ShowStatus(StatusInvalidAddress);
  EXPECT_EQ(Form->StatusLineText(), " Status: Laufzeitfehler (ungültige Speicheradresse), Programm  angehalten");
  Form->ShowProgramName("prog1.cod");
  EXPECT_EQ(Form->Caption(), " Modellrechner - Programm: prog1.cod");
  Form->ShowProgramName("");
  EXPECT_EQ(Form->Caption(), " Modellrechner");
}

TEST_F(CPUFormTest, CloseIsRefusedWhileRunningAndClearsTheFlag) {
  Load(0, kIniProgram);
  Form->StepModeClick();
  Start();
  ASSERT_TRUE(Cpu.AwaitingInput());
  bool canClose = true;
  Form->FormCloseQuery(canClose);
  EXPECT_FALSE(canClose);  // waiting for input
  char esc = 27;
  Form->FormKeyPress(esc);
  Form->FormCloseQuery(canClose);
  EXPECT_TRUE(canClose);
  TCloseAction action = TCloseAction::None;
  Form->FormClose(action);
  EXPECT_EQ(action, TCloseAction::Free);
  EXPECT_FALSE(WindowOpen);
  EXPECT_TRUE(Shell.Closed);
}

TEST_F(CPUFormTest, CloseIsRefusedInsideARunLoopEvenAfterEscape) {
  // B to itself: an endless run-mode loop that only Escape ends.
  Load(0, {0x47, 0xF0, 0x00, 0x00});
  Form->RunModeClick();
  std::vector<bool> answers;
  Shell.OnMessages = [&] {
    if (Shell.MessagePasses == 5) {
      char esc = 27;
      Form->FormKeyPress(esc);
      bool canClose = true;
      Form->FormCloseQuery(canClose);
      answers.push_back(canClose);
    }
  };
  Start();
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_FALSE(Cpu.Running);
  EXPECT_EQ(Form->LastStatus(), StatusAborted);
  EXPECT_TRUE(Form->CanClose());
}

TEST_F(CPUFormTest, DestroyingTheWindowClearsTheFlagAndTheMachinesWindow) {
  Form.reset();
  EXPECT_FALSE(WindowOpen);
  EXPECT_EQ(Cpu.Window(), nullptr);
}

TEST(CPUFormScale, FactorFollowsTheScreenWidth) {
  const struct {
    int Width, Percent;
  } cases[] = {{640, 100}, {800, 125}, {1024, 160}, {1280, 200}, {1920, 300},
               {16, 2},    {48, 8},    {0, 0},      {1366, 213}, {1600, 250}};
  for (const auto& c : cases) EXPECT_EQ(ScaleFactorPercent(c.Width), c.Percent) << c.Width;
}

TEST(CPUFormScale, PlacementTruncatesTowardZero) {
  TWindowPlacement p = PlaceCPUWindow(1000, 700, 601, 400, 371);
  EXPECT_EQ(p.Left, 199);
  EXPECT_EQ(p.Top, 150 - 29 + 2);
  p = PlaceCPUWindow(500, 300, 601, 405, 371);  // main window smaller than this one
  EXPECT_EQ(p.Left, -50);
  EXPECT_EQ(p.Top, -52 - 34 + 2);
}

TEST(CPUFormScale, ConstructorScalesForTheGivenScreen) {
  bool abbruch = false, open = false;
  uint16_t memSize = 256;
  TCPU cpu(abbruch, memSize);
  cpu.InitSystem(3, 0);
  TCPUFormModel form(cpu, open, 1024);
  EXPECT_EQ(form.ScalePercent(), 160);
  // A main window too small for 160 %: lowered until the outer size fits, and a second
  // fit starts again from the screen's factor.
  form.FitScaleToClientArea({800, 550, 8, 28});
  EXPECT_EQ(form.ScalePercent(), 133);
  form.FitScaleToClientArea({2000, 2000, 8, 28});
  EXPECT_EQ(form.ScalePercent(), 160);
  // The projector zoom scales the screen's factor, within the same client area.
  form.SetZoom(125);
  form.FitScaleToClientArea({2000, 2000, 8, 28});
  EXPECT_EQ(form.ScalePercent(), 200);
  form.FitScaleToClientArea({800, 550, 8, 28});
  EXPECT_EQ(form.ScalePercent(), 133);
  form.SetZoom(50);
  form.FitScaleToClientArea({800, 550, 8, 28});
  EXPECT_EQ(form.ScalePercent(), 80);
}

TEST(CPUFormScale, ZoomedFactorStaysWithinTheClientArea) {
  const struct {
    int Screen, Zoom;
    TClientArea Area;
    int Percent;
  } cases[] = {
      {1024, 150, {3000, 3000, 8, 28}, 240},  // 160 × 1.5
      {1024, 150, {1016, 690, 8, 28}, 169},   // at 170, 1012 + 8 is too wide
      {1024, 400, {1016, 690, 8, 28}, 169},
      {640, 200, {400, 300, 8, 28}, 100},     // the zoom never takes it below 100
      {1024, 50, {400, 300, 8, 28}, 80},      // smaller than the design: always fits
  };
  for (const auto& c : cases)
    EXPECT_EQ(CappedScaleFactorPercent(c.Screen, c.Area, c.Zoom), c.Percent) << c.Screen << " " << c.Zoom;
}

TEST(CPUFormScale, ZoomStepsStopAtTheLargestSizeThatFits) {
  // 1920 x 1080: at 100 % the window already fills the client area (261 of 300).
  const TClientArea area{1904, 1000, 10, 30};
  EXPECT_EQ(MachineZoomBySteps(1920, area, 100, 1), 100);  // larger does not fit: no step
  EXPECT_EQ(MachineZoomBySteps(1920, area, 100, 5), 100);
  // Down: 90 % would still be capped to 261, so the step goes on to 80 % (240).
  EXPECT_EQ(MachineZoomBySteps(1920, area, 100, -1), 80);
  EXPECT_EQ(MachineZoomBySteps(1920, area, 300, -1), 80);  // a zoom stored beyond what fits
  EXPECT_EQ(MachineZoomBySteps(1920, area, 80, 1), 90);     // 270 is capped to 261: larger
  EXPECT_EQ(MachineZoomBySteps(1920, area, 90, 1), 90);
  EXPECT_EQ(MachineZoomBySteps(1920, area, 80, 0), 100);
  // Every step shows, down to the smallest.
  int zoom = 100;
  for (int i = 0; i < 10; ++i) {
    const int next = MachineZoomBySteps(1920, area, zoom, -1);
    if (next == zoom) break;
    EXPECT_LT(CappedScaleFactorPercent(1920, area, next), CappedScaleFactorPercent(1920, area, zoom));
    zoom = next;
  }
  EXPECT_EQ(zoom, 50);
  // Room enough: the steps as they are.
  EXPECT_EQ(MachineZoomBySteps(1024, {3000, 3000, 8, 28}, 100, 2), 150);
}

TEST(CPUFormScale, CappedFactorFitsTheClientArea) {
  const struct {
    int Screen;
    TClientArea Area;
    int Percent;
  } cases[] = {
      {1920, {1904, 1000, 10, 30}, 261},  // 968 + 30 fits 1000; at 262, 972 + 30 does not
      {1920, {1920, 1200, 0, 0}, 300},    // fits at the screen's factor
      {1920, {1785, 1113, 0, 0}, 300},    // exactly 595 × 3 and 371 × 3
      {1920, {1784, 1113, 0, 0}, 299},    // one pixel short in width
      {1024, {800, 550, 8, 28}, 133},     // width decides: 791 + 8; at 134, 797 + 8
      {800, {1000, 800, 8, 28}, 125},
      {640, {400, 300, 8, 28}, 100},      // never below 100
      {1920, {500, 300, 8, 28}, 100},
      {600, {100, 100, 8, 28}, 94},       // a narrow screen's factor is not raised
  };
  for (const auto& c : cases)
    EXPECT_EQ(CappedScaleFactorPercent(c.Screen, c.Area), c.Percent) << c.Screen << " " << c.Area.Width;
  EXPECT_EQ(ScaledLength(371, 261), 968);
  EXPECT_EQ(ScaledLength(11, 250), 28);   // 27.5: halves to even
  EXPECT_EQ(ScaledLength(11, 150), 16);   // 16.5
  EXPECT_EQ(ScaledLength(595, 125), 744);  // 743.75
}

TEST(CPUFormScale, PlacementStaysInsideTheArea) {
  const TClientArea area{1000, 600, 8, 28};
  // Centred as the formula puts it when that is inside.
  TWindowPlacement p = PlaceCPUWindowInArea(1000, 700, 601, 400, 371, area);
  EXPECT_EQ(p.Left, 199);
  EXPECT_EQ(p.Top, 123);
  // A window that nearly fills the area: the formula's top (-3) would hide the title bar.
  p = PlaceCPUWindowInArea(1016, 640, 990, 590, 560, area);
  EXPECT_EQ(p.Left, 10);
  EXPECT_EQ(p.Top, 0);
  // Bottom and right edges are kept inside too.
  p = PlaceCPUWindowInArea(1016, 1200, 600, 400, 371, area);
  EXPECT_EQ(p.Top, 200);
}

// --- Register and stack displays ----------------------------------------------------------

TEST_F(CPUFormTest, DefaultActivationColoursAndTexts) {
  const struct {
    int Index;
    const char* Panel;
    const char* Label;
    const char* LabelText;
    bool Active;
  } cases[] = {
      {0, "Befehlsreg", "BefLabel", "Befehlszähler", true},
      {1, "Adressreg", "AdrLabel", "Adressregister", true},
      {2, "Comparereg", "CMPLabel", "Vergleichsreg.", true},
      {3, "Instruktreg", "InstLabel", "Befehlsregister", true},
      {4, "OutputReg", "OutputRegLabel", "Ausgaberegister", true},
      {5, "InputReg", "InputRegLabel", "Eingaberegister", true},
      {6, "Akku", "AkkuLabel", "Akku", true},
      {7, "Reg1", "Reg1Label", "Register 1", true},
      {8, "Reg2", "Reg2Label", "Register 2", false},
      {21, "Reg15", "Reg15Label", "Register 15", false},
  };
  for (const auto& c : cases) {
    const TDisplay& d = Form->RegisterDisplay(c.Index);
    EXPECT_EQ(d.PanelName, c.Panel);
    EXPECT_EQ(d.LabelName, c.Label);
    EXPECT_EQ(d.LabelText, c.LabelText);
    EXPECT_EQ(d.PanelColour, c.Active ? TColour::White : TColour::ButtonFace) << c.Panel;
    EXPECT_EQ(d.LabelColour, c.Active ? TColour::Black : TColour::Grey) << c.Panel;
    EXPECT_EQ(d.PanelText, c.Active ? "0" : "") << c.Panel;
  }
  for (int j = 0; j < kStackCount; ++j) {
    const TDisplay& d = Form->StackDisplay(j);
    EXPECT_EQ(d.PanelName, "Stack" + std::to_string(j));
    EXPECT_EQ(d.LabelName, "Stack" + std::to_string(j) + "Label");
    EXPECT_EQ(d.LabelText, "Stack " + std::to_string(j));
    EXPECT_EQ(d.PanelColour, TColour::ButtonFace);
    EXPECT_EQ(d.LabelColour, TColour::Grey);
    EXPECT_EQ(d.PanelText, "");
  }
  EXPECT_EQ(ColourRGB(TColour::Grey), 0x808080);
  EXPECT_EQ(ColourRGB(TColour::White), 0xFFFFFF);
}

TEST_F(CPUFormTest, RegisterValuesAreSignedDecimal) {
  const struct {
    int Value;
    const char* Text;
  } cases[] = {{0xFFFB, "-5"}, {0x8000, "-32768"}, {32767, "32767"}, {-1, "-1"}, {40000, "-25536"}};
  for (const auto& c : cases) {
    Cpu.SetReg(Akku, c.Value);  // slow mode: shown at once
    EXPECT_EQ(Form->RegisterDisplay(Akku).PanelText, c.Text);
  }
}

TEST_F(CPUFormTest, AChangeShowsInItsOwnPanelOnlyAndNeverInAnInactiveOne) {
  Cpu.SetReg(7, 42);
  for (int i = 0; i < kRegisterCount; ++i)
    EXPECT_EQ(Form->RegisterDisplay(i).PanelText, i == 7 ? "42" : (Cpu.Register[i].Inactive ? "" : "0")) << i;
  Cpu.SetReg(9, 5);  // Register 3, not activated
  EXPECT_EQ(Cpu.GetReg(9), 5);
  EXPECT_EQ(Form->RegisterDisplay(9).PanelText, "");
  Form->ShowRegister(22);  // ignored
  Form->ShowRegister(-1);
}

TEST(NumberBase, AWordInEveryBase) {
  const struct {
    int16_t Value;
    const char *Signed, *Unsigned, *Hex, *Binary;
  } cases[] = {
      {0, "0", "0", "$0000", "0000000000000000"},
      {-5, "-5", "65531", "$FFFB", "1111111111111011"},
      {-32768, "-32768", "32768", "$8000", "1000000000000000"},
      {32767, "32767", "32767", "$7FFF", "0111111111111111"},
      {12, "12", "12", "$000C", "0000000000001100"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WordText(c.Value, TNumberBase::Signed), c.Signed);
    EXPECT_EQ(WordText(c.Value, TNumberBase::Unsigned), c.Unsigned);
    EXPECT_EQ(WordText(c.Value, TNumberBase::Hex), c.Hex);
    EXPECT_EQ(WordText(c.Value, TNumberBase::Binary), c.Binary);
  }
  for (int b = 0; b < kNumberBaseCount; ++b) {
    TNumberBase back = TNumberBase::Signed;
    ASSERT_TRUE(NumberBaseFromKey(NumberBaseKey(static_cast<TNumberBase>(b)), back));
    EXPECT_EQ(static_cast<int>(back), b);
  }
  TNumberBase unchanged = TNumberBase::Hex;
  EXPECT_FALSE(NumberBaseFromKey("oktal", unchanged));
  EXPECT_EQ(unchanged, TNumberBase::Hex);
}

class CPUFormNumberBaseTest : public CPUFormTest {
 protected:
  CPUFormNumberBaseTest() : CPUFormTest(1024, 3, 1u << 3) {}
};

TEST_F(CPUFormNumberBaseTest, EachDisplayShowsItsOwnBase) {
  Cpu.SetReg(Akku, -5);
  Cpu.StackPush(3, -2);
  Cpu.SetMem(10, 0xFF);
  Cpu.SetMem(11, 0xFB);
  const int line = Form->FindAddressLine(10, DatenSpeicher);
  Form->RefreshDataLine(10, line, false);
  EXPECT_EQ(Form->View(DatenSpeicher).Lines[static_cast<size_t>(line)].Text, "$000A:  $FFFB       -5");

  Form->SetNumberBase(TNumberDisplay::Registers, TNumberBase::Hex);
  EXPECT_EQ(Form->RegisterDisplay(Akku).PanelText, "$FFFB");
  EXPECT_EQ(Form->RegisterDisplay(9).PanelText, "");  // inactive: still empty
  EXPECT_EQ(Form->StackDisplay(3).PanelText, "-2");   // the stacks keep theirs
  Cpu.SetReg(Akku, 12);
  EXPECT_EQ(Form->RegisterDisplay(Akku).PanelText, "$000C");

  Form->SetNumberBase(TNumberDisplay::Stacks, TNumberBase::Unsigned);
  EXPECT_EQ(Form->StackDisplay(3).PanelText, "65534");
  EXPECT_EQ(Form->RegisterDisplay(Akku).PanelText, "$000C");

  const std::pair<TNumberBase, const char*> lines[] = {
      {TNumberBase::Unsigned, "$000A:  $FFFB    65531"},
      {TNumberBase::Hex, "$000A:  $FFFB"},
      {TNumberBase::Binary, "$000A:  1111111111111011"},
      {TNumberBase::Signed, "$000A:  $FFFB       -5"},
  };
  for (const auto& [base, text] : lines) {
    Form->SetNumberBase(TNumberDisplay::DataView, base);
    EXPECT_EQ(Form->View(DatenSpeicher).Lines[static_cast<size_t>(line)].Text, text);
    EXPECT_EQ(Form->View(DatenSpeicher).Lines[0].Text.substr(0, 6), "$0000:");
    EXPECT_EQ(Form->NumberBase(TNumberDisplay::DataView), base);
  }
  EXPECT_STREQ(Form->DataViewHeading(), kDataViewHeading);
}

class CPUFormStackTest : public CPUFormTest {
 protected:
  CPUFormStackTest() : CPUFormTest(1024, 3, 1u << 3) {}
};

TEST_F(CPUFormStackTest, StackShowsItsTopItem) {
  EXPECT_EQ(Form->StackDisplay(3).PanelColour, TColour::White);
  EXPECT_EQ(Form->StackDisplay(3).LabelColour, TColour::Black);
  Cpu.StackPush(3, 7);
  Cpu.StackPush(3, -2);
  EXPECT_EQ(Form->StackDisplay(3).PanelText, "-2");
  Cpu.StackPop(3);
  EXPECT_EQ(Form->StackDisplay(3).PanelText, "7");
  Cpu.StackPop(3);
  EXPECT_EQ(Form->StackDisplay(3).PanelText, "");
  Cpu.StackPush(4, 9);  // inactive stack: holds the item, shows nothing
  EXPECT_EQ(Form->StackDisplay(4).PanelText, "");
  Cpu.StackPush(3, -32768);
  EXPECT_EQ(Form->StackDisplay(3).PanelText, "-32768");
  Form->InitStackDisplays();
  EXPECT_EQ(Form->StackDisplay(3).PanelText, "");
}

// --- Memory views --------------------------------------------------------------------------

struct TViewSizeCase {
  uint16_t MemSize;
  int Lines;
  const char* LastProgramLine;
  const char* LastDataLine;
};

class CPUFormViewSizeTest : public ::testing::TestWithParam<TViewSizeCase> {};

TEST_P(CPUFormViewSizeTest, OneLinePerWordBelowTheMemorySize) {
  const TViewSizeCase& c = GetParam();
  bool abbruch = false, open = false;
  uint16_t memSize = c.MemSize;
  TCPU cpu(abbruch, memSize);
  cpu.InitSystem(3, 0);
  TCPUFormModel form(cpu, open);
  form.FormInit();
  const TLineList& p = form.View(ProgSpeicher);
  const TLineList& d = form.View(DatenSpeicher);
  ASSERT_EQ(p.Count(), c.Lines);
  ASSERT_EQ(d.Count(), c.Lines);
  EXPECT_EQ(p.Text(0), "    0: NOPR   0   0            $0000: 00 00");
  EXPECT_EQ(p.Text(1), "    2: NOPR   0   0            $0002: 00 00");
  EXPECT_EQ(d.Text(0), "$0000:  $0000        0");
  EXPECT_EQ(p.Text(c.Lines - 1), c.LastProgramLine);
  EXPECT_EQ(d.Text(c.Lines - 1), c.LastDataLine);
  for (int i = 0; i < p.Count(); ++i) {
    EXPECT_EQ(p.Text(i).size(), 43u);
    EXPECT_EQ(form.LineAddress(ProgSpeicher, i), 2 * i);
    EXPECT_EQ(form.LineAddress(DatenSpeicher, i), 2 * i);
  }
  EXPECT_EQ(form.FindAddressLine(int16_t(c.MemSize - 2), ProgSpeicher), c.Lines - 1);
  EXPECT_EQ(form.FindAddressLine(int16_t(c.MemSize), DatenSpeicher), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, CPUFormViewSizeTest,
    ::testing::Values(
        TViewSizeCase{256, 128, "  254: NOPR   0   0            $00FE: 00 00", "$00FE:  $0000        0"},
        TViewSizeCase{4096, 2048, " 4094: NOPR   0   0            $0FFE: 00 00", "$0FFE:  $0000        0"},
        TViewSizeCase{1000, 500, "  998: NOPR   0   0            $03E6: 00 00", "$03E6:  $0000        0"}));

TEST_F(CPUFormTest, ProgramLinesOfALoadedProgram) {
  // LDA 1,100(2) at 10; EOJ at 14... the EOJ sits at 20 after two NOPR and a B.
  std::vector<int> bytes = {0x58, 0x12, 0x00, 0x64,   // 10: LDA 1,100(2)
                            0x47, 0xF0, 0x00, 0x0A,   // 14: B 10
                            0x00, 0x00,               // 18: NOPR
                            0x0A, 0x04,               // 20: EOJ
                            0x47, 0x00, 0x01, 0x00};  // 22: NOP (mask 0)
  Load(10, bytes);
  const TLineList& p = Form->View(ProgSpeicher);
  const int l10 = Form->FindAddressLine(10, ProgSpeicher);
  ASSERT_EQ(l10, 5);
  EXPECT_EQ(p.Text(l10), "   10: LDA    1   2    100     $000A: 58 12   0064");
  EXPECT_EQ(p.Text(l10).size(), 50u);
  EXPECT_EQ(Form->FindAddressLine(12, ProgSpeicher), -1);  // second word of the LDA
  EXPECT_EQ(Form->LineAddress(ProgSpeicher, l10 + 1), 14);
  EXPECT_EQ(p.Text(l10 + 1), "   14: B          0     10     $000E: 47 F0   000A");
  const int l20 = Form->FindAddressLine(20, ProgSpeicher);
  EXPECT_EQ(p.Text(l20), "   20: EOJ" + std::string(21, ' ') + "$0014: 0A 04");
  EXPECT_EQ(p.Text(l20).size(), 43u);
  EXPECT_EQ(p.Text(l20 + 1), "   22: NOP    0   0    256     $0016: 47 00   0100");
  EXPECT_EQ(Form->LineAddress(ProgSpeicher, l20 + 2), 26);
  EXPECT_EQ(p.Text(l20 + 2), "   26: NOPR   0   0            $001A: 00 00");
  EXPECT_EQ(p.Count(), 512 - 3);
  EXPECT_EQ(Form->View(DatenSpeicher).Text(5), "$000A:  $5812    22546");
  EXPECT_EQ(Form->View(DatenSpeicher).Text(6), "$000C:  $0064      100");
}

TEST_F(CPUFormTest, DataLineOfAStoredWord) {
  Cpu.Memory[6] = 0xFF;
  Cpu.Memory[7] = 0xFE;
  Form->RefreshDataLine(6, Form->FindAddressLine(6, DatenSpeicher), true);
  EXPECT_EQ(Form->View(DatenSpeicher).Text(3), "$0006:  $FFFE       -2");
  EXPECT_EQ(Form->View(DatenSpeicher).SelectedLines(), std::vector<int>{3});
  Cpu.Memory[10] = 0x80;
  Cpu.Memory[11] = 0x00;
  Form->RefreshDataLine(10, 5, false);
  EXPECT_EQ(Form->View(DatenSpeicher).Text(5), "$000A:  $8000    -32768");
  Form->RefreshDataLine(10, 9999, true);  // no such line: nothing changes
  EXPECT_EQ(Form->View(DatenSpeicher).SelectedLines(), std::vector<int>{3});
  // An odd address has no line of its own: both words that hold its bytes are rewritten,
  // and the first of them is highlighted.
  Cpu.Memory[13] = 0x12;
  Cpu.Memory[14] = 0x34;
  Form->RefreshDataLine(13, Form->FindAddressLine(13, DatenSpeicher), true);
  EXPECT_EQ(Form->View(DatenSpeicher).Text(6), "$000C:  $0012       18");
  EXPECT_EQ(Form->View(DatenSpeicher).Text(7), "$000E:  $3400    13312");
  EXPECT_EQ(Form->View(DatenSpeicher).SelectedLines(), std::vector<int>{6});
}

TEST_F(CPUFormTest, FindAddressLineMisses) {
  const int16_t misses[] = {5, 1023, 1024, 4096, -1, -2, -32768, 32767};
  for (int16_t a : misses) {
    EXPECT_EQ(Form->FindAddressLine(a, ProgSpeicher), -1) << a;
    EXPECT_EQ(Form->FindAddressLine(a, DatenSpeicher), -1) << a;
  }
  EXPECT_EQ(Form->FindAddressLine(0, ProgSpeicher), 0);
  EXPECT_EQ(Form->FindAddressLine(1022, DatenSpeicher), 511);
  EXPECT_EQ(Form->FindAddressLine(512, DatenSpeicher), 256);
}

TEST_F(CPUFormTest, ShowAddressHighlightsTheLineHoldingTheAddress) {
  // LDA 1,100 at 10: its line holds the addresses 10 to 13.
  Load(10, {0x58, 0x10, 0x00, 0x64, 0x0A, 0x04});
  Form->ShowStatus(StatusSlowMode);
  const struct {
    int16_t Address;
    TView View;
    int Line;  // -1: nothing highlighted
  } cases[] = {
      {5, DatenSpeicher, 2},       {5, ProgSpeicher, 2},        {12, ProgSpeicher, 5},
      {13, ProgSpeicher, 5},       {14, ProgSpeicher, 6},       {1023, DatenSpeicher, 511},
      {1023, ProgSpeicher, 510},   {1024, DatenSpeicher, -1},   {1024, ProgSpeicher, -1},
      {-2, DatenSpeicher, -1},     {-32768, ProgSpeicher, -1},  {4096, DatenSpeicher, -1},
  };
  for (const auto& c : cases) {
    Form->ShowAddress(14, c.View);  // some line highlighted before
    Form->ShowAddress(c.Address, c.View);
    const TLineList& list = Form->View(c.View);
    EXPECT_EQ(list.CurrentLine, c.Line) << c.Address;
    EXPECT_EQ(list.SelectedLines(), c.Line < 0 ? std::vector<int>{} : std::vector<int>{c.Line}) << c.Address;
  }
  // Showing never stops anything.
  EXPECT_FALSE(Abbruch);
  EXPECT_EQ(Form->LastStatus(), StatusSlowMode);
}

TEST_F(CPUFormTest, ShowAddressKeepsOneHighlightAndScrolls) {
  const struct {
    int16_t Address;
    int Top;
  } steps[] = {
      {16, 0},    // line 8: still on the first page
      {18, 8},    // line 9: more than 8 below the top, becomes the second visible line
      {32, 8},    // line 16: 8 below the top is still the limit
      {34, 16},   // line 17: 9 below the top
      {10, 5},    // above the first visible line: brought into view
      {1022, 510},
  };
  for (const auto& s : steps) {
    Form->ShowAddress(s.Address, ProgSpeicher);
    const TLineList& p = Form->View(ProgSpeicher);
    EXPECT_EQ(p.CurrentLine, s.Address / 2);
    EXPECT_EQ(p.SelectedLines(), std::vector<int>{s.Address / 2});
    EXPECT_EQ(p.TopLine, s.Top) << s.Address;
  }
  EXPECT_FALSE(Abbruch);
}

TEST_F(CPUFormTest, RefreshMemoryViewsReportsProgressHalvesToEven) {
  Load(0, {0x18, 0x12, 0x18, 0x12, 0x18, 0x12, 0x18, 0x12});
  EXPECT_EQ(Shell.Progress, (std::vector<int>{62, 65, 68, 70, 72, 75, 78, 80}));
}

TEST_F(CPUFormTest, RefreshMemoryViewsWithAnOddStartShowsMemoryAsItIs) {
  Form->ShowAddress(4, ProgSpeicher);
  Cpu.Memory[4] = 0x58;
  Cpu.Memory[9] = 0x07;
  Cpu.ProgStartAdr = 3;
  Cpu.ProgEndAdr = 9;
  Form->RefreshMemoryViews();
  const TLineList& p = Form->View(ProgSpeicher);
  EXPECT_EQ(p.Text(2), "    4: LDA    0   0      0     $0004: 58 00   0000");
  EXPECT_EQ(Form->LineAddress(ProgSpeicher, 3), 8);
  EXPECT_EQ(Form->View(DatenSpeicher).Text(2), "$0004:  $5800    22528");
  EXPECT_EQ(Form->View(DatenSpeicher).Text(4), "$0008:  $0007        7");
  EXPECT_EQ(p.SelectedLines(), std::vector<int>{});
  EXPECT_TRUE(Shell.Progress.empty());
}

TEST_F(CPUFormTest, ASecondShorterProgramLeavesTheViewsShowingMemory) {
  // First program: four-byte instructions at 0, 4 and 8 drop the lines of 2, 6 and 10.
  Load(0, {0x41, 0x10, 0x00, 0x05, 0x41, 0x20, 0x00, 0x06, 0x41, 0x30, 0x00, 0x07, 0x0A, 0x04});
  EXPECT_EQ(Form->View(ProgSpeicher).Count(), 512 - 3);
  // Second program at 2 with two-byte instructions: memory keeps the first program's
  // bytes around it, and the view shows them, decoded from the start of memory and from
  // the end of the new program on.
  Load(2, {0x18, 0x12, 0x0A, 0x04});
  const TLineList& p = Form->View(ProgSpeicher);
  EXPECT_EQ(p.Text(0), "    0: LA     1   0   2066     $0000: 41 10   1812");
  EXPECT_EQ(p.Text(1), "    2: LDR    1   2            $0002: 18 12");
  EXPECT_EQ(p.Text(2), "    4: EOJ" + std::string(21, ' ') + "$0004: 0A 04");
  EXPECT_EQ(p.Text(3), "    6: NOPR   0   6            $0006: 00 06");
  EXPECT_EQ(p.Text(4), "    8: LA     3   0      7     $0008: 41 30   0007");
  EXPECT_EQ(Form->LineAddress(ProgSpeicher, 5), 12);
  EXPECT_EQ(p.Count(), 512 - 1);
  for (int i = 1; i < p.Count(); ++i)
    ASSERT_LT(Form->LineAddress(ProgSpeicher, i - 1), Form->LineAddress(ProgSpeicher, i)) << i;
  EXPECT_EQ(Form->View(DatenSpeicher).Text(4), "$0008:  $4130    16688");
  EXPECT_EQ(p.SelectedLines(), std::vector<int>{1});
  EXPECT_FALSE(Abbruch);
}

TEST_F(CPUFormTest, RunModeEndRebuildsTheSameProgramInPlace) {
  // LA 1,5; LA 2,7(1) (Op2 depends on register 1); EOJ.
  Load(0, {0x41, 0x10, 0x00, 0x05, 0x41, 0x21, 0x00, 0x07, 0x0A, 0x04});
  const TLineList& p = Form->View(ProgSpeicher);
  EXPECT_EQ(p.Text(1), "    4: LA     2   1      7     $0004: 41 21   0007");
  Form->RunModeClick();
  Start();
  EXPECT_EQ(Form->LastStatus(), StatusEnded);
  EXPECT_FALSE(Cpu.Running);
  EXPECT_EQ(Reg(2), 12);
  ASSERT_EQ(p.Count(), 512 - 2);
  EXPECT_EQ(p.Text(1), "    4: LA     2   1     12     $0004: 41 21   0007");
  EXPECT_EQ(p.CurrentLine, 2);  // the EOJ
  EXPECT_EQ(p.SelectedLines(), std::vector<int>{2});
  EXPECT_EQ(Form->View(DatenSpeicher).SelectedLines(), std::vector<int>{0});
  EXPECT_EQ(Form->RegisterDisplay(8).PanelText, "");  // Register 2 is not activated
  EXPECT_EQ(Form->RegisterDisplay(7).PanelText, "5");
  EXPECT_EQ(Form->RegisterDisplay(BefReg).PanelText, "10");
}

TEST_F(CPUFormTest, RunModeEndRebuildBringsBackALineOfRewrittenCode) {
  // The program overwrites its own four-byte LA at 12 with the two-byte LDR 1,2.
  Load(0, {0x58, 0x10, 0x00, 0x14,   // 0: LDA 1,20
           0x50, 0x10, 0x00, 0x0C,   // 4: STA 1,12
           0x0A, 0x04, 0x00, 0x00,   // 8: EOJ, 10: NOPR
           0x41, 0x20, 0x00, 0x05,   // 12: LA 2,5
           0x00, 0x00, 0x00, 0x00,   // 16, 18
           0x18, 0x12});             // 20: the word stored
  ASSERT_EQ(Form->FindAddressLine(14, ProgSpeicher), -1);
  Form->RunModeClick();
  Start();
  EXPECT_EQ(Form->LastStatus(), StatusEnded);
  const TLineList& p = Form->View(ProgSpeicher);
  ASSERT_EQ(p.Count(), 512 - 2);  // only the lines of 2 and 6 stay dropped
  EXPECT_EQ(p.Text(Form->FindAddressLine(12, ProgSpeicher)), "   12: LDR    1   2            $000C: 18 12");
  EXPECT_EQ(p.Text(Form->FindAddressLine(14, ProgSpeicher)), "   14: NOPR   0   5            $000E: 00 05");
  EXPECT_NE(Form->FindAddressLine(22, ProgSpeicher), -1);
  EXPECT_EQ(Form->View(DatenSpeicher).Text(6), "$000C:  $1812     6162");
}

class CPUFormFullMemoryTest : public CPUFormTest {
 protected:
  CPUFormFullMemoryTest() : CPUFormTest(4096) {}
};

TEST_F(CPUFormFullMemoryTest, AFourByteCodeInTheLastWordIsShownWithoutError) {
  // The last loadable byte is at 4094: its word reads like an LDA.
  std::vector<int> bytes(4094 - 4088 + 1, 0);
  bytes[0] = 0x0A;
  bytes[1] = 0x04;
  bytes[6] = 0x58;
  Load(4088, bytes);
  EXPECT_FALSE(Abbruch);
  EXPECT_EQ(Form->LastStatus(), StatusWaiting);
  const TLineList& p = Form->View(ProgSpeicher);
  EXPECT_EQ(p.Text(p.Count() - 1), " 4094: LDA    0   0      0     $0FFE: 58 00   0000");
  Form->RunModeClick();
  Start();  // the EOJ at 4088 ends it and rebuilds the views
  EXPECT_EQ(Form->LastStatus(), StatusEnded);
  EXPECT_FALSE(Abbruch);
}

// --- Run modes, timer and keyboard --------------------------------------------------------

// LA 1,6; ADDR 1,1; EOJ
const std::vector<int> kThreeSteps = {0x41, 0x10, 0x00, 0x06, 0x1A, 0x11, 0x0A, 0x04};

TEST_F(CPUFormTest, RunModeToTheEnd) {
  Load(0, {0x41, 0x10, 0x00, 0x05, 0x0A, 0x04});
  Form->RunModeClick();
  EXPECT_EQ(Form->LastStatus(), StatusWaiting);  // no run: the selection only
  Start();
  EXPECT_EQ(Form->LastStatus(), StatusEnded);
  EXPECT_EQ(Reg(1), 5);
  EXPECT_EQ(Cpu.GetReg(BefZaehler), 4);
  EXPECT_FALSE(Cpu.Running);
  EXPECT_FALSE(Form->TimerEnabled());
  EXPECT_GE(Shell.MessagePasses, 2);
}

TEST_F(CPUFormTest, SpaceStepsOnlyInAStepRun) {
  Load(0, kThreeSteps);
  char space = ' ';
  Form->StepModeClick();
  Form->FormKeyPress(space);  // no run started
  EXPECT_EQ(Cpu.GetReg(BefZaehler), 0);
  EXPECT_EQ(Reg(1), 0);
  Start();
  EXPECT_EQ(Form->LastStatus(), StatusStepMode);
  EXPECT_EQ(Reg(1), 6);
  EXPECT_EQ(Form->View(ProgSpeicher).SelectedLines(), std::vector<int>{0});
  Form->SetFocus(TFocus::Eingabefenster);
  Form->FormKeyPress(space);  // a blank for the input window
  EXPECT_EQ(Reg(1), 6);
  Form->SetFocus(TFocus::Other);
  Form->FormKeyPress(space);
  EXPECT_EQ(Reg(1), 12);
  EXPECT_EQ(Cpu.GetReg(BefZaehler), 4);
  EXPECT_EQ(Form->View(ProgSpeicher).SelectedLines(), std::vector<int>{1});
  Form->FormKeyPress(space);
  EXPECT_EQ(Form->LastStatus(), StatusEnded);
  EXPECT_FALSE(Cpu.Running);
  Form->FormKeyPress(space);  // ended: nothing more
  EXPECT_EQ(Cpu.GetReg(BefZaehler), 6);
}

TEST_F(CPUFormTest, SpaceDoesNothingInSlowAndRunModeOrWhileAnIniWaits) {
  Load(0, kThreeSteps);
  Start();  // slow
  char space = ' ';
  Form->FormKeyPress(space);
  EXPECT_EQ(Cpu.GetReg(BefZaehler), 0);
  Load(0, kIniProgram);
  Form->StepModeClick();
  Start();
  ASSERT_TRUE(Cpu.AwaitingInput());
  Form->SetFocus(TFocus::Other);
  Form->FormKeyPress(space);
  EXPECT_TRUE(Cpu.AwaitingInput());
  EXPECT_EQ(Cpu.GetReg(BefZaehler), 0);
}

TEST_F(CPUFormTest, TypedBlankStaysInTheInputWindow) {
  Load(0, kThreeSteps);
  Form->StepModeClick();
  Start();
  Form->SetFocus(TFocus::Eingabefenster);
  Form->TypeKeys("1 2");
  EXPECT_EQ(Form->InputText(), "1 2");
  EXPECT_EQ(Cpu.GetReg(BefZaehler), 0);
}

TEST_F(CPUFormTest, EscapeAborts) {
  char esc = 27;
  Form->FormKeyPress(esc);  // also without a run
  EXPECT_TRUE(Abbruch);
  EXPECT_EQ(Form->LastStatus(), StatusAborted);
  Load(0, kThreeSteps);
  Start();  // slow: the timer runs
  ASSERT_TRUE(Form->TimerEnabled());
  Form->FormKeyPress(esc);
  EXPECT_FALSE(Form->TimerEnabled());
  EXPECT_FALSE(Cpu.Running);
  EXPECT_EQ(Form->StatusLineText(), " Status: Programm abgebrochen");
}

TEST_F(CPUFormTest, SpeedBarSetsTheInterval) {
  const struct {
    int Position, Interval;
  } cases[] = {{1, 4951}, {100, 1}, {50, 2501}, {2, 4901}, {0, 4951}, {101, 1}};
  for (const auto& c : cases) {
    Form->ModeBarChange(c.Position);
    EXPECT_EQ(Form->TimerInterval(), c.Interval) << c.Position;
  }
}

TEST_F(CPUFormTest, SlowRunAdvancesPerTick) {
  Load(0, kThreeSteps);
  Start();
  EXPECT_EQ(Form->LastStatus(), StatusSlowMode);
  EXPECT_TRUE(Form->TimerEnabled());
  EXPECT_EQ(Reg(1), 6);
  Form->Timer1Timer();
  EXPECT_EQ(Reg(1), 12);
  EXPECT_EQ(Form->View(ProgSpeicher).SelectedLines(), std::vector<int>{1});
  Form->Timer1Timer();
  EXPECT_EQ(Form->LastStatus(), StatusEnded);
  EXPECT_FALSE(Cpu.Running);
  EXPECT_TRUE(Form->TimerEnabled());
  Form->Timer1Timer();  // finds the end and stops the timer
  EXPECT_FALSE(Form->TimerEnabled());
  EXPECT_EQ(Cpu.GetReg(BefZaehler), 6);
  Form->Timer1Timer();  // a stale tick of the stopped timer
  EXPECT_EQ(Cpu.GetReg(BefZaehler), 6);
  EXPECT_EQ(Form->LastStatus(), StatusEnded);
}

TEST_F(CPUFormTest, TickDuringTheLoopNeverAdvances) {
  Load(0, kThreeSteps);
  int ticks = 0;
  Shell.OnMessages = [&] {
    ++ticks;
    Form->Timer1Timer();  // a tick arriving while the loop hands control out
  };
  Start();
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(Cpu.GetReg(BefZaehler), 0);
  EXPECT_EQ(Reg(1), 6);
  EXPECT_TRUE(Form->TimerEnabled());  // the slow run carries on with the next tick
  Shell.OnMessages = nullptr;
  Form->Timer1Timer();
  EXPECT_EQ(Reg(1), 12);
}

TEST_F(CPUFormTest, ModeChangesDuringARun) {
  Load(0, kThreeSteps);
  Start();  // slow, LA executed
  Form->StepModeClick();
  EXPECT_EQ(Form->LastStatus(), StatusStepMode);
  EXPECT_TRUE(Form->TimerEnabled());  // ticks once more
  Form->Timer1Timer();
  EXPECT_EQ(Reg(1), 12);
  EXPECT_FALSE(Form->TimerEnabled());  // the loop in step mode switched it off
  Form->RunModeClick();  // resumes with the instruction after the last one executed
  EXPECT_EQ(Form->LastStatus(), StatusEnded);
  EXPECT_EQ(Reg(1), 12);
  EXPECT_FALSE(Cpu.Running);
  Form->SlowModeClick();  // no run: the selection only
  EXPECT_EQ(Form->LastStatus(), StatusEnded);
  EXPECT_TRUE(Form->SlowModeSelected());
}

TEST_F(CPUFormTest, AModeClickAfterAMemoryFaultResumesNothing) {
  // LA 1,4095; LDA 0,1(1): the operand 4096 lies outside memory, which stops the run
  // with status 9 and the abort flag. The run is over: a mode click finds nothing to
  // resume, the space bar steps no further, and the window may close.
  const struct {
    TRunMode Start, Click;
  } cases[] = {{TRunMode::Slow, TRunMode::Run},
               {TRunMode::Slow, TRunMode::Step},
               {TRunMode::Step, TRunMode::Run},
               {TRunMode::Step, TRunMode::Slow}};
  const auto click = [this](TRunMode mode) {
    if (mode == TRunMode::Run) Form->RunModeClick();
    if (mode == TRunMode::Slow) Form->SlowModeClick();
    if (mode == TRunMode::Step) Form->StepModeClick();
  };
  for (const auto& c : cases) {
    Load(0, {0x41, 0x10, 0x0F, 0xFF, 0x58, 0x01, 0x00, 0x01, 0x0A, 0x04});
    click(c.Start);
    Start();
    Form->ContinueRun();
    ASSERT_EQ(Form->LastStatus(), StatusInvalidAddress);
    EXPECT_FALSE(Cpu.Running);
    click(c.Click);
    EXPECT_EQ(Form->LastStatus(), StatusInvalidAddress) << int(c.Click);
    EXPECT_FALSE(Cpu.Running) << int(c.Click);
    EXPECT_EQ(Cpu.GetReg(BefZaehler), 4);
    Form->StepModeClick();
    Form->KeyPress(' ');
    EXPECT_EQ(Cpu.GetReg(BefZaehler), 4);
    EXPECT_TRUE(Form->CanClose());
  }
}

TEST_F(CPUFormTest, ResetEmptiesBothWindowsAndShowsTheStart) {
  Load(8, {0x73, 0x00, 0x00, 0x10, 0x0A, 0x04});  // OUTI 16
  Start();
  Form->Timer1Timer();
  ASSERT_EQ(Form->Output().Count(), 1);
  Form->SetInputText("5\r\n6");
  Form->ResetRun();
  EXPECT_EQ(Form->Output().Count(), 0);
  EXPECT_EQ(Form->InputText(), "");
  EXPECT_EQ(Form->LastStatus(), StatusWaiting);
  EXPECT_EQ(Cpu.GetReg(BefZaehler), 8);
  EXPECT_EQ(Form->View(ProgSpeicher).SelectedLines(), std::vector<int>{4});
  EXPECT_EQ(Form->View(DatenSpeicher).SelectedLines(), std::vector<int>{4});
}

// --- Input and output windows -------------------------------------------------------------

struct TEnterCase {
  const char* Line;
  bool Ok;
  int Value;
};

class CPUFormEnterTest : public CPUFormTest, public ::testing::WithParamInterface<TEnterCase> {};

TEST_P(CPUFormEnterTest, StepModeEnter) {
  const TEnterCase& c = GetParam();
  Load(0, kIniProgram);
  Form->StepModeClick();
  Start();
  ASSERT_TRUE(Cpu.AwaitingInput());
  EXPECT_EQ(Form->Focus(), TFocus::Eingabefenster);
  EXPECT_FALSE(Form->TimerEnabled());
  Enter(c.Line);
  if (c.Ok) {
    EXPECT_TRUE(Shell.Messages.empty());
    EXPECT_EQ(Cpu.GetReg(EinReg), c.Value);
    EXPECT_EQ(Form->RegisterDisplay(EinReg).PanelText, std::to_string(c.Value));
    EXPECT_EQ(Word(100), c.Value);
    EXPECT_EQ(Form->View(DatenSpeicher).SelectedLines(), std::vector<int>{50});
    EXPECT_EQ(Form->Focus(), TFocus::DatenSpeicher);
    EXPECT_EQ(Form->LastStatus(), StatusEnded);  // the EOJ ran at once
    EXPECT_FALSE(Cpu.Running);
  } else {
    EXPECT_EQ(Shell.Messages, std::vector<std::string>{std::string("'") + c.Line + "' ist kein gültiger Integerwert"});
    EXPECT_EQ(Cpu.GetReg(EinReg), 0);
    EXPECT_EQ(Word(100), 0);
    EXPECT_TRUE(Cpu.AwaitingInput());
    EXPECT_TRUE(Cpu.Running);
    EXPECT_EQ(Cpu.GetReg(BefZaehler), 0);
    EXPECT_EQ(Form->Focus(), TFocus::Eingabefenster);
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, CPUFormEnterTest,
                         ::testing::Values(TEnterCase{"42", true, 42}, TEnterCase{" 12", true, 12},
                                           TEnterCase{"-1", true, -1}, TEnterCase{"$7FFF", true, 32767},
                                           TEnterCase{"70000", true, 4464}, TEnterCase{"40000", true, -25536},
                                           TEnterCase{"12 ", false, 0}, TEnterCase{"abc", false, 0},
                                           TEnterCase{"", false, 0}, TEnterCase{"99999999999", false, 0}));

TEST_F(CPUFormTest, ABadLineSwallowsEnterAndKeepsWaiting) {
  Load(0, kIniProgram);
  Form->StepModeClick();
  Start();
  ASSERT_EQ(Form->Focus(), TFocus::Eingabefenster);
  Form->TypeKeys("4x\r");
  EXPECT_EQ(Shell.Messages, std::vector<std::string>{"'4x' ist kein gültiger Integerwert"});
  EXPECT_EQ(Form->InputText(), "4x");  // no line break: the line is corrected in place
  EXPECT_TRUE(Cpu.AwaitingInput());
  Form->TypeKeys("\b2\r");
  EXPECT_EQ(Shell.Messages.size(), 1u);
  EXPECT_EQ(Word(100), 42);
  EXPECT_EQ(Form->LastStatus(), StatusEnded);
  EXPECT_EQ(Form->InputText(), "42\r\n");
  char key = '\r';
  Form->EingabeFensterKeyPress(key);  // no INI waits: an ordinary line break
  EXPECT_EQ(key, '\r');
}

TEST_F(CPUFormTest, EnterShowsTheStoredWord) {
  Load(0, kIniProgram);
  Form->StepModeClick();
  Start();
  Enter("-1");
  EXPECT_EQ(Cpu.Memory[100], 0xFF);
  EXPECT_EQ(Cpu.Memory[101], 0xFF);
  EXPECT_EQ(Form->View(DatenSpeicher).Text(50), "$0064:  $FFFF       -1");
}

TEST_F(CPUFormTest, EnterReadsTheCaretLine) {
  Load(0, kIniProgram);
  Form->StepModeClick();
  Start();
  const std::string text = "11\r\n22\r\nxyz";
  Form->SetInputText(text, 5);  // inside "22"
  EXPECT_EQ(Form->CaretLineIndex(), 1);
  char key = '\r';
  Form->EingabeFensterKeyPress(key);
  EXPECT_EQ(Word(100), 22);
}

TEST_F(CPUFormTest, CaretLineIndexCountsBreaksAsTwo) {
  Form->SetInputText("ab\ncd\n\nef", 0);  // stored with CR LF
  EXPECT_EQ(Form->InputText(), "ab\r\ncd\r\n\r\nef");
  const struct {
    size_t Caret;
    int Line;
  } cases[] = {{0, 0}, {2, 0}, {4, 1}, {6, 1}, {8, 2}, {10, 3}, {12, 3}, {99, 3}};
  for (const auto& c : cases) {
    Form->SetInputCaret(c.Caret);
    EXPECT_EQ(Form->CaretLineIndex(), c.Line) << c.Caret;
  }
  Form->SetInputText("12\n", 3);  // after a break at the end: the new empty line
  EXPECT_EQ(Form->InputCaret(), 4u);
  EXPECT_EQ(Form->CaretLineIndex(), 1);
  Form->SetInputText("7\r\n8", 2);  // a caret between CR and LF counts as before the break
  EXPECT_EQ(Form->InputCaret(), 1u);
}

TEST_F(CPUFormTest, EnterWithoutAWaitingIniIsALineBreak) {
  Load(0, kThreeSteps);
  Form->StepModeClick();
  Start();  // LA executed, no INI
  Form->SetFocus(TFocus::Eingabefenster);
  Form->TypeKeys("77\r");
  EXPECT_TRUE(Shell.Messages.empty());
  EXPECT_EQ(Cpu.GetReg(EinReg), 0);
  EXPECT_EQ(Cpu.GetReg(BefZaehler), 0);
  EXPECT_EQ(Reg(1), 6);
  EXPECT_EQ(Form->InputText(), "77\r\n");
  EXPECT_EQ(Form->Focus(), TFocus::Eingabefenster);
  // After Escape the waiting INI no longer takes a number either.
  Load(0, kIniProgram);
  Start();
  char esc = 27;
  Form->FormKeyPress(esc);
  Enter("5");
  EXPECT_EQ(Word(100), 0);
}

TEST_F(CPUFormTest, TypingAnInputResumesASlowRunAtTheNextTick) {
  Load(0, kIniProgram);
  Start();  // slow
  ASSERT_TRUE(Cpu.AwaitingInput());
  Form->Timer1Timer();  // the timer is off while the INI waits
  EXPECT_EQ(Cpu.GetReg(BefZaehler), 0);
  Form->TypeKeys("3");
  Form->TypeKeys("1\r");
  EXPECT_EQ(Word(100), 31);
  EXPECT_EQ(Form->InputText(), "31\r\n");
  EXPECT_EQ(Form->Focus(), TFocus::DatenSpeicher);
  EXPECT_TRUE(Form->TimerEnabled());
  EXPECT_EQ(Cpu.GetReg(BefZaehler), 0);
  Form->Timer1Timer();
  EXPECT_EQ(Form->LastStatus(), StatusEnded);
  EXPECT_EQ(Cpu.GetReg(BefZaehler), 4);
}

TEST_F(CPUFormTest, RunModeInputRunsOnToTheEnd) {
  // INI 100; OUTI 100; EOJ
  Load(0, {0x72, 0x00, 0x00, 0x64, 0x73, 0x00, 0x00, 0x64, 0x0A, 0x04});
  Form->RunModeClick();
  Start();
  ASSERT_TRUE(Cpu.AwaitingInput());
  EXPECT_EQ(Form->LastStatus(), StatusRunMode);
  Enter("$10");
  EXPECT_EQ(Form->LastStatus(), StatusEnded);
  ASSERT_EQ(Form->Output().Count(), 1);
  EXPECT_EQ(Form->Output().Text(0), "16");
  // In run mode the input is shown with the end of the run, which rebuilds the views.
  EXPECT_EQ(Form->View(DatenSpeicher).Text(50), "$0064:  $0010       16");
}

TEST_F(CPUFormTest, ThreeOutputsScrollSoTheNewestIsSecond) {
  const int16_t values[] = {1, 2, 3, -32768, 5};
  const int tops[] = {0, 0, 1, 2, 3};
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(Form->AppendOutputLine(values[i]));
    const TLineList& o = Form->Output();
    EXPECT_EQ(o.Text(i), std::to_string(values[i]));
    EXPECT_EQ(o.CurrentLine, i);
    EXPECT_EQ(o.SelectedLines(), std::vector<int>{i});
    EXPECT_EQ(o.TopLine, tops[i]) << i;
  }
  EXPECT_EQ(Shell.Appended, (std::vector<std::string>{"1", "2", "3", "-32768", "5"}));
  Form->ClearOutputWindow();
  EXPECT_EQ(Form->Output().Count(), 0);
  EXPECT_EQ(Form->Output().TopLine, 0);
  EXPECT_EQ(Form->Output().CurrentLine, -1);
}

TEST_F(CPUFormTest, OutputsOfAProgram) {
  // OUTI 20; OUTI 22; OUTI 24; EOJ; data 1, 2, 3
  Load(0, {0x73, 0x00, 0x00, 0x14, 0x73, 0x00, 0x00, 0x16, 0x73, 0x00, 0x00, 0x18, 0x0A, 0x04,
           0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03});
  Form->RunModeClick();
  Start();
  const TLineList& o = Form->Output();
  ASSERT_EQ(o.Count(), 3);
  EXPECT_EQ(o.Text(0), "1");
  EXPECT_EQ(o.Text(2), "3");
  EXPECT_EQ(o.SelectedLines(), std::vector<int>{2});
  EXPECT_EQ(o.TopLine, 1);
  EXPECT_EQ(Form->RegisterDisplay(AusReg).PanelText, "3");
}

TEST_F(CPUFormTest, OutputWindowHasALimit) {
  for (size_t i = 0; i < TCPUFormModel::kMaxOutputLines; ++i)
    ASSERT_TRUE(Form->AppendOutputLine(1));
  EXPECT_FALSE(Form->AppendOutputLine(2));
  EXPECT_EQ(Form->Output().Count(), static_cast<int>(TCPUFormModel::kMaxOutputLines));
  EXPECT_EQ(Form->Output().Text(Form->Output().Count() - 1), "1");
}

TEST_F(CPUFormTest, AwaitInputTakesTheFocusAndStopsTheTimer) {
  Form->SetTimerEnabled(true);
  Form->AwaitInput();
  EXPECT_FALSE(Form->TimerEnabled());
  EXPECT_EQ(Form->Focus(), TFocus::Eingabefenster);
}

TEST_F(CPUFormTest, BackspaceRemovesWholeCharacters) {
  Form->SetFocus(TFocus::Eingabefenster);
  Form->SetInputText("1\r\nä", 5);
  Form->KeyPress('\b');
  EXPECT_EQ(Form->InputText(), "1\r\n");
  Form->KeyPress('\b');
  EXPECT_EQ(Form->InputText(), "1");
  Form->KeyPress('\b');
  Form->KeyPress('\b');
  EXPECT_EQ(Form->InputText(), "");
  EXPECT_EQ(Form->InputCaret(), 0u);
}

// --- Breakpoints, change marks, step back ------------------------------------------------

// INI 100 / OUTI 100 / EOJ
const std::vector<int> kEchoProgram = {0x72, 0x00, 0x00, 0x64, 0x73, 0x00, 0x00, 0x64, 0x0A, 0x04};

TEST_F(CPUFormTest, StepBackTakesTheOutputLineAndGivesTheInputBack) {
  Load(0, kEchoProgram);
  Form->StepModeClick();
  Start();
  Form->TypeKeys("42\r");  // the INI takes 42, the OUTI runs at once
  EXPECT_EQ(Form->Output().Count(), 1);
  EXPECT_EQ(Form->InputText(), "42\r\n");
  ASSERT_NE(Form->Focus(), TFocus::Eingabefenster);
  // The backspace key outside the input window, a correction gone astray, undoes nothing.
  Form->KeyPress('\b');
  EXPECT_EQ(Form->Output().Count(), 1);
  EXPECT_EQ(Form->LastStatus(), StatusStepMode);
  EXPECT_TRUE(Form->StepBack());  // the OUTI
  EXPECT_EQ(Form->Output().Count(), 0);
  EXPECT_EQ(Form->LastStatus(), StatusSteppedBack);
  EXPECT_EQ(Form->RegisterDisplay(AusReg).PanelText, "0");
  EXPECT_TRUE(Form->StepBack());  // the INI: its line is back, not confirmed, the caret at its end
  EXPECT_EQ(Form->InputText(), "42");
  EXPECT_EQ(Form->InputCaret(), 2u);
  EXPECT_EQ(Word(100), 0);
  EXPECT_EQ(Form->View(DatenSpeicher).Text(50), "$0064:  $0000        0");
  EXPECT_EQ(Form->RegisterDisplay(EinReg).PanelText, "0");
  EXPECT_EQ(Cpu.GetReg(BefZaehler), 0);
  // Nothing left: a note, and the status line stays as it is.
  EXPECT_FALSE(Form->StepBack());
  EXPECT_EQ(Form->LastStatus(), StatusSteppedBack);
  EXPECT_EQ(Shell.Notes,
            std::vector<std::string>{"Schritt zurück nicht möglich: kein früherer Befehl aufgezeichnet"});
  // A continue runs the INI again, which waits; Enter confirms the line once more.
  Form->ContinueRun();
  ASSERT_TRUE(Cpu.AwaitingInput());
  Form->KeyPress('\b');  // in the input window the backspace deletes
  EXPECT_EQ(Form->InputText(), "4");
  Form->KeyPress('\r');
  EXPECT_EQ(Form->Output().Text(0), "4");
}

TEST_F(CPUFormTest, TheLastInstructionsChangesAreMarkedUntilTheNextRuns) {
  // LA 1,5 / STA 1,100 / EOJ
  Load(0, {0x41, 0x10, 0x00, 0x05, 0x50, 0x10, 0x00, 0x64, 0x0A, 0x04});
  Form->StepModeClick();
  Start();
  EXPECT_TRUE(Form->RegisterDisplay(Akku + 1).Changed);
  EXPECT_TRUE(Form->RegisterDisplay(BefReg).Changed);
  EXPECT_FALSE(Form->RegisterDisplay(Akku).Changed);
  EXPECT_FALSE(Form->RegisterDisplay(BefZaehler).Changed);  // no branch
  Form->ContinueRun();
  EXPECT_FALSE(Form->RegisterDisplay(Akku + 1).Changed);
  EXPECT_TRUE(Form->View(DatenSpeicher).Lines[50].Changed);
  EXPECT_EQ(Form->View(DatenSpeicher).Text(50), "$0064:  $0005        5");
  Form->ContinueRun();  // the EOJ changes no word
  EXPECT_FALSE(Form->View(DatenSpeicher).Lines[50].Changed);
  Form->ResetRun();
  for (int i = 0; i < kRegisterCount; ++i) EXPECT_FALSE(Form->RegisterDisplay(i).Changed) << i;
}

TEST_F(CPUFormTest, TheChangedWordComesIntoViewAtARunModeStopAndAStepBack) {
  // LA 1,5 / STA 1,1000 / LA 2,1 / EOJ, with a breakpoint after the STA
  Load(0, {0x41, 0x10, 0x00, 0x05, 0x50, 0x10, 0x03, 0xE8, 0x41, 0x20, 0x00, 0x01, 0x0A, 0x04});
  Cpu.SetBreakpoint(8, true);
  Form->RunModeClick();
  Start();
  ASSERT_EQ(Form->LastStatus(), StatusBreakpoint);
  const TLineList& data = Form->View(DatenSpeicher);
  ASSERT_TRUE(data.Lines[500].Changed);
  EXPECT_LE(data.TopLine, 500);
  EXPECT_LT(500, data.TopLine + data.VisibleLines);
  // Scrolled away; the step back of the STA marks the word again and brings it back.
  Form->ScrollView(DatenSpeicher, 0);
  Form->StepModeClick();
  Form->ContinueRun();  // the LA 2,1
  Form->ScrollView(DatenSpeicher, 0);
  ASSERT_TRUE(Form->StepBack());  // the LA 2,1 again: the STA before it is the last one
  ASSERT_TRUE(Form->StepBack());  // the STA: its word changes back
  EXPECT_EQ(data.Text(500), "$03E8:  $0000        0");
  EXPECT_LE(data.TopLine, 500);
  EXPECT_LT(500, data.TopLine + data.VisibleLines);
}

TEST_F(CPUFormTest, ABreakpointOnAProgramLineStopsTheRun) {
  // LA 1,5 / LA 1,6 / EOJ: line 1 of the program view shows address 4
  Load(0, {0x41, 0x10, 0x00, 0x05, 0x41, 0x10, 0x00, 0x06, 0x0A, 0x04});
  bool on = false;
  EXPECT_EQ(Form->ToggleBreakpointAtLine(1, on), 4);
  EXPECT_TRUE(on);
  EXPECT_TRUE(Form->IsBreakpointLine(1));
  EXPECT_FALSE(Form->IsBreakpointLine(0));
  EXPECT_TRUE(Cpu.IsBreakpoint(4));
  Form->RunModeClick();
  Start();
  EXPECT_EQ(Form->StatusLineText(), " Status: Programm am Haltepunkt angehalten");
  EXPECT_EQ(Reg(1), 5);
  EXPECT_EQ(Form->RegisterDisplay(Akku + 1).PanelText, "5");  // every display up to date
  EXPECT_EQ(Form->View(ProgSpeicher).SelectedLines(), std::vector<int>{1});
  Start();
  EXPECT_EQ(Reg(1), 6);
  EXPECT_EQ(Form->LastStatus(), StatusEnded);
  EXPECT_EQ(Form->ToggleBreakpointAtLine(1, on), 4);
  EXPECT_FALSE(on);
  EXPECT_EQ(Form->ToggleBreakpointAtLine(-1, on), -1);
}

}  // namespace
}  // namespace vorlux

namespace vorlux {
namespace {

// A refresh of the memory views makes anew only the lines whose bytes changed: after any
// change of memory or of the program's range, both views read as views made from scratch.
TEST(MemoryViewRefresh, ChangedMemoryShowsAsInViewsMadeAnew) {
  // Operation bytes of either length, so that a change moves the instruction boundaries.
  static const uint8_t kBytes[] = {0x00, 0x0A, 0x18, 0x1A, 0x3C, 0x41, 0x47, 0x50, 0x58, 0x5A, 0x72, 0xFF};
  std::mt19937 rng(2718);
  bool abbruch = false, open = false, freshOpen = false;
  uint16_t memSize = 512;
  TCPU cpu(abbruch, memSize);
  cpu.InitSystem(3, 0);
  TCPUFormModel form(cpu, open);
  form.FormInit();
  TCPU fresh(abbruch, memSize);
  fresh.InitSystem(3, 0);
  for (int round = 0; round < 400; ++round) {
    const int changes = 1 + static_cast<int>(rng() % 4);
    for (int c = 0; c < changes; ++c) {
      const size_t a = rng() % (memSize + 4u);  // now and then beyond the memory size
      cpu.Memory[a] = rng() % 3 ? kBytes[rng() % sizeof kBytes] : static_cast<uint8_t>(rng());
    }
    // The operand address of an instruction adds its base and index register.
    if (rng() % 3 == 0) cpu.RegValues[Akku + rng() % 16] = static_cast<int16_t>(rng() % 64);
    if (round % 25 == 0) {
      cpu.ProgStartAdr = static_cast<int16_t>(2 * (rng() % 64));
      cpu.ProgEndAdr = static_cast<int16_t>(cpu.ProgStartAdr + rng() % 200);
    }
    form.RefreshMemoryViews();
    std::copy(std::begin(cpu.Memory), std::end(cpu.Memory), std::begin(fresh.Memory));
    std::copy(std::begin(cpu.RegValues), std::end(cpu.RegValues), std::begin(fresh.RegValues));
    fresh.ProgStartAdr = cpu.ProgStartAdr;
    fresh.ProgEndAdr = cpu.ProgEndAdr;
    TCPUFormModel anew(fresh, freshOpen);
    anew.FormInit();
    anew.RefreshMemoryViews();
    for (const TView view : {ProgSpeicher, DatenSpeicher}) {
      const TLineList& got = form.View(view);
      const TLineList& want = anew.View(view);
      ASSERT_EQ(got.Count(), want.Count()) << "round " << round << " view " << view;
      for (int line = 0; line < got.Count(); ++line)
        ASSERT_EQ(got.Text(line), want.Text(line)) << "round " << round << " view " << view << " line " << line;
    }
  }
}

}  // namespace
}  // namespace vorlux

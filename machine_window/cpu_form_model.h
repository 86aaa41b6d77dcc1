// The model computer window without its widgets: every display text, colour, view line,
// highlight, scroll position, the input and output windows, the timer, the focus and the
// rules that drive a run. A desktop window renders this state and forwards its events;
// the command-line tool drives it directly.
#pragma once
#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "machine/cpu.h"
#include "machine/cpu_window.h"
#include "machine/program_run.h"

namespace vorlux {

// Colours of the displays. White, black and grey are fixed; the button face is the
// platform's colour for it.
enum class TColour : uint8_t { White, ButtonFace, Black, Grey };
// RGB of the fixed colours (0xRRGGBB); the button face has none of its own (returns -1).
int32_t ColourRGB(TColour colour);

// One register or stack display: a panel with a caption label above it.
struct TDisplay {
  std::string GroupName;  // the group panel it sits on
  std::string PanelName;
  std::string PanelText;
  TColour PanelColour = TColour::ButtonFace;
  std::string LabelName;
  std::string LabelText;
  TColour LabelColour = TColour::Black;
  bool Changed = false;  // the last instruction changed the value: a distinct background
};

// What a screen reader says for a display: its caption and its value ("Akku, 12"),
// "leer" for an empty stack, "inaktiv" for a register or stack the settings switched off.
std::string DisplaySpokenText(const TDisplay& display);

// The control that has the keyboard focus, as far as the window's rules care.
enum class TFocus : uint8_t { Other, Eingabefenster, DatenSpeicher };

// One line of a list (memory view or output window) and whether it is highlighted.
struct TListLine {
  std::string Text;
  bool Selected = false;
  bool Changed = false;  // data view: the last instruction changed the word
  int32_t Address = -1;  // memory views: the address the line shows (its text begins with it)
};

// A list box: its lines, the current line (-1: none), the first visible line and how
// many lines fit. TopLine is the first visible line the window asks for; a list that
// cannot scroll that far shows its last page.
struct TLineList {
  std::vector<TListLine> Lines;
  int CurrentLine = -1;
  int TopLine = 0;
  int VisibleLines = 0;

  int Count() const { return static_cast<int>(Lines.size()); }
  const std::string& Text(int line) const { return Lines[static_cast<size_t>(line)].Text; }
  bool IsSelected(int line) const { return Lines[static_cast<size_t>(line)].Selected; }
  std::vector<int> SelectedLines() const;
};

// The model's shell: what the window model tells whatever renders it (the window on
// screen, vorlux-cli, a test) and asks of the platform. Every operation has an empty
// default, so a shell overrides what it shows. The calls made per
// instruction of a run in run mode are ProcessMessages only.
class TCPUFormShell {
 public:
  virtual ~TCPUFormShell() = default;
  // Repaint at once (the run loop does not return to the event loop in between).
  virtual void RepaintRegister(int /*index*/) {}
  virtual void RepaintStack(int /*j*/) {}
  virtual void RepaintViewLine(TView /*view*/, int /*line*/) {}  // one line's text
  virtual void RepaintView(TView /*view*/) {}  // lines added, removed or rebuilt
  virtual void RepaintViewSelection(TView /*view*/) {}  // highlights, current, first visible
  virtual void RepaintStatus() {}   // may wait for the next paint cycle
  virtual void RepaintCaption() {}
  virtual void RepaintInput() {}    // the input window's text or caret was set by the model
  virtual void RepaintOutput() {}   // the output window was emptied or its selection changed
  virtual void OutputLineAppended(const std::string& /*text*/) {}  // new last line, selected
  virtual void TimerChanged(bool /*enabled*/, int /*interval*/) {}
  virtual void FocusChanged(TFocus /*focus*/) {}
  virtual void ModeChanged(TRunMode /*mode*/) {}
  // The application's standard error box (the conversion error of the input window).
  virtual void ShowMessage(const std::string& /*text*/) {}
  // To the active child window's progress gauge, when that child is an editor.
  virtual void ReportProgress(int /*percent*/) {}
  // Pending window events; called after every instruction of a run, or every
  // MessageBatch-th one (SetMessageBatch), so decide how often to really process them.
  virtual void ProcessMessages() {}
  // A run loop has returned: after its end, a stop, or one instruction of a slow or step
  // run.
  virtual void RunLoopLeft() {}
  // The window has closed: the main window removes the check mark of "Modellrechner".
  virtual void FormClosed() {}
  // The machine stands still (see TCPUWindow::RunStopped), the change marks are set.
  virtual void MachineStopped() {}
  // A short note beside the status line, which it leaves as it is (a step back with
  // nothing recorded).
  virtual void ShowNote(const std::string& /*text*/) {}
};

// What the window does with itself once closed.
enum class TCloseAction : uint8_t { None, Hide, Free, Minimize };

// The message batch of the window on screen in run mode: its shell looks at the clock every
// this many instructions (and processes pending events when a slice of time has passed).
constexpr int kRunMessageBatch = 4096;

// Scale factor of the window, in percent, for a screen of the given width: the design
// is made for 640 pixels (800: 125, 1024: 160, 1280: 200), rounded half to even.
int ScaleFactorPercent(int screenWidth);

// The window's client area at design size.
constexpr int kDesignClientWidth = 595;
constexpr int kDesignClientHeight = 371;
// A design length (position, size, font height) at a scale factor: length × percent / 100,
// rounded half to even. Every geometry of the window goes through this.
int ScaledLength(int designLength, int percent);

// Where the window must fit: the main window's client area (the frame the child windows
// live in) and the size the child window's frame adds around its client area (title bar
// and borders; it does not scale).
struct TClientArea {
  int Width = 0;
  int Height = 0;
  int FrameWidth = 0;   // outer width minus client width
  int FrameHeight = 0;  // outer height minus client height
};
// The factor for the screen, at zoomPercent of its size (the projector zoom), lowered to
// the largest whole percent at which the window's outer size fits the client area; never
// lowered below 100 (a factor below 100, for a narrow screen or a zoom below normal size,
// stays as it is).
int CappedScaleFactorPercent(int screenWidth, const TClientArea& area, int zoomPercent = 100);
// The projector zoom after `steps` zoom keys (> 0 larger, < 0 smaller, 0 normal size) for
// the window in that client area: only steps that show. A step up at which the window
// would grow no more (it is as large as fits) is not taken, so the zoom stops at the
// largest size that fits; a step down passes over the steps at which it would look the
// same.
int MachineZoomBySteps(int screenWidth, const TClientArea& area, int zoomPercent, int steps);

// Where the window goes inside the main window's client area.
struct TWindowPlacement {
  int Left = 0;
  int Top = 0;
};
TWindowPlacement PlaceCPUWindow(int mainOuterWidth, int mainClientHeight, int outerWidth,
                                int outerHeight, int clientHeight);
// The same, then moved just as far as needed to keep the window inside the client area it
// fits into (its title bar never leaves the area at the top or left).
TWindowPlacement PlaceCPUWindowInArea(int mainOuterWidth, int mainClientHeight, int outerWidth,
                                      int outerHeight, int clientHeight, const TClientArea& area);

// How a display shows its 16-bit words: decimal with sign (the window's own way), decimal
// without sign, hexadecimal or binary. Each display (the registers, the stacks, the data
// view) has its own choice; the input window reads typed numbers by its own rule.
enum class TNumberBase : uint8_t { Signed, Unsigned, Hex, Binary };
enum class TNumberDisplay : uint8_t { Registers, Stacks, DataView };
constexpr int kNumberBaseCount = 4;
constexpr int kNumberDisplayCount = 3;
// The word's text: -5, 65531, $FFFB, 1111111111111011 (all 16 digits). Writes into out
// without allocating.
void SetWordText(std::string& out, int16_t value, TNumberBase base);
std::string WordText(int16_t value, TNumberBase base);
// The German names of the bases ("Dezimal mit Vorzeichen", "Dezimal ohne Vorzeichen",
// "Hexadezimal", "Binär") and of the displays ("Register", "Stacks", "Datenspeicher"),
// and the key under which a choice is remembered ("dezimal", "vorzeichenlos", "hex",
// "binaer"; false for an unknown key).
const char* NumberBaseName(TNumberBase base);
const char* NumberDisplayName(TNumberDisplay display);
const char* NumberBaseKey(TNumberBase base);
bool NumberBaseFromKey(const std::string& key, TNumberBase& base);

// The texts of the window.
extern const char* const kCPUFormCaption;        // " Modellrechner"
extern const char* const kCPUFormProgramCaption;  // " Modellrechner - Programm: "
extern const char* const kProgramViewHeading;
extern const char* const kDataViewHeading;

// The model wraps the program run of the machine it shows (TProgramRun over that machine):
// the run is the machine's window and passes on to the model everything the machine shows,
// and the model drives the run in every mode with the run's own operations.
class TCPUFormModel : public TMachineView {
 public:
  static constexpr int kTimerStartInterval = 1000;
  static constexpr int kModebarStartPosition = 50;
  static constexpr int kViewVisibleLines = 9;    // 135 pixels at 14 per line
  static constexpr int kOutputVisibleLines = 4;  // 63 pixels at 14 per line
  static constexpr size_t kMaxOutputLines = kOutputLineLimit;
  static constexpr size_t kMaxLineLength = 60;

  // Registers itself as the machine's window and runs FormCreate. cpuWindowOpen is the
  // main window's flag. The shell is attached later (SetShell), once the renderer exists.
  TCPUFormModel(TCPU& cpu, bool& cpuWindowOpen, int screenWidth = 640);
  ~TCPUFormModel() override;
  TCPUFormModel(const TCPUFormModel&) = delete;
  TCPUFormModel& operator=(const TCPUFormModel&) = delete;

  void SetShell(TCPUFormShell* shell) { FShell = shell; }
  TCPUFormShell* Shell() const { return FShell; }
  TCPU& Cpu() const { return FCpu; }
  TProgramRun& Run() { return FRun; }
  const TProgramRun& Run() const { return FRun; }

  // The run's window state: the selected mode and the timer.
  TRunMode SelectedMode() const { return FRun.SelectedMode(); }
  bool RunModeSelected() const { return FRun.RunModeSelected(); }
  bool SlowModeSelected() const { return FRun.SlowModeSelected(); }
  bool StepModeSelected() const { return FRun.StepModeSelected(); }
  bool TimerEnabled() const { return FRun.TimerEnabled(); }
  void SetTimerEnabled(bool enabled) { FRun.SetTimerEnabled(enabled); }

  // --- Lifecycle -----------------------------------------------------------------------
  void FormCreate(int screenWidth);  // run by the constructor
  void FormInit();                   // views, then register and stack displays
  void FormCloseQuery(bool& canClose);
  void FormClose(TCloseAction& action);
  bool CanClose() const;
  int ScalePercent() const { return FScalePercent; }
  int ScreenWidth() const { return FScreenWidth; }
  // Lowers the scale factor of FormCreate so that the window fits the main window's
  // client area (CappedScaleFactorPercent); the renderer calls it before it lays out.
  void FitScaleToClientArea(const TClientArea& area);
  // The projector zoom in percent (common/zoom.h): the scale factor grows or shrinks with
  // it, still within the client area given to FitScaleToClientArea, which lays out anew.
  void SetZoom(int percent) { FZoom = percent; }
  int Zoom() const { return FZoom; }

  // --- Status line and caption ---------------------------------------------------------
  void ShowStatus(TStatus code) override;
  int LastStatus() const { return FLastStatus; }
  const std::string& StatusLineText() const { return FStatusLine; }
  void ShowProgramName(const std::string& name);
  const std::string& Caption() const { return FCaption; }

  // --- Register and stack displays -----------------------------------------------------
  void InitRegisterDisplay(TDisplay& display, int index);
  void InitRegisterDisplays();
  void InitStackDisplay(TDisplay& display, int j);
  void InitStackDisplays();
  void ShowRegister(int index) override;
  void ShowAllRegisters() override;
  void ShowStack(int j) override;
  void ShowAllStacks() override;
  const TDisplay& RegisterDisplay(int index) const { return FRegisterDisplays[index]; }
  const TDisplay& StackDisplay(int j) const { return FStackDisplays[j]; }
  // The base a display shows its words in; a change rewrites that display at once.
  TNumberBase NumberBase(TNumberDisplay display) const { return FBases[static_cast<int>(display)]; }
  void SetNumberBase(TNumberDisplay display, TNumberBase base);
  // The heading of the data view for its base (kDataViewHeading for decimal).
  const char* DataViewHeading() const;

  // --- Memory views --------------------------------------------------------------------
  void InitProgramView();
  void InitDataView();
  std::string FormatProgramLine(const TCommand& command) const;
  std::string FormatDataLine(int address, int high, int low) const;
  // Rebuilds the line of the instruction at address (line index line); both move on to
  // the next instruction and its line.
  void RefreshProgramLine(int32_t& address, int& line);
  void RefreshDataLine(int16_t address, int line, bool highlight) override;
  void RefreshMemoryViews() override;
  int16_t LineAddress(TView view, int line) const;
  int FindAddressLine(int16_t address, TView view) override;
  // The line that shows the address or holds it (its word, or the instruction it falls
  // into); -1 for an address outside the views.
  int FindHoldingLine(int16_t address, TView view) const;
  void ShowAddress(int16_t address, TView view) override;
  void ShowAddressInViews(int16_t address) override;
  const TLineList& View(TView view) const { return view == ProgSpeicher ? FProgView : FDataView; }
  // The address of the instruction the program view marks (the one ShowAddress last
  // highlighted there), -1 when it marks none. The editor marks the same instruction.
  int32_t ShownInstruction() const { return FShownInstruction; }
  // What the user does in a view: (de)select a line, scroll, resize. In the program view
  // a click only moves the current line (where F9 acts): its one highlighted line is the
  // machine's.
  void SelectViewLine(TView view, int line, bool selected);
  void ScrollView(TView view, int topLine);
  void SetVisibleLineCount(TView view, int count);

  // --- Breakpoints, change marks and the step back -------------------------------------
  // Whether the program-view line shows an instruction at a breakpoint.
  bool IsBreakpointLine(int line) const;
  // F9 or a double click on a program-view line: the breakpoint at its address on or
  // off. Returns the address (-1 for no line); on tells the new state.
  int32_t ToggleBreakpointAtLine(int line, bool& on);
  // The machine's breakpoints changed from outside (the editor): the view shows them.
  void BreakpointsChanged();
  // Programm > "Schritt zurück" (Shift+Space): the last executed instruction (or the last
  // count) is undone and every display shows the machine before it, with status 14. When
  // the history does not reach back so far nothing changes, the status line neither: the
  // shell shows the note of status 16 (ShowNote), and the result is false. Nothing
  // happens while a run loop is active.
  bool StepBack(uint64_t count = 1);
  // Why the machine stands still, by the run's rule (cancelled: the tool's own abort
  // request stopped it).
  TRunStop Stop(bool cancelled = false) const { return RunStopOf(FCpu, FRun.Status(), cancelled); }
  void TakeBackInput() override;
  void TakeBackOutputLine() override;
  void RunStopped() override;

  // --- Run control ---------------------------------------------------------------------
  void StartRun();
  void ContinueRun();
  void ResetRun();
  void RunModeClick();
  void SlowModeClick();
  void StepModeClick();
  void ModeBarChange(int position);
  int ModebarPosition() const { return FModebarPosition; }
  void Timer1Timer();
  void FormKeyPress(char& key);
  int TimerInterval() const { return FTimerInterval; }
  // How many instructions of a run-mode loop pass before the shell's ProcessMessages is
  // called (1, the default: after every instruction).
  void SetMessageBatch(int calls) { FRun.SetMessageBatch(calls); }

  // --- Input and output windows --------------------------------------------------------
  void AwaitInput() override;
  bool AppendOutputLine(int16_t value) override;
  void ClearInputWindow() override;
  void ClearOutputWindow() override;
  // The input window holds numbers to type, not documents: at most kMaxInputText bytes, so
  // that it always answers at once. A paste or a typed key that would make the text longer
  // is refused; a paste with the message kInputTooLongMessage.
  static constexpr size_t kMaxInputText = 16384;
  static constexpr const char* kInputTooLongMessage =
      "Der Text ist zu lang für das Eingabefenster (höchstens 16384 Zeichen) und wird nicht eingefügt.";
  // Whether `inserted` bytes in place of `replaced` bytes of the text keep within the bound.
  bool InputInsertFits(size_t replaced, size_t inserted) const {
    return inserted <= replaced || FInputText.size() - std::min(replaced, FInputText.size()) + inserted <= kMaxInputText;
  }
  // The input window's text (any line breaks; kept with CR LF) and caret, a byte offset
  // into the text as passed. The renderer reports every edit this way.
  void SetInputText(std::string_view text, size_t caret);
  void SetInputText(std::string_view text) { SetInputText(text, text.size()); }
  // Text the program puts into the input window (a case's numbers, one a line): shown at
  // once, the caret on its first line.
  void PutInputText(std::string_view text);
  // Caret as a byte offset into InputText(), where each line break counts two.
  void SetInputCaret(size_t caret);
  const std::string& InputText() const { return FInputText; }
  size_t InputCaret() const { return FInputCaret; }
  std::vector<std::string> InputLines() const;  // a break at the end opens an empty line
  int CaretLineIndex() const;
  // Enter in the input window. key becomes 0 (swallowed: no line break) when the caret
  // line does not convert.
  void EingabeFensterKeyPress(char& key);
  // Whether an INI of a run waits for its number (Enter acts only then).
  bool InputAwaited() const;
  // What Enter does with line t of the input window while an INI waits: converts it,
  // stores it and resumes the run; a line that does not convert shows the conversion
  // error and the machine keeps waiting. False when nothing was stored.
  bool ConfirmInputLine(std::string_view t);
  const TLineList& Output() const { return FOutput; }
  void SelectOutputLine(int line, bool selected);
  void ScrollOutput(int topLine);
  void SetOutputVisibleLineCount(int count);

  // A key typed while the window is active, as the platform delivers it: first to the
  // window (FormKeyPress), then to the focused control; the input window takes printable
  // characters, Enter (after EingabeFensterKeyPress) and backspace. For tools and tests.
  void KeyPress(char key);
  void TypeKeys(std::string_view keys);

  // --- Focus ---------------------------------------------------------------------------
  TFocus Focus() const { return FFocus; }
  void SetFocus(TFocus focus);
  // The platform put the focus into the input window by itself (the window was activated),
  // not the learner by a click or the tab key: the input window keeps it only while an INI
  // waits; otherwise it goes to the data view, so that the space bar steps at once.
  void InputFocusedByWindow();

 protected:
  void TimerEnabledChanged() override;
  void ProcessPendingMessages() override {
    if (FShell) FShell->ProcessMessages();
  }
  void RunLoopLeft() override {
    if (FShell) FShell->RunLoopLeft();
  }

 private:
  TLineList& ViewList(TView view) { return view == ProgSpeicher ? FProgView : FDataView; }
  // Scrolls as ShowAddress does, so that the line is in view.
  static void ScrollToLine(TLineList& list, int line);
  // Scrolls the data view so, when the line is out of view.
  void BringDataLineIntoView(int line);
  void ReplaceLine(TLineList& list, int line, std::string text);
  void InsertLine(TLineList& list, int line, std::string text, int32_t address);
  void DeleteLine(TLineList& list, int line);
  void RefillProgramView(int words);
  // The program view decoded from memory as it is (RefreshMemoryViews).
  void DecodeProgramView();
  // A program-view line as decoded (its address is the line's): the length of its
  // instruction and the general registers its operand address adds (a bit for each).
  struct TDecodedLine {
    int32_t Length;
    uint16_t Registers;
  };
  // Appends the lines of the instructions from `from` up to `to` (exclusive); progress is
  // reported over the program's range. A line decoded before from the same bytes is taken
  // as it was; old: the next old line that may be taken.
  void AppendProgramLines(std::vector<TListLine>& lines, std::vector<TDecodedLine>& decoded, int32_t from,
                          int32_t to, bool progress, size_t& old, uint16_t changedRegisters);
  std::string DataLineFromMemory(int line) const;  // the text of data line `line`
  void RewriteDataLine(int line);                   // data line `line` from memory
  // The text of data line `line` from memory, and the word it shows remembered.
  void SetDataLineFromMemory(int line);
  void SelectMode(TRunMode mode);
  void ModeClick(TRunMode mode);
  void InsertInputText(std::string_view text);
  // Takes the change marks off (a run goes on) and sets them for what the last
  // instruction changed.
  void ClearChangeMarks();
  void MarkChanges();
  void ReportProgress(int percent) {
    if (FShell) FShell->ReportProgress(percent);
  }

  TCPU& FCpu;
  TProgramRun FRun;
  bool& FCPUWindowOpen;
  TCPUFormShell* FShell = nullptr;

  int FScreenWidth = 640;
  int FScalePercent = 100;
  int FZoom = 100;
  int FLastStatus = -1;
  std::string FStatusLine;
  std::string FCaption;

  TNumberBase FBases[kNumberDisplayCount] = {TNumberBase::Signed, TNumberBase::Signed, TNumberBase::Signed};
  TDisplay FRegisterDisplays[kRegisterCount];
  TDisplay FStackDisplays[kStackCount];

  TLineList FProgView;
  TLineList FDataView;
  int FViewWords = 0;  // lines per view when built: one per word below the memory size
  // What the program view was decoded from, so that a refresh decodes again only the
  // instructions whose bytes changed: memory as it was, the program's range, every line's
  // instruction. Valid while FProgViewDecoded; any other change of the lines ends it.
  bool FProgViewDecoded = false;
  int32_t FDecodedStart = 0;
  int32_t FDecodedEnd = 0;
  uint8_t FDecodedBytes[kMemoryCapacity] = {};
  static constexpr int kGeneralRegisters = kRegisterCount - Akku;
  int16_t FDecodedRegisters[kGeneralRegisters] = {};
  std::vector<TDecodedLine> FDecodedLines;
  // The word every data line shows, -1 where it is not known.
  std::vector<int32_t> FDataWords;

  int FTimerInterval = kTimerStartInterval;
  int FModebarPosition = kModebarStartPosition;

  std::string FInputText;  // CR LF line breaks
  size_t FInputCaret = 0;
  TLineList FOutput;

  TFocus FFocus = TFocus::Other;

  int FChangedDataLine = -1;
  int32_t FShownInstruction = -1;
  int FProgSelectedLine = -1;  // the program-view line ShowAddress highlighted last
  // For every number an INI took from the input window, the line it stood on (-1: given
  // from outside), so that a step back can give it back; as many as the history holds.
  std::deque<int> FConfirmedLines;
  int FConfirmingLine = -1;
};

}  // namespace vorlux

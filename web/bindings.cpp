// The browser edition's window onto the core: one class, `Workbench` in JavaScript, that
// holds the model computer with its window model and forwards the page's events to them,
// the assemble command's workflow, the editor's syntax classes, the exercise check and
// the file rules. The page renders what the window model holds and decides nothing itself.
//
// Interface (embind; texts are UTF-8, lines count from 1 in the editor, from 0 in lists):
//   new Workbench(memSize, registers, stacks)   a machine of these settings
//   assemble(fileName, text) -> {ok, message, errorLine, base, listing}
//   classify(text) -> Int32Array of (line, begin, length, class) per coloured run
//   start() reset() escape() step() stepBack() setMode(0 Run | 1 Slow | 2 Step)
//   modeBar(position) timerTick() resume()       each returns whether a run goes on in
//                                               the next time slice (see below)
//   timerState() -> {enabled, interval}          Timer1, which the page runs
//   menu() -> {assemble, start, reset, stepBack, saveCod, load}   which commands are enabled
//   setInput(text, caret) enter()               the input window (caret in bytes, CR LF)
//   toggleViewBreakpoint(line) setSourceBreakpoints([lines]) -> [lines]
//   state(all) -> what changed since the last call (all: everything)
//   loadCod(name, bytes) codText() listingText()
//   exercise(text) -> {ok, error, title, text, memSize, registers, stacks, cases}
//   check(exerciseText, name, sourceText) -> {ok, error, score, cases: [...]}
//   decode(bytes) -> {text, encoding}  encode(text, encoding) -> bytes
//   evenMemSize(size) -> the memory size the settings take
//
// Run mode in time slices: a run-mode loop gives the page back after about kSliceMs
// milliseconds (the machine stops as at a step limit, the run goes on); the page calls
// resume() from its next task, so Escape and every button answer between two slices.
#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "assembler/source_classes.h"
#include "common/text_file.h"
#include "common/text_util.h"
#include "machine/status.h"
#include "machine_window/cpu_form_model.h"
#include "settings/settings.h"
#include "workbench/assemble_and_load.h"
#include "workbench/exercise.h"
#include "workbench/menu_state.h"
#include "workbench/source_map.h"
#include "workbench/workflow.h"

using emscripten::val;

namespace vorlux::web {

namespace {

constexpr double kSliceMs = 20.0;
// Instructions of a run-mode loop between two looks at the clock.
constexpr int kMessageBatch = 1 << 15;

val StringList(const std::vector<std::string>& lines) {
  val a = val::array();
  for (size_t i = 0; i < lines.size(); ++i) a.set(i, lines[i]);
  return a;
}

template <class T>
val NumberList(const std::vector<T>& values) {
  val a = val::array();
  for (size_t i = 0; i < values.size(); ++i) a.set(i, static_cast<int>(values[i]));
  return a;
}

std::vector<int> IntVector(const val& list) {
  std::vector<int> v;
  const unsigned n = list["length"].as<unsigned>();
  for (unsigned i = 0; i < n; ++i) v.push_back(list[i].as<int>());
  return v;
}

std::string Bytes(const val& typedArray) { return typedArray.as<std::string>(); }

val ByteArray(const std::string& bytes) {
  return val::global("Uint8Array")
      .new_(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data())))
      .call<val>("slice");
}

const char* ColourName(TColour c) {
  switch (c) {
    case TColour::White: return "white";
    case TColour::ButtonFace: return "face";
    case TColour::Black: return "black";
    case TColour::Grey: return "grey";
  }
  return "";
}

val Display(const TDisplay& d) {
  val o = val::object();
  o.set("text", d.PanelText);
  o.set("colour", ColourName(d.PanelColour));
  o.set("label", d.LabelText);
  o.set("labelColour", ColourName(d.LabelColour));
  o.set("changed", d.Changed);
  return o;
}

val Line(const TListLine& l) {
  val o = val::object();
  o.set("text", l.Text);
  o.set("selected", l.Selected);
  o.set("changed", l.Changed);
  return o;
}

// What the page has not seen yet.
struct TDirty {
  uint32_t Registers = 0;
  uint32_t Stacks = 0;
  bool View[2] = {false, false};
  std::set<int> ViewLines[2];
  bool Selection[2] = {false, false};
  bool Status = false, Caption = false, Input = false, Output = false, Timer = false,
       Focus = false, Mode = false;
  size_t OutputFrom = 0;  // lines appended from here on (when not Output)
  std::vector<std::string> Messages;
  void All() {
    Registers = ~0u;
    Stacks = ~0u;
    View[0] = View[1] = true;
    Selection[0] = Selection[1] = true;
    Status = Caption = Input = Output = Timer = Focus = Mode = true;
  }
};

}  // namespace

class Workbench : public TCPUFormShell {
 public:
  Workbench(int memSize, int registers, int stacks) {
    MemSize = static_cast<uint16_t>(EvenMemSize(memSize));
    RegActivation = static_cast<uint16_t>(registers);
    StackActivation = static_cast<uint16_t>(stacks);
    FMachine = std::make_unique<TMenuMachine>();
    Form().SetShell(this);
    Form().SetMessageBatch(kMessageBatch);
    Form().SetVisibleLineCount(ProgSpeicher, 0);
    Form().SetVisibleLineCount(DatenSpeicher, 0);
    FDirty.All();
  }
  ~Workbench() override { Form().SetShell(nullptr); }

  // --- Assembling and the editor -------------------------------------------------------

  val assemble(const std::string& fileName, const std::string& text) {
    struct TSink : TAssembleAndLoadSink {
      explicit TSink(TCPUFormModel& form) : Form(form) {}
      TCPUFormModel* MachineWindow() override { return &Form; }
      void ShowMsg(const std::string& t) override { Message = " " + t; }
      void ListingLine(const std::string& line) override { Listing += line + "\r\n"; }
      TCPUFormModel& Form;
      std::string Message, Listing;
    } sink(Form());
    const TAssembleAndLoadResult r = AssembleAndLoad(fileName, AssemblerLines(text), sink);
    val o = val::object();
    o.set("ok", r.Loaded());
    o.set("message", sink.Message);
    o.set("errorLine", r.Assembly.errorLine);
    o.set("base", r.Base);
    o.set("listing", r.Loaded() ? sink.Listing : std::string());
    FMap = r.Loaded() ? TSourceMap(r.Assembly.codeLines) : TSourceMap();
    if (r.Loaded()) FListing = sink.Listing;
    return o;
  }

  // The syntax classes of every line of the text, as (line, begin, length, class); begin
  // and length in characters of the line.
  val classify(const std::string& text) const {
    const TSourceRules rules{MemSize, RegActivation};
    std::vector<int32_t> out;
    std::vector<TClassSpan> spans;
    int lineNr = 0;
    ForEachLine(text, [&](size_t begin, size_t length) {
      ++lineNr;
      ClassifySourceLine(Utf8ToCp1252(std::string_view(text).substr(begin, length)), rules, spans);
      for (const TClassSpan& s : spans)
        out.insert(out.end(), {lineNr, s.Begin, s.Length, static_cast<int32_t>(s.Class)});
    });
    return val::global("Int32Array")
        .new_(emscripten::typed_memory_view(out.size(), out.data()))
        .call<val>("slice");
  }

  // --- Run control: each returns whether the run goes on in the next slice -------------

  bool start() { return Drive([&] { StartProgram(Form()); }); }
  void reset() { Form().ResetRun(); }
  void escape() {
    char key = 27;
    Form().FormKeyPress(key);
    // A run stopped between two slices has none to come.
    if (!Cpu().Running) FSliceCut = false;
  }
  // The space bar with the focus outside the input window (the touch button "Schritt").
  bool step() {
    return Drive([&] {
      if (Form().Focus() == TFocus::Eingabefenster) Form().SetFocus(TFocus::Other);
      Form().KeyPress(' ');
    });
  }
  void stepBack() { Form().StepBack(); }
  bool setMode(int mode) {
    return Drive([&] {
      if (mode == 0) Form().RunModeClick();
      else if (mode == 1) Form().SlowModeClick();
      else Form().StepModeClick();
    });
  }
  void modeBar(int position) { Form().ModeBarChange(position); }
  bool timerTick() { return Drive([&] { Form().Timer1Timer(); }); }
  // The next slice of a run-mode run the last slice handed back.
  bool resume() {
    if (!FSliceCut || !Cpu().Running || Cpu().InRunLoop()) return FSliceCut = false;
    FSliceCut = false;
    return Drive([&] { Cpu().ResumeRun(); });
  }
  bool sliceWaiting() const { return FSliceCut; }
  // Which commands are enabled, by the main window's rules: the editor's with an editor
  // active, the machine's with the machine window active (the page shows both at once).
  val menu() const {
    TMenuSituation situation;
    situation.ChildWindows = 2;
    situation.CPUWindowOpen = true;
    situation.ProgramLoaded = Cpu().Loaded;
    situation.RunLoopActive = FSliceCut || Cpu().InRunLoop();
    situation.Active = TWindowKind::Editor;
    const TMenuState editor = MenuState(situation);
    situation.Active = TWindowKind::Machine;
    const TMenuState machine = MenuState(situation);
    val o = val::object();
    o.set("assemble", editor.Enabled("AssemblyBtn"));
    o.set("start", machine.Enabled("RunBtn"));
    o.set("reset", machine.Enabled("ResetBtn"));
    o.set("stepBack", machine.Enabled("StepBackItem"));
    o.set("saveCod", machine.Enabled("CodSaveBtn"));
    o.set("load", machine.Enabled("LoadBtn"));
    return o;
  }
  // Timer1 as it stands, for catching up ticks without a full state.
  val timerState() const {
    val o = val::object();
    o.set("enabled", Form().TimerEnabled());
    o.set("interval", Form().TimerInterval());
    return o;
  }

  // --- Input window --------------------------------------------------------------------

  void setInput(const std::string& text, int caret) {
    Form().SetInputText(text, static_cast<size_t>(std::max(caret, 0)));
  }
  void focusInput(bool in) { Form().SetFocus(in ? TFocus::Eingabefenster : TFocus::Other); }
  // Enter in the input window: the model reads the caret's line and adds the line break.
  bool enter() {
    return Drive([&] {
      Form().SetFocus(TFocus::Eingabefenster);
      Form().KeyPress('\r');
    });
  }

  // --- Breakpoints ---------------------------------------------------------------------

  bool toggleViewBreakpoint(int line) {
    bool on = false;
    Form().ToggleBreakpointAtLine(line, on);
    return on;
  }
  bool isBreakpointLine(int line) const { return Form().IsBreakpointLine(line); }
  // The editor's breakpoints (source lines) after an assembly: each goes to the line of
  // its instruction, and the machine stops there.
  val setSourceBreakpoints(const val& lines) {
    const std::vector<int> placed = FMap.PlaceBreakpoints(IntVector(lines));
    Cpu().ClearBreakpoints();
    for (const int line : placed) Cpu().SetBreakpoint(FMap.AddressOfLine(line), true);
    Form().BreakpointsChanged();
    return NumberList(placed);
  }
  // The source line of the instruction the machine stands at (0: none).
  int stopLine() const {
    if (FMap.Empty() || Cpu().InRunLoop()) return 0;
    return FMap.LineOfAddress(Cpu().GetReg(BefZaehler));
  }

  // --- State ---------------------------------------------------------------------------

  val state(bool all) {
    if (all) FDirty.All();
    val o = val::object();
    o.set("running", Cpu().Running);
    o.set("awaitingInput", Cpu().AwaitingInput());
    o.set("loaded", Cpu().Loaded);
    o.set("sliceWaiting", FSliceCut);
    o.set("mode", static_cast<int>(Form().SelectedMode()));
    o.set("stopLine", stopLine());
    o.set("steps", static_cast<double>(Cpu().Steps()));
    if (FDirty.Status) o.set("status", Form().StatusLineText());
    if (FDirty.Caption) o.set("caption", Form().Caption());
    // Between two slices of a run-mode run the displays lag behind, as run mode has them:
    // what they have to show waits for the end of the run.
    const bool lagging = FSliceCut && !all;
    val regs = val::object();
    val stacks = val::object();
    val views = val::array();
    if (lagging) {
      views.set(0, val::object());
      views.set(1, val::object());
    } else {
      for (int i = 0; i < kRegisterCount; ++i)
        if (FDirty.Registers & (1u << i)) regs.set(i, Display(Form().RegisterDisplay(i)));
      for (int j = 0; j < kStackCount; ++j)
        if (FDirty.Stacks & (1u << j)) stacks.set(j, Display(Form().StackDisplay(j)));
      for (int v = 0; v < 2; ++v) views.set(v, ViewState(static_cast<TView>(v)));
    }
    o.set("registers", regs);
    o.set("stacks", stacks);
    o.set("views", views);
    if (FDirty.Output) {
      o.set("output", OutputLines(0));
    } else if (FDirty.OutputFrom < static_cast<size_t>(Form().Output().Count())) {
      o.set("outputAppend", OutputLines(FDirty.OutputFrom));
    }
    if (FDirty.Output || FDirty.OutputFrom < static_cast<size_t>(Form().Output().Count()))
      o.set("outputCurrent", Form().Output().CurrentLine);
    if (FDirty.Input) {
      o.set("input", Form().InputText());
      o.set("inputCaret", static_cast<int>(Form().InputCaret()));
    }
    if (FDirty.Timer) {
      o.set("timer", Form().TimerEnabled());
      o.set("interval", Form().TimerInterval());
      o.set("modeBar", Form().ModebarPosition());
    }
    if (FDirty.Focus) o.set("focus", static_cast<int>(Form().Focus()));
    if (!FDirty.Messages.empty()) o.set("messages", StringList(FDirty.Messages));
    TDirty kept;
    if (lagging) {
      kept.Registers = FDirty.Registers;
      kept.Stacks = FDirty.Stacks;
      for (int v = 0; v < 2; ++v) {
        kept.View[v] = FDirty.View[v];
        kept.ViewLines[v] = std::move(FDirty.ViewLines[v]);
        kept.Selection[v] = FDirty.Selection[v];
      }
    }
    FDirty = std::move(kept);
    FDirty.OutputFrom = static_cast<size_t>(Form().Output().Count());
    return o;
  }

  // --- Files ---------------------------------------------------------------------------

  // A machine-code file from the device, loaded as the program menu's load command does.
  bool loadCod(const std::string& name, const val& bytes) {
    const std::string path = "/tmp/" + BareName(name);
    std::string error;
    if (!WriteFileAtomic(path, Bytes(bytes), error)) {
      FDirty.Messages.push_back(error);
      return false;
    }
    try {
      FMap = TSourceMap();
      return LoadMachineCodeFile(Form(), path);
    } catch (const EFileError& e) {
      FDirty.Messages.push_back(e.what());
      return false;
    }
  }
  std::string codText() { return JoinLinesCrLf(Cpu().CodLines()); }
  std::string listingText() const { return FListing; }
  std::string programName() const { return Cpu().ProgName; }

  // --- Exercises -----------------------------------------------------------------------

  static val exercise(const std::string& text) {
    TExercise e;
    std::string error;
    val o = val::object();
    const bool ok = ParseExercise(text, e, error);
    o.set("ok", ok);
    o.set("error", error);
    if (!ok) return o;
    o.set("title", e.Title);
    o.set("text", e.Text);
    o.set("memSize", e.Machine.MemSize);
    o.set("registers", e.Machine.Registers);
    o.set("stacks", e.Machine.Stacks);
    val cases = val::array();
    for (size_t i = 0; i < e.Cases.size(); ++i) {
      val c = val::object();
      c.set("name", e.Cases[i].Name);
      c.set("hidden", e.Cases[i].Hidden);
      cases.set(i, c);
    }
    o.set("cases", cases);
    return o;
  }

  // "Prüfen": the program against every case of the exercise, as the pupil sees it.
  static val check(const std::string& exerciseText, const std::string& name,
                   const std::string& sourceText) {
    TExercise e;
    std::string error;
    val o = val::object();
    if (!ParseExercise(exerciseText, e, error)) {
      o.set("ok", false);
      o.set("error", error);
      return o;
    }
    TCheckProgram program;
    program.Name = name;
    program.SourceLines = AssemblerLines(sourceText);
    const TCheckResult r = CheckProgram(e, program);
    o.set("ok", true);
    o.set("allPassed", r.AllPassed());
    o.set("score", ScoreText(r.PassedCount(), static_cast<int>(r.Cases.size())));
    val cases = val::array();
    for (size_t i = 0; i < r.Cases.size(); ++i) {
      const TCaseResult& c = r.Cases[i];
      val x = val::object();
      x.set("name", c.Name);
      x.set("hidden", c.Hidden);
      x.set("passed", c.Passed());
      x.set("reason", PupilReason(c));
      if (!c.Hidden) {
        x.set("input", NumberList(c.Input));
        x.set("expected", NumberList(c.Expected));
        x.set("actual", StringList(c.Actual));
      }
      cases.set(i, x);
    }
    o.set("cases", cases);
    return o;
  }

  // Bytes of a file to text (UTF-8 when well-formed, else Windows-1252) and back.
  static val decode(const val& bytes) {
    TextEncoding encoding = TextEncoding::Utf8;
    val o = val::object();
    o.set("text", DecodeText(Bytes(bytes), encoding));
    o.set("encoding", static_cast<int>(encoding));
    return o;
  }
  static val encode(const std::string& text, int encoding) {
    std::string lines = JoinLinesCrLf(SplitLines(text));
    return ByteArray(EncodeText(lines, static_cast<TextEncoding>(encoding)));
  }
  static int evenMemSize(int size) { return EvenMemSize(size); }
  static std::string statusText(int code) { return std::string(StatusText(code)); }

  // --- The shell -----------------------------------------------------------------------

  void RepaintRegister(int index) override { FDirty.Registers |= 1u << index; }
  void RepaintStack(int j) override { FDirty.Stacks |= 1u << j; }
  void RepaintViewLine(TView view, int line) override { FDirty.ViewLines[view].insert(line); }
  void RepaintView(TView view) override { FDirty.View[view] = true; }
  void RepaintViewSelection(TView view) override { FDirty.Selection[view] = true; }
  void RepaintStatus() override { FDirty.Status = true; }
  void RepaintCaption() override { FDirty.Caption = true; }
  void RepaintInput() override { FDirty.Input = true; }
  void RepaintOutput() override { FDirty.Output = true; }
  void TimerChanged(bool, int) override { FDirty.Timer = true; }
  void FocusChanged(TFocus) override { FDirty.Focus = true; }
  void ModeChanged(TRunMode) override { FDirty.Mode = true; }
  void ShowMessage(const std::string& text) override { FDirty.Messages.push_back(text); }
  void ProcessMessages() override {
    if (FDeadline > 0 && emscripten_get_now() >= FDeadline) {
      // The slice is over: the loop stops before its next instruction, as at a step limit.
      Cpu().SetStepLimit(Cpu().Steps());
      FSliceCut = true;
      FDeadline = 0;
    }
  }

 private:
  TCPUFormModel& Form() const { return FMachine->Form; }
  TCPU& Cpu() const { return FMachine->Cpu; }

  template <class F>
  bool Drive(F&& f) {
    FSliceCut = false;
    FDeadline = emscripten_get_now() + kSliceMs;
    f();
    FDeadline = 0;
    Cpu().SetStepLimit(UINT64_MAX);
    // A slice cut in the same instruction in which the run ended, stopped or waits for
    // input leaves nothing to carry on.
    if (FSliceCut && (!Cpu().Running || Cpu().AwaitingInput() || Cpu().InRunLoop())) FSliceCut = false;
    return FSliceCut;
  }

  val ViewState(TView v) {
    const TLineList& list = Form().View(v);
    val o = val::object();
    if (FDirty.View[v]) {
      val lines = val::array();
      for (int i = 0; i < list.Count(); ++i) {
        val l = Line(list.Lines[static_cast<size_t>(i)]);
        if (v == ProgSpeicher) l.set("breakpoint", Form().IsBreakpointLine(i));
        lines.set(i, l);
      }
      o.set("lines", lines);
    } else if (!FDirty.ViewLines[v].empty()) {
      val changed = val::object();
      for (const int i : FDirty.ViewLines[v])
        if (i >= 0 && i < list.Count()) {
          val l = Line(list.Lines[static_cast<size_t>(i)]);
          if (v == ProgSpeicher) l.set("breakpoint", Form().IsBreakpointLine(i));
          changed.set(i, l);
        }
      o.set("changed", changed);
    }
    if (FDirty.View[v] || FDirty.Selection[v] || !FDirty.ViewLines[v].empty()) {
      o.set("selected", NumberList(list.SelectedLines()));
      o.set("current", list.CurrentLine);
      o.set("top", list.TopLine);
    }
    return o;
  }

  val OutputLines(size_t from) const {
    const TLineList& out = Form().Output();
    val a = val::array();
    for (size_t i = from; i < static_cast<size_t>(out.Count()); ++i) a.set(i - from, out.Text(static_cast<int>(i)));
    return a;
  }

  std::unique_ptr<TMenuMachine> FMachine;
  TSourceMap FMap;
  std::string FListing;
  TDirty FDirty;
  double FDeadline = 0;
  bool FSliceCut = false;
};

EMSCRIPTEN_BINDINGS(vorlux) {
  emscripten::class_<Workbench>("Workbench")
      .constructor<int, int, int>()
      .function("assemble", &Workbench::assemble)
      .function("classify", &Workbench::classify)
      .function("start", &Workbench::start)
      .function("reset", &Workbench::reset)
      .function("escape", &Workbench::escape)
      .function("step", &Workbench::step)
      .function("stepBack", &Workbench::stepBack)
      .function("setMode", &Workbench::setMode)
      .function("modeBar", &Workbench::modeBar)
      .function("timerTick", &Workbench::timerTick)
      .function("resume", &Workbench::resume)
      .function("sliceWaiting", &Workbench::sliceWaiting)
      .function("timerState", &Workbench::timerState)
      .function("menu", &Workbench::menu)
      .function("setInput", &Workbench::setInput)
      .function("focusInput", &Workbench::focusInput)
      .function("enter", &Workbench::enter)
      .function("toggleViewBreakpoint", &Workbench::toggleViewBreakpoint)
      .function("isBreakpointLine", &Workbench::isBreakpointLine)
      .function("setSourceBreakpoints", &Workbench::setSourceBreakpoints)
      .function("stopLine", &Workbench::stopLine)
      .function("state", &Workbench::state)
      .function("loadCod", &Workbench::loadCod)
      .function("codText", &Workbench::codText)
      .function("listingText", &Workbench::listingText)
      .function("programName", &Workbench::programName)
      .class_function("exercise", &Workbench::exercise)
      .class_function("check", &Workbench::check)
      .class_function("decode", &Workbench::decode)
      .class_function("encode", &Workbench::encode)
      .class_function("evenMemSize", &Workbench::evenMemSize)
      .class_function("statusText", &Workbench::statusText);
}

}  // namespace vorlux::web

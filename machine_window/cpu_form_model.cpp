#include "machine_window/cpu_form_model.h"

#include <algorithm>
#include <new>

#include "common/format.h"
#include "common/integer_text.h"
#include "common/text_util.h"
#include "common/word16.h"
#include "common/zoom.h"
#include "machine/status.h"

namespace vorlux {

const char* const kCPUFormCaption = " Modellrechner";
const char* const kCPUFormProgramCaption = " Modellrechner - Programm: ";
const char* const kProgramViewHeading = " Adr.  Code  R1   X    Op2      Adr.  CD RR    OP2";
const char* const kDataViewHeading = " Adr.  HexWert  IntWert ";

namespace {

struct TDisplayNames {
  const char* Group;
  const char* Panel;
  const char* Label;
};

const TDisplayNames kRegisterDisplayNames[kRegisterCount] = {
    {"Steuerwerk", "Befehlsreg", "BefLabel"},
    {"Steuerwerk", "Adressreg", "AdrLabel"},
    {"Steuerwerk", "Comparereg", "CMPLabel"},
    {"Steuerwerk", "Instruktreg", "InstLabel"},
    {"EinAusgabe", "OutputReg", "OutputRegLabel"},
    {"EinAusgabe", "InputReg", "InputRegLabel"},
    {"Prozessor1", "Akku", "AkkuLabel"},
    {"Prozessor1", "Reg1", "Reg1Label"},
    {"Prozessor1", "Reg2", "Reg2Label"},
    {"Prozessor1", "Reg3", "Reg3Label"},
    {"Prozessor1", "Reg4", "Reg4Label"},
    {"Prozessor1", "Reg5", "Reg5Label"},
    {"Prozessor1", "Reg6", "Reg6Label"},
    {"Prozessor1", "Reg7", "Reg7Label"},
    {"Prozessor1", "Reg8", "Reg8Label"},
    {"Prozessor1", "Reg9", "Reg9Label"},
    {"Prozessor1", "Reg10", "Reg10Label"},
    {"Prozessor1", "Reg11", "Reg11Label"},
    {"Prozessor1", "Reg12", "Reg12Label"},
    {"Prozessor1", "Reg13", "Reg13Label"},
    {"Prozessor1", "Reg14", "Reg14Label"},
    {"Prozessor1", "Reg15", "Reg15Label"},
};

// Decimal text of a signed word without heap allocation (fits the short-string buffer).
void SetDecimal(std::string& out, int value) {
  char buf[12];
  int n = 0;
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    buf[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) buf[n++] = '-';
  std::reverse(buf, buf + n);
  out.assign(buf, static_cast<size_t>(n));
}

}  // namespace

void SetWordText(std::string& out, int16_t value, TNumberBase base) {
  const uint16_t bits = static_cast<uint16_t>(value);
  char buf[17];
  static const char kHex[] = "0123456789ABCDEF";
  switch (base) {
    case TNumberBase::Signed: SetDecimal(out, value); return;
    case TNumberBase::Unsigned: SetDecimal(out, bits); return;
    case TNumberBase::Hex:
      buf[0] = '$';
      for (int i = 0; i < 4; ++i) buf[1 + i] = kHex[(bits >> (12 - 4 * i)) & 0xF];
      out.assign(buf, 5);
      return;
    case TNumberBase::Binary:
      for (int i = 0; i < 16; ++i) buf[i] = (bits >> (15 - i)) & 1 ? '1' : '0';
      out.assign(buf, 16);
      return;
  }
}

std::string WordText(int16_t value, TNumberBase base) {
  std::string s;
  SetWordText(s, value, base);
  return s;
}

namespace {
struct TBaseNames {
  const char* Name;
  const char* Key;
};
constexpr TBaseNames kBaseNames[kNumberBaseCount] = {
    {"Dezimal mit Vorzeichen", "dezimal"}, {"Dezimal ohne Vorzeichen", "vorzeichenlos"},
    {"Hexadezimal", "hex"},                {"Binär", "binaer"}};
}  // namespace

const char* NumberBaseName(TNumberBase base) { return kBaseNames[static_cast<int>(base)].Name; }
const char* NumberBaseKey(TNumberBase base) { return kBaseNames[static_cast<int>(base)].Key; }

bool NumberBaseFromKey(const std::string& key, TNumberBase& base) {
  for (int b = 0; b < kNumberBaseCount; ++b)
    if (key == kBaseNames[b].Key) {
      base = static_cast<TNumberBase>(b);
      return true;
    }
  return false;
}

const char* NumberDisplayName(TNumberDisplay display) {
  static const char* const kNames[kNumberDisplayCount] = {"Register", "Stacks", "Datenspeicher"};
  return kNames[static_cast<int>(display)];
}

namespace {

std::string Decimal(int value) {
  std::string s;
  SetDecimal(s, value);
  return s;
}

int ClampTop(const TLineList& list, int top) {
  const int last = std::max(0, list.Count() - 1);
  return std::clamp(top, 0, last);
}

}  // namespace

std::string DisplaySpokenText(const TDisplay& d) {
  if (d.PanelColour == TColour::ButtonFace) return d.LabelText + ", inaktiv";
  return d.LabelText + ", " + (d.PanelText.empty() ? std::string("leer") : d.PanelText);
}

int32_t ColourRGB(TColour colour) {
  switch (colour) {
    case TColour::White: return 0xFFFFFF;
    case TColour::Black: return 0x000000;
    case TColour::Grey: return 0x808080;
    case TColour::ButtonFace: return -1;
  }
  return -1;
}

std::vector<int> TLineList::SelectedLines() const {
  std::vector<int> result;
  for (int i = 0; i < Count(); ++i)
    if (Lines[static_cast<size_t>(i)].Selected) result.push_back(i);
  return result;
}

int ScaleFactorPercent(int screenWidth) {
  // width × 0.0015625 × 100 = width × 5 / 32, rounded exactly, halves to even.
  const long long n = static_cast<long long>(screenWidth) * 5;
  long long q = n / 32;
  long long r = n % 32;
  if (r < 0) {
    r += 32;
    --q;
  }
  if (r > 16 || (r == 16 && (q & 1) != 0)) ++q;
  return static_cast<int>(q);
}

int ScaledLength(int designLength, int percent) {
  const long long n = static_cast<long long>(designLength) * percent;
  long long q = n / 100;
  long long r = n % 100;
  if (r < 0) {
    r += 100;
    --q;
  }
  if (r > 50 || (r == 50 && (q & 1) != 0)) ++q;
  return static_cast<int>(q);
}

int CappedScaleFactorPercent(int screenWidth, const TClientArea& area, int zoomPercent) {
  const int screenFactor = ScaledLength(ScaleFactorPercent(screenWidth), zoomPercent);
  const auto fits = [&area](int percent) {
    return ScaledLength(kDesignClientWidth, percent) + area.FrameWidth <= area.Width &&
           ScaledLength(kDesignClientHeight, percent) + area.FrameHeight <= area.Height;
  };
  int percent = screenFactor;
  while (percent > 100 && !fits(percent)) --percent;
  return percent;
}

int MachineZoomBySteps(int screenWidth, const TClientArea& area, int zoomPercent, int steps) {
  if (steps == 0) return kNormalZoom;
  const auto scale = [&](int zoom) { return CappedScaleFactorPercent(screenWidth, area, zoom); };
  int zoom = zoomPercent;
  for (; steps > 0; --steps) {
    const int next = ZoomIn(zoom);
    if (next == zoom || scale(next) <= scale(zoom)) break;
    zoom = next;
  }
  for (; steps < 0; ++steps) {
    const int shown = scale(zoom);
    int next = zoom;
    while (ZoomOut(next) != next && scale(next) >= shown) next = ZoomOut(next);
    if (scale(next) >= shown) break;
    zoom = next;
  }
  return zoom;
}

TWindowPlacement PlaceCPUWindowInArea(int mainOuterWidth, int mainClientHeight, int outerWidth,
                                      int outerHeight, int clientHeight, const TClientArea& area) {
  TWindowPlacement p = PlaceCPUWindow(mainOuterWidth, mainClientHeight, outerWidth, outerHeight, clientHeight);
  p.Left = std::max(0, std::min(p.Left, area.Width - outerWidth));
  p.Top = std::max(0, std::min(p.Top, area.Height - outerHeight));
  return p;
}

TWindowPlacement PlaceCPUWindow(int mainOuterWidth, int mainClientHeight, int outerWidth,
                                int outerHeight, int clientHeight) {
  TWindowPlacement p;
  p.Left = (mainOuterWidth - outerWidth) / 2;
  p.Top = (mainClientHeight - outerHeight) / 2 - (outerHeight - clientHeight) + 2;
  return p;
}

// --- Lifecycle ---------------------------------------------------------------------------

TCPUFormModel::TCPUFormModel(TCPU& cpu, bool& cpuWindowOpen, int screenWidth)
    : FCpu(cpu), FRun(cpu), FCPUWindowOpen(cpuWindowOpen) {
  for (int i = 0; i < kRegisterCount; ++i) {
    TDisplay& d = FRegisterDisplays[i];
    d.GroupName = kRegisterDisplayNames[i].Group;
    d.PanelName = kRegisterDisplayNames[i].Panel;
    d.LabelName = kRegisterDisplayNames[i].Label;
  }
  for (int j = 0; j < kStackCount; ++j) {
    TDisplay& d = FStackDisplays[j];
    d.GroupName = "Panel2";
    d.PanelName = "Stack" + Decimal(j);
    d.LabelName = d.PanelName + "Label";
  }
  FProgView.VisibleLines = kViewVisibleLines;
  FDataView.VisibleLines = kViewVisibleLines;
  FOutput.VisibleLines = kOutputVisibleLines;
  FCaption = kCPUFormCaption;
  FRun.SetView(this);
  FormCreate(screenWidth);
}

TCPUFormModel::~TCPUFormModel() {
  FRun.SetView(nullptr);
  FCPUWindowOpen = false;
}

void TCPUFormModel::FormCreate(int screenWidth) {
  FTimerInterval = kTimerStartInterval;
  SetTimerEnabled(false);
  FScreenWidth = screenWidth;
  FScalePercent = ScaleFactorPercent(screenWidth);
  ShowStatus(StatusIdle);
  FCPUWindowOpen = true;
}

void TCPUFormModel::FitScaleToClientArea(const TClientArea& area) {
  FScalePercent = CappedScaleFactorPercent(FScreenWidth, area, FZoom);
}

void TCPUFormModel::FormInit() {
  InitProgramView();
  InitDataView();
  InitRegisterDisplays();
  InitStackDisplays();
}

bool TCPUFormModel::CanClose() const {
  // A run loop that is handing control to the window must never lose its window, even
  // when the abort key has just cleared Running inside that same pass.
  return !FCpu.Running && !FCpu.InRunLoop();
}

void TCPUFormModel::FormCloseQuery(bool& canClose) { canClose = CanClose(); }

void TCPUFormModel::FormClose(TCloseAction& action) {
  action = TCloseAction::Free;
  SetTimerEnabled(false);
  FCPUWindowOpen = false;
  if (FShell) FShell->FormClosed();
}

// --- Status line and caption -------------------------------------------------------------

void TCPUFormModel::ShowStatus(TStatus code) {
  if (code != FLastStatus || FStatusLine.empty() || code == StatusSteppedBack ||
      code == StatusNoStepBack) {
    FLastStatus = code;
    FStatusLine = StatusLine(code);
  }
  if (FShell) FShell->RepaintStatus();
}

void TCPUFormModel::ShowProgramName(const std::string& name) {
  FCaption = name.empty() ? std::string(kCPUFormCaption) : kCPUFormProgramCaption + name;
  if (FShell) FShell->RepaintCaption();
}

// --- Register and stack displays ---------------------------------------------------------

void TCPUFormModel::InitRegisterDisplay(TDisplay& display, int index) {
  const TRegister& r = FCpu.Register[index];
  if (r.Inactive) {
    display.PanelColour = TColour::ButtonFace;
    display.PanelText.clear();
    display.LabelColour = TColour::Grey;
  } else {
    display.PanelColour = TColour::White;
    SetWordText(display.PanelText, FCpu.GetReg(index), NumberBase(TNumberDisplay::Registers));
    display.LabelColour = TColour::Black;
  }
  display.LabelText = r.Name;
  if (FShell) FShell->RepaintRegister(index);
}

void TCPUFormModel::InitRegisterDisplays() {
  for (int i = 0; i < kRegisterCount; ++i) InitRegisterDisplay(FRegisterDisplays[i], i);
}

void TCPUFormModel::InitStackDisplay(TDisplay& display, int j) {
  display.PanelText.clear();
  display.LabelText = "Stack " + Decimal(j);
  if (FCpu.Stacks[j].Inactive) {
    display.PanelColour = TColour::ButtonFace;
    display.LabelColour = TColour::Grey;
  } else {
    display.PanelColour = TColour::White;
    display.LabelColour = TColour::Black;
  }
  if (FShell) FShell->RepaintStack(j);
}

void TCPUFormModel::InitStackDisplays() {
  for (int j = 0; j < kStackCount; ++j) InitStackDisplay(FStackDisplays[j], j);
}

void TCPUFormModel::ShowRegister(int index) {
  if (index < 0 || index >= kRegisterCount) return;
  if (!FCpu.Register[index].Inactive)
    SetWordText(FRegisterDisplays[index].PanelText, FCpu.GetReg(index), NumberBase(TNumberDisplay::Registers));
  if (FShell) FShell->RepaintRegister(index);
}

void TCPUFormModel::ShowAllRegisters() {
  for (int i = 0; i < kRegisterCount; ++i) ShowRegister(i);
}

void TCPUFormModel::ShowStack(int j) {
  if (j < 0 || j >= kStackCount) return;
  const TCPUStack& s = FCpu.Stacks[j];
  if (!s.Inactive) {
    if (s.Items.empty())
      FStackDisplays[j].PanelText.clear();
    else
      SetWordText(FStackDisplays[j].PanelText, s.Items.back(), NumberBase(TNumberDisplay::Stacks));
  }
  if (FShell) FShell->RepaintStack(j);
}

void TCPUFormModel::ShowAllStacks() {
  for (int j = 0; j < kStackCount; ++j) ShowStack(j);
}

// --- Memory views ------------------------------------------------------------------------

void TCPUFormModel::ReplaceLine(TLineList& list, int line, std::string text) {
  // A rewritten line is a new list entry: it is not highlighted.
  TListLine& l = list.Lines[static_cast<size_t>(line)];
  l.Text = std::move(text);
  l.Selected = false;
}

void TCPUFormModel::InsertLine(TLineList& list, int line, std::string text, int32_t address) {
  list.Lines.insert(list.Lines.begin() + line, TListLine{std::move(text), false, false, address});
  if (list.CurrentLine >= line) ++list.CurrentLine;
}

void TCPUFormModel::DeleteLine(TLineList& list, int line) {
  list.Lines.erase(list.Lines.begin() + line);
  if (list.CurrentLine == line)
    list.CurrentLine = -1;
  else if (list.CurrentLine > line)
    --list.CurrentLine;
  if (list.TopLine > line) --list.TopLine;
  list.TopLine = ClampTop(list, list.TopLine);
}

std::string TCPUFormModel::FormatDataLine(int address, int high, int low) const {
  const int16_t word = MakeWord(static_cast<uint8_t>(high), static_cast<uint8_t>(low));
  switch (NumberBase(TNumberDisplay::DataView)) {
    case TNumberBase::Signed: break;
    case TNumberBase::Unsigned:
      return Format("$%0:.4x:%4:2s$%1:.2x%2:.2x%4:4s%3:5d", {address, high, low, int(uint16_t(word)), " "});
    case TNumberBase::Hex: return Format("$%0:.4x:%3:2s$%1:.2x%2:.2x", {address, high, low, " "});
    case TNumberBase::Binary:
      return Format("$%0:.4x:%2:2s%1:s", {address, WordText(word, TNumberBase::Binary), " "});
  }
  return Format("$%0:.4x:%4:2s$%1:.2x%2:.2x%4:4s%3:5d", {address, high, low, int(word), " "});
}

const char* TCPUFormModel::DataViewHeading() const {
  switch (NumberBase(TNumberDisplay::DataView)) {
    case TNumberBase::Signed: break;
    case TNumberBase::Unsigned: return " Adr.  HexWert  Ohne Vorz.";
    case TNumberBase::Hex: return " Adr.  HexWert";
    case TNumberBase::Binary: return " Adr.  Binärwert";
  }
  return kDataViewHeading;
}

void TCPUFormModel::SetNumberBase(TNumberDisplay display, TNumberBase base) {
  if (NumberBase(display) == base) return;
  FBases[static_cast<int>(display)] = base;
  switch (display) {
    case TNumberDisplay::Registers: ShowAllRegisters(); break;
    case TNumberDisplay::Stacks: ShowAllStacks(); break;
    case TNumberDisplay::DataView:
      // Every line keeps its highlight.
      for (int line = 0; line < FDataView.Count(); ++line) SetDataLineFromMemory(line);
      if (FShell) FShell->RepaintView(DatenSpeicher);
      break;
  }
}

std::string TCPUFormModel::FormatProgramLine(const TCommand& command) const {
  const int32_t adr = command.Adr;
  const int b0 = FCpu.PeekMem(adr), b1 = FCpu.PeekMem(adr + 1);
  const int b2 = FCpu.PeekMem(adr + 2), b3 = FCpu.PeekMem(adr + 3);
  const bool maskInMnemonic = (b0 == OpEOJ || b0 == OpNOP) && command.Mnemonic.View() != "NOP  ";
  const std::string r1 = maskInMnemonic ? std::string(" ") : Decimal(command.R1);
  const std::string x = b0 == OpEOJ ? std::string(" ") : Decimal(command.X);
  const std::string op2 = command.IsRX == 1 ? Decimal(command.Op2) : std::string(" ");
  std::string line = Format(" %0:4d: %1:s%2:3s%3:4s%4:7s%5:5s",
                            {adr, command.Mnemonic.View(), r1, x, op2, " "});
  line = Format("%0:s$%1:.4x: %2:.2x %3:.2x", {line, int(Unsigned(command.Adr)), b0, b1});
  if (command.IsRX == 1) line = Format("%0:s   %1:.2x%2:.2x", {line, b2, b3});
  if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
  return line;
}

void TCPUFormModel::RefillProgramView(int words) {
  FProgViewDecoded = false;
  FProgView.Lines.clear();
  FProgView.Lines.reserve(static_cast<size_t>(words));
  for (int n = 0; n < words; ++n) {
    std::string line =
        Format(" %0:4d: %1:s%2:3s%2:4s%3:7s%3:5s", {2 * n, "NOPR ", "0", " "});
    line = Format("%0:s$%1:.4x: %2:.2x %3:.2x", {line, 2 * n, 0, 0});
    FProgView.Lines.push_back(TListLine{std::move(line), false, false, 2 * n});
  }
  FProgView.CurrentLine = -1;
  FProgView.TopLine = ClampTop(FProgView, FProgView.TopLine);
  FShownInstruction = -1;
}

void TCPUFormModel::InitProgramView() {
  const int memSize = std::clamp(FCpu.MemSize(), 0, kMemoryCapacity);
  FViewWords = (memSize + 1) / 2;
  FProgView.TopLine = 0;
  RefillProgramView(FViewWords);
  if (FShell) FShell->RepaintView(ProgSpeicher);
}

void TCPUFormModel::InitDataView() {
  const int memSize = std::clamp(FCpu.MemSize(), 0, kMemoryCapacity);
  const int words = (memSize + 1) / 2;
  FDataView.Lines.clear();
  FDataView.Lines.reserve(static_cast<size_t>(words));
  for (int n = 0; n < words; ++n)
    FDataView.Lines.push_back(TListLine{FormatDataLine(2 * n, 0, 0), false, false, 2 * n});
  FDataWords.assign(static_cast<size_t>(words), 0);
  FDataView.CurrentLine = -1;
  FDataView.TopLine = 0;
  if (FShell) FShell->RepaintView(DatenSpeicher);
}

void TCPUFormModel::RefreshProgramLine(int32_t& address, int& line) {
  // Bytes past the end of memory (an instruction in the last word) merely read as zero
  // here: showing a program is no run-time error.
  FProgViewDecoded = false;
  TCommand command;
  FCpu.PeekCommand(static_cast<int16_t>(address), command);
  std::string text = FormatProgramLine(command);
  if (line < FProgView.Count() && LineAddress(ProgSpeicher, line) == address)
    ReplaceLine(FProgView, line, std::move(text));
  else
    // The word's line was dropped by an earlier build (the program has rewritten its
    // own code): it comes back instead of taking the place of the next word's line.
    InsertLine(FProgView, line, std::move(text), address);
  address += command.IsRX == 1 ? 4 : 2;
  ++line;
  while (line < FProgView.Count() && LineAddress(ProgSpeicher, line) < address)
    DeleteLine(FProgView, line);
}

void TCPUFormModel::RefreshDataLine(int16_t address, int line, bool highlight) {
  if (line < -1 || line >= FDataView.Count()) return;
  if (line >= 0) {
    RewriteDataLine(line);
  } else {
    // An odd address has no line of its own: its two bytes lie in two words.
    for (const int32_t a : {int32_t(address) & ~1, (int32_t(address) + 1) & ~1}) {
      const int l = a >= 0 && a <= INT16_MAX ? FindAddressLine(static_cast<int16_t>(a), DatenSpeicher) : -1;
      if (l >= 0) RewriteDataLine(l);
    }
  }
  if (highlight) ShowAddress(address, DatenSpeicher);
}

std::string TCPUFormModel::DataLineFromMemory(int line) const {
  const int32_t a = 2 * line;
  return FormatDataLine(a, FCpu.PeekMem(a), FCpu.PeekMem(a + 1));
}

void TCPUFormModel::SetDataLineFromMemory(int line) {
  const size_t l = static_cast<size_t>(line);
  FDataView.Lines[l].Text = DataLineFromMemory(line);
  if (l < FDataWords.size()) FDataWords[l] = (FCpu.PeekMem(2 * line) << 8) | FCpu.PeekMem(2 * line + 1);
}

void TCPUFormModel::RewriteDataLine(int line) {
  // A rewritten line is a new list entry: it is not highlighted.
  FDataView.Lines[static_cast<size_t>(line)].Selected = false;
  SetDataLineFromMemory(line);
  if (FShell) FShell->RepaintViewLine(DatenSpeicher, line);
}

void TCPUFormModel::AppendProgramLines(std::vector<TListLine>& lines, std::vector<TDecodedLine>& decoded,
                                       int32_t from, int32_t to, bool progress, size_t& old,
                                       uint16_t changedRegisters) {
  const int32_t s = FCpu.ProgStartAdr;
  const int32_t e = FCpu.ProgEndAdr;
  TCommand command;
  int32_t a = from;
  while (a < to) {
    // The old lines are in address order: the next one that may start here. Its text is
    // what decoding would give again when none of the four bytes it was decoded from has
    // changed, nor a register its operand address adds.
    while (old < FDecodedLines.size() && FProgView.Lines[old].Address < a) ++old;
    const bool same = old < FDecodedLines.size() && FProgView.Lines[old].Address == a &&
                      (FDecodedLines[old].Registers & changedRegisters) == 0 &&
                      std::memcmp(FCpu.Memory + a, FDecodedBytes + a,
                                  static_cast<size_t>(std::min(4, kMemoryCapacity - a))) == 0;
    if (same) {
      lines.push_back(TListLine{std::move(FProgView.Lines[old].Text), false, false, a});
      decoded.push_back(FDecodedLines[old]);
      ++old;
    } else {
      // Bytes past the end of memory (an instruction in the last word) merely read as zero
      // here: showing memory is no run-time error.
      FCpu.PeekCommand(static_cast<int16_t>(a), command);
      lines.push_back(TListLine{FormatProgramLine(command), false, false, a});
      // An operand address adds its base and index register (register 0 stands for none).
      uint16_t registers = 0;
      if (command.IsRX == 1)
        registers = static_cast<uint16_t>(((1u << (FCpu.PeekMem(a + 1) & 0x0F)) | (1u << (FCpu.PeekMem(a + 2) >> 4))) & ~1u);
      decoded.push_back(TDecodedLine{command.IsRX == 1 ? 4 : 2, registers});
    }
    a += decoded.back().Length;
    if (progress) ReportProgress(60 + static_cast<int>(RoundHalfEven(10.0 * (a - s) / (e - s))));
  }
}

void TCPUFormModel::DecodeProgramView() {
  // The program view decodes instruction after instruction from the start of memory, from
  // the program's start and from its end on, so that the program's own instructions and
  // the instructions that follow it (where a program without EOJ runs on) each get their
  // line.
  const int32_t s = FCpu.ProgStartAdr;
  const int32_t e = FCpu.ProgEndAdr;
  const int32_t end = 2 * FViewWords;
  const bool program = s >= 0 && s % 2 == 0 && s < end;
  // Lines decoded for another program range, or changed since, are made anew.
  if (!FProgViewDecoded || FDecodedStart != s || FDecodedEnd != e ||
      FDecodedLines.size() != FProgView.Lines.size())
    FDecodedLines.clear();
  const int16_t* general = FCpu.RegValues + Akku;
  uint16_t changedRegisters = 0;
  for (int r = 0; r < kGeneralRegisters; ++r)
    if (general[r] != FDecodedRegisters[r]) changedRegisters = static_cast<uint16_t>(changedRegisters | (1u << r));
  std::vector<TListLine> lines;
  std::vector<TDecodedLine> decoded;
  lines.reserve(static_cast<size_t>(FViewWords));
  decoded.reserve(static_cast<size_t>(FViewWords));
  size_t old = 0;
  if (program) {
    const int32_t programEnd = std::clamp(e, s, end);
    AppendProgramLines(lines, decoded, 0, s, false, old, changedRegisters);
    AppendProgramLines(lines, decoded, s, programEnd, true, old, changedRegisters);
    AppendProgramLines(lines, decoded, programEnd + (programEnd % 2), end, false, old, changedRegisters);
  } else {
    AppendProgramLines(lines, decoded, 0, end, false, old, changedRegisters);
  }
  FProgView.Lines = std::move(lines);
  FDecodedLines = std::move(decoded);
  std::memcpy(FDecodedBytes, FCpu.Memory, sizeof FDecodedBytes);
  std::memcpy(FDecodedRegisters, general, sizeof FDecodedRegisters);
  FDecodedStart = s;
  FDecodedEnd = e;
  FProgViewDecoded = true;
}

void TCPUFormModel::RefreshMemoryViews() {
  // Both views show what memory holds as a whole: also where an earlier, longer program or
  // a store of the program left bytes outside the program's range. Only the lines whose
  // bytes changed since they were made are made anew.
  const int32_t s = FCpu.ProgStartAdr;
  const int32_t e = FCpu.ProgEndAdr;
  const bool program = s >= 0 && s % 2 == 0 && s < 2 * FViewWords;
  DecodeProgramView();
  FProgView.CurrentLine = -1;
  FShownInstruction = -1;
  FProgView.TopLine = ClampTop(FProgView, FProgView.TopLine);
  if (FShell) FShell->RepaintView(ProgSpeicher);
  for (int line = 0; line < FDataView.Count(); ++line) {
    const int32_t a = 2 * line;
    const size_t l = static_cast<size_t>(line);
    FDataView.Lines[l].Selected = false;
    if (l >= FDataWords.size() || FDataWords[l] != ((FCpu.PeekMem(a) << 8) | FCpu.PeekMem(a + 1)))
      SetDataLineFromMemory(line);
    if (program && a >= s && a < e)
      ReportProgress(70 + static_cast<int>(RoundHalfEven(10.0 * (a + 2 - s) / (e - s))));
  }
  FDataView.CurrentLine = -1;
  if (FShell) FShell->RepaintView(DatenSpeicher);
}

int16_t TCPUFormModel::LineAddress(TView view, int line) const {
  const TLineList& list = View(view);
  if (line < 0 || line >= list.Count()) return 0;
  // The address the line was made for; else the one its text begins with.
  const int32_t address = list.Lines[static_cast<size_t>(line)].Address;
  if (address >= 0) return ToWord(address);
  std::string_view text = list.Text(line);
  const size_t colon = text.find(':');
  if (colon != std::string_view::npos) text = text.substr(0, colon);
  int32_t value = 0;
  TryStrToInt(text, value);
  return ToWord(value);
}

int TCPUFormModel::FindAddressLine(int16_t address, TView view) {
  const TLineList& list = View(view);
  if (list.Count() == 0) return -1;
  int low = 0, high = list.Count() - 1, mid = 0;
  int16_t a = 0;
  do {
    mid = (low + high) / 2;
    a = LineAddress(view, mid);
    if (a < address)
      low = mid + 1;
    else
      high = mid - 1;
  } while (a != address && low <= high);
  return a == address ? mid : -1;
}

int TCPUFormModel::FindHoldingLine(int16_t address, TView view) const {
  const TLineList& list = View(view);
  if (address < 0 || address >= 2 * FViewWords || list.Count() == 0) return -1;
  // The last line whose address is not above the address: its word, or the instruction
  // the address falls into.
  int low = 0, high = list.Count() - 1;
  while (low < high) {
    const int mid = (low + high + 1) / 2;
    if (LineAddress(view, mid) <= address)
      low = mid;
    else
      high = mid - 1;
  }
  return LineAddress(view, low) <= address ? low : -1;
}

void TCPUFormModel::ShowAddress(int16_t address, TView view) {
  // Showing never changes what the program does: an address without a line of its own
  // highlights the line that holds it, an address outside the views highlights nothing.
  int line = FindAddressLine(address, view);
  if (line == -1) line = FindHoldingLine(address, view);
  TLineList& list = ViewList(view);
  if (view == ProgSpeicher) {
    // The program view has one highlighted line, the machine's: a line the learner
    // clicked on does not stay highlighted beside it. Only this function highlights one
    // there; when lines came or went since, every line is looked at.
    const size_t shown = static_cast<size_t>(FProgSelectedLine);
    if (FProgSelectedLine >= 0 && shown < list.Lines.size() && list.Lines[shown].Selected)
      list.Lines[shown].Selected = false;
    else
      for (TListLine& l : list.Lines) l.Selected = false;
    FProgSelectedLine = -1;
    FShownInstruction = line == -1 ? -1 : LineAddress(ProgSpeicher, line);
  } else if (list.CurrentLine >= 0 && list.CurrentLine < list.Count()) {
    list.Lines[static_cast<size_t>(list.CurrentLine)].Selected = false;
  }
  if (line == -1) {
    list.CurrentLine = -1;
    if (FShell) FShell->RepaintViewSelection(view);
    return;
  }
  list.Lines[static_cast<size_t>(line)].Selected = true;
  if (view == ProgSpeicher) FProgSelectedLine = line;
  list.CurrentLine = line;
  ScrollToLine(list, line);
  if (FShell) FShell->RepaintViewSelection(view);
}

void TCPUFormModel::ScrollToLine(TLineList& list, int line) {
  if (line - list.TopLine > 8)
    list.TopLine = line - 1;
  else if (line < list.TopLine)
    list.TopLine = line;
  else if (list.VisibleLines > 0 && line >= list.TopLine + list.VisibleLines)
    list.TopLine = line - list.VisibleLines + 1;
  list.TopLine = ClampTop(list, list.TopLine);
}

void TCPUFormModel::ShowAddressInViews(int16_t address) {
  ShowAddress(address, ProgSpeicher);
  ShowAddress(address, DatenSpeicher);
}

void TCPUFormModel::SelectViewLine(TView view, int line, bool selected) {
  TLineList& list = ViewList(view);
  if (line < 0 || line >= list.Count()) return;
  if (view != ProgSpeicher) list.Lines[static_cast<size_t>(line)].Selected = selected;
  list.CurrentLine = line;
}

void TCPUFormModel::ScrollView(TView view, int topLine) {
  TLineList& list = ViewList(view);
  list.TopLine = ClampTop(list, topLine);
}

void TCPUFormModel::SetVisibleLineCount(TView view, int count) {
  ViewList(view).VisibleLines = std::max(0, count);
}

// --- Run control -------------------------------------------------------------------------

void TCPUFormModel::StartRun() {
  ClearChangeMarks();
  FRun.Start();
}

void TCPUFormModel::ContinueRun() {
  ClearChangeMarks();
  FCpu.ContinueRun();
}

void TCPUFormModel::ResetRun() { FCpu.ResetRun(); }

void TCPUFormModel::SelectMode(TRunMode mode) {
  FRun.SelectMode(mode);
  if (FShell) FShell->ModeChanged(mode);
}

// A mode chosen while a run is in progress posts that mode's status; run and slow mode
// also carry the run on (step mode waits for the space bar). Choosing the mode that is
// already selected changes nothing.
void TCPUFormModel::ModeClick(TRunMode mode) {
  if (SelectedMode() == mode) return;
  SelectMode(mode);
  if (!FCpu.Running) return;
  // A slow or step run stopped by the abort flag (an address without a view line) has
  // nothing left to run: it ends here as the loop ends it, with Running false and the
  // status of the stop left on the status line.
  if (FCpu.Abbruch()) {
    FCpu.Running = false;
    return;
  }
  ShowStatus(RunStatus(mode));
  if (mode != TRunMode::Step) {
    ClearChangeMarks();
    FCpu.ResumeRun();
  }
}

void TCPUFormModel::RunModeClick() { ModeClick(TRunMode::Run); }
void TCPUFormModel::SlowModeClick() { ModeClick(TRunMode::Slow); }
void TCPUFormModel::StepModeClick() { ModeClick(TRunMode::Step); }

void TCPUFormModel::ModeBarChange(int position) {
  FModebarPosition = std::clamp(position, 1, 100);
  FTimerInterval = 5001 - 50 * FModebarPosition;
  if (FShell) FShell->TimerChanged(TimerEnabled(), FTimerInterval);
}

void TCPUFormModel::TimerEnabledChanged() {
  if (FShell) FShell->TimerChanged(TimerEnabled(), FTimerInterval);
}

void TCPUFormModel::Timer1Timer() {
  // A tick of a timer that has been switched off meanwhile is stale.
  if (!TimerEnabled()) return;
  // Under an active loop a tick never advances the counter. In run mode the loop has no
  // use for the timer; in slow mode the loop is just finishing its instruction and the
  // next tick carries on.
  if (FCpu.InRunLoop()) {
    if (RunModeSelected()) SetTimerEnabled(false);
    return;
  }
  // An INI waits for its number: only the input window moves past it.
  if (FCpu.AwaitingInput()) {
    SetTimerEnabled(false);
    return;
  }
  if (FCpu.ProgEnde()) {
    SetTimerEnabled(false);
    // The tick finds the end (the counter beyond the memory after a jump, or the abort
    // flag an input stored outside the memory set): the run ends here as a continue in
    // step mode ends it, with the counter past the last instruction and Running false.
    if (FCpu.Running) ContinueRun();
    return;
  }
  if (RunModeSelected()) SetTimerEnabled(false);
  ContinueRun();
}

void TCPUFormModel::FormKeyPress(char& key) {
  if (key == 27) {
    FCpu.AbortRun();
  } else if (key == ' ') {
    if (StepModeSelected() && FFocus != TFocus::Eingabefenster && FCpu.Running &&
        !FCpu.AwaitingInput() && !FCpu.InRunLoop())
      ContinueRun();
  }
  // The backspace key corrects text wherever it is typed; the step back has a key of its
  // own (Shift+Space, Programm > "Schritt zurück").
}

// --- Input and output windows ------------------------------------------------------------

void TCPUFormModel::SetFocus(TFocus focus) {
  if (focus == FFocus) return;
  FFocus = focus;
  if (FShell) FShell->FocusChanged(focus);
}

void TCPUFormModel::InputFocusedByWindow() {
  if (FFocus == TFocus::Eingabefenster && !InputAwaited() && !FCpu.AwaitingInput())
    SetFocus(TFocus::DatenSpeicher);
}

void TCPUFormModel::AwaitInput() {
  SetTimerEnabled(false);
  SetFocus(TFocus::Eingabefenster);
}

bool TCPUFormModel::AppendOutputLine(int16_t value) {
  if (FOutput.Lines.size() >= kMaxOutputLines) return false;
  try {
    FOutput.Lines.push_back(TListLine{Decimal(value), false});
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (FOutput.CurrentLine >= 0 && FOutput.CurrentLine < FOutput.Count())
    FOutput.Lines[static_cast<size_t>(FOutput.CurrentLine)].Selected = false;
  FOutput.CurrentLine = FOutput.Count() - 1;
  FOutput.Lines.back().Selected = true;
  if (FOutput.CurrentLine - FOutput.TopLine > 1) FOutput.TopLine = FOutput.CurrentLine - 1;
  if (FShell) FShell->OutputLineAppended(FOutput.Lines.back().Text);
  return true;
}

void TCPUFormModel::ClearInputWindow() {
  FInputText.clear();
  FInputCaret = 0;
  // The lines taken are gone: a step back has none to give back.
  for (int& line : FConfirmedLines) line = -1;
  if (FShell) FShell->RepaintInput();
}

void TCPUFormModel::ClearOutputWindow() {
  FOutput.Lines.clear();
  FOutput.CurrentLine = -1;
  FOutput.TopLine = 0;
  if (FShell) FShell->RepaintOutput();
}

void TCPUFormModel::SelectOutputLine(int line, bool selected) {
  if (line < 0 || line >= FOutput.Count()) return;
  FOutput.Lines[static_cast<size_t>(line)].Selected = selected;
  FOutput.CurrentLine = line;
}

void TCPUFormModel::ScrollOutput(int topLine) { FOutput.TopLine = ClampTop(FOutput, topLine); }

void TCPUFormModel::SetOutputVisibleLineCount(int count) {
  FOutput.VisibleLines = std::max(0, count);
}

void TCPUFormModel::SetInputText(std::string_view text, size_t caret) {
  caret = std::min(caret, text.size());
  std::string normal;
  normal.reserve(text.size() + 16);
  size_t newCaret = 0;
  bool caretSet = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!caretSet && i >= caret) {
      newCaret = normal.size();
      caretSet = true;
    }
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        // A caret between CR and LF stands before the break.
        if (!caretSet && caret == i + 1) {
          newCaret = normal.size();
          caretSet = true;
        }
        ++i;
      }
      normal += "\r\n";
    } else {
      normal += c;
    }
  }
  if (!caretSet) newCaret = normal.size();
  FInputText = std::move(normal);
  FInputCaret = newCaret;
}

void TCPUFormModel::PutInputText(std::string_view text) {
  SetInputText(text, 0);
  if (FShell) FShell->RepaintInput();
}

void TCPUFormModel::SetInputCaret(size_t caret) {
  caret = std::min(caret, FInputText.size());
  // Never between the two characters of a line break.
  if (caret > 0 && caret < FInputText.size() && FInputText[caret - 1] == '\r' &&
      FInputText[caret] == '\n')
    --caret;
  FInputCaret = caret;
}

std::vector<std::string> TCPUFormModel::InputLines() const {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t br = FInputText.find("\r\n", start);
    if (br == std::string::npos) {
      lines.emplace_back(FInputText.substr(start));
      return lines;
    }
    lines.emplace_back(FInputText.substr(start, br - start));
    start = br + 2;
  }
}

int TCPUFormModel::CaretLineIndex() const {
  const std::vector<std::string> lines = InputLines();
  const size_t p = FInputCaret;
  size_t i = 0, sum = 0;
  while (i + 1 < lines.size() && lines[i].size() + sum < p) {
    sum += lines[i].size() + 2;
    ++i;
  }
  return static_cast<int>(i);
}

void TCPUFormModel::EingabeFensterKeyPress(char& key) {
  if (key != '\r') return;
  // Enter is an ordinary line break unless an INI of a run waits for its number.
  if (!InputAwaited()) return;
  const std::vector<std::string> lines = InputLines();
  // A line that does not convert leaves the text as it was: the key is swallowed, so no
  // line break follows and the learner corrects the line in place.
  FConfirmingLine = CaretLineIndex();
  const bool taken = ConfirmInputLine(lines[static_cast<size_t>(FConfirmingLine)]);
  FConfirmingLine = -1;
  if (!taken) key = 0;
}

bool TCPUFormModel::InputAwaited() const { return FRun.InputAwaited(); }

bool TCPUFormModel::ConfirmInputLine(std::string_view t) {
  if (!InputAwaited()) return false;
  int32_t n = 0;
  if (!TryStrToInt(t, n)) {
    if (FShell) FShell->ShowMessage(ConversionErrorText(t));
    return false;
  }
  FRun.GiveInput(n);
  const int16_t a = FCpu.Command.Op2;
  const int line = FindAddressLine(a, DatenSpeicher);
  if (!RunModeSelected()) RefreshDataLine(a, line, true);
  SetFocus(TFocus::DatenSpeicher);
  FConfirmedLines.push_back(FConfirmingLine);
  if (FConfirmedLines.size() > THistory::kMaxBack) FConfirmedLines.pop_front();
  if (SlowModeSelected()) {
    SetTimerEnabled(true);
  } else {
    SetTimerEnabled(false);
    ContinueRun();
  }
  return true;
}

// --- Breakpoints, change marks and the step back -----------------------------------------

bool TCPUFormModel::IsBreakpointLine(int line) const {
  if (line < 0 || line >= FProgView.Count()) return false;
  return FCpu.IsBreakpoint(LineAddress(ProgSpeicher, line));
}

int32_t TCPUFormModel::ToggleBreakpointAtLine(int line, bool& on) {
  on = false;
  if (line < 0 || line >= FProgView.Count()) return -1;
  const int16_t address = LineAddress(ProgSpeicher, line);
  on = FCpu.ToggleBreakpoint(address);
  if (FShell) FShell->RepaintViewLine(ProgSpeicher, line);
  return address;
}

void TCPUFormModel::BreakpointsChanged() {
  if (FShell) FShell->RepaintView(ProgSpeicher);
}

bool TCPUFormModel::StepBack(uint64_t count) {
  if (FCpu.InRunLoop()) return false;
  std::vector<int16_t> words;
  if (!FRun.StepBack(count, &words)) {
    // The status line keeps what the machine is doing (waiting, ended, ...); a history cut
    // short says how far it reaches.
    if (FShell) FShell->ShowNote(StepBackStatusText(FCpu, false, count));
    return false;
  }
  SetTimerEnabled(false);
  ShowAllRegisters();
  ShowAllStacks();
  for (const int16_t word : words) {
    const int line = FindAddressLine(word, DatenSpeicher);
    if (line >= 0) RefreshDataLine(word, line, false);
  }
  // The instruction to run next; an address without a line is no error here.
  const int16_t ic = FCpu.GetReg(BefZaehler);
  if (FindAddressLine(ic, ProgSpeicher) >= 0) ShowAddress(ic, ProgSpeicher);
  // The status names how many instructions went.
  FStatusLine = " Status: " + FRun.StatusText();
  if (FShell) FShell->RepaintStatus();
  RunStopped();
  // The word the step back gave its old value comes into view.
  if (!words.empty()) BringDataLineIntoView(FindAddressLine(words.front(), DatenSpeicher));
  return true;
}

void TCPUFormModel::BringDataLineIntoView(int line) {
  if (line < 0 || line >= FDataView.Count()) return;
  if (line >= FDataView.TopLine && (FDataView.VisibleLines <= 0 || line < FDataView.TopLine + FDataView.VisibleLines))
    return;
  ScrollToLine(FDataView, line);
  if (FShell) FShell->RepaintViewSelection(DatenSpeicher);
}

void TCPUFormModel::TakeBackInput() {
  if (FConfirmedLines.empty()) return;
  const int line = FConfirmedLines.back();
  FConfirmedLines.pop_back();
  std::vector<std::string> lines = InputLines();
  if (line < 0 || line >= static_cast<int>(lines.size())) return;
  // The line break Enter added after the line goes again when nothing was typed after it.
  if (line + 2 == static_cast<int>(lines.size()) && lines.back().empty()) {
    FInputText.resize(FInputText.size() - 2);
    lines.pop_back();
  }
  size_t end = 0;
  for (int i = 0; i <= line; ++i) end += lines[static_cast<size_t>(i)].size() + (i < line ? 2 : 0);
  // The focus stays where it is: a further backspace goes on stepping back.
  FInputCaret = end;
  if (FShell) FShell->RepaintInput();
}

void TCPUFormModel::TakeBackOutputLine() {
  if (FOutput.Lines.empty()) return;
  FOutput.Lines.pop_back();
  FOutput.CurrentLine = FOutput.Count() - 1;
  if (FOutput.CurrentLine >= 0) FOutput.Lines.back().Selected = true;
  FOutput.TopLine = ClampTop(FOutput, std::min(FOutput.TopLine, std::max(0, FOutput.CurrentLine - 1)));
  if (FShell) FShell->RepaintOutput();
}

void TCPUFormModel::ClearChangeMarks() {
  for (int i = 0; i < kRegisterCount; ++i) {
    if (!FRegisterDisplays[i].Changed) continue;
    FRegisterDisplays[i].Changed = false;
    if (FShell) FShell->RepaintRegister(i);
  }
  for (int j = 0; j < kStackCount; ++j) {
    if (!FStackDisplays[j].Changed) continue;
    FStackDisplays[j].Changed = false;
    if (FShell) FShell->RepaintStack(j);
  }
  if (FChangedDataLine >= 0 && FChangedDataLine < FDataView.Count()) {
    FDataView.Lines[static_cast<size_t>(FChangedDataLine)].Changed = false;
    if (FShell) FShell->RepaintViewLine(DatenSpeicher, FChangedDataLine);
  }
  FChangedDataLine = -1;
}

void TCPUFormModel::MarkChanges() {
  const TChanges c = FCpu.LastChanges();
  for (int i = 0; i < kRegisterCount; ++i) {
    if (!(c.Registers & (1u << i))) continue;
    FRegisterDisplays[i].Changed = true;
    if (FShell) FShell->RepaintRegister(i);
  }
  for (int j = 0; j < kStackCount; ++j) {
    if (!(c.Stacks & (1u << j))) continue;
    FStackDisplays[j].Changed = true;
    if (FShell) FShell->RepaintStack(j);
  }
  if (c.MemoryWord >= 0) {
    const int line = FindAddressLine(static_cast<int16_t>(c.MemoryWord), DatenSpeicher);
    if (line >= 0) {
      FDataView.Lines[static_cast<size_t>(line)].Changed = true;
      FChangedDataLine = line;
      if (FShell) FShell->RepaintViewLine(DatenSpeicher, line);
      // The changed word comes into view, as the program view brings its line.
      BringDataLineIntoView(line);
    }
  }
}

void TCPUFormModel::RunStopped() {
  ClearChangeMarks();
  MarkChanges();
  if (FShell) FShell->MachineStopped();
}

void TCPUFormModel::InsertInputText(std::string_view text) {
  if (!InputInsertFits(0, text.size())) return;
  FInputText.insert(FInputCaret, text);
  FInputCaret += text.size();
  if (FShell) FShell->RepaintInput();
}

void TCPUFormModel::KeyPress(char key) {
  FormKeyPress(key);
  if (FFocus != TFocus::Eingabefenster) return;
  if (key == '\r' || key == '\n') {
    char enter = '\r';
    EingabeFensterKeyPress(enter);
    if (enter != 0) InsertInputText("\r\n");
  } else if (key == '\b') {
    if (FInputCaret == 0) return;
    size_t from = FInputCaret - 1;
    if (from > 0 && FInputText[from - 1] == '\r' && FInputText[from] == '\n') --from;
    // A multi-byte character goes as a whole.
    while (from > 0 && (static_cast<unsigned char>(FInputText[from]) & 0xC0) == 0x80) --from;
    FInputText.erase(from, FInputCaret - from);
    FInputCaret = from;
    if (FShell) FShell->RepaintInput();
  } else if (static_cast<unsigned char>(key) >= 32 && key != 127) {
    InsertInputText(std::string_view(&key, 1));
  }
}

void TCPUFormModel::TypeKeys(std::string_view keys) {
  for (char c : keys) KeyPress(c);
}

}  // namespace vorlux

// Driver, error reporting, scanner and tables of the assembler.
#include "assembler/assembler.h"

#include <algorithm>

#include "assembler/assembler_internal.h"
#include "common/text_util.h"
#include "common/word16.h"
#include "machine/cpu.h"

namespace vorlux {

using namespace asm_detail;

namespace asm_detail {

// Reads a decimal number with an optional sign, or "$" followed by upper-case hexadecimal digits;
// a failure leaves value untouched. "$1A" gives 26 and "$FFFFFFFF" gives -1, while "$FFFF" is
// still 65535 here.
bool ConvertNumber(std::string_view text, int64_t& value) {
  if (text.empty()) return false;
  int64_t v = 0;
  if (text[0] == '$') {
    if (text.size() < 2) return false;
    for (size_t i = 1; i < text.size(); ++i) {
      char c = text[i];
      int d;
      if (IsDigit(c))
        d = c - '0';
      else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      else
        return false;
      v = v * 16 + d;
      // Testing after each digit keeps v small enough that the next step cannot overflow 64 bits,
      // however long the text is.
      if (v > 0xFFFFFFFFLL) return false;
    }
    // Eight hexadecimal digits cover the 32-bit pattern; read it as a signed number.
    value = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
  }
  size_t i = 0;
  bool negative = false;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    i = 1;
  }
  if (i >= text.size()) return false;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
    v = v * 10 + (text[i] - '0');
    // The loop lets 2147483648 pass because the sign is applied later: "-2147483648" is valid, and
    // the same digits without a minus fail at the test after the loop.
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > 2147483647LL) return false;
  value = v;
  return true;
}

int64_t DecimalValue(std::string_view text) {
  int64_t v = 0;
  if (text.empty() || text[0] == '$' || !ConvertNumber(text, v)) return 0;
  return v;
}

}  // namespace asm_detail

namespace {

constexpr size_t kFieldLength = 80;

// The scanner changes only the letters a to z; umlauts and every other character stay.
char UpCaseLetter(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Part 1 (the line) or 2 (the address) of an entry: the texts after the name.
std::string_view EntryPart(std::string_view entry, int k) {
  // For MakeEntry("SUM", 12, 256) part 1 is "12" and part 2 is "256". An entry that ends after its
  // name gives empty parts, which DecimalValue turns into 0.
  const size_t nameEnd = EntryNameEnd(entry);
  if (nameEnd >= entry.size()) return {};
  const size_t lineBegin = nameEnd + 1;
  const size_t lineEnd = entry.find('\0', lineBegin);
  if (k == 1)
    return lineEnd == std::string_view::npos ? entry.substr(lineBegin)
                                             : entry.substr(lineBegin, lineEnd - lineBegin);
  if (lineEnd == std::string_view::npos) return {};
  return entry.substr(lineEnd + 1);
}

}  // namespace

std::string AsmErrorText(int code, std::string_view name) {
  std::string n(name);
  switch (code) {
    case TAssembler::ErrLabelTooLong:
      return "Marke \"" + n + "\" zu lang";
    case TAssembler::ErrBadLabel:
      return "Unzulässiger Markenname";
    case TAssembler::ErrRegInactive:
      return "Register " + n + " nicht aktiviert";
    case TAssembler::ErrBadRegister:
      return "Unzulässige Registernummer";
    case TAssembler::ErrBracketMissing:
      return "Klammer \")\" fehlt";
    case TAssembler::ErrBadAddress:
      return "Ungültige Adresse";
    case TAssembler::ErrBadNumber:
      return "Ungültige Zahl";
    case TAssembler::ErrBadDS:
      return "Ungültige DS-Anweisung";
    case TAssembler::ErrBadStart:
      return "Ungültige Startadresse";
    case TAssembler::ErrUnknownCommand:
      return "Unbekannter Befehl: " + n;
    case TAssembler::ErrUnknownName:
      return "Unbekannter Name: " + n;
    case TAssembler::ErrStartOdd:
      return "Startadresse ungerade";
    case TAssembler::ErrDuplicateName:
      return "Doppelter Bezeichner";
    case TAssembler::ErrStartAfterCode:
      return "START nach Programmcode nicht zulässig";
    default:
      return std::string();
  }
}

// A null editor is replaced by FNullEditor, so ErrorMessage and SetProgress can use FEditor
// without a test.
TAssembler::TAssembler(TCPU& cpu, TAssemblerEditor* editor)
    : FCPU(cpu), FEditor(editor != nullptr ? editor : &FNullEditor) {}

// --- Scanner -------------------------------------------------------------------------------

bool TAssembler::IsBlankLine(std::string_view text) {
  for (char c : text)
    if (!IsBlank(c)) return false;
  return true;
}

// Finds the fields as half-open spans without copying text. "L1 LDA 3,X ok" gives Label 0-2,
// Operation 3-6, First 7-8, Second 9-10 and Rest 11-13. Only the first operand ends at a comma;
// the second runs to the next blank.
TAssembler::TLineScan TAssembler::ScanLine(std::string_view line) {
  TLineScan scan;
  // The comment begins at the first "*", or, without one, at the first ";".
  size_t cut = line.find('*');
  if (cut == std::string_view::npos) cut = line.find(';');
  scan.CommentBegin = cut;
  const std::string_view text = cut == std::string_view::npos ? line : line.substr(0, cut);
  if (IsBlankLine(text)) return scan;
  scan.HasOperation = true;

  const size_t n = text.size();
  size_t p = 0;
  auto skipBlanks = [&] {
    while (p < n && IsBlank(text[p])) ++p;
  };
  auto collect = [&](TSpan& field, bool stopAtComma) {
    field.Begin = p;
    while (p < n && !IsBlank(text[p]) && !(stopAtComma && text[p] == ',')) ++p;
    field.End = p;
  };

  scan.Label = {0, 0};
  // A label is recognised solely by standing in column 0. Reading text[0] needs no length test,
  // since an empty text counts as blank and has already returned.
  if (!IsBlank(text[0])) collect(scan.Label, false);
  skipBlanks();
  collect(scan.Operation, false);
  skipBlanks();
  collect(scan.First, true);
  skipBlanks();
  if (p < n && text[p] == ',') {
    while (p < n && (IsBlank(text[p]) || text[p] == ',')) ++p;
    collect(scan.Second, false);
    skipBlanks();
  } else {
    // A single operand is the second operand; the first reads as register 0.
    scan.Second = scan.First;
    scan.First = {scan.Second.Begin, scan.Second.Begin};
    scan.SingleOperand = true;
  }
  scan.Rest = {p, std::min(n, p + kFieldLength)};
  return scan;
}

std::vector<std::string> TAssembler::GetItems(std::string_view line) {
  const TLineScan scan = ScanLine(line);
  if (!scan.HasOperation) {
    // The comment text is taken from the first 80 characters of the line.
    std::string comment;
    if (scan.CommentBegin < kFieldLength && scan.CommentBegin < line.size())
      comment.assign(line.substr(scan.CommentBegin, kFieldLength - scan.CommentBegin));
    // One element, even an empty one, tells Start that the line has no operation; other lines
    // yield five.
    return {comment};
  }
  // A field holds its first 80 characters, upper-cased as they are collected.
  auto field = [line](TSpan span) {
    std::string text;
    const size_t end = std::min(span.End, span.Begin + kFieldLength);
    text.reserve(end - span.Begin);
    for (size_t i = span.Begin; i < end; ++i) text += UpCaseLetter(line[i]);
    return text;
  };
  std::string first = scan.SingleOperand ? std::string("0") : field(scan.First);
  return {field(scan.Label), field(scan.Operation), std::move(first), field(scan.Second),
          std::string(line.substr(scan.Rest.Begin, scan.Rest.End - scan.Rest.Begin))};
}

// --- Tables --------------------------------------------------------------------------------

std::string TAssembler::MakeEntry(std::string_view name, int line, int16_t address) {
  // The numbers follow the name as decimal text, separated by zero characters. The name must not
  // contain a zero character itself, or the parts would shift.
  std::string entry(name);
  entry += '\0';
  entry += std::to_string(line);
  entry += '\0';
  entry += std::to_string(address);
  return entry;
}

std::string TAssembler::EntryName(std::string_view entry) {
  return std::string(EntryNamePart(entry));
}

int TAssembler::EntryLine(std::string_view entry) {
  return static_cast<int>(DecimalValue(EntryPart(entry, 1)));
}

int16_t TAssembler::EntryAddress(std::string_view entry) {
  return ToWord(DecimalValue(EntryPart(entry, 2)));
}

bool TAssembler::NameDefined(const TTextList& list, std::string_view name) {
  return list.FindLast(name) >= 0;
}

int TAssembler::LabelError(std::string_view label) {
  // Length is tested first, so a long label with bad characters is reported as too long. The
  // required leading letter keeps labels apart from literals, whose entries in NameList begin with
  // a digit or "-".
  if (label.size() > 10) return ErrLabelTooLong;
  if (label.empty() || !IsUpperLetter(label[0])) return ErrBadLabel;
  for (size_t i = 1; i < label.size(); ++i) {
    const char c = label[i];
    if (!IsUpperLetter(c) && !IsDigit(c) && c != '_') return ErrBadLabel;
  }
  return -1;
}

void TAssembler::ParseLabel(const std::string& label) {
  const int error = LabelError(label);
  if (error >= 0) {
    ErrorMessage(label, LineNr, error);
    return;
  }
  if (NameDefined(NameList, label)) {
    ErrorMessage(label, LineNr, ErrDuplicateName);
    return;
  }
  // The counter has not yet moved for this line, so the label names the first byte the line's
  // operation produces.
  NameList.Add(MakeEntry(label, LineNr, LocCounter));
}

// --- Driver --------------------------------------------------------------------------------

void TAssembler::Initialize(const std::vector<std::string>& lines) {
  // The copy has to live in the object, since Quelltext keeps pointing at it after this call
  // returns.
  FOwnLines = TSourceLines(lines);
  Initialize(FOwnLines);
}

void TAssembler::Initialize(const TSourceLines& lines) {
  Quelltext = &lines;
  FListingPending = false;
  SourceCode.clear();
  NameList.Clear();
  AdressList.Clear();
  StruktList.Clear();
  Listing.clear();
  CodeLines.clear();
  // The start address is reset in the machine as well, so a source without START does not inherit
  // the one from an earlier program.
  FCPU.SetProgStartAdr(0);
  LocCounter = FCPU.GetProgStartAdr();
  UsingReg = 0;
  ErrorFound = false;
  LiteralsWritten = false;
  FPoolChecked = 0;
  LineNr = 0;
}

void TAssembler::Start() {
  static const TSourceLines kNoLines;
  if (Quelltext == nullptr) Quelltext = &kNoLines;
  // One listing entry per line, and a few for the literal pool.
  StruktList.Reserve(Quelltext->size() + 16);
  LineNr = 1;
  while (LineNr <= static_cast<long>(Quelltext->size()) && !ErrorFound) {
    const double count = static_cast<double>(Quelltext->size());
    SetProgress(static_cast<int>(RoundHalfEven(static_cast<double>(LineNr) * 40.0 / count)));
    std::vector<std::string> fields = GetItems((*Quelltext)[static_cast<size_t>(LineNr - 1)]);
    if (fields.size() == 1) {
      Nocode();
    } else {
      if (!fields[0].empty()) ParseLabel(fields[0]);
      if (!ErrorFound) ParseOperator(fields);
    }
    ++LineNr;
  }
  if (ErrorFound) {
    SourceCode.clear();
    return;
  }
  // A source without END gets here what DoEnd does: the literal pool behind the last line, then
  // the end address behind the pool.
  if (!LiteralsWritten) {
    WriteLiterals();
    FCPU.SetProgEndAdr(LocCounter);
  }
  // WriteAdrToMemory empties AdressList, so whatever reads the open references has to run before
  // it. It can also report an unknown name after the check above, so AssembleOK has its final
  // value only once Start has returned.
  CrossRefListe();
  WriteAdrToMemory();
  // The assembler listing shows the bytes as resolved now; it is made when asked for.
  ListingProgress();
  FListingPending = true;
}

// Reports and sets ErrorFound but does not throw, so callers carry on, and a later error replaces
// the message shown. The name is cut while it still has one byte per character; cutting after the
// conversion could split a UTF-8 sequence.
void TAssembler::ErrorMessage(std::string_view name, int line, int code) {
  std::string text = "Fehler in Zeile " + std::to_string(line) + ": " +
                     AsmErrorText(code, Cp1252ToUtf8(name.substr(0, kEntryNameLength)));
  FEditor->ShowMsg(text);
  FEditor->SelectLine(line);
  ErrorFound = true;
}

}  // namespace vorlux

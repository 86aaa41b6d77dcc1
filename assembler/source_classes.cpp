/*
 * Splits one source line into classed runs with the assembler's own scanner and checking
 * functions, so each verdict follows its rules. The line is scanned once; label, operation,
 * operands, rest and comment are then handled in line order, each adding its run to the end of the
 * caller's vector. The operation code gives each operand its role, and the role picks the check it
 * has to pass. A part that fails its check still gets a run, of class Unknown.
 */
#include "assembler/source_classes.h"

#include <algorithm>
#include <string>

#include "assembler/assembler.h"
#include "assembler/assembler_internal.h"
#include "machine/cpu.h"

namespace vorlux {

using namespace asm_detail;

namespace {

// Limits only the text that is checked; the run of a longer field still covers all its characters.
constexpr size_t kFieldLength = 80;

using TSpan = TAssembler::TSpan;

// The last run in FSpans is the only state passed from one step to the next, so the parts must be
// added in line order.
class TClassifier {
 public:
  TClassifier(std::string_view line, const TSourceRules& rules, std::vector<TClassSpan>& spans)
      : FLine(line), FRules(rules), FSpans(spans) {}

  void Run() {
    FSpans.clear();
    const TAssembler::TLineScan scan = TAssembler::ScanLine(FLine);
    if (scan.HasOperation) Fields(scan);
    if (scan.CommentBegin != std::string_view::npos) Add(scan.CommentBegin, FLine.size(), TSourceClass::Comment);
  }

 private:
  // The field as the assembler holds it: its first 80 characters, upper-cased.
  std::string FieldText(TSpan span) const {
    std::string text;
    const size_t end = std::min(span.End, span.Begin + kFieldLength);
    for (size_t i = span.Begin; i < end; ++i) {
      const char c = FLine[i];
      text += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return text;
  }

  // Adds a run; a run that continues the last one of the same class joins it.
  void Add(size_t begin, size_t end, TSourceClass cls) {
    // Empty ranges are dropped here, so callers can pass the remainder of a field without testing
    // whether there is one.
    if (end <= begin || cls == TSourceClass::Plain) return;
    const int b = static_cast<int>(begin);
    const int length = static_cast<int>(end - begin);
    if (!FSpans.empty()) {
      TClassSpan& last = FSpans.back();
      if (last.Class == cls && last.Begin + last.Length == b) {
        last.Length += length;
        return;
      }
    }
    FSpans.push_back({b, length, cls});
  }

  bool ActiveRegister(std::string_view text) const {
    int16_t r = 0;
    // The range 0 to 15 keeps the shift below inside the 16-bit mask. With RegActivation 0x0005,
    // "2" gives 5 >> 2 = 1, active, and "1" gives 5 >> 1 = 2, whose low bit is 0, inactive.
    if (TAssembler::ReadNumber(text, 0, 15, r) != TAssembler::NumOK) return false;
    return (FRules.RegActivation >> r) & 1;
  }

  void Fields(const TAssembler::TLineScan& scan) {
    const bool hasOperation = !scan.Operation.Empty();
    if (!scan.Label.Empty()) {
      // A label alone is a line without operation: the assembler rejects it.
      const bool good = hasOperation && TAssembler::LabelError(FieldText(scan.Label)) < 0;
      Add(scan.Label.Begin, scan.Label.End, good ? TSourceClass::Label : TSourceClass::Unknown);
    }
    if (!hasOperation) return;
    std::string key = FieldText(scan.Operation);
    // The look-up key has exactly five characters: "LA" gets three blanks, a longer operation
    // loses everything after its fifth character.
    key.resize(5, ' ');
    const int code = DefaultCodeNr(key);
    // Without a code there are no roles to check against, so the operands get no run and stay
    // Plain.
    if (code == kNoOpCode) {
      Add(scan.Operation.Begin, scan.Operation.End, TSourceClass::Unknown);
      return;
    }
    Add(scan.Operation.Begin, scan.Operation.End,
        IsDirective(code) ? TSourceClass::Directive : TSourceClass::Mnemonic);
    const TOperandRoles roles = OperandRoles(code);
    // With SingleOperand set, the operand is taken from scan.Second and checked under the second
    // role.
    if (!scan.SingleOperand) Operand(scan.First, roles.First);
    Operand(scan.Second, roles.Second);
    // What follows the operands the assembler passes over, like a comment.
    const size_t textEnd = scan.CommentBegin == std::string_view::npos ? FLine.size() : scan.CommentBegin;
    // Ends where Run's comment begins, so the two join: a rest from 20 and a comment from 30 to 40
    // give one run at 20 of length 20.
    Add(scan.Rest.Begin, textEnd, TSourceClass::Comment);
  }

  void Operand(TSpan span, TOperandRole role) {
    if (span.Empty()) return;
    const std::string text = FieldText(span);
    auto whole = [&](bool good, TSourceClass cls) {
      Add(span.Begin, span.End, good ? cls : TSourceClass::Unknown);
    };
    // The checks below store their results here, but only their verdicts count; a negative return
    // means no error.
    int16_t value = 0;
    int size = 0;
    switch (role) {
      case TOperandRole::Ignored:
        Add(span.Begin, span.End, TSourceClass::Comment);
        break;
      case TOperandRole::Register:
        whole(ActiveRegister(text), TSourceClass::Register);
        break;
      case TOperandRole::Start:
        whole(TAssembler::StartAddressError(text, FRules.MemSize, value) < 0, TSourceClass::Number);
        break;
      case TOperandRole::Constant:
        whole(TAssembler::ConstantError(text, value) < 0, TSourceClass::Literal);
        break;
      case TOperandRole::Storage:
        whole(TAssembler::StorageError(text, FRules.MemSize, size) < 0, TSourceClass::Number);
        break;
      case TOperandRole::Address:
        Address(span, text);
        break;
    }
  }

  // FieldText maps characters one to one, so an offset in text plus span.Begin is the position in
  // the line. The views in split point into text, which Operand keeps alive.
  void Address(TSpan span, const std::string& text) {
    const TAddressOperand split = SplitAddressOperand(text);
    const size_t b = span.Begin;
    const size_t taken = b + split.Taken;
    if (split.BracketMissing) {
      Add(b, taken, TSourceClass::Unknown);
    } else {
      const std::string_view address = split.Address;
      // The character 0 stands in for an empty address and matches none of the branches below.
      // Neither does a sign, so "+5" is Unknown as an address, while a literal may carry one.
      const char first = address.empty() ? '\0' : address[0];
      const bool literal = first == '\'';
      TSourceClass cls = TSourceClass::Unknown;
      int16_t value = 0;
      if (first == '$' || IsDigit(first)) {
        // The last valid address is one below the memory size: 4095 for 4096 bytes.
        if (TAssembler::ReadNumber(address, 0, FRules.MemSize - 1, value) == TAssembler::NumOK)
          cls = TSourceClass::Number;
      } else if (literal) {
        std::string_view number = address.substr(1);
        // '-12' is read as -12 once its first and last characters are gone. A lone apostrophe
        // leaves nothing, and remove_suffix must not run on an empty view.
        if (!number.empty()) number.remove_suffix(1);
        if (TAssembler::ReadNumber(number, -32768, 32767, value) == TAssembler::NumOK)
          cls = TSourceClass::Literal;
      } else if (IsUpperLetter(first) && TAssembler::LabelError(address) < 0) {
        // A name no label can have is never found.
        cls = TSourceClass::Name;
      }
      const size_t addressEnd = b + address.size();
      Add(b, addressEnd, cls);
      if (addressEnd < taken) {
        // "(" index ")": the index counts except after a literal.
        const size_t close = taken - 1;
        // For "100(1)" at position 16, addressEnd is 19 and taken 22, so the number covers 16 to
        // 18 and the index only position 20; both brackets stay Plain.
        const size_t indexBegin = addressEnd + 1;
        const bool closed = text[split.Taken - 1] == ')';
        if (address.empty()) {
          Add(b, taken, TSourceClass::Unknown);
        } else if (literal) {
          Add(indexBegin, taken, TSourceClass::Comment);
        } else if (!split.Index.empty()) {
          const TSourceClass index =
              closed && ActiveRegister(split.Index) ? TSourceClass::Register : TSourceClass::Unknown;
          Add(indexBegin, closed ? close : taken, index);
        }
      }
    }
    // The encoder reads no further than its first ten characters.
    Add(taken, span.End, TSourceClass::Comment);
  }

  std::string_view FLine;
  const TSourceRules& FRules;
  std::vector<TClassSpan>& FSpans;
};

}  // namespace

void ClassifySourceLine(std::string_view line, const TSourceRules& rules, std::vector<TClassSpan>& spans) {
  // The temporary holds references to the rules and the vector, both of which outlive this
  // statement.
  TClassifier(line, rules, spans).Run();
}

}  // namespace vorlux

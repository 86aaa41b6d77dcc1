// The cross-reference list and the assembler listing.
#include <unordered_map>

#include "assembler/assembler.h"
#include "assembler/assembler_internal.h"
#include "common/format.h"
#include "common/text_util.h"
#include "common/version.h"
#include "common/word16.h"
#include "machine/cpu.h"

namespace vorlux {

using namespace asm_detail;

namespace {

constexpr size_t kCrossRefWidth = 80;   // a longer name line is continued
constexpr size_t kCrossRefIndent = 31;  // the references begin after this many characters

// Shifting the text after the operand of these one-operand instructions straight into
// the comment column: BR, EOJ, B and the conditional branches, INI, OUTI.
bool ShiftsOperand(int firstByte) {
  return firstByte == OpBR || firstByte == OpEOJ || firstByte == OpNOP || firstByte == OpINI ||
         firstByte == OpOUTI;
}

void PadTo(std::string& s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
}

}  // namespace

void TAssembler::CrossRefListe() {
  Listing.emplace_back(std::string(kVersionText) + " Cross-Reference-Liste");
  Listing.emplace_back();
  Listing.emplace_back("Zeile Adr   Adr($) Bezeichner  Referenzen");
  Listing.emplace_back();

  // The references of each name, in the order of AdressList.
  std::unordered_map<std::string, std::vector<int16_t>> references;
  for (size_t k = 0; k < AdressList.Count(); ++k) {
    const int16_t address = EntryAddress(AdressList[k]);
    if (address >= 0) references[EntryName(AdressList[k])].push_back(address);
  }

  const size_t n = NameList.Count();
  for (size_t i = 0; i < n; ++i) {
    const std::string& entry = NameList[i];
    const std::string name = EntryName(entry);
    const int16_t address = EntryAddress(entry);
    std::string line =
        Format("%1:.4d  %2:.4d  %2:.4x   %0:10s  ", {name, EntryLine(entry), Unsigned(address)});
    auto it = references.find(name);
    if (it != references.end()) {
      for (int16_t reference : it->second) {
        FormatTo(line, "%.4x  ", {Unsigned(reference)});
        if (line.size() > kCrossRefWidth) {
          Listing.push_back(std::move(line));
          line.assign(kCrossRefIndent, ' ');
        }
      }
    }
    if (line.size() > kCrossRefIndent) Listing.push_back(std::move(line));
    if (n < 2)
      SetProgress(48);
    else
      SetProgress(static_cast<int>(
          RoundHalfEven(40.0 + static_cast<double>(i) * 8.0 / static_cast<double>(n - 1))));
  }

  Listing.emplace_back();
  Listing.emplace_back();
  Listing.emplace_back();
}

std::string TAssembler::ListingTitle() { return std::string(kVersionText) + " Assembler - Listing"; }

void TAssembler::ListingProgress() {
  const double all = static_cast<double>(StruktList.Count());
  for (size_t remaining = StruktList.Count(); remaining-- > 0;)
    SetProgress(static_cast<int>(RoundHalfEven(60.0 - static_cast<double>(remaining) * 10.0 / all)));
}

void TAssembler::AssemblerListing(const std::function<void(std::string_view)>& out) {
  out(ListingTitle());
  out("");
  out("Zeile Adr   Adr($) Maschinencode   Assembler-Quelltext");
  out("");
  int number = 0;
  while (!StruktList.Empty()) {
    const std::string entry = StruktList.TakeFirst();
    if (DecimalValue(EntryName(entry)) >= 0) ++number;
    out(ListingLine(entry, number));
  }
  StruktList.Clear();
}

const std::vector<std::string>& TAssembler::GetListing() {
  if (FListingPending) {
    FListingPending = false;
    AssemblerListing([this](std::string_view line) { Listing.emplace_back(line); });
  }
  return Listing;
}

size_t TAssembler::ListingSize() const {
  return Listing.size() + (FListingPending ? 4 + StruktList.Count() : 0);
}

void TAssembler::WriteListing(const std::function<void(std::string_view)>& out) {
  for (const std::string& line : Listing) out(line);
  if (FListingPending) {
    FListingPending = false;
    AssemblerListing(out);
  }
}

std::string TAssembler::ListingLine(std::string_view entry, int number) const {
  const int64_t length = DecimalValue(EntryName(entry));
  const int16_t address = EntryAddress(entry);
  // Image position of the address; the image begins at the program start address.
  const long i = Unsigned(ToWord(address - FCPU.GetProgStartAdr()));
  std::string line = Format("%0:.4d  %1:.4d  %1:.4x  ", {number, Unsigned(address)});
  int firstByte = -1;
  if (length != 0) {
    const int shown = length > 2 ? 4 : 2;
    for (int k = 0; k < shown; ++k) {
      const int byte = ImageByte(i + k);
      if (k == 0) firstByte = byte;
      if (byte < 0)
        line += "   ";  // no image byte at this address
      else
        FormatTo(line, " %.2x", {byte});
    }
  }
  PadTo(line, 30);
  if (length >= 0) {
    std::string_view source;
    if (Quelltext != nullptr && number >= 1 && static_cast<size_t>(number) <= Quelltext->size())
      source = (*Quelltext)[static_cast<size_t>(number - 1)];
    line += "     ";
    line += LayoutSourceLine(source, firstByte);
  }
  return line;
}

std::string TAssembler::LayoutSourceLine(std::string_view text, int firstByte) {
  // Every run of blanks and tabs becomes one space; every comma is followed by exactly
  // one space, which also takes the place of blanks after it.
  std::string normal;
  normal.reserve(text.size() + 8);
  size_t p = 0;
  while (p < text.size()) {
    const char c = text[p];
    if (IsBlank(c)) {
      while (p < text.size() && IsBlank(text[p])) ++p;
      normal += ' ';
    } else if (c == ',') {
      ++p;
      while (p < text.size() && IsBlank(text[p])) ++p;
      normal += ", ";
    } else {
      normal += c;
      ++p;
    }
  }

  // Columns: operation at 11, first operand at 16, second operand at 19, comment at 26.
  std::string out;
  out.reserve(normal.size() + 32);
  int field = 0;
  for (char c : normal) {
    if (c != ' ') {
      out += c;
      continue;
    }
    ++field;
    if (field == 3 && ShiftsOperand(firstByte)) ++field;
    switch (field) {
      case 1:
        PadTo(out, 10);
        break;
      case 2:
        PadTo(out, 15);
        break;
      case 3:
        PadTo(out, 18);
        break;
      case 4:
        PadTo(out, 25);
        break;
      default:
        out += ' ';
        break;
    }
  }
  return out;
}

}  // namespace vorlux

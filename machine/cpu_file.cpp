// Loading programs into memory and writing them to machine-code files.
#include <string>

#include "common/integer_text.h"
#include "common/text_file.h"
#include "common/text_util.h"
#include "common/word16.h"
#include "machine/cpu.h"

namespace vorlux {

void TCPU::LoadProgFile(const std::string& fileName, bool& ok) {
  std::string bytes, error;
  if (!ReadFileBytes(fileName, bytes, error)) throw EFileError(error);
  LoadProgText(fileName, bytes, ok);
}

void TCPU::LoadProgText(const std::string& fileName, std::string_view bytes, bool& ok) {
  // Numbers are plain ASCII; the encoding only matters for stray bytes, which are errors.
  const std::vector<std::string> lines = SplitLines(bytes);
  size_t next = 0;
  ok = true;
  int32_t start = 0;
  int headerRead = 0;
  while (headerRead < 2 && next < lines.size() && ok) {
    int32_t n = 0;
    if (TryStrToInt(lines[next++], n)) {
      start = ToWord(int64_t(start) * 256 + n);
    } else {
      FWindow->ShowStatus(20);
      ok = false;
    }
    ++headerRead;
  }
  SetProgStartAdr(ToWord(start));
  int32_t address = ProgStartAdr;
  while (ok && next < lines.size()) {
    int32_t n = 0;
    if (!TryStrToInt(lines[next++], n)) {
      FWindow->ShowStatus(20);
      ok = false;
    } else {
      SetMem(address, n);
      if (address < MemSize() - 1) {
        ++address;
      } else {
        FWindow->ShowStatus(21);
        ok = false;
      }
    }
  }
  if (ok) {
    SetProgEndAdr(ToWord(address));
    SetReg(BefZaehler, ProgStartAdr);
    FExecutedAtIC = false;
    FAwaitingInput = false;
    FWindow->RefreshMemoryViews();
    FWindow->ShowAddressInViews(ProgStartAdr);
    Loaded = true;
    ProgName = fileName;
  } else {
    Loaded = false;
  }
}

void TCPU::LoadProg(const std::string& name, const std::vector<std::string>& lines, bool& ok) {
  int32_t address = ProgStartAdr;
  ok = true;
  for (size_t i = 0; i < lines.size() && ok; ++i) {
    int32_t n = 0;
    TryStrToInt(lines[i], n);
    SetMem(address, n);
    if (address < MemSize() - 1)
      ++address;
    else
      ok = false;
  }
  if (ok) {
    Loaded = true;
    ProgName = name;
  }
}

std::vector<std::string> TCPU::CodLines() {
  std::vector<std::string> lines;
  const uint16_t start = Unsigned(ProgStartAdr);
  lines.push_back(std::to_string(start / 256));
  lines.push_back(std::to_string(start % 256));
  for (int32_t a = ProgStartAdr; a < ProgEndAdr; ++a) {
    lines.push_back(std::to_string(GetMem(a)));
  }
  return lines;
}

void TCPU::WriteCodFile(const std::string& fileName) {
  std::string error;
  if (!WriteFileAtomic(fileName, JoinLinesCrLf(CodLines()), error)) throw EFileError(error);
}

}  // namespace vorlux

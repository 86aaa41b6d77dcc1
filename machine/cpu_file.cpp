// Loading programs into memory and writing them to machine-code files.
#include <cstdio>
#include <string>

#include "common/integer_text.h"
#include "common/text_file.h"
#include "common/text_util.h"
#include "common/word16.h"
#include "machine/cpu.h"

namespace vorlux {

namespace {

// Reads a file line by line as the editor splits text (CR LF, CR or LF; a break at the
// very end opens no further line), so that a load stops reading at its first failure
// however large the file is. A line is kept up to kMaxLine characters; anything that
// long is no number anyway.
class TLineFile {
 public:
  explicit TLineFile(const std::string& path) : FFile(std::fopen(path.c_str(), "rb")) {}
  ~TLineFile() {
    if (FFile) std::fclose(FFile);
  }
  TLineFile(const TLineFile&) = delete;
  TLineFile& operator=(const TLineFile&) = delete;
  bool IsOpen() const { return FFile != nullptr; }
  bool Failed() const { return FFile != nullptr && std::ferror(FFile) != 0; }

  bool Next(std::string& line) {
    line.clear();
    int c = std::fgetc(FFile);
    if (c == EOF) return false;
    while (c != EOF && c != '\r' && c != '\n') {
      if (line.size() < kMaxLine) line += static_cast<char>(c);
      c = std::fgetc(FFile);
    }
    if (c == '\r') {
      const int next = std::fgetc(FFile);
      if (next != '\n' && next != EOF) std::ungetc(next, FFile);
    }
    return true;
  }

 private:
  static constexpr size_t kMaxLine = 1u << 16;
  std::FILE* FFile;
};

// The lines of a text held in memory, split the same way.
class TLineText {
 public:
  explicit TLineText(std::string_view bytes) : FLines(SplitLines(bytes)) {}
  bool Next(std::string& line) {
    if (FNext >= FLines.size()) return false;
    line = FLines[FNext++];
    return true;
  }

 private:
  std::vector<std::string> FLines;
  size_t FNext = 0;
};

}  // namespace

template <class TLines>
void TCPU::LoadProgLines(const std::string& fileName, TLines& lines, bool& ok) {
  ok = true;
  int32_t start = 0;
  int headerRead = 0;
  std::string line;
  while (headerRead < 2 && ok && lines.Next(line)) {
    int32_t n = 0;
    if (TryStrToInt(line, n)) {
      start = ToWord(int64_t(start) * 256 + n);
    } else {
      FWindow->ShowStatus(20);
      ok = false;
    }
    ++headerRead;
  }
  SetProgStartAdr(ToWord(start));
  int32_t address = ProgStartAdr;
  while (ok && lines.Next(line)) {
    int32_t n = 0;
    if (!TryStrToInt(line, n)) {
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

void TCPU::LoadProgFile(const std::string& fileName, bool& ok) {
  TLineFile file(fileName);
  if (!file.IsOpen())
    throw EFileError("Die Datei '" + fileName + "' konnte nicht geöffnet werden.");
  // A file that cannot be read to its end leaves everything as it was: the lines are
  // checked for readability before anything is stored.
  {
    TLineFile probe(fileName);
    std::string line;
    int count = 0;
    while (count < kMemoryCapacity + 2 && probe.Next(line)) ++count;
    if (probe.Failed())
      throw EFileError("Die Datei '" + fileName + "' konnte nicht gelesen werden.");
  }
  LoadProgLines(fileName, file, ok);
}

void TCPU::LoadProgText(const std::string& fileName, std::string_view bytes, bool& ok) {
  TLineText text(bytes);
  LoadProgLines(fileName, text, ok);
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

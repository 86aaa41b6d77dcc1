// Loading programs into memory and writing them to machine-code files.
#include <cerrno>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "common/integer_text.h"
#include "common/text_file.h"
#include "common/text_util.h"
#include "common/word16.h"
#include "machine/cpu.h"

namespace vorlux {

namespace {

// Reads a file line by line as the editor splits text (CR LF, CR or LF; a break at the
// very end opens no further line), so that a load stops reading at its first failure
// however large the file is. Lines are read whole, however long: a number may carry any
// count of leading blanks and zeros, and anything else fails as the line it is. Only a
// line longer than the largest text file is not kept; it counts as no number.
class TLineFile {
 public:
  // Opened as any input is (no FIFO, device or folder).
  explicit TLineFile(const std::string& path) {
    const int fd = OpenInputFile(path, FError);
    if (fd < 0) return;
    FFile = ::fdopen(fd, "rb");
    if (FFile == nullptr) {
      FError = errno;
      ::close(fd);
      return;
    }
    // A byte-order mark in front only says that the text is UTF-8: a file of just the
    // mark holds no line, as an empty file holds none.
    char head[3] = {};
    if (std::fread(head, 1, 3, FFile) != 3 || std::string_view(head, 3) != kUtf8Bom) std::rewind(FFile);
  }
  ~TLineFile() {
    if (FFile) std::fclose(FFile);
  }
  TLineFile(const TLineFile&) = delete;
  TLineFile& operator=(const TLineFile&) = delete;
  // 0 when the file is open, else the reason.
  int OpenError() const { return FFile == nullptr ? FError : 0; }
  // 0 unless reading failed.
  int ReadError() const { return FFile != nullptr && std::ferror(FFile) != 0 ? FError : 0; }

  bool Next(std::string& line) {
    line.clear();
    FTooLong = false;
    errno = 0;
    int c = std::getc(FFile);
    if (c == EOF) return Done();
    while (c != EOF && c != '\r' && c != '\n') {
      if (line.size() < kMaxTextFileBytes)
        line += static_cast<char>(c);
      else
        FTooLong = true;
      c = std::getc(FFile);
    }
    if (c == '\r') {
      const int next = std::getc(FFile);
      if (next != '\n' && next != EOF) std::ungetc(next, FFile);
    }
    Done();
    return true;
  }
  bool TooLong() const { return FTooLong; }

 private:
  bool Done() {
    if (std::ferror(FFile) != 0 && FError == 0) FError = errno != 0 ? errno : EIO;
    return false;
  }

  std::FILE* FFile = nullptr;
  int FError = 0;
  bool FTooLong = false;
};

// Lines held in memory: split from a text, or read from a file in one pass.
class TLineText {
 public:
  explicit TLineText(std::string_view bytes)
      : FLines(SplitLines(bytes.substr(bytes.compare(0, 3, kUtf8Bom) == 0 ? 3 : 0))), FTooLong(FLines.size()) {}
  // The lines of the file that a load can reach: a load stops at the latest when the
  // memory is full, two header lines and kMemoryCapacity bytes after the start. Of lines
  // that together exceed the largest text file only the first is kept, marked too long
  // (it is no number, so the load stops there).
  explicit TLineText(TLineFile& file) {
    std::string line;
    size_t total = 0;
    while (FLines.size() < kMemoryCapacity + 2 && file.Next(line)) {
      total += line.size();
      const bool tooLong = file.TooLong() || total > kMaxTextFileBytes;
      FLines.push_back(tooLong ? std::string() : std::move(line));
      FTooLong.push_back(tooLong);
      if (tooLong) break;
    }
  }
  bool Next(std::string& line) {
    if (FNext >= FLines.size()) return false;
    FLast = FNext;
    line = FLines[FNext++];
    return true;
  }
  bool TooLong() const { return FLast < FTooLong.size() && FTooLong[FLast]; }

 private:
  std::vector<std::string> FLines;
  std::vector<bool> FTooLong;
  size_t FNext = 0;
  size_t FLast = 0;
};

}  // namespace

template <class TLines>
void TCPU::LoadProgLines(const std::string& fileName, TLines& lines, bool& ok) {
  ok = true;
  ClearHistory();
  int32_t start = 0;
  int headerRead = 0;
  std::string line;
  // A line is a number when it was kept whole and converts.
  auto number = [&](int32_t& n) { return !lines.TooLong() && TryStrToInt(line, n); };
  auto next = [&] { return lines.Next(line); };
  while (headerRead < 2 && ok && next()) {
    int32_t n = 0;
    if (number(n)) {
      start = ToWord(int64_t(start) * 256 + n);
    } else {
      FWindow->ShowStatus(StatusBadFormat);
      ok = false;
    }
    ++headerRead;
  }
  SetProgStartAdr(ToWord(start));
  int32_t address = ProgStartAdr;
  while (ok && next()) {
    int32_t n = 0;
    if (!number(n)) {
      FWindow->ShowStatus(StatusBadFormat);
      ok = false;
    } else {
      SetMem(address, n);
      if (address < MemSize() - 1) {
        ++address;
      } else {
        FWindow->ShowStatus(StatusProgramTooLarge);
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
  if (const int e = file.OpenError()) throw EFileError(OpenErrorText(fileName, e));
  // The file is read once, before anything is stored: one that cannot be read leaves
  // everything as it was.
  TLineText lines(file);
  if (const int e = file.ReadError()) throw EFileError(ReadErrorText(fileName, e));
  LoadProgLines(fileName, lines, ok);
}

void TCPU::LoadProgText(const std::string& fileName, std::string_view bytes, bool& ok) {
  TLineText text(bytes);
  LoadProgLines(fileName, text, ok);
}

void TCPU::LoadProg(const std::string& name, const TMemoryImage& image, bool& ok) {
  int32_t address = ProgStartAdr;
  ok = true;
  ClearHistory();
  // The loop ends at the latest when the memory is full, long before the kept bytes do.
  for (size_t i = 0; i < image.size() && ok; ++i) {
    SetMem(address, image.Holds(i) ? image[i] : 0);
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

void TCPU::WriteCodFile(const std::string& fileName, TPathKind kind) {
  std::string error;
  if (!WriteFileAtomic(fileName, JoinLinesCrLf(CodLines()), error, kind)) throw EFileError(error);
}

}  // namespace vorlux

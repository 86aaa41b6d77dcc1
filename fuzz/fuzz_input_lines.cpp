// The input lines: any bytes as the standard input of vorlux-cli run, cut into lines by its
// line reader, which must give the lines a plain split gives (an over-long line cut and
// marked), then each line into the input window of a machine that waits at an INI: a line
// that is integer text is taken and the program writes its number back, any other line is
// refused and the machine waits on.
//
// A first byte 0xFF makes the second byte's character a line of about a megabyte at the
// start, so that the reader's bound for a line is reached; the rest follows it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

#include "assembler/assemble.h"
#include "cli/io.h"
#include "common/integer_text.h"
#include "common/text_util.h"
#include "fuzz_support.h"

using namespace vorlux;

namespace {

struct TLine {
  std::string Bytes;
  bool TooLong;
};

// The lines as the reader must give them: split at each line feed, a carriage return
// before it dropped, a last line without a line feed kept as it is; a line longer than
// the bound comes as its beginning, marked.
std::vector<TLine> ExpectedLines(std::string_view input) {
  std::vector<TLine> lines;
  size_t begin = 0;
  while (begin < input.size()) {
    const size_t lf = input.find('\n', begin);
    const bool ended = lf != std::string_view::npos;
    std::string_view line = input.substr(begin, (ended ? lf : input.size()) - begin);
    begin = ended ? lf + 1 : input.size();
    if (line.size() > cli::TLineReader::kMaxInputLine) {
      lines.push_back({std::string(line.substr(0, 40)), true});
      continue;
    }
    if (ended && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back({std::string(line), false});
  }
  return lines;
}

// The reader on the bytes as its standard input.
std::vector<TLine> ReadLines(const std::string& input, std::vector<std::string>& texts) {
  const fuzz::TMemoryFile file(input);
  VORLUX_FUZZ_CHECK(::lseek(file.Fd(), 0, SEEK_SET) == 0);
  VORLUX_FUZZ_CHECK(::dup2(file.Fd(), 0) == 0);
  std::vector<TLine> lines;
  cli::TLineReader reader;
  std::string line;
  bool tooLong = false;
  while (reader.Next(line, tooLong) == cli::TLineReader::Line) {
    lines.push_back({line, tooLong});
    texts.push_back(cli::InputText(reader, line, tooLong));
  }
  ::close(0);
  return lines;
}

// LOOP INI X / OUTI X / B LOOP: writes back every number it is given.
const char kEcho[] = "LOOP     INI   X\n         OUTI  X\n         B     LOOP\nX        DS    F\n";

fuzz::TMachine& EchoMachine() {
  ResetSettings();
  MemSize = 256;
  static fuzz::TMachine m;
  const TAssemblyResult assembled = AssembleLines(m.Cpu, AssemblerLines(kEcho), nullptr);
  VORLUX_FUZZ_CHECK(assembled.ok && LoadAssembledProgram(m.Form, "ECHO", assembled));
  m.Form.RunModeClick();
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  if (size >= 2 && data[0] == 0xFF)
    input = std::string(cli::TLineReader::kMaxInputLine - 2 + data[1] % 5, static_cast<char>(data[1])) +
            input.substr(2);

  std::vector<std::string> texts;
  const std::vector<TLine> lines = ReadLines(input, texts);
  const std::vector<TLine> expected = ExpectedLines(input);
  VORLUX_FUZZ_CHECK(lines.size() == expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    VORLUX_FUZZ_CHECK(lines[i].TooLong == expected[i].TooLong);
    if (lines[i].TooLong)  // its beginning, shown cut
      VORLUX_FUZZ_CHECK(expected[i].Bytes.compare(0, lines[i].Bytes.size(), lines[i].Bytes) == 0);
    else
      VORLUX_FUZZ_CHECK(lines[i].Bytes == expected[i].Bytes);
    VORLUX_FUZZ_CHECK(IsValidUtf8(texts[i]));
  }

  // Each line into the input window while the program waits at its INI; the machine is
  // built once and reset for every input, as the start command finds it after a run.
  static fuzz::TMachine& m = EchoMachine();
  m.Form.ResetRun();
  StartProgram(m.Form);
  const size_t fed = texts.size() < 8 ? texts.size() : 8;
  for (size_t i = 0; i < fed; ++i) {
    VORLUX_FUZZ_CHECK(m.Cpu.Running && m.Cpu.AwaitingInput());
    const int before = m.Form.Output().Count();
    int32_t n = 0;
    const bool number = TryStrToInt(texts[i], n);
    m.Form.SetFocus(TFocus::Eingabefenster);
    VORLUX_FUZZ_CHECK(m.Form.ConfirmInputLine(texts[i]) == number);
    if (number) {
      VORLUX_FUZZ_CHECK(m.Form.Output().Count() == before + 1);
      VORLUX_FUZZ_CHECK(m.Form.Output().Text(before) == std::to_string(static_cast<int16_t>(n)));
    } else {
      VORLUX_FUZZ_CHECK(m.Form.Output().Count() == before);
    }
  }
  VORLUX_FUZZ_CHECK(m.Cpu.Running && m.Cpu.AwaitingInput());
  return 0;
}

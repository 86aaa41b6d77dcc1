// Standard input and output of vorlux-cli and the files its commands write: the buffered
// writer, the bounded line reader, and the checks that no output replaces an input.
#pragma once
#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/text_file.h"

namespace vorlux::cli {

// A failure that ends the command with its message (exit code 1).
class TFailure {
 public:
  explicit TFailure(std::string message) : Message(std::move(message)) {}
  std::string Message;
};

// Standard output failed; the command ends and main reports it once.
struct TOutputFailure {};

// Set by Ctrl+C (InstallInterruptHandler); the run stops as with the abort key.
extern volatile std::sig_atomic_t gInterrupted;
// Ctrl+C sets gInterrupted, without restarting a blocked read.
void InstallInterruptHandler();

// Output to a file descriptor, buffered so that a program writing many lines stays fast.
// The first failing write is remembered (a full disk, a closed pipe); nothing more is
// written after it.
class TOut {
 public:
  explicit TOut(int fd) : FFd(fd) {}
  void Write(std::string_view s);
  void Line(std::string_view s);
  bool Flush();
  // Flushes and closes the descriptor; a delayed write error shows up here.
  bool Close();
  bool Failed() const { return FError != 0; }
  int Error() const { return FError; }

 private:
  int FFd;
  std::string FBuffer;
  int FError = 0;
  bool FWritten = false;
};

extern TOut gOut;  // standard output
extern TOut gErr;  // standard error

// A message for the terminal: control bytes of the user's input, file names or source
// show as \xNN instead of acting on the terminal.
void Message(std::string_view text);

// "Die Ausgabe konnte nicht geschrieben werden: ...", for a failed standard output.
std::string OutputErrorText(int error);

// Reads standard input line by line in linear time: the part of the buffer already
// searched for a line end is not searched again. A line longer than kMaxInputLine is
// handed out cut, marked too long, and the rest of it is skipped, so that an input without
// line ends (such as /dev/zero) never holds more than a bounded buffer.
class TLineReader {
 public:
  static constexpr size_t kMaxInputLine = 1u << 20;
  enum TResult { Line, End, Interrupted };
  TResult Next(std::string& line, bool& tooLong);
  // True until the first line has been handed out.
  bool AtStart() const { return FFirst; }
  void Started() { FFirst = false; }

 private:
  static constexpr size_t kShownBytes = 40;  // of an over-long line, for its message
  std::string FBuffer;
  size_t FPos = 0;   // start of the next line
  size_t FScan = 0;  // no line end before this position
  bool FEof = false;
  bool FSkipping = false;
  bool FFirst = true;
};

// An input line as the input window receives it: decoded as a file is (UTF-8 when valid,
// else Windows-1252; a byte-order mark at the start of the input dropped). An over-long
// line is shown cut, ending in "…", which no number does.
std::string InputText(TLineReader& reader, const std::string& bytes, bool tooLong);

// The name "-" for an output: standard output.
bool IsStandardOutput(const std::string& path);

// A file a command reads, with the words that say what it is ("der Quelltext selbst").
struct TInput {
  std::string Path;
  const char* What;
};
// An output file by the option that names it ("-o") and its path.
using TOutputName = std::pair<const char*, std::string>;

// An output must never replace a file the command reads, and two outputs never name
// the same file; files are compared by identity, so other names for them (links,
// "./x", /dev/stdout) count as well. Throws TFailure.
void CheckOutputs(const std::vector<TInput>& inputs, const std::vector<TOutputName>& outputs);

// The outputs of one command: all are written first, then put in place together.
class TOutputs {
 public:
  // kind OwnFile: a name the command made up itself (the machine code named after its
  // source), whose link is replaced, never followed.
  void Add(const std::string& path, std::string bytes, TPathKind kind = TPathKind::Chosen);
  // An output written in pieces: Begin gives its number, Append adds to it. A file gets
  // the pieces as they come (through its temporary file); standard output gathers them.
  int Begin(const std::string& path);
  void Append(int output, std::string_view bytes);
  // Writes what goes to standard output, then puts the files in place; throws
  // TOutputFailure or TFailure, and then no file is replaced.
  void Commit();

 private:
  static constexpr int kToStdout = -1;
  TFileBatch FBatch;
  std::string FToStdout;
};

// Whether one of the paths stands for standard output.
bool UsesStdout(const std::vector<std::string>& paths);

}  // namespace vorlux::cli

/*
 * Moves bytes between the commands and the three standard descriptors and guards the files that
 * commands write. gOut and gErr gather text in memory and write it at 64 KiB, on Flush or on
 * Close; the first errno stays and stops later writes. TLineReader fills its buffer from
 * descriptor 0 and looks at gInterrupted before it searches, so Ctrl+C comes back as a result.
 * CheckOutputs compares identities and must run before Commit to protect anything, while TOutputs
 * turns failures of the file batch into TFailure.
 */
#include "cli/io.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "common/text_util.h"

namespace vorlux::cli {

volatile std::sig_atomic_t gInterrupted = 0;

namespace {
// Stores one flag and nothing more, because little else is permitted in a signal handler; the
// loops that poll the flag do the rest.
void OnInterrupt(int) { gInterrupted = 1; }
}  // namespace

void InstallInterruptHandler() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no restart: a blocked read returns, so the abort takes effect
  sigaction(SIGINT, &sa, nullptr);
}

// --- Buffered output -------------------------------------------------------------------

void TOut::Write(std::string_view s) {
  FBuffer.append(s);
  if (FBuffer.size() >= 1 << 16) Flush();
}

void TOut::Line(std::string_view s) {
  FBuffer.append(s);
  FBuffer += '\n';
  if (FBuffer.size() >= 1 << 16) Flush();
}

// A write may take only part of the data: of 100 bytes with 60 taken, the next round offers 40.
// The buffer is emptied even after an error, so a dead output gathers no memory.
bool TOut::Flush() {
  const char* p = FBuffer.data();
  size_t left = FBuffer.size();
  while (left > 0 && FError == 0) {
    ssize_t n = ::write(FFd, p, left);
    if (n < 0) {
      // Without SA_RESTART a Ctrl+C can break off the write before any byte went out; trying again
      // keeps the pending text.
      if (errno == EINTR) continue;
      FError = errno;
      break;
    }
    FWritten = true;
    p += n;
    left -= static_cast<size_t>(n);
  }
  FBuffer.clear();
  return FError == 0;
}

bool TOut::Close() {
  Flush();
  // A descriptor that received nothing is left open, so a run without output reports no error for
  // a standard output that was closed from the start.
  if (FWritten && FError == 0 && ::close(FFd) != 0 && errno != EINTR) FError = errno;
  FWritten = false;
  return FError == 0;
}

TOut gOut(1);
TOut gErr(2);

void Message(std::string_view text) { gErr.Line(EscapeControlBytes(text)); }

std::string OutputErrorText(int error) {
  return "Die Ausgabe konnte nicht geschrieben werden: " + FileErrorReason(error, true) + ".";
}

// --- Bounded line reader ---------------------------------------------------------------

TLineReader::TResult TLineReader::Next(std::string& line, bool& tooLong) {
  tooLong = false;
  for (;;) {
    if (gInterrupted) return Interrupted;
    const size_t lf = FBuffer.find('\n', FScan);
    if (lf != std::string::npos) {
      const size_t begin = FPos;
      FPos = FScan = lf + 1;
      if (FSkipping) {  // the end of an over-long line already handed out
        FSkipping = false;
        continue;
      }
      // The line end can arrive in the same chunk that crosses the limit. The whole line is then
      // in the buffer, so FSkipping stays off.
      if (lf - begin > kMaxInputLine) {
        tooLong = true;
        line.assign(FBuffer, begin, kShownBytes);
        return Line;
      }
      line.assign(FBuffer, begin, lf - begin);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return Line;
    }
    FScan = FBuffer.size();
    if (FSkipping) {
      FBuffer.clear();
      FPos = FScan = 0;
    } else if (FBuffer.size() - FPos > kMaxInputLine) {
      tooLong = true;
      line.assign(FBuffer, FPos, kShownBytes);
      FSkipping = true;
      FBuffer.clear();
      FPos = FScan = 0;
      return Line;
    }
    // Tested only after the search, so a last line without a line end is still handed out; the
    // call after it returns End.
    if (FEof) {
      if (FPos < FBuffer.size()) {
        line.assign(FBuffer, FPos, std::string::npos);
        FPos = FScan = FBuffer.size();
        return Line;
      }
      return End;
    }
    // Waits until no complete line is left, so a chunk of many short lines is moved once, not once
    // per line. FScan shifts along to stay on the same byte.
    if (FPos > 0) {
      FBuffer.erase(0, FPos);
      FScan -= FPos;
      FPos = 0;
    }
    char buf[65536];
    const ssize_t n = ::read(0, buf, sizeof buf);
    if (n < 0) {
      // Back to the top of the loop, where a set gInterrupted ends the call.
      if (errno == EINTR) continue;
      FEof = true;
    } else if (n == 0) {
      FEof = true;
    } else {
      FBuffer.append(buf, static_cast<size_t>(n));
    }
  }
}

std::string InputText(TLineReader& reader, const std::string& bytes, bool tooLong) {
  std::string_view raw = bytes;
  if (reader.AtStart() && raw.substr(0, 3) == kUtf8Bom) raw.remove_prefix(3);
  reader.Started();
  TextEncoding encoding;
  std::string text = DecodeText(raw, encoding);
  if (tooLong) {
    // Cut on a character boundary.
    size_t cut = text.size() < 32 ? text.size() : 32;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    // If a three-byte character fills bytes 31 to 33, byte 32 is a continuation byte and the cut
    // steps back to 31.
    text.erase(cut);
    text += "…";
  }
  return text;
}

// --- Output files ----------------------------------------------------------------------

bool IsStandardOutput(const std::string& path) { return path == "-"; }

namespace {
std::string OutputIdentity(const std::string& path) {
  return IsStandardOutput(path) ? DescriptorIdentity(1) : FileIdentity(path);
}
}  // namespace

void CheckOutputs(const std::vector<TInput>& inputs, const std::vector<TOutputName>& outputs) {
  for (const auto& [option, path] : outputs) {
    const std::string id = OutputIdentity(path);
    if (id.empty()) continue;  // leads nowhere: writing it will say why
    for (const TInput& in : inputs)
      if (path == in.Path || id == FileIdentity(in.Path))
        throw TFailure("Die Datei '" + path + "' ist " + in.What +
                       " und wird nicht überschrieben.");
  }
  for (size_t i = 0; i < outputs.size(); ++i)
    for (size_t k = i + 1; k < outputs.size(); ++k) {
      const std::string id = OutputIdentity(outputs[i].second);
      // An empty identity equals any other empty one, so without the first test two unreachable
      // paths would pass for the same file.
      if (!id.empty() && id == OutputIdentity(outputs[k].second))
        throw TFailure(std::string("Die Optionen ") + outputs[i].first + " und " +
                       outputs[k].first + " nennen dieselbe Datei '" + outputs[k].second + "'.");
    }
}

void TOutputs::Add(const std::string& path, std::string bytes, TPathKind kind) {
  if (IsStandardOutput(path)) {
    FToStdout += bytes;
    return;
  }
  std::string error;
  if (!FBatch.Add(path, bytes, error, std::string(), kind)) throw TFailure(error);
}

int TOutputs::Begin(const std::string& path) {
  if (IsStandardOutput(path)) return kToStdout;
  std::string error;
  const int output = FBatch.Begin(path, error);
  if (output < 0) throw TFailure(error);
  return output;
}

void TOutputs::Append(int output, std::string_view bytes) {
  if (output == kToStdout) {
    FToStdout += bytes;
    return;
  }
  std::string error;
  if (!FBatch.Append(output, bytes, error)) throw TFailure(error);
}

void TOutputs::Commit() {
  if (!FToStdout.empty()) {
    gOut.Write(FToStdout);
    // Flushed here and not left to Close, so that a failure is known while the files can still be
    // discarded.
    if (!gOut.Flush()) {
      FBatch.Discard();
      throw TOutputFailure{};
    }
  }
  std::string error;
  if (!FBatch.Commit(error)) throw TFailure(error);
}

bool UsesStdout(const std::vector<std::string>& paths) {
  for (const std::string& p : paths)
    if (IsStandardOutput(p)) return true;
  return false;
}

}  // namespace vorlux::cli

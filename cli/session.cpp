/*
 * Prepares what a command works with: the settings, the list of its input files, and a machine
 * with its program loaded. ApplySettings fills the global settings, which SettingsMachine then
 * reads, so it has to come first. During a run the form calls back into TCliShell, which turns
 * Ctrl+C or a failed output into the abort key.
 */
#include "cli/session.h"
#include "cli/window_session.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/text_file.h"
#include "common/text_util.h"
#include "settings/config_file.h"
#include "settings/settings.h"

namespace vorlux::cli {

void ApplySettings(const TOptions& o) {
  // Defaults first, then the file, then the options, so each later source overrides the earlier
  // ones.
  ResetSettings();
  const std::string config = o.ConfigFile.empty() ? kConfigFileName : o.ConfigFile;
  if (!o.ConfigFile.empty()) {
    // A file named on the command line must be there and readable, and be a file.
    int error = 0;
    // Opened only as a test and closed again; ReadConfig gets the name, not the descriptor.
    const int fd = OpenInputFile(config, error);
    if (fd < 0) throw TFailure(OpenErrorText(config, error));
    ::close(fd);
  }
  try {
    ReadConfig(config);
  } catch (const ConfigError& e) {
    throw TFailure(e.what());
  }
  if (o.MemSize) MemSize = *o.MemSize;
  if (o.Registers) RegActivation = *o.Registers;
  if (o.Stacks) StackActivation = *o.Stacks;
}

std::vector<TInput> Inputs(const TOptions& o, const char* programWhat) {
  std::vector<TInput> inputs{{o.File, programWhat}};
  const std::string config = o.ConfigFile.empty() ? kConfigFileName : o.ConfigFile;
  // The default configuration file counts as an input only if it exists, while a named one always
  // does.
  if (!o.ConfigFile.empty() || ::access(config.c_str(), F_OK) == 0)
    inputs.push_back({config, "die Konfigurationsdatei"});
  return inputs;
}

TRunSettings SettingsMachine() { return {MemSize, RegActivation, StackActivation}; }

void TCliShell::ProcessMessages() {
  if ((gInterrupted || gOut.Failed()) && !FAborted) DeliverAbort();
}

void TCliShell::DeliverAbort() {
  // Set before the key is sent, so a further ProcessMessages call during its handling does not
  // send it twice.
  FAborted = true;
  char key = 27;
  FForm.FormKeyPress(key);
}

TMachine::TMachine() {
  Form.SetShell(&Shell);
  // Ctrl+C is looked for every 1024 instructions.
  Form.SetMessageBatch(1024);
}

TSourceLines ReadSource(const std::string& path) {
  std::string bytes, error;
  if (!ReadFileBytes(path, bytes, error)) throw TFailure(error);
  return TSourceLines::FromFileBytes(std::move(bytes));
}

namespace {
// The workflow's sink on the command line: the machine, and the listing when asked for;
// messages, mode and gauge show nowhere, and no copy of the source is written.
class TCliSink : public TAssembleAndLoadSink {
 public:
  TCliSink(TCPUFormModel& form, const TListingOut* listing) : FForm(form), FListing(listing) {}
  TCPUFormModel* MachineWindow() override { return &FForm; }
  bool WantsListing() override { return FListing != nullptr; }
  void ListingLine(const std::string& utf8Line) override {
    if (FListing) (*FListing)(utf8Line);
  }

 private:
  TCPUFormModel& FForm;
  const TListingOut* FListing;
};
}  // namespace

// False means the assembler's message is already written, and base and names are unchanged. An
// unreadable source throws TFailure instead.
bool AssembleAndLoadFile(TMachine& m, const std::string& source, std::string& base,
                         const TListingOut* listing,
                         std::vector<std::pair<std::string, int16_t>>* names) {
  const TSourceLines lines = ReadSource(source);
  TCliSink sink(m.Form, listing);
  const TAssembleAndLoadResult r = AssembleAndLoad(source, lines, sink);
  if (!r.Loaded()) {
    Message(r.Failure);
    return false;
  }
  base = r.Base;
  if (names) *names = r.Assembly.names;
  return true;
}

std::string WithCodExtension(const std::string& path) {
  // Keeps a dot in a directory from counting as an extension: in "dir.v1/prog" the name starts at
  // 7 and the dot is at 3, so ".cod" is appended.
  const size_t nameStart = path.size() - BareName(path).size();
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos && dot >= nameStart) return path.substr(0, dot) + ".cod";
  return path + ".cod";
}

bool EndsWithCod(const std::string& path) {
  // Without this test, size() - 4 would wrap around for a short path and substr would throw.
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = UpCaseCp1252(c);
  return tail == ".COD";
}

}  // namespace vorlux::cli

// vorlux-cli: parses the command line, applies the settings and hands over to the command;
// every failure ends here in its message and exit code.
#include <csignal>
#include <exception>
#include <new>
#include <stdexcept>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/help.h"
#include "cli/io.h"
#include "cli/options.h"
#include "cli/session.h"

namespace vorlux::cli {
namespace {

// The commands, in the order the usage names them.
const std::vector<TCommand> kCommands = {
    {{"asm", 1}, RunAsm},
    {{"run", 1}, RunRun},
    {{"check", 2, true}, RunCheck},
};

const char kNoMemoryMessage[] = "Nicht genügend Arbeitsspeicher: der Vorgang wurde abgebrochen.";

int Main(int argc, char** argv) {
  // A closed pipe is reported like any other output failure instead of ending the
  // program without a word.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<TCommandSyntax> syntax;
  for (const TCommand& c : kCommands) syntax.push_back(c.Syntax);
  int code = ExitFailed;
  TOptions o;
  bool parsed = false;
  try {
    o = ParseArguments(argc, argv, syntax);
    parsed = true;
  } catch (const TUsageError& e) {
    Message(e.Message);
    gErr.Write(kUsage);
    code = ExitUsage;
  }
  if (parsed && o.Help) {
    gOut.Write(kHelp);
    code = ExitOk;
  } else if (parsed) {
    try {
      // The check takes its machine from the exercise alone: no configuration file is read.
      if (o.Command != "check") ApplySettings(o);
      for (const TCommand& c : kCommands)
        if (o.Command == c.Syntax.Name) code = c.Run(o);
    } catch (const TFailure& f) {
      Message(f.Message);
      code = ExitFailed;
    } catch (const TOutputFailure&) {
      code = ExitFailed;
    } catch (const std::bad_alloc&) {
      Message(kNoMemoryMessage);
      code = ExitFailed;
    } catch (const std::length_error&) {
      Message(kNoMemoryMessage);
      code = ExitFailed;
    } catch (const std::exception& e) {
      Message(e.what());
      code = ExitFailed;
    }
  }
  if (!gOut.Close()) {
    Message(OutputErrorText(gOut.Error()));
    code = ExitFailed;
  }
  gErr.Flush();
  return code;
}

}  // namespace
}  // namespace vorlux::cli

int main(int argc, char** argv) { return vorlux::cli::Main(argc, argv); }

// vorlux-cli: parses the command line, applies the settings and hands over to the command;
// every failure ends here in its message and exit code.
#include <csignal>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/help.h"
#include "cli/io.h"
#include "cli/options.h"
#include "cli/session.h"
#include "common/version.h"

namespace vorlux::cli {
namespace {

// The commands, in the order the usage and the help name them.
std::vector<const TCliCommand*> Commands() {
  return {&AsmCommand(), &RunCommand(), &CheckCommand()};
}

// Whether the command runs a machine of the settings (it takes the settings' options).
bool TakesSettings(const TCliCommand& command) {
  for (const TOptionRows* rows : command.Syntax.Options)
    if (rows == &SettingsOptions()) return true;
  return false;
}

const char kNoMemoryMessage[] = "Nicht genügend Arbeitsspeicher: der Vorgang wurde abgebrochen.";

int Main(int argc, char** argv) {
  // A closed pipe is reported like any other output failure instead of ending the
  // program without a word.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<const TCliCommand*> commands = Commands();
  int code = ExitFailed;
  TOptions o;
  bool parsed = false;
  try {
    o = ParseArguments(argc, argv, SyntaxOf(commands));
    parsed = true;
  } catch (const TUsageError& e) {
    Message(e.Message);
    gErr.Write(UsageText(commands));
    code = ExitUsage;
  }
  if (parsed && o.Help) {
    gOut.Write(HelpText(commands));
    code = ExitOk;
  } else if (parsed && o.Version) {
    gOut.Write(std::string("vorlux-cli ") + kVersionNumber + "\n");
    code = ExitOk;
  } else if (parsed) {
    try {
      for (const TCliCommand* c : commands)
        if (o.Command == c->Syntax.Name) {
          // A command without the settings' options (the check: its machine comes from
          // the exercise) reads no configuration file.
          if (TakesSettings(*c)) ApplySettings(o);
          code = c->Run(o);
        }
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

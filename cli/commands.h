// The commands of vorlux-cli, one file each (command_asm.cpp, command_run.cpp,
// command_check.cpp). A command gets the parsed command line, with the settings already
// applied when it takes the settings' options, and returns the exit code (exit_codes.h);
// it reports a failure by throwing TFailure or TOutputFailure (io.h).
//
// To add a command: command_<name>.cpp with its TCliCommand (name, file names, option
// rows, usage lines, help paragraph, Run) and its function declared here, a row in the
// command table of main.cpp, the members its options set in TOptions (options.h), and its
// paragraph in vorlux-cli.1.
#pragma once
#include <vector>

#include "cli/options.h"

namespace vorlux::cli {

// A command of vorlux-cli: its command line (name, file names, option rows), its lines in
// the usage (under "Aufruf:", each ending in a line feed), its paragraph under "Befehle:"
// in --help, and what it does.
struct TCliCommand {
  TCommandSyntax Syntax;
  const char* Usage;
  const char* Help;
  int (*Run)(const TOptions& o);
};

// The command lines of the commands, for the option engine.
inline std::vector<TCommandSyntax> SyntaxOf(const std::vector<const TCliCommand*>& commands) {
  std::vector<TCommandSyntax> syntax;
  for (const TCliCommand* c : commands) syntax.push_back(c->Syntax);
  return syntax;
}

// asm SOURCE [-o COD] [-l LST]: assembles and loads, writes the machine code and listing.
const TCliCommand& AsmCommand();
// run PROGRAM [--mode M] [--max-steps N] [--break A] [--back N] [--dump JSON] [--trace]:
// loads or assembles, runs in run mode or the mode given.
const TCliCommand& RunCommand();
// check EXERCISE PROGRAM...: checks every program against the exercise's cases, in
// parallel; one line per program, --report writes the class report.
const TCliCommand& CheckCommand();

}  // namespace vorlux::cli

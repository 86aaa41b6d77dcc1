// The commands of vorlux-cli, one file each (command_asm.cpp, command_run.cpp). A command
// gets the parsed command line, with the settings already applied, and returns the exit
// code (exit_codes.h); it reports a failure by throwing TFailure or TOutputFailure (io.h).
//
// To add a command: command_<name>.cpp with its Run function declared here, a row in the
// command table of main.cpp, its options in options.cpp, and its paragraph in help.cpp
// and in vorlux-cli.1.
#pragma once
#include <cstddef>

#include "cli/options.h"

namespace vorlux::cli {

struct TCommand {
  TCommandSyntax Syntax;  // name and number of file names
  int (*Run)(const TOptions& o);
};

// asm SOURCE [-o COD] [-l LST]: assembles and loads, writes the machine code and listing.
int RunAsm(const TOptions& o);
// check EXERCISE PROGRAM...: checks every program against the exercise's cases, in
// parallel; one line per program, --report writes the class report.
int RunCheck(const TOptions& o);
// run PROGRAM [--max-steps N] [--dump JSON] [--trace]: loads or assembles, runs in run mode.
int RunRun(const TOptions& o);

}  // namespace vorlux::cli

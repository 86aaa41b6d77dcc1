// vorlux-cli: assembles and runs programs of the model computer without a window, through
// the same machine, assembler, window model and workflow as the desktop program.
//
// Its parts: options.h (the command line's engine), io.h (standard input and output, the
// output files), session.h (settings, machine and assembling, shared by the commands),
// json_dump.h, one command_*.cpp per command with its option rows and help (declared in
// commands.h) and main.cpp, which dispatches. help.cpp puts the help text together.
#pragma once

namespace vorlux::cli {

// Exit codes.
enum : int {
  ExitOk = 0,
  ExitFailed = 1,        // assembly error, load failure, unreadable or unwritable file
  ExitRunError = 2,      // the run ended with a status other than "Programm beendet"
  ExitStepLimit = 3,     // --max-steps reached
  ExitAwaitsInput = 4,   // end of input while an INI waits
  ExitBreakpoint = 5,    // the run stopped at a breakpoint (--break)
  ExitCasesFailed = 6,   // check: a program failed a case of the exercise
  ExitUsage = 64,        // bad command line
  ExitInterrupted = 130  // Ctrl+C (the abort key)
};

}  // namespace vorlux::cli

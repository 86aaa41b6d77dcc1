// The command line of vorlux-cli: the command, its file names and the options, parsed
// with getopt_long. Options may stand before or after the file names; every value is
// checked here, with the German message of a usage error.
//
// To add an option: a member in TOptions, a row in the option table of options.cpp (its
// name, whether it takes a value, the commands it applies to, how it stores its value),
// and its line in help.cpp and in vorlux-cli.1.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machine/cpu_window.h"

namespace vorlux::cli {

// A command line that cannot be carried out: its message, then the short usage (exit 64).
struct TUsageError {
  std::string Message;
};

struct TOptions {
  bool Help = false;  // --help or -h anywhere: nothing else counts
  std::string Command;
  std::vector<std::string> Files;  // the file names after the command
  std::string File;                // the first of them

  // Every command: the settings.
  std::string ConfigFile;
  std::optional<uint16_t> MemSize, Registers, Stacks;
  // asm
  std::string CodFile, ListingFile;
  // check
  std::string ReportFile;       // "-", or "-.csv", "-.json", "-.html": standard output
  std::string CaseReportFile;   // --report-faelle: the table of every case (CSV)
  // run
  std::optional<uint64_t> MaxSteps;
  std::string DumpFile;
  bool Trace = false;
  TRunMode Mode = TRunMode::Run;  // --mode run|slow|step
  std::vector<std::string> Breaks;  // --break, as written: an address or a label
  std::optional<uint64_t> Back;     // --back
};

// A command as the command line knows it: its name and how many file names follow it
// (with More, at least that many).
struct TCommandSyntax {
  const char* Name;
  size_t Files;
  bool More = false;
};

// Parses the arguments (argv[0] is the program) for one of the commands; throws
// TUsageError. An option is only taken as written in full ("--mem-size", never "--mem";
// "-o FILE", never "-oFILE").
TOptions ParseArguments(int argc, char** argv, const std::vector<TCommandSyntax>& commands);

}  // namespace vorlux::cli

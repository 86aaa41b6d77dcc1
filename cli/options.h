// The command line of vorlux-cli: the command, its file names and the options, parsed
// with getopt_long. Options may stand before or after the file names. This is the engine
// only: each command brings its own option rows (command_*.cpp; the settings' rows, which
// several commands share, are in session.cpp), and a row checks its value itself, with the
// German message of a usage error.
//
// To add an option: a member in TOptions, a row among its command's option rows (its name,
// whether it takes a value, how it stores its value, its lines in --help), and its lines
// in vorlux-cli.1.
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
  bool Version = false;  // --version anywhere (after --help): nothing else counts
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

// One option: its long name ("mem-size") or short letter ('o'), whether a value follows
// it, what it does with its value (name is the option as written, "--mem-size" or "-o",
// for a message; it throws TUsageError for a bad value), and its lines in --help.
struct TOptionRow {
  const char* Long;
  char Short;
  bool TakesValue;
  void (*Store)(TOptions& o, const std::string& name, const std::string& value);
  const char* Help;
};
using TOptionRows = std::vector<TOptionRow>;

// A command as the command line knows it: its name, how many file names follow it (with
// More, at least that many) and the option rows it takes (its own, and shared ones).
struct TCommandSyntax {
  const char* Name;
  size_t Files;
  bool More;
  std::vector<const TOptionRows*> Options;
};

// Every option row of the commands once, in the order the commands name them, with the
// names of the commands that take it.
struct TOptionUse {
  const TOptionRow* Row;
  std::vector<std::string> Commands;
};
std::vector<TOptionUse> OptionUses(const std::vector<TCommandSyntax>& commands);

// Parses the arguments (argv[0] is the program) for one of the commands; throws
// TUsageError. An option is only taken as written in full ("--mem-size", never "--mem";
// "-o FILE", never "-oFILE").
TOptions ParseArguments(int argc, char** argv, const std::vector<TCommandSyntax>& commands);

// For the rows: the value of the option name, an integer text in low..high; throws
// TUsageError with rangeMessage when it is a number outside, with the conversion error
// when it is none.
int32_t RangeValue(const std::string& name, const std::string& text, int32_t low, int32_t high,
                   const std::string& rangeMessage);

}  // namespace vorlux::cli

// The command line of the desktop program: files to open, --help and --version. It is
// read before the window system is reached, so help and version work without a display.
// The toolkit's own options (-platform NAME, -style NAME, -reverse, ...) pass through.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorlux {

struct TDesktopCommandLine {
  bool Help = false;     // --help or -h
  bool Version = false;  // --version
  std::vector<std::string> Files;  // as given, in order
  std::string Error;     // a German message when the line cannot be carried out
};

TDesktopCommandLine ParseDesktopCommandLine(int argc, const char* const* argv);

// What --help and --version print, and the short usage after an error.
extern const char* const kDesktopHelp;
extern const char* const kDesktopUsage;
std::string DesktopVersionText();  // "vorlux 1.6.0\n"

// How a file named on the command line (or dropped on the program) is opened: a source
// into an editor window, machine code into the model computer, an exercise for an editor.
enum class TOpenKind { Source, MachineCode, Exercise };
TOpenKind OpenKindOf(std::string_view path);

}  // namespace vorlux

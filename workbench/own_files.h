// Where the desktop program keeps its own files: "Vorlux.Cfg", "history.lst" and
// "Crash.ass" belong to the folder the program was started in, whatever folder a file
// dialog went to since. Where that folder cannot be written (a program started from a
// read-only place such as the installed examples), "history.lst" and "Crash.ass" go to
// the user's state folder instead; the teacher's "Vorlux.Cfg" stays where it is read.
#pragma once
#include <string>

namespace vorlux {

class TOwnFiles {
 public:
  // startFolder: an absolute path, the working folder at start.
  explicit TOwnFiles(std::string startFolder);
  const std::string& StartFolder() const { return FStartFolder; }
  // name in the start folder.
  std::string InStartFolder(const std::string& name) const;
  // name in the start folder while it can be written, else in the user's state folder
  // (UserStateDir); in the start folder after all when there is no state folder either,
  // so that writing names the reason.
  std::string Writable(const std::string& name) const;

 private:
  std::string FStartFolder;
};

// The folder of the installed example programs ("examples") or exercises ("aufgaben"):
// share/vorlux beside the program's folder (bin), else where this build installs them,
// else in the source tree the program was built from (a program run from its build
// folder); "" when there is none.
std::string InstalledDataFolder(const std::string& programFolder, const std::string& name);

// The copy of an example in the working folder: the example's own name there, unless a
// file of that name exists or the folder cannot be written; then the user is asked for
// a name ("" here).
std::string ExampleCopyPath(const TOwnFiles& own, const std::string& examplePath);

}  // namespace vorlux

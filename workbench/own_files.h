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

}  // namespace vorlux

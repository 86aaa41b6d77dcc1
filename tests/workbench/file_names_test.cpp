// Names of source files: the extension Save As adds and the kinds the file dialogs show.
#include <gtest/gtest.h>

#include "workbench/command_line.h"
#include "workbench/files.h"

namespace vorlux {
namespace {

// Only a dot after the last slash counts as an extension: the one in "/home/kurs/v1.0/prog"
// belongs to a folder, so ".ass" is still added. An extension already present is kept even if it
// differs from the default, so "prog.txt" stays as it is.
TEST(FileNames, SaveAsLooksAtTheFilesOwnNameOnly) {
  const struct {
    const char* Path;
    const char* Extension;
    const char* Result;
  } cases[] = {
      {"/home/kurs/prog", ".ass", "/home/kurs/prog.ass"},
      {"/home/kurs/v1.0/prog", ".ass", "/home/kurs/v1.0/prog.ass"},
      {"/home/max.muster/prog", ".cod", "/home/max.muster/prog.cod"},
      {"/home/kurs/prog.txt", ".ass", "/home/kurs/prog.txt"},
      {"/home/v1.0/prog.cod", ".cod", "/home/v1.0/prog.cod"},
      {"prog", ".cod", "prog.cod"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithDefaultExtension(c.Path, c.Extension), c.Result) << c.Path;
  // Without a second argument the extension is ".ass".
  EXPECT_EQ(WithDefaultExtension("a/b"), "a/b.ass");
}

// Upper and lower case make no difference. An extension without a name of its own gives its
// capitals plus "-Datei", as "bild.png" does, and a leading dot as in ".profile" starts no
// extension.
TEST(FileNames, KindsAreGerman) {
  const std::pair<const char*, const char*> cases[] = {
      {"summe.ass", "Assembler-Datei"}, {"SUMME.ASS", "Assembler-Datei"},
      {"summe.cod", "Programmcode"},     {"NONAME1.LST", "Assembler-Listing"},
      {"summe.bak", "Sicherungskopie"},  {"Vorlux.Cfg", "Einstellungsdatei"},
      {"bild.png", "PNG-Datei"},         {"README", "Datei"},
      {".profile", "Datei"},             {"v1.0/prog", "Datei"},
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(FileKindName(name, false), kind) << name;
  // The folder flag decides before the name does, so the dot in "v1.0" is not looked at.
  EXPECT_EQ(FileKindName("v1.0", true), "Ordner");
}

// An error does not discard the files: "--bogus a.ass" reports the option and still yields
// "a.ass". "-platform" takes the next argument as its value, "-style=fusion" carries its own, and
// "-style" at the end has none.
TEST(DesktopCommandLine, FilesHelpVersionAndTheToolkitsOptions) {
  const struct {
    std::vector<const char*> Args;
    bool Help, Version;
    std::vector<std::string> Files;
    const char* Error;
  } cases[] = {
      {{}, false, false, {}, ""},
      {{"summe.ass", "b.cod"}, false, false, {"summe.ass", "b.cod"}, ""},
      {{"--help"}, true, false, {}, ""},
      {{"-h", "x.ass"}, true, false, {"x.ass"}, ""},
      {{"--version"}, false, true, {}, ""},
      // The toolkit's own options, with their values, are no files.
      {{"-platform", "offscreen", "a.ass", "-style=fusion", "--reverse"}, false, false, {"a.ass"}, ""},
      {{"--", "-seltsam.ass"}, false, false, {"-seltsam.ass"}, ""},
      {{"--bogus", "a.ass"}, false, false, {"a.ass"}, "Unbekannte Option: --bogus"},
      {{"--help=1"}, false, false, {}, "Unbekannte Option: --help=1"},
      {{"-reverse=1"}, false, false, {}, "Unbekannte Option: -reverse=1"},
      {{"a.ass", "-style"}, false, false, {"a.ass"}, "Bei der Option -style fehlt der Wert."},
  };
  for (const auto& c : cases) {
    // The program name goes first, as in main, and must not turn up in Files. No null pointer ends
    // this array, so the parser has to go by the count.
    std::vector<const char*> argv = {"vorlux"};
    argv.insert(argv.end(), c.Args.begin(), c.Args.end());
    const TDesktopCommandLine line = ParseDesktopCommandLine(static_cast<int>(argv.size()), argv.data());
    // Args[0] must not be read when the case has no arguments.
    const std::string shown = c.Args.empty() ? "(none)" : c.Args[0];
    EXPECT_EQ(line.Help, c.Help) << shown;
    EXPECT_EQ(line.Version, c.Version) << shown;
    EXPECT_EQ(line.Files, c.Files) << shown;
    EXPECT_EQ(line.Error, c.Error) << shown;
  }
  // With start position 0, rfind can match only at the beginning, so this checks the prefix and
  // leaves the version itself open.
  EXPECT_EQ(DesktopVersionText().rfind("vorlux ", 0), 0u);
}

// Source is the fallback for every other or missing extension. ".cod" alone is a name without
// extension, and "/x.aufgabe/summe" has its dot in the folder, so both open as source.
TEST(DesktopCommandLine, EachFileOpensAsItsKind) {
  const std::pair<const char*, TOpenKind> cases[] = {
      {"summe.ass", TOpenKind::Source},          {"/a/b.c/README", TOpenKind::Source},
      {"liste.txt", TOpenKind::Source},          {"SUMME.COD", TOpenKind::MachineCode},
      {"/kurs/summe.cod", TOpenKind::MachineCode}, {"summe.Aufgabe", TOpenKind::Exercise},
      {"/x.aufgabe/summe", TOpenKind::Source},   {".cod", TOpenKind::Source},
  };
  for (const auto& [path, kind] : cases) EXPECT_EQ(OpenKindOf(path), kind) << path;
}

}  // namespace
}  // namespace vorlux

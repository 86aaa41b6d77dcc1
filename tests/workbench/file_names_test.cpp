// Names of source files: the extension Save As adds and the kinds the file dialogs show.
#include <gtest/gtest.h>

#include "workbench/files.h"

namespace vorlux {
namespace {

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
  EXPECT_EQ(WithDefaultExtension("a/b"), "a/b.ass");
}

TEST(FileNames, KindsAreGerman) {
  const std::pair<const char*, const char*> cases[] = {
      {"summe.ass", "Assembler-Datei"}, {"SUMME.ASS", "Assembler-Datei"},
      {"summe.cod", "Programmcode"},     {"NONAME1.LST", "Assembler-Listing"},
      {"summe.bak", "Sicherungskopie"},  {"Vorlux.Cfg", "Einstellungsdatei"},
      {"bild.png", "PNG-Datei"},         {"README", "Datei"},
      {".profile", "Datei"},             {"v1.0/prog", "Datei"},
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(FileKindName(name, false), kind) << name;
  EXPECT_EQ(FileKindName("v1.0", true), "Ordner");
}

}  // namespace
}  // namespace vorlux

// Checking a class: the programs a folder of pupils' work holds, found alike for
// `vorlux-cli check` and the desktop program's "Klasse prüfen".
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorlux {

// A name ending in .ass or .cod, of any case.
bool IsProgramFileName(std::string_view name);

// A program found for a check, or one the scan of a folder leaves out with the reason.
struct TFoundProgram {
  std::string Path;
  std::string Skipped;  // why it is not checked; empty when it is
};

// The programs a name stands for: a folder stands for its sources and machine-code files
// in the order of a German class list by their names; anything else for itself, read as given. In a
// folder a link is followed only as far as it stays inside the folder, so that a pupil's
// link to another user's file never brings its words into a report. emptyFolder tells
// that a folder held no program. False with a German message when the folder cannot be
// read.
bool FindPrograms(const std::string& path, std::vector<TFoundProgram>& programs,
                  bool& emptyFolder, std::string& error);

}  // namespace vorlux

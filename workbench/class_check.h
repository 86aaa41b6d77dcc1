// Checking a class: the programs a folder of pupils' work holds, the pupils' names in the
// order of a German class list, and each pupil's points. Shared by `vorlux-cli check` and
// the desktop program's "Klasse prüfen".
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "workbench/exercise.h"

namespace vorlux {

// A name ending in .ass or .cod, of any case.
bool IsProgramFileName(std::string_view name);

// A program found for a check, or one the scan of a folder leaves out with the reason.
struct TFoundProgram {
  std::string Path;
  std::string Skipped;  // why it is not checked; empty when it is
};

// The programs a name stands for: a folder stands for its sources and machine-code files
// in class-list order of their names; anything else for itself, read as given. In a
// folder a link is followed only as far as it stays inside the folder, so that a pupil's
// link to another user's file never brings its words into a report. emptyFolder tells
// that a folder held no program. False with a German message when the folder cannot be
// read.
bool FindPrograms(const std::string& path, std::vector<TFoundProgram>& programs,
                  bool& emptyFolder, std::string& error);

// The order of a German class list: letters without regard to case or accents (ä as a,
// ö as o, ü as u, ß as ss), runs of digits by their value (Tim2 before Tim10); names
// that only differ there keep a fixed order (lower case first, then the bytes).
bool GermanNameLess(std::string_view a, std::string_view b);

// What identifies a pupil in a gradebook: the program's file name without its folder and
// extension ("k/anna.ass" -> "anna").
std::string PupilIdentifier(std::string_view path);

// A pupil's points: the points of the passed cases against all cases' points, and the
// share in whole percent (halves to the even neighbour).
struct TPupilScore {
  int Points = 0;
  int MaxPoints = 0;
  int Percent = 0;
};
TPupilScore PupilScore(const TExercise& exercise, const TCheckResult& result);

// The indexes of the results in the order of their pupils' identifiers (German class
// list order).
std::vector<size_t> ClassOrder(const std::vector<TCheckResult>& results);

}  // namespace vorlux

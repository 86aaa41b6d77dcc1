// Exercises that check themselves: an exercise file NAME.aufgabe (TOML) names a title, a
// task text, the machine every case runs on and the cases, each with the input lines a
// program receives and the output lines it must give. This is the exercise and its reader;
// checking a program against it is check.h.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlux {

// The file extension of an exercise file.
extern const char* const kExerciseExtension;  // ".aufgabe"

// The machine each case runs on. Keys the file leaves out take the built-in defaults, so
// an exercise gives every pupil and the teacher the same machine, whatever their own
// settings are.
struct TExerciseMachine {
  uint16_t MemSize = 1024;
  uint16_t Registers = 3;  // activation word, bit r: general register r
  uint16_t Stacks = 0;     // activation word, bit j: stack j
  uint64_t MaxSteps = 100000;
};
constexpr uint64_t kMaxExerciseSteps = 100000000;

// What a case may ask beyond the output ([fall.erwartet]), each part optional: words in
// general registers, memory words and stacks when the program has ended, and a bound on
// the steps it takes.
struct TExpectedState {
  std::vector<std::pair<int, int16_t>> Registers;  // general register (0: Akku), value
  std::vector<std::pair<int, int16_t>> Memory;     // address of the word, value
  std::vector<std::pair<int, std::vector<int16_t>>> Stacks;  // stack, items bottom first
  uint64_t MaxSteps = 0;                                     // 0: no bound of its own
  bool Any() const {
    return !Registers.empty() || !Memory.empty() || !Stacks.empty() || MaxSteps != 0;
  }
};

struct TExerciseCase {
  std::string Name;
  std::vector<int32_t> Input;    // one input line each
  std::vector<int16_t> Output;   // the expected output lines
  bool Hidden = false;           // the pupil learns whether it passed, not its numbers
  int Points = 1;                // what passing it is worth (punkte), 0 to kMaxCasePoints
  TExpectedState Expected;
};
constexpr int kMaxCasePoints = 1000;

struct TExercise {
  std::string Title;
  std::string Text;
  TExerciseMachine Machine;
  std::vector<TExerciseCase> Cases;
};

// Reads an exercise from its text (UTF-8). False with a German message in error when the
// text is not TOML or does not describe an exercise; the message names line and column
// ("Zeile 3, Spalte 7: ...").
bool ParseExercise(std::string_view text, TExercise& exercise, std::string& error);
// The same from a file (UTF-8, or Windows-1252 when not valid UTF-8). The message then
// begins with the file's name.
bool ReadExercise(const std::string& path, TExercise& exercise, std::string& error);

}  // namespace vorlux

// Checking a program against an exercise's cases (exercise.h). A program passes a case
// when it assembles, runs in run mode with the case's input, ends with "Programm beendet"
// within the step limit and its output lines are exactly the expected ones, and what the
// case expects beyond them ([fall.erwartet]) holds.
#pragma once
#include <atomic>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "workbench/exercise.h"

namespace vorlux {

// Why a case failed (or Passed).
enum class TCaseOutcome : uint8_t {
  Passed,
  // Why no case of the program runs; the program's result says why once (Failure).
  Unreadable,      // "Programm nicht lesbar"
  AssemblyError,   // "Programm lässt sich nicht assemblieren"
  LoadError,       // "Programm lässt sich nicht laden": the image does not fit, or the
                   // machine-code file does not load
  EmptyProgram,    // "Programm ist leer (kein Befehl)"
  // What happened in the case's run.
  RunError,        // the status text of a run-time error
  AwaitsInput,     // the program asks for more input than the case gives
  OutputDiffers,   // the first differing line
  StateDiffers,    // a register, memory word or stack other than expected
  TooManySteps,    // more steps than the case allows (schritte_hoechstens)
  StepLimit,       // "Schrittgrenze erreicht (N Schritte)"
  Cancelled,       // the check was stopped before this case ended
};

struct TCaseResult {
  std::string Name;
  bool Hidden = false;
  int Points = 1;  // of the case, whether passed or not
  TCaseOutcome Outcome = TCaseOutcome::Passed;
  bool Passed() const { return Outcome == TCaseOutcome::Passed; }
  // The German reason, numbers included (empty when passed).
  std::string Reason;
  uint64_t Steps = 0;  // instructions executed
  std::vector<int32_t> Input;
  std::vector<int16_t> Expected;
  std::vector<std::string> Actual;  // the output lines, at most kMaxShownOutput of them
  bool ActualCut = false;           // more lines came than Actual holds
};
// As many output lines as a case may expect.
constexpr size_t kMaxShownOutput = 10000;

// The reason as the pupil sees it: for a hidden case without its numbers.
std::string PupilReason(const TCaseResult& result);

// The program to check: a source text (the editor's lines in Windows-1252) or a
// machine-code file.
struct TCheckProgram {
  std::string Name;  // shown in reports and messages; the program name comes from it
  bool MachineCode = false;
  std::vector<std::string> SourceLines;  // for a source
  std::string Path;                      // for a machine-code file
  // Set when the program's file could not be read: every case fails with it.
  std::string ReadError;
};

// A source or machine-code file as vorlux-cli takes it (a name ending in .cod, of either
// case, is machine code); ReadError says why a file could not be read.
TCheckProgram ReadCheckProgram(const std::string& path);

struct TCheckResult {
  std::string Program;
  // When no case could run (the program unreadable, not assembling, not loading or
  // empty): the message behind the cases' common reason, said once for the program
  // (the assembler's "Fehler in Zeile 8: ..."); may be empty.
  std::string Failure;
  bool Failed() const;
  // The cases' common reason and the message: "Programm lässt sich nicht assemblieren:
  // Fehler in Zeile 8: Unbekannter Befehl: ADDX"; empty unless Failed.
  std::string FailureText() const;
  std::vector<TCaseResult> Cases;
  int PassedCount() const;
  bool AllPassed() const { return PassedCount() == static_cast<int>(Cases.size()); }
  // The points of the passed cases, and of all cases.
  int Score() const;
  int MaxScore() const;
};

// "3 von 4 Fällen bestanden" (1: "1 von 1 Fall bestanden").
std::string ScoreText(int passed, int total);

// A case opened on the desktop's own machine (a double click in the class's table) runs
// with the desktop's settings. The note when they are not the exercise's, so that a
// teacher knows why the run may end otherwise than in the check; "" when they are.
std::string OtherMachineNote(const TExerciseMachine& exercise, uint16_t memSize, uint16_t registers,
                             uint16_t stacks);

// Runs the program against every case of the exercise, each on a fresh machine of the
// exercise's settings. A set cancel flag ends the case that runs (and the ones after it)
// as Cancelled. Uses no application-wide state, so checks may run on several threads.
TCheckResult CheckProgram(const TExercise& exercise, const TCheckProgram& program,
                          const std::atomic<bool>* cancel = nullptr);

// Checks many programs on up to `threads` threads (0: one per core); the results stand in
// the order of the programs, the same as one by one. A set cancel flag ends them as
// CheckProgram does; progress, when given, learns after each program how many are done
// (on the thread that checked it).
std::vector<TCheckResult> CheckPrograms(const TExercise& exercise,
                                        const std::vector<TCheckProgram>& programs,
                                        unsigned threads = 0,
                                        const std::atomic<bool>* cancel = nullptr,
                                        const std::function<void(size_t done)>& progress = {});

}  // namespace vorlux

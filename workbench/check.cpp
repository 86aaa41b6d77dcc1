// Checking a program against the cases of an exercise: each case on a machine of its own,
// built from the exercise's settings, loaded and started as the program menu does it.
#include <algorithm>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

#include "common/text_file.h"
#include "common/text_util.h"
#include "machine/program_run.h"
#include "machine/status.h"
#include "workbench/exercise.h"
#include "workbench/program_assembly.h"

namespace vorlux {

namespace {

const char kTimeLimit[] = "Zeitlimit überschritten";
const char kAwaitsInput[] = "Programm wartet auf weitere Eingabe";
const char kOutputDiffers[] = "Ausgabe weicht ab";
const char kCancelled[] = "Prüfung abgebrochen";
const char kOutOfMemory[] = "Nicht genug Arbeitsspeicher für diesen Fall";

// Loads the program as the assemble command or the load command does; false with the
// reason in the result.
bool Load(TProgramRun& run, const TCheckProgram& program, TCaseResult& r) {
  if (program.MachineCode) {
    try {
      if (run.LoadCodFile(program.Path)) return true;
      r.Reason = std::string(StatusText(run.Status()));
    } catch (const EFileError& e) {
      r.Reason = e.what();
    }
    r.Outcome = TCaseOutcome::LoadError;
    return false;
  }
  // The assemble command's steps, without a window: no listing, no copy of the source.
  const TAssembleAndLoadResult loaded = AssembleIntoRun(program.Name, TSourceLines(program.SourceLines), run);
  if (loaded.Loaded()) return true;
  r.Outcome = loaded.Outcome == TAssembleOutcome::AssemblyError ? TCaseOutcome::AssemblyError
                                                                : TCaseOutcome::LoadError;
  r.Reason = loaded.Failure;
  return false;
}

void CompareOutput(const TExerciseCase& c, TCaseResult& r) {
  const size_t n = std::max(c.Output.size(), r.Actual.size());
  for (size_t i = 0; i < n; ++i) {
    const std::string line = "Zeile " + std::to_string(i + 1);
    if (i >= r.Actual.size()) {
      if (r.ActualCut) break;  // the kept lines cannot say more
      r.Reason = std::string(kOutputDiffers) + ": " + line + " fehlt, erwartet " +
                 std::to_string(c.Output[i]);
    } else if (i >= c.Output.size()) {
      r.Reason = std::string(kOutputDiffers) + ": " + line + " ist " + r.Actual[i] +
                 ", erwartet keine weitere Zeile";
    } else if (r.Actual[i] != std::to_string(c.Output[i])) {
      r.Reason = std::string(kOutputDiffers) + ": " + line + " ist " + r.Actual[i] +
                 ", erwartet " + std::to_string(c.Output[i]);
    } else {
      continue;
    }
    r.Outcome = TCaseOutcome::OutputDiffers;
    return;
  }
  if (r.ActualCut) {
    r.Outcome = TCaseOutcome::OutputDiffers;
    r.Reason = std::string(kOutputDiffers) + ": mehr als " + std::to_string(kMaxShownOutput) +
               " Zeilen";
  }
}

TCaseResult RunCase(const TExercise& exercise, const TCheckProgram& program,
                    const TExerciseCase& c, const std::atomic<bool>* cancel) {
  TCaseResult r;
  r.Name = c.Name;
  r.Hidden = c.Hidden;
  r.Input = c.Input;
  r.Expected = c.Output;
  if (!program.ReadError.empty()) {
    r.Outcome = TCaseOutcome::LoadError;
    r.Reason = program.ReadError;
    return r;
  }
  if (cancel && cancel->load()) {
    r.Outcome = TCaseOutcome::Cancelled;
    r.Reason = kCancelled;
    return r;
  }
  // A fresh machine of the exercise's settings, the cancel request looked at every 4096
  // instructions.
  const TExerciseMachine& settings = exercise.Machine;
  TProgramRun run({settings.MemSize, settings.Registers, settings.Stacks}, 4096);
  run.SetCancelFlag(cancel);
  if (!Load(run, program, r)) return r;

  const uint64_t start = run.Cpu().Steps();
  run.SetStepLimit(settings.MaxSteps);
  size_t next = 0;
  for (TRunStop stop = run.Start();; stop = run.Input(c.Input[next++])) {
    if (stop == TRunStop::AwaitsInput && next < c.Input.size()) continue;
    switch (stop) {
      case TRunStop::Cancelled:
        r.Outcome = TCaseOutcome::Cancelled;
        r.Reason = kCancelled;
        break;
      case TRunStop::StepLimit:
        r.Outcome = TCaseOutcome::TimeLimit;
        r.Reason = kTimeLimit;
        break;
      case TRunStop::AwaitsInput:
        r.Outcome = TCaseOutcome::AwaitsInput;
        r.Reason = kAwaitsInput;
        break;
      case TRunStop::Ended:
        break;
      default:
        r.Outcome = TCaseOutcome::RunError;
        r.Reason = std::string(StatusText(run.Status()));
        break;
    }
    break;
  }
  r.Steps = run.Cpu().Steps() - start;
  for (const int16_t value : run.Output()) {
    if (r.Actual.size() == kMaxShownOutput) {
      r.ActualCut = true;
      break;
    }
    r.Actual.push_back(std::to_string(value));
  }
  if (r.Outcome == TCaseOutcome::Passed) CompareOutput(c, r);
  return r;
}

bool IsMachineCodeName(const std::string& path) {
  if (path.size() < 4) return false;
  return UpperCaseCp1252(path.substr(path.size() - 4)) == ".COD";
}

}  // namespace

std::string PupilReason(const TCaseResult& result) {
  if (result.Hidden && result.Outcome == TCaseOutcome::OutputDiffers) return kOutputDiffers;
  return result.Reason;
}

int TCheckResult::PassedCount() const {
  return static_cast<int>(
      std::count_if(Cases.begin(), Cases.end(), [](const TCaseResult& c) { return c.Passed(); }));
}

std::string ScoreText(int passed, int total) {
  return std::to_string(passed) + " von " + std::to_string(total) +
         (total == 1 ? " Fall bestanden" : " Fällen bestanden");
}

TCheckProgram ReadCheckProgram(const std::string& path) {
  TCheckProgram p;
  p.Name = BareName(path);
  if (!IsValidUtf8(p.Name)) p.Name = Cp1252ToUtf8(p.Name);
  p.Path = path;
  p.MachineCode = IsMachineCodeName(path);
  std::string bytes;
  if (!ReadFileBytes(path, bytes, p.ReadError)) return p;
  if (!p.MachineCode) {
    TextEncoding encoding;
    p.SourceLines = AssemblerLines(DecodeText(bytes, encoding));
  }
  return p;
}

TCheckResult CheckProgram(const TExercise& exercise, const TCheckProgram& program,
                          const std::atomic<bool>* cancel) {
  TCheckResult result;
  result.Program = program.Name;
  for (const TExerciseCase& c : exercise.Cases) {
    try {
      result.Cases.push_back(RunCase(exercise, program, c, cancel));
    } catch (const std::bad_alloc&) {
      // This program's case fails for it; the check goes on with the others.
      TCaseResult r;
      r.Name = c.Name;
      r.Hidden = c.Hidden;
      r.Input = c.Input;
      r.Expected = c.Output;
      r.Outcome = TCaseOutcome::RunError;
      r.Reason = kOutOfMemory;
      result.Cases.push_back(std::move(r));
    }
  }
  return result;
}

std::vector<TCheckResult> CheckPrograms(const TExercise& exercise,
                                        const std::vector<TCheckProgram>& programs,
                                        unsigned threads) {
  std::vector<TCheckResult> results(programs.size());
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = static_cast<unsigned>(std::min<size_t>(threads, programs.size()));
  std::atomic<size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureMutex;
  auto work = [&] {
    try {
      for (size_t i; (i = next.fetch_add(1)) < programs.size();)
        results[i] = CheckProgram(exercise, programs[i]);
    } catch (...) {
      // Out of memory and the like: the others stop, the caller learns of it.
      next = programs.size();
      std::lock_guard<std::mutex> lock(failureMutex);
      if (!failure) failure = std::current_exception();
    }
  };
  if (threads <= 1) {
    work();
  } else {
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
    for (std::thread& t : pool) t.join();
  }
  if (failure) std::rethrow_exception(failure);
  return results;
}

}  // namespace vorlux

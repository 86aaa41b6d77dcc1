// Checking a program against the cases of an exercise: each case on a machine of its own,
// built from the exercise's settings, loaded and started as the program menu does it.
#include "workbench/check.h"

#include <algorithm>
#include <cstdio>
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

const char kStepLimit[] = "Schrittgrenze erreicht";
const char kUnreadable[] = "Programm nicht lesbar";
const char kNotAssembled[] = "Programm lässt sich nicht assemblieren";
const char kNotLoaded[] = "Programm lässt sich nicht laden";
const char kEmpty[] = "Programm ist leer (kein Befehl)";
const char kAwaitsInput[] = "Programm wartet auf weitere Eingabe";
const char kOutputDiffers[] = "Ausgabe weicht ab";
const char kCancelled[] = "Prüfung abgebrochen";
const char kOutOfMemory[] = "Nicht genügend Arbeitsspeicher für diesen Fall";

// A fresh machine of the exercise's settings, the cancel request looked at every 4096
// instructions, without the step-back history.
struct TCaseMachine : TProgramRun {
  TCaseMachine(const TExerciseMachine& m, const std::atomic<bool>* cancel)
      : TProgramRun({m.MemSize, m.Registers, m.Stacks}, 4096) {
    SetCancelFlag(cancel);
    Cpu().SetHistoryEnabled(false);  // a check never steps back
  }
};

// Loads the program as the assemble command or the load command does; false with the
// outcome and the message in r (Reason).
bool LoadOnly(TCaseMachine& m, const TCheckProgram& program, TCaseResult& r) {
  // Tested first: a program whose file could not be read has no source lines, and would otherwise
  // go on as an empty source and get the wrong reason.
  if (!program.ReadError.empty()) {
    r.Outcome = TCaseOutcome::Unreadable;
    r.Reason = program.ReadError;
    return false;
  }
  if (program.MachineCode) {
    // LoadCodFile fails in two ways, by returning false with the cause in the machine's status or
    // by throwing EFileError. Both end as LoadError, with the text of whichever it was.
    try {
      if (m.LoadCodFile(program.Path)) return true;
      r.Reason = std::string(StatusText(m.Status()));
    } catch (const EFileError& e) {
      r.Reason = e.what();
    }
    r.Outcome = TCaseOutcome::LoadError;
    return false;
  }
  // The assemble command's steps, without a window: no listing, no copy of the source.
  const TAssembleAndLoadResult loaded = AssembleIntoRun(program.Name, TSourceLines(program.SourceLines), m);
  if (loaded.Loaded()) return true;
  // Whatever else kept the program from being loaded, such as an image that does not fit, counts
  // as LoadError.
  r.Outcome = loaded.Outcome == TAssembleOutcome::AssemblyError ? TCaseOutcome::AssemblyError
                                                                : TCaseOutcome::LoadError;
  r.Reason = loaded.Failure;
  return false;
}

// The same, and a program without a single byte is refused as empty (it would run into
// the end of memory).
bool Load(TCaseMachine& m, const TCheckProgram& program, TCaseResult& r) {
  if (!LoadOnly(m, program, r)) return false;
  // The end address lies behind the last byte, so an end equal to the start means that nothing was
  // loaded.
  if (m.Cpu().GetProgEndAdr() > m.Cpu().GetProgStartAdr()) return true;
  r.Outcome = TCaseOutcome::EmptyProgram;
  // Without a message of its own, FailureText gives the common reason alone, with no colon after
  // it.
  r.Reason.clear();
  return false;
}

// The reason every case of a program gets when none can run.
const char* CommonReason(TCaseOutcome outcome) {
  switch (outcome) {
    case TCaseOutcome::Unreadable: return kUnreadable;
    case TCaseOutcome::AssemblyError: return kNotAssembled;
    case TCaseOutcome::EmptyProgram: return kEmpty;
    default: return kNotLoaded;
  }
}

// Expects r.Outcome to be Passed and leaves it so when all lines agree; the first difference sets
// outcome and reason and ends the comparison. Running to the longer of the two lists finds missing
// and surplus lines alike: expected 1, 2 and printed 1 gives "Zeile 2 fehlt, erwartet 2".
void CompareOutput(const TExerciseCase& c, TCaseResult& r) {
  const size_t n = std::max(c.Output.size(), r.Actual.size());
  for (size_t i = 0; i < n; ++i) {
    const std::string line = "Zeile " + std::to_string(i + 1);
    // This test must come first, since the branches below read r.Actual[i]. As i is below the
    // longer size, c.Output[i] exists here.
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
  // Reached when every kept line agreed. Lines beyond the kept ones are still too many, as no case
  // may expect more than kMaxShownOutput.
  if (r.ActualCut) {
    r.Outcome = TCaseOutcome::OutputDiffers;
    r.Reason = std::string(kOutputDiffers) + ": mehr als " + std::to_string(kMaxShownOutput) +
               " Zeilen";
  }
}

// Writes the items as "[3, -1]", an empty stack as "[]".
std::string Items(const std::vector<int16_t>& items) {
  std::string s = "[";
  for (size_t i = 0; i < items.size(); ++i) s += (i ? ", " : "") + std::to_string(items[i]);
  return s + "]";
}

// The machine as the case expects it when the program has ended: the first difference is
// the reason.
void CompareState(const TExpectedState& e, const TCPU& cpu, TCaseResult& r) {
  // A MaxSteps of 0 sets no bound. Exactly MaxSteps steps are still allowed.
  if (e.MaxSteps != 0 && r.Steps > e.MaxSteps) {
    r.Outcome = TCaseOutcome::TooManySteps;
    r.Reason = "Zu viele Schritte: " + std::to_string(r.Steps) + ", erlaubt sind höchstens " +
               std::to_string(e.MaxSteps);
    return;
  }
  for (const auto& [reg, value] : e.Registers) {
    // The case's numbering is shifted by 6 against GetReg: 0, which the message calls Akku, is
    // read at index 6, register 3 at index 9.
    const int16_t is = cpu.GetReg(reg + 6);
    if (is == value) continue;
    r.Outcome = TCaseOutcome::StateDiffers;
    r.Reason = (reg == 0 ? std::string("Akku") : "Register " + std::to_string(reg)) + " ist " +
               std::to_string(is) + ", erwartet " + std::to_string(value);
    return;
  }
  for (const auto& [address, value] : e.Memory) {
    // A word has its high byte at the lower address. The cast brings back the sign: $FF followed
    // by $FE is $FFFE, thus -2.
    const int16_t is = static_cast<int16_t>((cpu.PeekMem(address) << 8) | cpu.PeekMem(address + 1));
    if (is == value) continue;
    char where[8];
    std::snprintf(where, sizeof where, "$%04X", static_cast<unsigned>(address));
    r.Outcome = TCaseOutcome::StateDiffers;
    r.Reason = std::string("Speicherwort ") + where + " ist " + std::to_string(is) + ", erwartet " +
               std::to_string(value);
    return;
  }
  for (const auto& [stack, items] : e.Stacks) {
    const std::vector<int16_t>& is = cpu.Stacks[stack].Items;
    // Length and order count, not just the values.
    if (is == items) continue;
    r.Outcome = TCaseOutcome::StateDiffers;
    // A stack of more than 20 entries is given by its size alone, so that a runaway program does
    // not fill the reports; 20 entries are still written out.
    r.Reason = "Stack " + std::to_string(stack) + " ist " +
               (is.size() > 20 ? "eine Folge von " + std::to_string(is.size()) + " Einträgen"
                               : Items(is)) +
               ", erwartet " + Items(items);
    return;
  }
}

// A case's result before it runs: what the case itself says.
TCaseResult ResultOfCase(const TExerciseCase& c) {
  // Outcome keeps its default Passed. Whoever takes this result for a case that did not run must
  // set the outcome and the reason.
  TCaseResult r;
  r.Name = c.Name;
  r.Hidden = c.Hidden;
  r.Points = c.Points;
  r.Input = c.Input;
  r.Expected = c.Output;
  return r;
}

// Runs one case from loading to comparison. The result starts as Passed, and each stage that finds
// a fault replaces that, so the comparisons at the end take place only for a run that ended
// normally.
TCaseResult RunCase(const TExercise& exercise, const TCheckProgram& program,
                    const TExerciseCase& c, const std::atomic<bool>* cancel) {
  TCaseResult r = ResultOfCase(c);
  // Looked at before the machine is built, so the cases left after a cancel cost neither memory
  // nor another assembly.
  if (cancel && cancel->load()) {
    r.Outcome = TCaseOutcome::Cancelled;
    r.Reason = kCancelled;
    return r;
  }
  TCaseMachine m(exercise.Machine, cancel);
  if (!Load(m, program, r)) {
    // Load left the detailed message in Reason. A case carries only the common one; the detail
    // belongs in the program's Failure, which CheckProgram fills.
    r.Reason = CommonReason(r.Outcome);
    return r;
  }

  // Taken after loading, so that r.Steps is the difference and counts this run alone.
  const uint64_t start = m.Cpu().Steps();
  m.SetStepLimit(exercise.Machine.MaxSteps);
  size_t next = 0;
  // The step expression runs only after the continue below, which has just checked next, so
  // c.Input[next++] stays in range. With input 5, 7 the first stop for input gets 5, the second 7,
  // and a third ends the case as AwaitsInput. Values left over when the program ends are not held
  // against it.
  for (TRunStop stop = m.Start();; stop = m.Input(c.Input[next++])) {
    if (stop == TRunStop::AwaitsInput && next < c.Input.size()) continue;
    switch (stop) {
      case TRunStop::Cancelled:
        r.Outcome = TCaseOutcome::Cancelled;
        r.Reason = kCancelled;
        break;
      case TRunStop::StepLimit:
        r.Outcome = TCaseOutcome::StepLimit;
        r.Reason = std::string(kStepLimit) + " (" + std::to_string(exercise.Machine.MaxSteps) +
                   (exercise.Machine.MaxSteps == 1 ? " Schritt)" : " Schritte)");
        break;
      case TRunStop::AwaitsInput:
        r.Outcome = TCaseOutcome::AwaitsInput;
        r.Reason = kAwaitsInput;
        break;
      // The outcome stays Passed for now; the comparisons below decide.
      case TRunStop::Ended:
        break;
      // Every other stop is a run-time error, and the machine's status has its text.
      default:
        r.Outcome = TCaseOutcome::RunError;
        r.Reason = std::string(StatusText(m.Status()));
        break;
    }
    // The breaks above leave only the switch; this one leaves the loop.
    break;
  }
  r.Steps = m.Cpu().Steps() - start;
  // Collected for failed runs too, so the reports can show what was printed up to the stop.
  // ActualCut is set only when one more value follows a full list: exactly kMaxShownOutput lines
  // are not cut.
  for (const int16_t value : m.Output()) {
    if (r.Actual.size() == kMaxShownOutput) {
      r.ActualCut = true;
      break;
    }
    r.Actual.push_back(std::to_string(value));
  }
  // The output goes first and hides the rest: when a line differs, neither the step count nor
  // registers, memory and stacks are looked at.
  if (r.Outcome == TCaseOutcome::Passed) CompareOutput(c, r);
  if (r.Outcome == TCaseOutcome::Passed) CompareState(c.Expected, m.Cpu(), r);
  return r;
}

bool IsMachineCodeName(const std::string& path) {
  // Keeps the subtraction below from wrapping around for short names.
  if (path.size() < 4) return false;
  return UpperCaseCp1252(path.substr(path.size() - 4)) == ".COD";
}

}  // namespace

// Only the three outcomes whose reasons give away expected values are shortened. All other reasons
// of a hidden case, a run-time error for instance, pass unchanged.
std::string PupilReason(const TCaseResult& result) {
  if (result.Hidden && result.Outcome == TCaseOutcome::OutputDiffers) return kOutputDiffers;
  if (result.Hidden && result.Outcome == TCaseOutcome::StateDiffers)
    return "Register, Speicher oder Stack weichen ab";
  if (result.Hidden && result.Outcome == TCaseOutcome::TooManySteps) return "Zu viele Schritte";
  return result.Reason;
}

// A case gives all its points or none.
int TCheckResult::Score() const {
  int points = 0;
  for (const TCaseResult& c : Cases)
    if (c.Passed()) points += c.Points;
  return points;
}

int TCheckResult::MaxScore() const {
  int points = 0;
  for (const TCaseResult& c : Cases) points += c.Points;
  return points;
}

// Relies on the order of TCaseOutcome: the outcomes from Unreadable to EmptyProgram must stay
// together, and a new one of this kind belongs between them. The first case is enough, because
// CheckProgram gives all cases the same outcome when the program cannot run.
bool TCheckResult::Failed() const {
  return !Cases.empty() && Cases[0].Outcome >= TCaseOutcome::Unreadable &&
         Cases[0].Outcome <= TCaseOutcome::EmptyProgram;
}

std::string TCheckResult::FailureText() const {
  if (!Failed()) return std::string();
  return Failure.empty() ? Cases[0].Reason : Cases[0].Reason + ": " + Failure;
}

int TCheckResult::PassedCount() const {
  return static_cast<int>(
      std::count_if(Cases.begin(), Cases.end(), [](const TCaseResult& c) { return c.Passed(); }));
}

std::string ScoreText(int passed, int total) {
  return std::to_string(passed) + " von " + std::to_string(total) +
         (total == 1 ? " Fall bestanden" : " Fällen bestanden");
}

// Name, path and kind are set before reading, so a program with a ReadError still appears in the
// reports under its name.
TCheckProgram ReadCheckProgram(const std::string& path) {
  TCheckProgram p;
  p.Name = ShownFileName(BareName(path));
  p.Path = path;
  p.MachineCode = IsMachineCodeName(path);
  std::string bytes;
  if (!ReadFileBytes(path, bytes, p.ReadError)) {
    // The message names the file as the reports do, without its folder and never in
    // bytes that are no UTF-8.
    const std::string shown = ShownFileName(BareName(path));
    // The path is looked for with its quotes, and at + 1 leaves the opening one in place:
    // 'klasse/a.ass' becomes 'a.ass'. A message without the quoted path stays as it is.
    const size_t at = p.ReadError.find("'" + path + "'");
    if (shown != path && at != std::string::npos) p.ReadError.replace(at + 1, path.size(), shown);
    // After the replacement, since the unreadable bytes may have been in the folder's name and be
    // gone by now.
    if (!IsValidUtf8(p.ReadError)) p.ReadError = EscapeControlBytes(p.ReadError);
    return p;
  }
  // For machine code the reading above only shows that the file can be read. Its bytes are
  // dropped, and LoadCodFile opens the path again for each machine.
  if (!p.MachineCode) {
    TextEncoding encoding;
    p.SourceLines = AssemblerLines(DecodeText(bytes, encoding));
  }
  return p;
}

// Loads the program once as a trial. If that fails, every case gets the same outcome without a
// run; otherwise RunCase loads it again for each case, so nothing a case leaves in its machine
// reaches the next.
TCheckResult CheckProgram(const TExercise& exercise, const TCheckProgram& program,
                          const std::atomic<bool>* cancel) {
  TCheckResult result;
  result.Program = program.Name;
  // A program that cannot run says so once, not in every case.
  TCaseMachine probe(exercise.Machine, nullptr);
  TCaseResult loaded;
  if (!Load(probe, program, loaded)) {
    result.Failure = loaded.Reason;
    for (const TExerciseCase& c : exercise.Cases) {
      TCaseResult r = ResultOfCase(c);
      r.Outcome = loaded.Outcome;
      r.Reason = CommonReason(loaded.Outcome);
      result.Cases.push_back(std::move(r));
    }
    return result;
  }
  for (const TExerciseCase& c : exercise.Cases) {
    try {
      result.Cases.push_back(RunCase(exercise, program, c, cancel));
    } catch (const std::bad_alloc&) {
      // This program's case fails for it; the check goes on with the others.
      TCaseResult r = ResultOfCase(c);
      // RunError lies outside the range that Failed looks at, so the program does not count as one
      // that could not run. Memory running out in the trial load above is not caught here and goes
      // to the caller.
      r.Outcome = TCaseOutcome::RunError;
      r.Reason = kOutOfMemory;
      result.Cases.push_back(std::move(r));
    }
  }
  return result;
}

std::vector<TCheckResult> CheckPrograms(const TExercise& exercise,
                                        const std::vector<TCheckProgram>& programs,
                                        unsigned threads, const std::atomic<bool>* cancel,
                                        const std::function<void(size_t done)>& progress) {
  // Sized in advance: each worker writes only to the index it drew, so the results need no lock
  // and keep the order of the programs.
  std::vector<TCheckResult> results(programs.size());
  // hardware_concurrency may return 0 when the number is unknown.
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  // No more threads than programs. With no programs this gives 0, and work() then runs on the
  // calling thread and returns at once.
  threads = static_cast<unsigned>(std::min<size_t>(threads, programs.size()));
  std::atomic<size_t> next{0}, done{0};
  std::exception_ptr failure;
  std::mutex failureMutex;
  auto work = [&] {
    try {
      // fetch_add hands each index to exactly one worker; a slow program holds up only the thread
      // that drew it.
      for (size_t i; (i = next.fetch_add(1)) < programs.size();) {
        results[i] = CheckProgram(exercise, programs[i], cancel);
        // With several threads the calls may overlap and arrive out of order, 3 before 2, so the
        // callback must cope with both.
        if (progress) progress(done.fetch_add(1) + 1);
      }
    } catch (...) {
      // Out of memory and the like: the others stop, the caller learns of it.
      next = programs.size();
      // Several workers may fail at once; the first to get the lock has its exception kept.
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
    // All threads must have ended before failure and results are read, which is why neither needs
    // the lock from here on.
    for (std::thread& t : pool) t.join();
  }
  // The results of the programs already checked are lost with it.
  if (failure) std::rethrow_exception(failure);
  return results;
}

std::string OtherMachineNote(const TExerciseMachine& exercise, uint16_t memSize, uint16_t registers,
                             uint16_t stacks) {
  std::vector<std::string> parts;
  if (exercise.MemSize != memSize)
    parts.push_back(std::to_string(exercise.MemSize) + " statt " + std::to_string(memSize) + " Bytes Speicher");
  if (exercise.Registers != registers) parts.push_back("anderen aktivierten Registern");
  if (exercise.Stacks != stacks) parts.push_back("anderen aktivierten Stacks");
  if (parts.empty()) return "";
  std::string list = parts[0];
  // The last part is joined with " und ", those before it with a comma: "A und B", "A, B und C".
  for (size_t i = 1; i < parts.size(); ++i) list += (i + 1 == parts.size() ? " und " : ", ") + parts[i];
  return "Hinweis: Die Aufgabe prüft mit " + list + "; hier kann der Lauf anders ausgehen.";
}

}  // namespace vorlux

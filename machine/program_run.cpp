#include "machine/program_run.h"

#include <new>

#include "machine/status.h"

namespace vorlux {

TRunStop RunStopOf(const TCPU& cpu, int status, bool cancelled) {
  if (cancelled) return TRunStop::Cancelled;
  if (cpu.StepLimitReached()) return TRunStop::StepLimit;
  if (cpu.Running && cpu.AwaitingInput()) return TRunStop::AwaitsInput;
  if (status == StatusEnded) return TRunStop::Ended;
  if (status == StatusBreakpoint) return TRunStop::Breakpoint;
  return TRunStop::RunError;
}

std::string StepBackStatusText(const TCPU& cpu, bool done, uint64_t count) {
  if (done) return SteppedBackText(count);
  if (cpu.HistoryShortened() && cpu.StepBackReach() > 0) return NoStepBackText(cpu.StepBackReach());
  return std::string(vorlux::StatusText(StatusNoStepBack));
}

TProgramRun::TProgramRun(const TRunSettings& settings, int messageBatch)
    : FMemSize(settings.MemSize), FCpu(FAbbruch, FMemSize) {
  SetSelectedMode(TRunMode::Run);
  SetMessageBatch(messageBatch);
  FCpu.InitSystem(settings.Registers, settings.Stacks);
  FCpu.SetWindow(this);
}

TProgramRun::~TProgramRun() { FCpu.SetWindow(nullptr); }

void TProgramRun::ShowStatus(TStatus code) {
  FStatus = code;
  FStatusNote.clear();
}

std::string TProgramRun::StatusText() const {
  return FStatusNote.empty() ? std::string(vorlux::StatusText(FStatus)) : FStatusNote;
}

bool TProgramRun::AppendOutputLine(int16_t value) {
  if (FOutput.size() >= kOutputLineLimit) return false;
  try {
    FOutput.push_back(value);
  } catch (const std::bad_alloc&) {
    return false;
  }
  OutputAdded(value);
  return true;
}

void TProgramRun::TakeBackOutputLine() {
  if (!FOutput.empty()) FOutput.pop_back();
}

void TProgramRun::ProcessPendingMessages() {
  if (!FCancelled && CancelRequested()) {
    FCancelled = true;
    FCpu.AbortRun();
  }
}

bool TProgramRun::LoadImage(const std::string& name, const TMemoryImage& image) {
  bool ok = false;
  FCpu.LoadProg(name, image, ok);
  if (ok) Reset();
  return ok;
}

bool TProgramRun::LoadCodFile(const std::string& path) {
  bool ok = false;
  FCpu.LoadProgFile(path, ok);
  if (ok) Reset();
  return ok;
}

void TProgramRun::Reset() {
  FCpu.ResetRun();
  ShowStatus(StatusWaiting);
}

TRunStop TProgramRun::Start() {
  FAbbruch = false;
  FCpu.StartRun();
  return Stop();
}

TRunStop TProgramRun::Input(int32_t number) {
  if (!(FCpu.Running && FCpu.AwaitingInput() && !FCpu.InRunLoop())) return Stop();
  FCpu.StoreInput(number);
  FCpu.InputReceived();
  SetTimerEnabled(false);
  FCpu.ContinueRun();
  return Stop();
}

bool TProgramRun::StepBack(uint64_t count) {
  if (FCpu.InRunLoop()) return false;
  // Nothing to take back: the status stays what the run ended with.
  if (!FCpu.StepBack(count)) return false;
  ShowStatus(StatusSteppedBack);
  FStatusNote = StepBackStatusText(FCpu, true, count);
  return true;
}

}  // namespace vorlux

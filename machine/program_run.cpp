/*
 * Stands between a model computer and whatever shows it. Calls from outside load, start, feed and
 * step back the machine; the machine calls back through the window operations, which keep the
 * status and the output numbers here and pass the call on to the view, if one is set. Stop() then
 * works out why the run stands still from the machine, the last status and the cancel mark.
 */
#include "machine/program_run.h"

#include <new>

#include "machine/status.h"

namespace vorlux {

// The order of the tests decides: a cancel wins over any status, and the step limit over a waiting
// INI. What no test names falls to RunError, even the -1 held before the first status, so the
// answer counts only after a run.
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

// The machine's constructor is given FAbbruch and FMemSize, so both must stay declared before
// FOwnCpu, and FOwnCpu before FCpu: members are initialised in the order of their declaration.
TProgramRun::TProgramRun(const TRunSettings& settings, int messageBatch)
    : FMemSize(settings.MemSize), FOwnCpu(std::make_unique<TCPU>(FAbbruch, FMemSize)), FCpu(*FOwnCpu) {
  SetSelectedMode(TRunMode::Run);
  SetMessageBatch(messageBatch);
  FCpu.InitSystem(settings.Registers, settings.Stacks);
  FCpu.SetWindow(this);
}

TProgramRun::TProgramRun(TCPU& cpu) : FCpu(cpu) { FCpu.SetWindow(this); }

TProgramRun::~TProgramRun() {
  // Another run may have become the machine's window since; that one must stay.
  if (FCpu.Window() == this) FCpu.SetWindow(nullptr);
}

// --- The window operations ---------------------------------------------------------------

void TProgramRun::ShowRegister(int index) {
  if (FView) FView->ShowRegister(index);
}
void TProgramRun::ShowStack(int j) {
  if (FView) FView->ShowStack(j);
}
void TProgramRun::ShowAllRegisters() {
  if (FView) FView->ShowAllRegisters();
}
void TProgramRun::ShowAllStacks() {
  if (FView) FView->ShowAllStacks();
}

void TProgramRun::ShowStatus(TStatus code) {
  FStatus = code;
  // A step-back note belongs to one status only; kept longer, it would hide the text of the new
  // status in StatusText().
  FStatusNote.clear();
  if (FView) FView->ShowStatus(code);
}

void TProgramRun::ShowAddress(int16_t address, TView view) {
  if (FView) FView->ShowAddress(address, view);
}
void TProgramRun::ShowAddressInViews(int16_t address) {
  if (FView) FView->ShowAddressInViews(address);
}
void TProgramRun::RefreshMemoryViews() {
  if (FView) FView->RefreshMemoryViews();
}
int TProgramRun::FindAddressLine(int16_t address, TView view) {
  return FView ? FView->FindAddressLine(address, view) : -1;
}
void TProgramRun::RefreshDataLine(int16_t address, int line, bool highlight) {
  if (FView) FView->RefreshDataLine(address, line, highlight);
}

void TProgramRun::AwaitInput() {
  SetTimerEnabled(false);
  if (FView) FView->AwaitInput();
}

void TProgramRun::ClearInputWindow() {
  if (FView) FView->ClearInputWindow();
}

void TProgramRun::TakeBackInput() {
  if (FView) FView->TakeBackInput();
}

void TProgramRun::RunStopped() {
  if (FView) FView->RunStopped();
}
void TProgramRun::RunLoopLeft() {
  if (FView) FView->RunLoopLeft();
}
void TProgramRun::TimerEnabledChanged() {
  if (FView) FView->TimerEnabledChanged();
}

std::string TProgramRun::StatusText() const {
  // The qualifier is needed: inside the class the plain name means this method.
  return FStatusNote.empty() ? std::string(vorlux::StatusText(FStatus)) : FStatusNote;
}

// On each failure the result is false and Output() is as it was before, so it never keeps a number
// the view refused.
bool TProgramRun::AppendOutputLine(int16_t value) {
  if (FOutput.size() >= kOutputLineLimit) return false;
  try {
    FOutput.push_back(value);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // A line the view cannot make fails the OUTI: the number goes again.
  if (FView && !FView->AppendOutputLine(value)) {
    FOutput.pop_back();
    return false;
  }
  OutputAdded(value);
  return true;
}

void TProgramRun::ClearOutputWindow() {
  FOutput.clear();
  if (FView) FView->ClearOutputWindow();
}

void TProgramRun::TakeBackOutputLine() {
  if (!FOutput.empty()) FOutput.pop_back();
  if (FView) FView->TakeBackOutputLine();
}

void TProgramRun::ProcessPendingMessages() {
  // Once the mark is set the request is not asked again, so the abort is not repeated at every
  // later look.
  if (!FCancelled && CancelRequested()) {
    FCancelled = true;
    FCpu.AbortRun();
  }
  if (FView) FView->ProcessPendingMessages();
}

bool TProgramRun::LoadImage(const std::string& name, const TMemoryImage& image) {
  bool ok = false;
  FCpu.LoadProg(name, image, ok);
  // Only after success: a failed load keeps the status that the load left.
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
  if (FOwnCpu) FAbbruch = false;
  FCpu.StartRun();
  return Stop();
}

// Does not carry the run on, which lets TCPUFormModel redraw the changed word first; Input does
// both.
bool TProgramRun::GiveInput(int32_t number) {
  if (!InputAwaited()) return false;
  FCpu.StoreInput(number);
  FCpu.InputReceived();
  return true;
}

TRunStop TProgramRun::Input(int32_t number) {
  if (!GiveInput(number)) return Stop();
  // Slow mode goes on at the timer's next tick; run and step mode at once.
  if (SlowModeSelected()) {
    SetTimerEnabled(true);
    return Stop();
  }
  SetTimerEnabled(false);
  FCpu.ContinueRun();
  return Stop();
}

bool TProgramRun::StepBack(uint64_t count, std::vector<int16_t>* words) {
  if (FCpu.InRunLoop()) return false;
  // Nothing to take back: the status stays what the run ended with.
  if (!FCpu.StepBack(count, words)) return false;
  ShowStatus(StatusSteppedBack);
  // Must follow ShowStatus, which clears the note. A count of 3 gives "Schritt zurück: 3 Befehle
  // zurückgenommen".
  FStatusNote = StepBackStatusText(FCpu, true, count);
  return true;
}

}  // namespace vorlux

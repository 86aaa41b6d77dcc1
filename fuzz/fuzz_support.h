// What the harnesses share: a model computer with its window model as the program menu
// builds it, the settings taken from the input, and a check that stops with a report.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

#include "machine/cpu.h"
#include "machine_window/cpu_form_model.h"
#include "settings/settings.h"
#include "workbench/workflow.h"

namespace vorlux::fuzz {

// A property that must hold for every input; a violation is a finding like a crash.
#define VORLUX_FUZZ_CHECK(condition)                                                    \
  do {                                                                                  \
    if (!(condition)) {                                                                 \
      std::fprintf(stderr, "%s:%d: verletzt: %s\n", __FILE__, __LINE__, #condition);   \
      std::abort();                                                                     \
    }                                                                                   \
  } while (0)

// The bytes as a file with a name, without touching the disk.
class TMemoryFile {
 public:
  explicit TMemoryFile(std::string_view bytes) : FFd(::memfd_create("datei", 0)) {
    VORLUX_FUZZ_CHECK(FFd >= 0);
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(FFd, bytes.data() + done, bytes.size() - done);
      VORLUX_FUZZ_CHECK(n > 0);
      done += static_cast<size_t>(n);
    }
  }
  ~TMemoryFile() { ::close(FFd); }
  std::string Path() const { return "/proc/self/fd/" + std::to_string(FFd); }
  int Fd() const { return FFd; }

 private:
  int FFd;
};

// Settings chosen by a number derived from the input (its length), so that every input
// keeps all of its bytes: memory size 256, 1024 or 4096 bytes (the small one most often:
// the window model's views cost time in proportion to it); all registers and stacks
// active, or the defaults.
inline void ChooseSettings(size_t selector) {
  static const uint16_t kSizes[] = {256, 4096, 256, 1024};
  ResetSettings();
  MemSize = kSizes[selector % 4];
  if ((selector / 4) % 2 == 0) {
    RegActivation = 0xFFFF;
    StackActivation = 0xFFFF;
  }
}

// Whether the input is also loaded and run through the window model (one size in four):
// the views the window builds cost far more than assembling or loading, so the others
// keep the fuzzer fast on the readers.
inline bool RunsThroughTheWindow(size_t selector) { return (selector / 8) % 4 == 0; }

// A machine without a window model: for assembling and loading alone.
struct TBareMachine {
  bool Abbruch = false;
  TNullCPUWindow Window;
  TSettingsCpu Cpu{Abbruch};
  TBareMachine() { Cpu.SetWindow(&Window); }
};

// The machine and its window, as the program menu builds them (without a renderer).
using TMachine = TMenuMachine;

// Runs the loaded program once in each of the three modes, each run bounded: run mode by
// a step limit, slow mode by timer ticks, step mode by space-bar presses. INI gets its
// numbers (and some lines that do not convert) from a fixed list.
inline void RunInAllModes(TMachine& m) {
  static const char* const kInputs[] = {"7", "-3", "$7FFF", "x", "0", "  12", "70000", ""};
  constexpr int kInputsPerRun = 24;
  constexpr int kSteps = 5000;  // run mode
  constexpr int kTicks = 200;   // slow and step mode: each one refreshes the views
  TCPUFormModel& form = m.Form;
  TCPU& cpu = m.Cpu;
  for (int mode = 0; mode < 3; ++mode) {
    form.ResetRun();
    m.Abbruch = false;
    if (mode == 0) form.RunModeClick();
    if (mode == 1) form.SlowModeClick();
    if (mode == 2) form.StepModeClick();
    cpu.SetStepLimit(cpu.Steps() + kSteps);
    form.StartRun();
    int inputs = 0;
    for (int tick = 0; tick < kTicks && cpu.Running && !cpu.StepLimitReached(); ++tick) {
      if (cpu.AwaitingInput()) {
        if (inputs == kInputsPerRun) break;
        form.SetFocus(TFocus::Eingabefenster);
        form.ConfirmInputLine(kInputs[inputs++ % 8]);
      } else if (mode == 1) {
        form.Timer1Timer();
        if (!form.TimerEnabled() && !cpu.AwaitingInput()) break;
      } else if (mode == 2) {
        form.SetFocus(TFocus::DatenSpeicher);
        char space = ' ';
        form.FormKeyPress(space);
      } else {
        break;  // run mode: the loop has run as far as it can
      }
    }
    if (cpu.Running) {
      char escape = 27;
      form.FormKeyPress(escape);
    }
    VORLUX_FUZZ_CHECK(!cpu.InRunLoop());
  }
}

}  // namespace vorlux::fuzz

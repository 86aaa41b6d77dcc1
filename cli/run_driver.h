// The run command's one order of steps, whatever drives the machine: in run mode the
// program run below any window (command_run.cpp), in slow and step mode and with --trace
// the window model as the machine window drives it (command_run_window.cpp).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/options.h"
#include "machine/program_run.h"

namespace vorlux::cli {

class TRunDriver {
 public:
  virtual ~TRunDriver() = default;
  virtual TCPU& Cpu() = 0;
  // Why the machine stands still now (the Ctrl+C of the tool counts as cancelled).
  virtual TRunStop Stop() = 0;
  // In slow and step mode: the next timer tick or space bar, when one is due (true).
  virtual bool GoOn() { return false; }
  // An input line for the INI that waits; false when it does not convert (the message is
  // written).
  virtual bool Input(std::string_view line) = 0;
  // Ctrl+C during a read: the abort key.
  virtual void Cancel() = 0;
  virtual bool StepBack(uint64_t count) = 0;
  virtual int Status() = 0;
  virtual std::string StatusText() = 0;
  virtual std::vector<int16_t> Output() = 0;
};

// The address a --break names: a number (integer text) from 0 to 4095, or a label of the
// source. Throws TFailure.
int32_t BreakpointAddress(const std::string& text,
                          const std::vector<std::pair<std::string, int16_t>>& names);

// The loaded program's run: breakpoints, step limit and Ctrl+C set, the run reset and
// started (start), then driven to its stop with standard input for INI; --back and --dump
// after it. Returns the exit code.
template <class TStart>
int DriveRun(TRunDriver& d, const TOptions& o,
             const std::vector<std::pair<std::string, int16_t>>& names, TStart start);
void PrepareRun(TRunDriver& d, const TOptions& o,
                const std::vector<std::pair<std::string, int16_t>>& names);
int FinishRun(TRunDriver& d, const TOptions& o);

template <class TStart>
int DriveRun(TRunDriver& d, const TOptions& o,
             const std::vector<std::pair<std::string, int16_t>>& names, TStart start) {
  PrepareRun(d, o, names);
  start();
  return FinishRun(d, o);
}

// slow and step mode, --trace: the window model (command_run_window.cpp).
int RunInWindow(const TOptions& o);

}  // namespace vorlux::cli

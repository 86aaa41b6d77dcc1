// The state of the machine after a run as JSON (vorlux-cli run --dump).
#pragma once
#include <cstdint>
#include <string>

#include "machine_window/cpu_form_model.h"

namespace vorlux::cli {

// status, status_text, steps, registers, stacks, memory (hexadecimal), prog_start,
// prog_end, running, input_read (the input lines the run consumed), breakpoint (the
// address the run stopped at, or null) and the output window's numbers.
std::string DumpJson(const TCPUFormModel& form, uint64_t inputRead);

}  // namespace vorlux::cli

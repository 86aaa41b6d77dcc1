// The state of the machine after a run as JSON (vorlux-cli run --dump).
#pragma once
#include <string>

#include "machine_window/cpu_form_model.h"

namespace vorlux::cli {

// status, status_text, steps, registers, stacks, memory (hexadecimal), prog_start,
// prog_end, running and the output window's numbers.
std::string DumpJson(const TCPUFormModel& form);

}  // namespace vorlux::cli

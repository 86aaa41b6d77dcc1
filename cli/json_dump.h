// The state of the machine after a run as JSON (vorlux-cli run --dump).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "machine/cpu.h"

namespace vorlux::cli {

// status, status_text, steps, registers, stacks, memory (hexadecimal), prog_start,
// prog_end, running, input_read (the input lines the run consumed), breakpoint (the
// address the run stopped at, or null) and the output window's numbers.
std::string DumpJson(const TCPU& cpu, int status, const std::string& statusText,
                     const std::vector<int16_t>& output, uint64_t inputRead);

}  // namespace vorlux::cli

// The run-status vocabulary shown in the machine window's status line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "machine/codes.h"

namespace vorlux {

// The text of a status code (a TStatus); empty for a code without one.
std::string_view StatusText(int code);
// " Status: " followed by the status text.
std::string StatusLine(int code);
// The text of status 14 for a step back over count instructions ("ein Befehl
// zurückgenommen", "3 Befehle zurückgenommen").
std::string SteppedBackText(uint64_t count);
// The text of status 16 when the history, cut short, reaches only `reach` instructions back.
std::string NoStepBackText(uint64_t reach);

}  // namespace vorlux

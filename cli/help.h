// The texts of vorlux-cli --help and of a usage error, made of the commands' usage lines,
// paragraphs and option rows; the manual page vorlux-cli.1 says the same.
#pragma once
#include <string>
#include <vector>

#include "cli/commands.h"

namespace vorlux::cli {

// After a usage error, on standard error.
std::string UsageText(const std::vector<const TCliCommand*>& commands);
// --help, on standard output.
std::string HelpText(const std::vector<const TCliCommand*>& commands);

}  // namespace vorlux::cli

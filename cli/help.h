// The texts of vorlux-cli --help and of a usage error; the manual page vorlux-cli.1 says
// the same.
#pragma once

namespace vorlux::cli {

extern const char* const kUsage;  // after a usage error, on standard error
extern const char* const kHelp;   // --help, on standard output

}  // namespace vorlux::cli

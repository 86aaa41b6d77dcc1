// What the commands of vorlux-cli share: the settings as the options set them, the files a
// command reads and the source files as the editor holds them. (The machine with its
// window model is window_session.h.)
#pragma once
#include <string>
#include <vector>

#include "assembler/source_lines.h"
#include "cli/io.h"
#include "cli/options.h"
#include "machine/program_run.h"

namespace vorlux::cli {

// The settings: the configuration file (--config, else "Vorlux.Cfg" when there is one,
// else the defaults), then the options that set them. Throws TFailure.
void ApplySettings(const TOptions& o);

// The files the command reads: the program (programWhat says what it is) and the
// configuration file.
std::vector<TInput> Inputs(const TOptions& o, const char* programWhat);

// Reads a source file as the editor would hold it and returns the assembler's lines.
// Throws TFailure.
TSourceLines ReadSource(const std::string& path);

// The machine of the settings as the options set them.
TRunSettings SettingsMachine();

// The file a name stands for, with its extension replaced by ".cod" or ".cod" added.
std::string WithCodExtension(const std::string& path);
// Whether the name ends in ".cod", in any case: a machine-code file.
bool EndsWithCod(const std::string& path);

}  // namespace vorlux::cli

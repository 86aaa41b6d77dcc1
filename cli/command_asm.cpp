// vorlux-cli asm: assembles a source as the assemble command does and writes its machine
// code and, when asked, its listing.
#include <optional>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/io.h"
#include "cli/session.h"
#include "workbench/program_assembly.h"
#include "common/text_file.h"
#include "common/text_util.h"

namespace vorlux::cli {

int RunAsm(const TOptions& o) {
  const std::string cod = o.CodFile.empty() ? WithCodExtension(o.File) : o.CodFile;
  std::vector<TOutputName> outputs{{"-o", cod}};
  if (!o.ListingFile.empty()) outputs.push_back({"-l", o.ListingFile});
  CheckOutputs(Inputs(o, "der Quelltext selbst"), outputs);

  TProgramRun run(SettingsMachine());
  TOutputs out;
  // The listing goes out line by line as the workflow makes it, once the program is loaded.
  std::optional<int> listingOutput;
  std::string line;
  const TListingLines listing = [&](const std::string& utf8Line) {
    if (!listingOutput) listingOutput = out.Begin(o.ListingFile);
    line.assign(utf8Line);
    line += "\r\n";
    out.Append(*listingOutput, line);
  };
  const TAssembleAndLoadResult r =
      AssembleIntoRun(o.File, ReadSource(o.File), run, o.ListingFile.empty() ? nullptr : &listing);
  if (!r.Loaded()) {
    Message(r.Failure);
    return ExitFailed;
  }
  const std::string& base = r.Base;
  if (!o.ListingFile.empty() && !listingOutput) listingOutput = out.Begin(o.ListingFile);
  // The name made from the source's is the command's own file: a link there is replaced.
  out.Add(cod, JoinLinesCrLf(run.Cpu().CodLines()),
          o.CodFile.empty() ? TPathKind::OwnFile : TPathKind::Chosen);
  out.Commit();
  // With an output on standard output the closing message must not mix into it.
  if (UsesStdout({cod, o.ListingFile}))
    Message(AssembledMessage(base));
  else
    gOut.Line(EscapeControlBytes(AssembledMessage(base)));
  return ExitOk;
}

}  // namespace vorlux::cli

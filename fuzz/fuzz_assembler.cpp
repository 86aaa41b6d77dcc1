// The assembler with listing and load: any bytes as a source file, read as the editor
// reads it, assembled, the listing made and the image loaded and run as the assemble
// command and the start command do.
#include <cstddef>
#include <cstdint>
#include <string>

#include "assembler/assemble.h"
#include "common/text_file.h"
#include "common/text_util.h"
#include "fuzz_support.h"
#include "workbench/workflow.h"

using namespace vorlux;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ChooseSettings(size);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TextEncoding encoding;
  const std::string text = DecodeText(bytes, encoding);
  VORLUX_FUZZ_CHECK(IsValidUtf8(text));
  VORLUX_FUZZ_CHECK(DecodeText(EncodeText(text, encoding), encoding) == text);
  const std::vector<std::string> lines = AssemblerLines(text);

  fuzz::TBareMachine bare;
  TNullAssemblerEditor editor;
  const TAssemblyResult result = AssembleLines(bare.Cpu, lines, &editor);
  // Every message is shown as it stands: it must be valid UTF-8.
  VORLUX_FUZZ_CHECK(IsValidUtf8(result.message));
  if (!result.ok) {
    VORLUX_FUZZ_CHECK(result.image.empty() && result.listing.empty());
    VORLUX_FUZZ_CHECK(result.errorLine >= 1);
    return 0;
  }
  VORLUX_FUZZ_CHECK(!result.listing.empty());
  const size_t start = static_cast<uint16_t>(bare.Cpu.GetProgStartAdr());
  const bool fits = result.image.size() == 0 || start + result.image.size() < MemSize;
  // Exactly an image that does not fit is refused.
  bool loaded = false;
  bare.Cpu.LoadProg("FUZZ.Cod", result.image, loaded);
  VORLUX_FUZZ_CHECK(loaded == fits);
  if (!fits || !fuzz::RunsThroughTheWindow(size)) return 0;

  // The assemble command and the start command, on the window model.
  fuzz::TMachine m;
  const TAssemblyResult again = AssembleLines(m.Cpu, lines, nullptr);
  VORLUX_FUZZ_CHECK(again.ok && again.image == result.image && again.listing == result.listing);
  VORLUX_FUZZ_CHECK(LoadAssembledProgram(m.Form, "FUZZ", again));
  VORLUX_FUZZ_CHECK(m.Cpu.Loaded);
  fuzz::RunInAllModes(m);
  return 0;
}

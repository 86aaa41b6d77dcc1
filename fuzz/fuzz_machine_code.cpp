// The machine-code reader: any bytes as a .cod file, loaded from a file as the program
// menu's load command does and from memory, which must agree; a loaded program is then
// run in all three modes, and written back, which must load as the same program.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/text_file.h"
#include "fuzz_support.h"
#include "workbench/workflow.h"

using namespace vorlux;

namespace {

struct TLoaded {
  bool Ok;
  int Status;
  int16_t Start, End;
  uint8_t Memory[kMemoryCapacity];
};

TLoaded Snapshot(const fuzz::TBareMachine& m, bool ok) {
  TLoaded s{ok, m.Window.LastStatus, m.Cpu.ProgStartAdr, m.Cpu.ProgEndAdr, {}};
  std::memcpy(s.Memory, m.Cpu.Memory, sizeof s.Memory);
  return s;
}

bool Same(const TLoaded& a, const TLoaded& b) {
  return a.Ok == b.Ok && a.Status == b.Status && a.Start == b.Start && a.End == b.End &&
         std::memcmp(a.Memory, b.Memory, sizeof a.Memory) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ChooseSettings(size);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  fuzz::TBareMachine fromText;
  bool textOk = false;
  fromText.Cpu.LoadProgText("x.cod", bytes, textOk);

  fuzz::TBareMachine fromFile;
  const fuzz::TMemoryFile file(bytes);
  bool ok = false;
  try {
    fromFile.Cpu.LoadProgFile(file.Path(), ok);
  } catch (const EFileError&) {
    VORLUX_FUZZ_CHECK(false);  // a file in memory can always be read
  }
  VORLUX_FUZZ_CHECK(Same(Snapshot(fromFile, ok), Snapshot(fromText, textOk)));
  if (!ok) {
    VORLUX_FUZZ_CHECK(fromFile.Window.LastStatus == StatusBadFormat || fromFile.Window.LastStatus == StatusProgramTooLarge);
    return 0;
  }

  // What a loaded program writes back loads as the same program.
  TCPU& cpu = fromFile.Cpu;
  const std::string written = JoinLinesCrLf(cpu.CodLines());
  fuzz::TBareMachine back;
  bool backOk = false;
  back.Cpu.LoadProgText("y.cod", written, backOk);
  VORLUX_FUZZ_CHECK(backOk);
  VORLUX_FUZZ_CHECK(back.Cpu.ProgStartAdr == cpu.ProgStartAdr && back.Cpu.ProgEndAdr == cpu.ProgEndAdr);
  VORLUX_FUZZ_CHECK(JoinLinesCrLf(back.Cpu.CodLines()) == written);
  if (!fuzz::RunsThroughTheWindow(size)) return 0;

  // The program menu's load command and the start command, on the window model.
  fuzz::TMachine m;
  VORLUX_FUZZ_CHECK(LoadMachineCodeFile(m.Form, file.Path()));
  fuzz::RunInAllModes(m);
  return 0;
}

#include "cli/json_dump.h"

#include "common/integer_text.h"
#include "common/text_util.h"
#include "machine/cpu.h"
#include "machine/status.h"

namespace vorlux::cli {

std::string DumpJson(const TCPUFormModel& form, uint64_t inputRead) {
  TCPU& cpu = form.Cpu();
  std::string j = "{\n";
  const int status = form.LastStatus();
  j += "  \"status\": " + std::to_string(status) + ",\n";
  j += "  \"status_text\": ";
  // The status line's text (a step back names how many instructions it took back).
  const std::string& line = form.StatusLineText();
  const std::string prefix = " Status: ";
  AppendJsonString(j, line.compare(0, prefix.size(), prefix) == 0 ? line.substr(prefix.size())
                                                                  : std::string(StatusText(status)));
  j += ",\n  \"steps\": " + std::to_string(cpu.Steps()) + ",\n";
  j += "  \"registers\": [";
  for (int i = 0; i < kRegisterCount; ++i) {
    if (i) j += ", ";
    j += std::to_string(cpu.GetReg(i));
  }
  j += "],\n  \"stacks\": [";
  for (int s = 0; s < kStackCount; ++s) {
    j += s ? ", [" : "[";
    const auto& items = cpu.Stacks[s].Items;
    for (size_t k = 0; k < items.size(); ++k) {
      if (k) j += ", ";
      j += std::to_string(items[k]);
    }
    j += "]";
  }
  j += "],\n  \"memory\": \"";
  static const char kHex[] = "0123456789abcdef";
  for (int a = 0; a < cpu.MemSize() && a < kMemoryCapacity; ++a) {
    j += kHex[cpu.Memory[a] >> 4];
    j += kHex[cpu.Memory[a] & 15];
  }
  j += "\",\n";
  j += "  \"prog_start\": " + std::to_string(cpu.ProgStartAdr) + ",\n";
  j += "  \"prog_end\": " + std::to_string(cpu.ProgEndAdr) + ",\n";
  j += std::string("  \"running\": ") + (cpu.Running ? "true" : "false") + ",\n";
  j += "  \"input_read\": " + std::to_string(inputRead) + ",\n";
  j += "  \"breakpoint\": " +
       (cpu.BreakpointStop() < 0 ? std::string("null") : std::to_string(cpu.BreakpointStop())) + ",\n";
  j += "  \"output\": [";
  const TLineList& output = form.Output();
  for (int k = 0; k < output.Count(); ++k) {
    if (k) j += ", ";
    int32_t v = 0;
    TryStrToInt(output.Text(k), v);
    j += std::to_string(v);
  }
  j += "]\n}\n";
  return j;
}

}  // namespace vorlux::cli

/*
 * Builds the dump as one string with a fixed order of keys, reading the machine without changing
 * it. Commas are written before each element but the first, so empty lists come out as valid "[]".
 */
#include "cli/json_dump.h"

#include "common/text_util.h"

namespace vorlux::cli {

std::string DumpJson(const TCPU& cpu, int status, const std::string& statusText,
                     const std::vector<int16_t>& output, uint64_t inputRead) {
  std::string j = "{\n";
  j += "  \"status\": " + std::to_string(status) + ",\n";
  j += "  \"status_text\": ";
  // No quotes are added around this call, so AppendJsonString has to supply them.
  AppendJsonString(j, statusText);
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
  // Two digits per cell without separators, high half first: a cell of 42 becomes "2a", and
  // address 3 sits at characters 6 and 7.
  for (int a = 0; a < cpu.MemSize() && a < kMemoryCapacity; ++a) {
    j += kHex[cpu.Memory[a] >> 4];
    j += kHex[cpu.Memory[a] & 15];
  }
  j += "\",\n";
  j += "  \"prog_start\": " + std::to_string(cpu.ProgStartAdr) + ",\n";
  j += "  \"prog_end\": " + std::to_string(cpu.ProgEndAdr) + ",\n";
  j += std::string("  \"running\": ") + (cpu.Running ? "true" : "false") + ",\n";
  j += "  \"input_read\": " + std::to_string(inputRead) + ",\n";
  // Only a negative value means no breakpoint; address 0 is a real stop and prints as 0.
  j += "  \"breakpoint\": " +
       (cpu.BreakpointStop() < 0 ? std::string("null") : std::to_string(cpu.BreakpointStop())) + ",\n";
  j += "  \"output\": [";
  for (size_t k = 0; k < output.size(); ++k) {
    if (k) j += ", ";
    j += std::to_string(output[k]);
  }
  j += "]\n}\n";
  return j;
}

}  // namespace vorlux::cli

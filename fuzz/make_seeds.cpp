// Makes the seed corpora the harnesses start from: the machine code of every example
// program (as "vorlux-cli asm" writes it), configuration files for a few settings and
// history files, each into the folder named after its harness.
//   make_seeds SEED-FOLDER EXAMPLE.ass...
#include <cstdio>
#include <string>
#include <vector>

#include "assembler/assemble.h"
#include "common/text_file.h"
#include "common/text_util.h"
#include "fuzz_support.h"
#include "settings/config_file.h"
#include "settings/settings.h"
#include "workbench/files.h"
#include "workbench/workflow.h"

using namespace vorlux;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "Aufruf: make_seeds SEED-ORDNER BEISPIEL.ass...\n");
    return 64;
  }
  const std::string seeds = argv[1];
  const std::string codFolder = seeds + "/fuzz_machine_code", cfgFolder = seeds + "/fuzz_config";
  std::string error;
  for (int k = 2; k < argc; ++k) {
    std::string bytes;
    if (!ReadFileBytes(argv[k], bytes, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    fuzz::ChooseSettings(1);  // 4096 bytes, every register and stack
    fuzz::TMachine m;
    TextEncoding encoding;
    const TAssemblyResult result = AssembleLines(m.Cpu, AssemblerLines(DecodeText(bytes, encoding)), nullptr);
    if (!result.ok || !LoadAssembledProgram(m.Form, "SEED", result)) continue;
    const std::string path = codFolder + "/" + ProgramBaseName(argv[k]) + ".cod";
    if (!WriteFileAtomic(path, JoinLinesCrLf(m.Cpu.CodLines()), error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  struct TConfig {
    const char* Name;
    uint16_t Reg, Stack, Mem;
    const char* Password;
  };
  const TConfig configs[] = {
      {"vorgabe", 3, 0, 1024, "Vorlux"},
      {"alles", 0xFFFF, 0xFFFF, 4096, "Lehrer\r\n\x10\x1A!"},
      {"klein", 0x00FF, 0x0001, 256, ""},
  };
  for (const TConfig& c : configs) {
    RegActivation = c.Reg;
    StackActivation = c.Stack;
    MemSize = c.Mem;
    SystemPassword = c.Password;
    if (!WriteFileAtomic(cfgFolder + "/" + c.Name + ".cfg", ConfigFileContent(), error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  const std::vector<std::string> histories[] = {
      {"/home/schueler/summe.ass"},
      {"C:\\KURS\\TEST.ASS", "/tmp/Größe.ass", "NONAME1.ASS", std::string(300, 'x')},
  };
  int n = 0;
  for (const auto& paths : histories) {
    const std::string path = seeds + "/fuzz_history/" + std::to_string(++n) + ".lst";
    if (!WriteFileAtomic(path, HistoryFileBytes(paths), error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}

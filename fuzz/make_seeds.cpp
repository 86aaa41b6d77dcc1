// Makes the seed corpora the harnesses start from: the machine code of every example
// program (as "vorlux-cli asm" writes it), configuration files for a few settings, history
// files, a deeply nested exercise and a few inputs for the input lines, each into the
// folder named after its harness.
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

// Parts of the nested exercise's table name.
constexpr int kNestedParts = 40000;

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
  // An exercise whose table name has 40,000 dotted parts: tables nested that deep, unless
  // the reader refuses such a name first.
  std::string nested = "titel = \"x\"\n[a";
  for (int k = 1; k < kNestedParts; ++k) nested += ".a";
  nested += "]\n[[fall]]\nname = \"a\"\nausgabe = []\n";
  if (!WriteFileAtomic(seeds + "/fuzz_exercise/tief.aufgabe", nested, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Standard input: numbers in every form the input window takes and some it refuses,
  // line ends of both kinds, a byte-order mark, control bytes, Windows-1252, and (first
  // byte 0xFF) a line at the reader's bound.
  const std::string inputs[] = {
      "5\n7\n0\n",
      "$10\r\n  4\r\n0\r\n",
      "\xEF\xBB\xBF" "5\n\x1B[2J\n\xE4\n0\n",
      "1\r2\n+3\n-4\n 5 \n\n$7fff\n$8000\n70000\n2147483647\n-2147483648\n2147483648\n",
      "\xFF" "1\n7\n0\n",
  };
  n = 0;
  for (const std::string& input : inputs) {
    const std::string path = seeds + "/fuzz_input_lines/" + std::to_string(++n) + ".txt";
    if (!WriteFileAtomic(path, input, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}

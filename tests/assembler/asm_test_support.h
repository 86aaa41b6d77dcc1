// A model computer, a recording editor and small helpers for the assembler tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assembler/assemble.h"
#include "assembler/assembler.h"
#include "machine/cpu.h"

namespace vorlux {
namespace testing_asm {

// Remembers everything the assembler tells its editor.
class TRecordingEditor : public TAssemblerEditor {
 public:
  void ShowMsg(const std::string& text) override { Messages.push_back(text); }
  void SelectLine(int lineNr) override { Selected.push_back(lineNr); }
  void SetProgress(int value) override { Progress.push_back(value); }
  std::string LastMessage() const { return Messages.empty() ? std::string() : Messages.back(); }

  std::vector<std::string> Messages;
  std::vector<int> Selected;
  std::vector<int> Progress;
};

// The bytes of an image as upper-case hexadecimal pairs separated by blanks.
inline std::string Hex(const TMemoryImage& image) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < image.size(); ++i) {
    const int v = image[i];
    if (!out.empty()) out += ' ';
    out += kDigits[(v >> 4) & 15];
    out += kDigits[v & 15];
  }
  return out;
}

// A machine with the given register activation and memory size, and an assembler on it.
class AsmFixture : public ::testing::Test {
 protected:
  void Machine(uint16_t regWord = 3, uint16_t memSize = 1024) {
    MemSize = memSize;
    Cpu = std::make_unique<TCPU>(Abbruch, MemSize);
    Cpu->InitSystem(regWord, 0);
    Cpu->SetWindow(&Window);
  }
  void SetUp() override { Machine(); }

  // Assembles the lines with a fresh assembler; Asm stays for inspection.
  void Assemble(const std::vector<std::string>& lines) {
    Source = lines;
    Editor = TRecordingEditor();
    Asm = std::make_unique<TAssembler>(*Cpu, &Editor);
    Asm->Initialize(Source);
    Asm->Start();
  }
  // An assembler ready for calling its parts directly on line 1 at address 0.
  void Prepare() {
    Source = {""};
    Editor = TRecordingEditor();
    Asm = std::make_unique<TAssembler>(*Cpu, &Editor);
    Asm->Initialize(Source);
    Asm->LineNr = 1;
  }
  // The definition of name in NameList, or empty.
  std::string Definition(const std::string& name) const {
    for (size_t i = 0; i < Asm->NameList.Count(); ++i)
      if (TAssembler::EntryName(Asm->NameList[i]) == name) return Asm->NameList[i];
    return std::string();
  }

  bool Abbruch = false;
  uint16_t MemSize = 1024;
  TNullCPUWindow Window;
  std::unique_ptr<TCPU> Cpu;
  TRecordingEditor Editor;
  std::vector<std::string> Source;
  std::unique_ptr<TAssembler> Asm;
};

}  // namespace testing_asm
}  // namespace vorlux

/*
 * Checks the parts of the machine that a run rests on: registers, memory, stacks, the mnemonic
 * table and the decoding of single instructions. No program runs here; the tests call the machine
 * directly and read the result from its fields or from the fake window. General register r is
 * found at index r + 6, behind the six special registers.
 */
#include <gtest/gtest.h>
#include <cstring>

#include "common/word16.h"
#include "fake_window.h"
#include "machine/operations.h"

namespace vorlux::test {
namespace {

TEST(CpuState, DefaultActivationAndNames) {
  // The word 3 has bits 0 and 1 set, which activates general registers 0 and 1 at indices 6 and 7.
  // The special registers at 0 to 5 are active without a bit of their own. Further down, 0x8000
  // activates general register 15, at index 21.
  TMachineFixture m(3, 0);
  for (int i = 0; i <= 7; ++i) EXPECT_FALSE(m.Cpu.Register[i].Inactive) << i;
  for (int i = 8; i < kRegisterCount; ++i) EXPECT_TRUE(m.Cpu.Register[i].Inactive) << i;
  for (int j = 0; j < kStackCount; ++j) EXPECT_TRUE(m.Cpu.Stacks[j].Inactive);
  EXPECT_EQ(m.Cpu.Register[0].Name, "Befehlszähler");
  EXPECT_EQ(m.Cpu.Register[2].Name, "Vergleichsreg.");
  EXPECT_EQ(m.Cpu.Register[21].Name, "Register 15");
  EXPECT_TRUE(m.Cpu.GetRegState(2));
  EXPECT_FALSE(m.Cpu.GetRegState(1));
  TMachineFixture all(0x8000, 0);
  EXPECT_FALSE(all.Cpu.Register[21].Inactive);
  EXPECT_TRUE(all.Cpu.Register[6].Inactive);
}

TEST(CpuState, RegistersWrapAndRefreshOutsideRunMode) {
  TMachineFixture m;
  // Values wrap to 16 bits: 40000 - 65536 = -25536.
  m.Cpu.SetReg(7, 40000);
  EXPECT_EQ(m.Cpu.GetReg(7), -25536);
  EXPECT_EQ(m.Window.RegisterShows[7], 1);
  // In run mode a change is not shown while the run is not ending...
  m.Window.Select(TRunMode::Run);
  m.Cpu.SetReg(7, 1);
  EXPECT_EQ(m.Window.RegisterShows[7], 1);
  EXPECT_TRUE(m.Window.Statuses.empty());
  // ...but asking whether it ends has its side effects: StatusEnded when BefReg holds EOJ.
  m.Cpu.SetReg(BefReg, OpEOJ);
  EXPECT_EQ(m.Window.LastStatus(), StatusEnded);
  EXPECT_EQ(m.Window.RegisterShows[BefReg], 1);
  // BefReg still holds EOJ, so the run counts as ending and the change is shown although run mode
  // is selected.
  m.Cpu.ClearRegister(7);
  EXPECT_EQ(m.Window.RegisterShows[7], 2);
}

TEST(CpuState, MemoryBytesAndBounds) {
  TMachineFixture m;
  // Only the low byte is stored: 300 - 256 = 44.
  m.Cpu.SetMem(10, 300);
  EXPECT_EQ(m.Cpu.GetMem(10), 44);
  EXPECT_FALSE(m.Abbruch);
  EXPECT_EQ(m.Cpu.GetMem(m.MemSize), 0);  // beyond MemSize, but inside the array
  EXPECT_FALSE(m.Abbruch);
  // 4096 is the first address behind the array, -1 the last one before it. The flag is reset
  // between the read and the write, so that each of them has to set it itself.
  for (int a : {4096, -1}) {
    m.Abbruch = false;
    m.Window.Statuses.clear();
    EXPECT_EQ(m.Cpu.GetMem(a), 0);
    EXPECT_TRUE(m.Abbruch);
    EXPECT_EQ(m.Window.Statuses, std::vector<int>{StatusInvalidAddress});
    m.Abbruch = false;
    m.Cpu.SetMem(a, 1);
    EXPECT_TRUE(m.Abbruch);
  }
}

TEST(CpuState, InitSystemClearsOnlyBelowMemSize) {
  bool abbruch = false;
  uint16_t size = 256;
  // No window is set, so InitSystem has to work without one.
  TCPU cpu(abbruch, size);
  cpu.Memory[255] = 1;
  cpu.Memory[256] = 2;
  cpu.InitSystem(3, 0);
  EXPECT_EQ(cpu.Memory[255], 0);
  EXPECT_EQ(cpu.Memory[256], 2);
}

TEST(CpuState, Stacks) {
  TMachineFixture m;
  for (int v : {-32768, 32767, 0}) {
    m.Cpu.StackPush(3, static_cast<int16_t>(v));
    EXPECT_EQ(m.Cpu.StackTop(3), v);
    EXPECT_EQ(m.Cpu.StackPop(3), v);
  }
  m.Cpu.StackPush(3, 1);
  EXPECT_FALSE(m.Cpu.StackEmpty(3));
  m.Cpu.StackClear(3);
  EXPECT_TRUE(m.Cpu.StackEmpty(3));
}

TEST(Mnemonics, CodeNrAndGetMnemonic) {
  TMachineFixture m;
  // 256 means not found. A mnemonic must be in capitals and padded to five characters, while a
  // sixth character is ignored, as STARTX shows.
  const std::pair<const char*, int> cases[] = {
      {"LDA  ", 88}, {"B    ", 86}, {"BR   ", 7},  {"USING", 132}, {"NOPR ", 0},
      {"LDA", 256},  {"lda  ", 256}, {"EOJ  ", 10}, {"BNE  ", 78},  {"START", 131},
      {"STARTX", 131}, {"", 256}};
  for (auto [text, code] : cases) EXPECT_EQ(m.Cpu.CodeNr(text), code) << text;
  EXPECT_EQ(m.Cpu.GetMnemonic(73), "BH   ");
  EXPECT_EQ(m.Cpu.GetMnemonic(200), "NOPR ");
  // Only the low byte of the code counts: 344 - 256 = 88, the code of LDA.
  EXPECT_EQ(m.Cpu.GetMnemonic(256 + 88), "LDA  ");
}

struct TDecodeCase {
  std::vector<int> Bytes;
  int Reg2, Reg3;
  const char* Mnemonic;
  int IsRX, R1, X, Op2;
};

TEST(Decoding, Examples) {
  // The address is displacement plus base plus index: the bytes 0x12 0x20 0x05 name register 2 as
  // both, so 1000 + 1000 + 5 = 2005. In the branch 0x47 0x83 the 8 selects BE and register 3 adds
  // 100 to 16, yet X is reported as 0. Code 0x07 is BR only with the mask F, otherwise NOPR.
  const TDecodeCase cases[] = {
      {{0x07, 0x35}, 0, 0, "NOPR ", 0, 3, 5, 0},
      {{0x07, 0xF5}, 0, 0, "BR   ", 0, 0, 5, 0},
      {{0x47, 0x00, 0x01, 0x00}, 0, 0, "NOP  ", 1, 0, 0, 256},
      {{0x47, 0x83, 0x00, 0x10}, 0, 100, "BE   ", 1, 8, 0, 116},
      {{0x58, 0x10, 0x20, 0x05}, 1000, 0, "LDA  ", 1, 1, 0, 1005},
      {{0x58, 0x12, 0x20, 0x05}, 1000, 0, "LDA  ", 1, 1, 2, 2005},
      {{0x0A, 0x04}, 0, 0, "EOJ  ", 0, 0, 0, 0},
      {{200, 0x12}, 0, 0, "NOPR ", 0, 1, 2, 0},
      {{73, 0x12, 0x00, 0x08}, 0, 0, "BH   ", 1, 1, 2, 8},
      {{128, 0x00, 0x00, 0x08}, 0, 0, "END  ", 1, 0, 0, 8},
      {{0x1A, 0x12}, 0, 0, "ADDR ", 0, 1, 2, 0},
  };
  for (const auto& c : cases) {
    TMachineFixture m;
    m.Load(40, c.Bytes);
    m.SetGeneral(2, c.Reg2);
    m.SetGeneral(3, c.Reg3);
    TCommand cmd;
    m.Cpu.GetCommand(40, cmd);
    EXPECT_EQ(cmd.Adr, 40);
    EXPECT_EQ(cmd.Mnemonic.View(), c.Mnemonic);
    EXPECT_EQ(cmd.IsRX, c.IsRX) << c.Mnemonic;
    EXPECT_EQ(cmd.R1, c.R1) << c.Mnemonic;
    EXPECT_EQ(cmd.X, c.X) << c.Mnemonic;
    EXPECT_EQ(cmd.Op2, c.Op2) << c.Mnemonic;
  }
}

TEST(Decoding, EffectiveAddressWraps) {
  TMachineFixture m;
  m.Load(0, {0x58, 0x10, 0x2F, 0xFF});  // D = 4095, base register 2
  m.SetGeneral(2, 32767);
  TCommand cmd;
  m.Cpu.GetCommand(0, cmd);
  // 32767 + 4095 = 36862 does not fit 16 bits and becomes -28674.
  EXPECT_EQ(cmd.Op2, ToWord(32767 + 4095));
  EXPECT_LT(cmd.Op2, 0);
}

}  // namespace
// The mnemonic table, the decoding of the branch family and the form of every code come
// from the one table of operations.
TEST(CpuState, OperationTableDrivesMnemonicsAndDecoding) {
  TMachineFixture m;
  for (int i = 0; i < kOperationCount; ++i) {
    const TOperation& op = kOperations[i];
    const std::string padded = std::string(op.Mnemonic) + std::string(5 - std::strlen(op.Mnemonic), ' ');
    EXPECT_EQ(m.Cpu.CodeNr(padded), op.Code) << op.Mnemonic;
    // Comparing the pointers also proves that no two rows share a code.
    EXPECT_EQ(OperationAt(op.Code), &op);
    TCommand c;
    if (op.Form == TOpForm::Branch) {
      // Branches are stored under OpNOP with their condition mask in the high half of the second
      // byte; decoding turns the mask back into the branch's own mnemonic.
      m.Load(100, {OpNOP, BranchMask(op.Code) << 4, 0x01, 0x00});
      m.Cpu.GetCommand(100, c);
      EXPECT_EQ(c.Mnemonic, TMnemonic::Of(op.Mnemonic));
      EXPECT_EQ(c.R1, BranchMask(op.Code));
      EXPECT_EQ(c.IsRX, 1);
    } else if (op.Code != OpBR && op.Code != OpEOJ && op.Code != OpNOP) {
      // The codes left out here are read together with their second byte, so one fixed byte does
      // not suit them.
      m.Load(100, {op.Code, 0x12, 0x00, 0x10});
      m.Cpu.GetCommand(100, c);
      EXPECT_EQ(c.Mnemonic, TMnemonic::Of(op.Mnemonic));
      EXPECT_EQ(c.IsRX, op.Form == TOpForm::RR ? 0 : 1) << op.Mnemonic;
    }
  }
  EXPECT_EQ(OperationAt(200), nullptr);
  EXPECT_TRUE(IsBR(OpBR, 0xF3));
  EXPECT_FALSE(IsBR(OpBR, 0x73));
  EXPECT_FALSE(IsBR(OpNOP, 0xF3));
}

}  // namespace vorlux::test

#include <gtest/gtest.h>

#include "common/word16.h"
#include "fake_window.h"

namespace vorlux::test {
namespace {

// Decodes and executes the instruction at IC as the run loop does, without advancing IC.
bool Exec(TMachineFixture& m) {
  const int16_t ic = m.Cpu.GetReg(BefZaehler);
  m.Cpu.GetCommand(ic, m.Cpu.Command);
  m.Cpu.SetReg(BefReg, m.Cpu.GetMem(ic));
  bool ok = false;
  m.Cpu.ExecuteCommand(ok);
  return ok;
}

struct TArithCase {
  const char* Name;
  int Op;
  int A, B;
  int Result;
};

TEST(Execute, RegisterArithmeticWraps) {
  const TArithCase cases[] = {
      {"LDCR -32768", 0x13, 0, -32768, -32768}, {"LDCR 5", 0x13, 0, 5, -5},
      {"LDR", 0x18, 1, 77, 77},                 {"ADDR 32767+1", 0x1A, 32767, 1, -32768},
      {"SUBR -32768-1", 0x1B, -32768, 1, 32767}, {"MULR 300*300", 0x1C, 300, 300, 24464},
      {"DIVR -7/2", 0x1D, -7, 2, -3},           {"DIVR 7/-2", 0x1D, 7, -2, -3},
      {"DIVR -32768/-1", 0x1D, -32768, -1, -32768},
  };
  for (const auto& c : cases) {
    TMachineFixture m;
    m.Load(100, {c.Op, 0x12});
    m.SetGeneral(1, c.A);
    m.SetGeneral(2, c.B);
    EXPECT_TRUE(Exec(m)) << c.Name;
    EXPECT_EQ(m.Reg(1), c.Result) << c.Name;
  }
}

TEST(Execute, StorageArithmeticUsesBigEndianWords) {
  struct {
    int Op, A;
    int Hi, Lo;
    int Result;
  } cases[] = {{0x58, 0, 0xFF, 0xFE, -2},     {0x5A, 32767, 0x00, 0x01, -32768},
               {0x5B, 10, 0x00, 0x03, 7},     {0x5C, 300, 0x01, 0x2C, 24464},
               {0x5D, -7, 0x00, 0x02, -3},    {0x41, 0, 0x00, 0x00, 200}};
  for (const auto& c : cases) {
    TMachineFixture m;
    m.Load(100, {c.Op, 0x10, 0x00, 200});
    m.Cpu.Memory[200] = static_cast<uint8_t>(c.Hi);
    m.Cpu.Memory[201] = static_cast<uint8_t>(c.Lo);
    m.SetGeneral(1, c.A);
    EXPECT_TRUE(Exec(m)) << c.Op;
    EXPECT_EQ(m.Reg(1), c.Result) << c.Op;
  }
}

TEST(Execute, DivisionByZeroChangesNothing) {
  for (std::vector<int> bytes : {std::vector<int>{0x1D, 0x12}, std::vector<int>{0x5D, 0x10, 0x00, 200}}) {
    TMachineFixture m;
    m.Load(100, bytes);
    m.SetGeneral(1, 9);
    EXPECT_FALSE(Exec(m));
    EXPECT_EQ(m.Window.LastStatus(), StatusDivisionByZero);
    EXPECT_EQ(m.Reg(1), 9);
    EXPECT_EQ(m.Cpu.GetReg(BefZaehler), 100);
  }
}

TEST(Execute, Compares) {
  struct {
    std::vector<int> Bytes;
    int A, B;
    int Vgl;
  } cases[] = {{{0x19, 0x12}, -1, 1, 4}, {{0x19, 0x12}, 3, 3, 8}, {{0x19, 0x12}, 5, -5, 2},
               {{0x59, 0x10, 0x00, 200}, 5, -1, 2}, {{0x59, 0x10, 0x00, 200}, -2, -1, 4}};
  for (const auto& c : cases) {
    TMachineFixture m;
    m.Load(100, c.Bytes);
    m.SetGeneral(1, c.A);
    m.SetGeneral(2, c.B);
    m.Cpu.Memory[200] = HighByte(c.B);
    m.Cpu.Memory[201] = LowByte(c.B);
    EXPECT_TRUE(Exec(m));
    EXPECT_EQ(m.Cpu.GetReg(VglReg), c.Vgl);
  }
}

// Whether a branch of each mask (0 to 15) is taken, for the compare register holding 0 (no
// comparison yet), 2 (high), 4 (low) and 8 (equal), as the help pages state it: the table
// of the branches in befehle.html (B 15 always, BE 8, BNE 7, BH 2, BL 4, BNH 13, BNL 11),
// the compare register in modellrechner.html (while it holds 0 every conditional branch is
// taken), and so for the masks without a mnemonic: each of the bits 8, 4 and 2 stands for
// the result of that value, bit 1 for none; NOP (0) never branches.
struct TBranchRow {
  int Mask;
  bool Taken[4];  // compare register 0, 2, 4, 8
};
constexpr TBranchRow kBranchTable[] = {
    {0, {false, false, false, false}},  // NOP
    {1, {true, false, false, false}},
    {2, {true, true, false, false}},    // BH
    {3, {true, true, false, false}},
    {4, {true, false, true, false}},    // BL
    {5, {true, false, true, false}},
    {6, {true, true, true, false}},
    {7, {true, true, true, false}},     // BNE
    {8, {true, false, false, true}},    // BE
    {9, {true, false, false, true}},
    {10, {true, true, false, true}},
    {11, {true, true, false, true}},    // BNL
    {12, {true, false, true, true}},
    {13, {true, false, true, true}},    // BNH
    {14, {true, true, true, true}},
    {15, {true, true, true, true}},     // B
};

TEST(Execute, EveryBranchMaskAgainstEveryCompareResult) {
  const int compareResults[4] = {0, 2, 4, 8};
  for (const TBranchRow& row : kBranchTable) {
    for (int k = 0; k < 4; ++k) {
      TMachineFixture m;
      m.Load(100, {0x47, row.Mask << 4, 0x00, 200});
      m.Cpu.SetReg(VglReg, compareResults[k]);
      EXPECT_TRUE(Exec(m));
      EXPECT_EQ(m.Cpu.GetReg(BefZaehler), row.Taken[k] ? 196 : 100)
          << "mask " << row.Mask << ", compare register " << compareResults[k];
      EXPECT_EQ(m.Cpu.GetReg(VglReg), compareResults[k]);
    }
  }
}

TEST(Execute, BranchAndLink) {
  {  // BALR 3,0 at 100 links to 100 itself
    TMachineFixture m;
    m.Load(100, {0x05, 0x30});
    EXPECT_TRUE(Exec(m));
    EXPECT_EQ(m.Reg(3), 100);
    EXPECT_EQ(m.Cpu.GetReg(BefZaehler), 100);
  }
  {  // BALR 5,5 reads R2 after writing R1: continue at 102
    TMachineFixture m;
    m.Load(100, {0x05, 0x55});
    m.SetGeneral(5, 500);
    EXPECT_TRUE(Exec(m));
    EXPECT_EQ(m.Reg(5), 102);
    EXPECT_EQ(m.Cpu.GetReg(BefZaehler), 100);
  }
  {  // BAL 4,20(4): the target uses register 4 from before the link
    TMachineFixture m;
    m.Load(100, {0x45, 0x40, 0x40, 20});
    m.SetGeneral(4, 300);
    EXPECT_TRUE(Exec(m));
    EXPECT_EQ(m.Reg(4), 104);
    EXPECT_EQ(m.Cpu.GetReg(BefZaehler), 316);
  }
  {  // BR with mask 15 branches, other masks do nothing
    TMachineFixture m;
    m.Load(100, {0x07, 0xF4});
    m.SetGeneral(4, 300);
    EXPECT_TRUE(Exec(m));
    EXPECT_EQ(m.Cpu.GetReg(BefZaehler), 298);
    TMachineFixture n;
    n.Load(100, {0x07, 0x34});
    n.SetGeneral(4, 300);
    EXPECT_TRUE(Exec(n));
    EXPECT_EQ(n.Cpu.GetReg(BefZaehler), 100);
  }
}

TEST(Execute, StoreRefreshesTheDataLineOutsideRunMode) {
  TMachineFixture m;
  m.Load(100, {0x50, 0x10, 0x00, 10});
  m.SetGeneral(1, -2);
  EXPECT_TRUE(Exec(m));
  EXPECT_EQ(m.Cpu.Memory[10], 0xFF);
  EXPECT_EQ(m.Cpu.Memory[11], 0xFE);
  ASSERT_EQ(m.Window.DataRefreshes.size(), 1u);
  EXPECT_EQ(m.Window.DataRefreshes[0].Address, 10);
  EXPECT_EQ(m.Window.DataRefreshes[0].Line, 5);
  EXPECT_TRUE(m.Window.DataRefreshes[0].Highlight);
  m.Window.Select(TRunMode::Run);
  m.Cpu.SetReg(BefZaehler, 100);
  EXPECT_TRUE(Exec(m));
  EXPECT_EQ(m.Window.DataRefreshes.size(), 1u);
}

TEST(Execute, StackInstructions) {
  TMachineFixture m(0xFFFF, 0);  // stacks inactive: the machine does not care
  m.Load(100, {0x3C, 0x13, 0x3D, 0x23, 0x3D, 0x23, 0x3E, 0x23});
  m.SetGeneral(1, 42);
  EXPECT_TRUE(Exec(m));  // PUSH 1,3
  m.Cpu.SetReg(BefZaehler, 102);
  EXPECT_TRUE(Exec(m));  // POP 2,3
  EXPECT_EQ(m.Reg(2), 42);
  m.SetGeneral(2, 7);
  m.Cpu.SetReg(BefZaehler, 104);
  EXPECT_FALSE(Exec(m));  // POP on the empty stack
  EXPECT_EQ(m.Window.LastStatus(), StatusEmptyStack);
  EXPECT_EQ(m.Reg(2), 7);
  m.Cpu.SetReg(BefZaehler, 106);
  EXPECT_FALSE(Exec(m));  // TOP on the empty stack
  EXPECT_EQ(m.Window.LastStatus(), StatusEmptyStack);
}

TEST(Execute, OutputAndInput) {
  TMachineFixture m;
  m.Load(100, {0x73, 0x00, 0x00, 200, 0x72, 0x00, 0x00, 202});
  m.Cpu.Memory[200] = 0x80;
  EXPECT_TRUE(Exec(m));
  EXPECT_EQ(m.Window.Output, std::vector<int16_t>{-32768});
  EXPECT_EQ(m.Cpu.GetReg(AusReg), -32768);
  m.Window.FailOutput = true;
  m.Cpu.SetReg(AusReg, 0);
  EXPECT_FALSE(Exec(m));
  EXPECT_EQ(m.Window.LastStatus(), StatusNoResources);
  EXPECT_EQ(m.Cpu.GetReg(AusReg), -32768);
  m.Cpu.SetReg(BefZaehler, 104);
  EXPECT_TRUE(Exec(m));
  EXPECT_EQ(m.Window.InputRequests, 1);
}

TEST(Execute, OperandOutsideMemoryAborts) {
  TMachineFixture m;
  m.Load(100, {0x58, 0x12, 0x0F, 0xFF});  // LDA 1,4095(2): the second byte is outside
  EXPECT_TRUE(Exec(m));
  EXPECT_TRUE(m.Abbruch);
  EXPECT_EQ(m.Window.LastStatus(), StatusInvalidAddress);
}

}  // namespace
}  // namespace vorlux::test

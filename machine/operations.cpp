/*
 * Holds the table of operations and answers lookups in it by code. Other code can walk the rows
 * through kOperations and kOperationCount; OperationAt and ShowsDataOperand go through an index of
 * 256 entries instead, built from the rows at the first lookup and only read after that. A row
 * added to the table thus reaches both lookups without further change.
 */
#include "machine/operations.h"

namespace vorlux {

namespace {
constexpr TOpForm RR = TOpForm::RR, RX = TOpForm::RX, Br = TOpForm::Branch,
                  Dir = TOpForm::Directive;
}  // namespace

// Mnemonic, code, form, needs the window, jumps, data operand, meaning.
const TOperation kOperations[] = {
    {"NOP", OpNOP, RX, false, true, false, "keine Operation; mit Maske die Sprungbefehle"},
    {"BALR", OpBALR, RR, false, true, false, "R1 := Folgeadresse; Sprung an die Adresse in R2"},
    {"PUSH", OpPUSH, RR, false, false, false, "R1 auf Stack R2 legen"},
    {"BNH", OpBNH, Br, false, true, false, "Sprung, wenn nicht größer (Maske 13)"},
    {"BR", OpBR, RR, false, true, false, "Sprung an die Adresse in R2 (Maske 15)"},
    {"POP", OpPOP, RR, false, false, false, "R1 := oberstes Element von Stack R2, entfernt"},
    {"B", OpB, Br, false, true, false, "Sprung (Maske 15)"},
    {"EOJ", OpEOJ, RR, true, false, false, "Programmende"},
    {"TOP", OpTOP, RR, false, false, false, "R1 := oberstes Element von Stack R2"},
    {"STA", OpSTA, RX, false, false, true, "R1 in das Wort an Op2 speichern"},
    {"LDCR", OpLDCR, RR, false, false, false, "R1 := -R2"},
    {"LA", OpLA, RX, false, false, true, "R1 := Op2"},
    {"LDA", OpLDA, RX, false, false, true, "R1 := Wort an Op2"},
    {"LDR", OpLDR, RR, false, false, false, "R1 := R2"},
    {"BAL", OpBAL, RX, false, true, false, "R1 := Folgeadresse; Sprung nach Op2"},
    {"CMP", OpCMP, RX, false, false, true, "R1 mit dem Wort an Op2 vergleichen"},
    {"CMPR", OpCMPR, RR, false, false, false, "R1 mit R2 vergleichen"},
    {"BH", OpBH, Br, false, true, false, "Sprung, wenn größer (Maske 2)"},
    {"ADD", OpADD, RX, false, false, true, "R1 := R1 + Wort an Op2"},
    {"ADDR", OpADDR, RR, false, false, false, "R1 := R1 + R2"},
    {"BL", OpBL, Br, false, true, false, "Sprung, wenn kleiner (Maske 4)"},
    {"SUB", OpSUB, RX, false, false, true, "R1 := R1 - Wort an Op2"},
    {"SUBR", OpSUBR, RR, false, false, false, "R1 := R1 - R2"},
    {"BNE", OpBNE, Br, false, true, false, "Sprung, wenn ungleich (Maske 7)"},
    {"MUL", OpMUL, RX, false, false, true, "R1 := R1 * Wort an Op2"},
    {"MULR", OpMULR, RR, false, false, false, "R1 := R1 * R2"},
    {"BE", OpBE, Br, false, true, false, "Sprung, wenn gleich (Maske 8)"},
    {"DIV", OpDIV, RX, false, false, true, "R1 := R1 div Wort an Op2"},
    {"DIVR", OpDIVR, RR, false, false, false, "R1 := R1 div R2"},
    {"BNL", OpBNL, Br, false, true, false, "Sprung, wenn nicht kleiner (Maske 11)"},
    {"INI", OpINI, RX, true, false, true, "eine Zahl aus dem Eingabefenster in das Wort an Op2"},
    {"OUTI", OpOUTI, RX, true, false, true, "das Wort an Op2 in das Ausgabefenster"},
    {"END", OpEND, Dir, false, false, false, "Ende des Quelltexts"},
    {"DC", OpDC, Dir, false, false, false, "Konstante"},
    {"DS", OpDS, Dir, false, false, false, "Speicherplatz"},
    {"START", OpSTART, Dir, false, false, false, "Startadresse"},
    {"USING", OpUSING, Dir, false, false, false, "Basisregister"},
};
// The header declares the array without a size, so sizeof works only here, where the rows are
// known; the count follows when a row is added or removed.
const int kOperationCount = static_cast<int>(sizeof kOperations / sizeof kOperations[0]);

namespace {
// A code without a row keeps null in Row and false in Data. Code is a uint8_t, so a row cannot
// land outside the 256 entries.
struct TByCode {
  const TOperation* Row[256] = {};
  bool Data[256] = {};
  TByCode() {
    for (const TOperation& op : kOperations) {
      // Of two rows with the same code the later one would stay here, so a code must stand in one
      // row only.
      Row[op.Code] = &op;
      Data[op.Code] = op.DataOperand;
    }
  }
};
// The table is built on the first call, which C++ lets happen once even when several threads
// arrive together.
const TByCode& ByCode() {
  static const TByCode table;
  return table;
}
}  // namespace

// Codes outside 0 to 255, such as -1 or 256, give null just as a code without a row does.
const TOperation* OperationAt(int code) {
  return code >= 0 && code < 256 ? ByCode().Row[code] : nullptr;
}

// Reads the copied flag and not the row, so a code without a row needs no null test and gives
// false.
bool ShowsDataOperand(int op) { return op >= 0 && op < 256 && ByCode().Data[op]; }

}  // namespace vorlux

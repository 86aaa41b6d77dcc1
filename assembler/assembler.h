// The assembler of the model computer, TAssembler: one pass over the source lines with a fix-up step
// for the references, a literal pool, numbered error messages, a cross-reference list
// and an assembler listing.
//
// Text encoding. The assembler works on lines of 8-bit characters in Windows-1252, one
// byte per character: the source lines, the scanner's fields, the table entries, the
// memory image and the listing are Windows-1252 (the image holds only digits). The texts
// it hands to TAssemblerEditor::ShowMsg are UTF-8: the German message texts are UTF-8,
// and a name taken from the source (a label, an operand, an operation, a referenced name)
// is converted from Windows-1252 to UTF-8 before it is put into the message.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/source_lines.h"
#include "assembler/text_list.h"
#include "machine/memory_image.h"

namespace vorlux {

class TCPU;

// The three editor operations the assembler reports to.
class TAssemblerEditor {
 public:
  virtual ~TAssemblerEditor() = default;
  // The message panel shows a blank followed by text (UTF-8).
  virtual void ShowMsg(const std::string& text) = 0;
  // Selects source line lineNr completely; lines count from 1.
  virtual void SelectLine(int lineNr) = 0;
  // Sets the progress gauge to value (0 to 100).
  virtual void SetProgress(int value) = 0;
};

// An editor that shows nothing.
class TNullAssemblerEditor : public TAssemblerEditor {
 public:
  void ShowMsg(const std::string&) override {}
  void SelectLine(int) override {}
  void SetProgress(int) override {}
};

// The message of an error code (UTF-8); name is inserted where the message names
// something (codes 0, 2, 9, 10) and is expected in UTF-8 here.
std::string AsmErrorText(int code, std::string_view name);

// A source line that an instruction was assembled from, and the instruction's address.
struct TCodeLine {
  int Line = 0;  // from 1
  int16_t Address = 0;
  bool operator==(const TCodeLine& o) const { return Line == o.Line && Address == o.Address; }
};

class TAssembler {
 public:
  // The numbered errors of the assembler.
  enum TAsmError : int {
    ErrLabelTooLong = 0,     // Marke "name" zu lang
    ErrBadLabel = 1,         // Unzulässiger Markenname
    ErrRegInactive = 2,      // Register name nicht aktiviert
    ErrBadRegister = 3,      // Unzulässige Registernummer
    ErrBracketMissing = 4,   // Klammer ")" fehlt
    ErrBadAddress = 5,       // Ungültige Adresse
    ErrBadNumber = 6,        // Ungültige Zahl
    ErrBadDS = 7,            // Ungültige DS-Anweisung
    ErrBadStart = 8,         // Ungültige Startadresse
    ErrUnknownCommand = 9,   // Unbekannter Befehl: name
    ErrUnknownName = 10,     // Unbekannter Name: name
    ErrStartOdd = 11,        // Startadresse ungerade
    ErrDuplicateName = 12,   // Doppelter Bezeichner
    ErrStartAfterCode = 13,  // START nach Programmcode nicht zulässig
  };

  // Result codes of ReadNumber.
  enum TNumberResult : int { NumOK = 0, NumAbove = 1, NumNotANumber = 2, NumBelow = -1 };

  // cpu: the model computer (its window must be set: START sets the instruction
  // counter). editor: receives messages, line selection and progress; may be null.
  explicit TAssembler(TCPU& cpu, TAssemblerEditor* editor = nullptr);
  TAssembler(const TAssembler&) = delete;
  TAssembler& operator=(const TAssembler&) = delete;

  // --- State -----------------------------------------------------------------------------
  const TSourceLines* Quelltext = nullptr;  // source lines, not owned
  TMemoryImage SourceCode;              // memory image: one byte per address from the start
  TTextList NameList{true};             // definitions (indexed by name)
  TTextList AdressList;                 // open references, in source order
  TTextList StruktList;                 // listing skeleton, one entry per listed line
  // The cross-reference list, and the assembler listing once it has been asked for
  // (GetListing); until then StruktList holds what it is made from.
  std::vector<std::string> Listing;
  std::vector<TCodeLine> CodeLines;     // the lines that hold instructions, in order
  uint8_t UsingReg = 0;                 // base register set by USING
  bool LiteralsWritten = false;         // the literal pool has been placed
  bool ErrorFound = false;              // an error has been reported
  int16_t LocCounter = 0;               // address of the next byte to assemble
  // Number of the source line being assembled, from 1. Kept wider than the 16-bit
  // address values so that sources of more than 32767 lines are counted correctly.
  int LineNr = 0;

  // --- Scanner -----------------------------------------------------------------------------
  // Where the scanner finds the parts of one source line: character positions in the
  // line, from 0, each field as far as the scanner consumes it (a field's characters
  // beyond the 80th are consumed but not taken).
  struct TSpan {
    size_t Begin = 0;
    size_t End = 0;
    bool Empty() const { return Begin == End; }
  };
  struct TLineScan {
    size_t CommentBegin = std::string_view::npos;  // the comment character, or npos
    bool HasOperation = false;  // false: blank or comment only (one element)
    TSpan Label, Operation, First, Second, Rest;
    // One operand only: it stands in Second, and the first operand reads as "0".
    bool SingleOperand = false;
  };
  static TLineScan ScanLine(std::string_view line);
  // Splits one source line: one element (the comment) for a line without operation,
  // otherwise label, operation, first operand, second operand, rest.
  static std::vector<std::string> GetItems(std::string_view line);
  static bool IsBlankLine(std::string_view text);

  // --- Tables ------------------------------------------------------------------------------
  static std::string MakeEntry(std::string_view name, int line, int16_t address);
  static std::string EntryName(std::string_view entry);
  static int EntryLine(std::string_view entry);
  static int16_t EntryAddress(std::string_view entry);
  static bool NameDefined(const TTextList& list, std::string_view name);
  // The label rule: the error code of a label that may not be defined (too long, bad
  // characters), -1 for a well-formed label (whether it is defined already aside).
  static int LabelError(std::string_view label);
  void ParseLabel(const std::string& label);

  // --- Operands ----------------------------------------------------------------------------
  // Reads a number (at most its first five characters) as a 16-bit value and tests it
  // against low and high. value is 0 unless the result is NumOK.
  static int ReadNumber(std::string_view text, int low, int high, int16_t& value);
  int ParseRegNr(std::string_view text);
  void ParseAdrNr(std::string_view operand, int& byte2, int& byte3, int& byte4);

  // --- Code generation ---------------------------------------------------------------------
  void ParseOperator(const std::vector<std::string>& fields);
  void WriteToMemory(int length, int byte1, int byte2, int byte3, int byte4);
  void Nocode();
  void WriteLiterals();
  void WriteAdrToMemory();
  // The operand rules of START, DC and DS for a memory of memSize bytes: the error code,
  // or -1 when the operand is good (value or size then holds what it gives).
  static int StartAddressError(std::string_view operand, int memSize, int16_t& value);
  static int ConstantError(std::string_view operand, int16_t& value);
  static int StorageError(std::string_view operand, int memSize, int& size);

  // --- Driver ------------------------------------------------------------------------------
  // lines stay the caller's and must outlive the assembly (Quelltext refers to them).
  void Initialize(const TSourceLines& lines);
  // The same with lines of their own, which the assembler copies.
  void Initialize(const std::vector<std::string>& lines);
  void Start();
  bool AssembleOK() const { return !ErrorFound; }
  // The whole listing, the assembler listing made now if it has not been yet.
  const std::vector<std::string>& GetListing();
  // The listing's number of lines, and its lines handed out one by one (Windows-1252)
  // without holding the assembler listing as a whole: once, instead of GetListing.
  size_t ListingSize() const;
  void WriteListing(const std::function<void(std::string_view)>& line);
  const TMemoryImage& GetSourceCode() const { return SourceCode; }
  // Reports an error: name in Windows-1252 (source text), line counted from 1.
  void ErrorMessage(std::string_view name, int line, int code);

  // --- Listing -----------------------------------------------------------------------------
  // The first line of the assembler listing section.
  static std::string ListingTitle();
  void CrossRefListe();
  // Hands out the assembler listing section, consuming StruktList.
  void AssemblerListing(const std::function<void(std::string_view)>& line);
  std::string ListingLine(std::string_view entry, int number) const;
  // firstByte: the line's first code byte, or -1 for a line without code.
  static std::string LayoutSourceLine(std::string_view text, int firstByte);

 private:
  void SetProgress(int value) { FEditor->SetProgress(value); }
  // The progress the assembler listing reports, line by line, reported when Start ends.
  void ListingProgress();
  void EncodeInstruction(int length, int byte1, int byte2, int byte3, int byte4);
  void DoStart(const std::vector<std::string>& fields);
  void DoDC(const std::vector<std::string>& fields);
  void DoDS(const std::vector<std::string>& fields);
  void DoEnd();
  // The image byte at position i (callers take address minus start address modulo
  // 65536); -1 when the image has no such byte.
  int ImageByte(long i) const;

  TCPU& FCPU;
  TSourceLines FOwnLines;         // the lines given as texts of their own
  bool FListingPending = false;  // the assembler listing is still to be made
  size_t FPoolChecked = 0;  // references up to here have been looked at by a pool
  TNullAssemblerEditor FNullEditor;
  TAssemblerEditor* FEditor;
};

}  // namespace vorlux

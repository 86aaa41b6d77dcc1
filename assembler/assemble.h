// Assembling a source text the way the editor's assemble command does it, for the
// command-line tool and the desktop editor alike.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assembler/assembler.h"

namespace vorlux {

class TCPU;

// The text the message panel shows while the assembler works (without the panel's blank).
extern const char* const kAssemblingMessage;  // "Das Programm wird assembliert..."

struct TAssemblyResult {
  bool ok = false;
  // The message panel as the editor shows it after the assembly (UTF-8): a blank
  // followed by the last text given to ShowMsg. On success " Das Programm wird
  // assembliert...", on failure " Fehler in Zeile N: ..." (the last report wins).
  std::string message;
  int errorLine = 0;               // the selected (faulty) line, from 1; 0 when ok
  TMemoryImage image;              // memory image, one byte per address; empty unless ok
  std::vector<std::string>
      listing;  // cross-reference list and listing (Windows-1252); empty unless ok
  std::vector<TCodeLine> codeLines;  // the lines holding instructions; empty unless ok
  // The names the program defines (labels and literals, Windows-1252) with their
  // addresses; empty unless ok.
  std::vector<std::pair<std::string, int16_t>> names;
};

// Passes everything on to another editor (may be null) and remembers what the panel
// shows and which line was selected.
class TPanelRecorder : public TAssemblerEditor {
 public:
  explicit TPanelRecorder(TAssemblerEditor* target) : FTarget(target) {}
  void ShowMsg(const std::string& text) override;
  void SelectLine(int lineNr) override;
  void SetProgress(int value) override;

  std::string Panel;
  int Selected = 0;

 private:
  TAssemblerEditor* FTarget;
};

// An assembly as AssembleLines runs it whose listing stays in the assembler until it is
// written out line by line, so that a big listing is never held as a whole. The lines
// must outlive it.
class TOpenAssembly {
 public:
  TOpenAssembly(TCPU& cpu, const TSourceLines& lines, TAssemblerEditor* editor);
  TOpenAssembly(const TOpenAssembly&) = delete;
  TOpenAssembly& operator=(const TOpenAssembly&) = delete;

  // As AssembleLines gives it, with the listing left empty.
  TAssemblyResult Result;
  // The listing's number of lines, and its lines (Windows-1252), once; none unless ok.
  size_t ListingSize() const { return Result.ok ? FAssembler.ListingSize() : 0; }
  void WriteListing(const std::function<void(std::string_view)>& line);

 private:
  TPanelRecorder FRecorder;
  TAssembler FAssembler;
};

// Shows kAssemblingMessage, assembles the lines (Windows-1252) with a new TAssembler
// (Initialize, Start) and, when AssembleOK, takes its image and listing. Loads nothing.
// editor (may be null) receives every message, selection and progress value as well.
// The machine's window must be set: START sets the instruction counter.
TAssemblyResult AssembleLines(TCPU& cpu, const TSourceLines& lines, TAssemblerEditor* editor);
TAssemblyResult AssembleLines(TCPU& cpu, const std::vector<std::string>& cp1252Lines,
                              TAssemblerEditor* editor);

}  // namespace vorlux

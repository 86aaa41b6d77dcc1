// The editor window TEditform: a document window of the main window holding the text
// control Memo1 and a status bar with the caret position, the input mode with its progress
// gauge and the message panel. Sources and listings are shown in editor windows.
#pragma once
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <string>

#include "assembler/assembler.h"
#include "common/text_file.h"
#include "workbench/source_map.h"

namespace vorlux::gui {

class TMainForm;
class TLineGutter;
class TSourceHighlighter;
class TCheckWindow;
class TSourceMarks;

// The text control: Courier New 15 px at normal size, no wrapping, tab stops every eight
// characters, the selection visible without the focus; the main window's shortcuts pass
// through it. Its lines are coloured by their syntax, and the line numbers stand in a
// gutter on the left.
class TMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  static constexpr int kFontPixels = 15;  // at normal size

  TMemo(TMainForm& main, QWidget* parent);
  // Whether the tab key inserts a tab character (a listing window does not).
  void SetWantTabs(bool want) { setTabChangesFocus(!want); }

  TLineGutter* Gutter() const { return FGutter; }
  TSourceHighlighter* Highlighter() const { return FHighlighter; }
  // The line numbers of the gutter; its column of marks stays.
  void SetLineNumbersVisible(bool visible);
  bool LineNumbersVisible() const { return FLineNumbers; }
  // No gutter at all (a listing window).
  void HideGutter();
  bool GutterShown() const { return FGutterShown; }
  // The text's size in percent of the normal size (common/zoom.h).
  void SetZoom(int percent);
  int Zoom() const { return FZoom; }
  // The text's font at normal size, whatever the zoom (printing uses it).
  static QFont NormalFont();

 signals:
  void KeyReleased();
  void Clicked();
  void MouseReleased();
  // Ctrl with the mouse wheel: steps > 0 asks for a larger text, < 0 for a smaller one.
  void ZoomRequested(int steps);

 protected:
  bool event(QEvent* e) override;  // also: the palette changed, the scheme's colours follow
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  friend class TLineGutter;  // reads the geometry of the lines in view
  // Text, background and selection in the palette's colour scheme.
  void ApplySchemeColours();
  void UpdateGutterWidth();
  void PlaceGutter();
  void UpdateGutter(const QRect& rect, int dy);

  TMainForm& FMain;
  // The keys of a menu shortcut went to the menu; their release is not typing.
  bool FShortcutKeysDown = false;
  TLineGutter* FGutter = nullptr;
  TSourceHighlighter* FHighlighter = nullptr;
  bool FLineNumbers = true;
  bool FGutterShown = true;
  int FZoom = 100;
  int FWheelAngle = 0;  // wheel turns not yet a whole step
};

class TEditform : public QMdiSubWindow {
  Q_OBJECT
 public:
  static const char* const kSaveQuestion;  // "Änderungen speichern in '%s'?"

  TEditform(TMainForm& main, const QString& fileName);

  TMemo* Memo1() const { return FMemo1; }
  const QString& FileName() const { return FFileName; }
  // Sets FileName and the caption (its bare name).
  void SetFileName(const QString& fileName);
  // A source file as read: its text and the encoding it was read in.
  struct TSourceText {
    QString Text;  // lines joined by LF
    TextEncoding Encoding = TextEncoding::Utf8;
  };
  // Reads a source file (before any window is made for it). False, with a German message,
  // when it cannot be read or is no text.
  static bool ReadSource(const std::string& path, TSourceText& source, std::string& error);
  // The text read goes into the text control, unmodified.
  void SetSource(const TSourceText& source);
  // Loads the file into the text control. False, with a German message, when it cannot be read.
  bool LoadFile(std::string& error);
  // A text kept from an earlier run: its bytes in the encoding it was kept in; the window
  // counts as modified, since its file does not hold this text.
  void RestoreText(const std::string& bytes, TextEncoding encoding);
  TextEncoding Encoding() const { return FEncoding; }
  // The editor's text as the text control holds it (QTextDocument::toRawText) to the bytes
  // a save writes: CR LF, the wanted encoding, or UTF-8 when Windows-1252 does not hold
  // the text (used tells which). Needs no window: runs on any thread.
  static std::string EncodeRawText(const QString& raw, TextEncoding wanted, TextEncoding& used);
  // The caret's line and column, from 1; SetCaret puts it there (within the text).
  void Caret(int& line, int& column) const;
  void SetCaret(int line, int column);
  // The text with CR LF in the window's encoding, or in UTF-8 when the window's encoding
  // is Windows-1252 and no longer holds it; used tells which.
  std::string EncodedText(TextEncoding& used) const;
  // The bytes to save: EncodedText; a text that had to become UTF-8 stays UTF-8 from now
  // on, and the message panel says so.
  std::string TextBytesForSave();
  // The text with one '\n' per line break (UTF-8), and its lines.
  std::string Text() const;
  QStringList Lines() const;
  // The lines as the assembler takes them.
  std::vector<std::string> AssemblerSourceLines() const;

  // --- Status bar -----------------------------------------------------------------------
  // The message panel (a blank in front), the line selected whole (from 1), the gauge.
  void ShowMsg(const std::string& text);
  void SelectLine(int lineNr);
  void SetProgress(int value);
  void ShowMsg(const QString& text);
  void ShowMode(const QString& text);
  void ShowPosition(int column, int line);
  void CaretPos(int& column, int& line);
  void SetGaugeVisible(bool visible);
  QString PosBarText() const { return FPosBar->text(); }
  QString ModusBarText() const { return FModusBar->text(); }
  QString MsgBText() const { return FMsgB->text(); }
  QProgressBar* Gauge() const { return FGauge; }

  // --- Closing --------------------------------------------------------------------------
  // The save question: true when the window may close (not modified, No, or Yes with a
  // successful save). Asked once; a later close does not ask again.
  bool QueryClose();
  // Forget an answer given during an exit that another window cancelled.
  void ResetCloseAnswer() { FCloseAgreed = false; }

  // --- Assemble and load ----------------------------------------------------------------
  // The assemble-and-load workflow (workbench/assemble_and_load.h) on this window's text,
  // with this window's status bar and a listing window as its sink; it ends with the copy
  // of the text in "Crash.ass". The line of an error is marked in the gutter until the
  // next assembly.
  void AssembleAndLoad();
  // Makes this a listing window: read-only, the tab key moves the focus, the listing
  // coloured in its source columns, no line numbers, the zoom of listing windows.
  void MakeListing();
  bool IsListing() const { return FListing; }

  // --- Exercise -------------------------------------------------------------------------
  // The exercise file "Prüfen" checks this window's text against; the status bar names it.
  const QString& ExercisePath() const { return FExercisePath; }
  void SetExercisePath(const QString& path);
  QString ExerciseBarText() const { return FExerciseBar->text(); }
  // The window that shows this editor's last check (null before the first).
  TCheckWindow* CheckWindow() const;
  void SetCheckWindow(TCheckWindow* window);

  // --- Breakpoints and the line the machine stands at -----------------------------------
  // The program loaded into the machine was assembled from this text, with this map;
  // the breakpoint marks go onto lines with instructions (Place).
  void SetAssembled(const TSourceMap& map);
  void ForgetAssembled();
  // True while the text is the one assembled.
  bool AssembledUnchanged() const;
  const TSourceMap& SourceMap() const { return FSourceMap; }
  TSourceMarks& Marks() const { return *FMarks; }
  // The line of the caret, from 1.
  int CaretLine() const;

 public slots:
  void Memo1KeyUp();
  void Memo1Click();
  void Memo1MouseUp();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void ApplyGaugeColours();
  TMainForm& FMain;
  TMemo* FMemo1 = nullptr;
  QLabel* FPosBar = nullptr;
  QLabel* FModusBar = nullptr;
  QProgressBar* FGauge = nullptr;
  QLabel* FMsgB = nullptr;
  QLabel* FExerciseBar = nullptr;
  QString FFileName;
  QString FExercisePath;
  QPointer<TCheckWindow> FCheckWindow;
  TSourceMarks* FMarks = nullptr;
  TSourceMap FSourceMap;
  int FAssembledRevision = -1;  // the document's revision when assembled; -1: not loaded
  TextEncoding FEncoding = TextEncoding::Utf8;  // as read; a save writes it back that way
  bool FCloseAgreed = false;
  bool FListing = false;

  // Puts the text (UTF-8, lines as a file holds them) into the text control, the caret at
  // its start.
  void SetText(const std::string& utf8);
};

}  // namespace vorlux::gui

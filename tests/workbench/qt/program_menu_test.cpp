// The learner's road in the desktop program: type, assemble and load, run with input and
// output, machine-code files, the clear commands.
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <sys/stat.h>

#include "machine_window/qt/cpu_form_widget.h"
#include "machine_window/qt/line_list_view.h"
#include "settings/settings.h"
#include "tests/workbench/qt/main_form_fixture.h"
#include "workbench/qt/editor/source_marks.h"

namespace vorlux::test {
namespace {

const char* const kSumProgram[] = {
    "* Summe der eingegebenen Zahlen",
    "         START 0",
    "         LA    1,0",
    "LOOP     INI   ZAHL",
    "         LDA   0,ZAHL",
    "         CMP   0,'0'",
    "         BE    FERTIG",
    "         ADDR  1,0",
    "         B     LOOP",
    "FERTIG   STA   1,SUMME",
    "         OUTI  SUMME",
    "         EOJ",
    "ZAHL     DS    F",
    "SUMME    DS    F",
    "         END",
};

class ProgramMenuTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    ResetSettings();
  }
  void TearDown() override {
    ResetSettings();
    MainFormTest::TearDown();
  }
  // Types the lines into a new editor, as a learner does.
  gui::TEditform* TypeProgram(const std::vector<std::string>& lines) {
    QTest::keyClick(main.get(), Qt::Key_N, Qt::ControlModifier);
    gui::TEditform* editor = main->ActiveEditor();
    for (const std::string& line : lines) {
      QTest::keyClicks(editor->Memo1(), QString::fromStdString(line));
      QTest::keyClick(editor->Memo1(), Qt::Key_Return);
    }
    return editor;
  }
  std::vector<std::string> SumLines() const { return {std::begin(kSumProgram), std::end(kSumProgram)}; }
  void Assemble(gui::TEditform* editor) { QTest::keyClick(editor->Memo1(), Qt::Key_A, Qt::ControlModifier); }
  gui::TEditform* Listing(const char* caption) const {
    for (QMdiSubWindow* child : main->ChildWindows())
      if (child->windowTitle() == QLatin1String(caption)) return qobject_cast<gui::TEditform*>(child);
    return nullptr;
  }
  int ListingCount() const {
    int n = 0;
    for (QMdiSubWindow* child : main->ChildWindows()) n += child->windowTitle().endsWith(QLatin1String(".LST"));
    return n;
  }
  // Brings the machine window up and makes it the active child window.
  gui::TCPUForm* ShowMachine() {
    QTest::keyClick(main.get(), Qt::Key_M, Qt::ControlModifier);
    return main->CPUForm();
  }
  void TypeInput(gui::TCPUForm* form, const char* number) {
    QTest::keyClicks(form->Eingabefenster(), QString::fromLatin1(number));
    QTest::keyClick(form->Eingabefenster(), Qt::Key_Return);
  }
  std::vector<std::string> OutputLines(gui::TCPUForm* form) const {
    std::vector<std::string> lines;
    for (const TListLine& line : form->Model().Output().Lines) lines.push_back(line.Text);
    return lines;
  }
};

TEST_F(ProgramMenuTest, AssembleOpensTheMachineMinimizedAndLeavesTheListing) {
  gui::TEditform* editor = TypeProgram(SumLines());
  Assemble(editor);
  gui::TCPUForm* form = main->CPUForm();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isMinimized());
  EXPECT_EQ(main->ActiveEditor(), editor);  // the editor stays in front
  EXPECT_EQ(form->Model().Caption(), " Modellrechner - Programm: NONAME1.COD");
  EXPECT_EQ(form->Model().LastStatus(), StatusWaiting);
  EXPECT_EQ(form->Cpu().ProgName, "NONAME1.Cod");
  EXPECT_EQ(editor->Gauge()->value(), 100);
  EXPECT_EQ(editor->MsgBText().toStdString(), " NONAME1.Ass ohne Fehler assembliert.");  // kept after the keys' release
  gui::TEditform* listing = Listing("NONAME1.LST");
  ASSERT_NE(listing, nullptr);
  EXPECT_TRUE(listing->isMinimized());
  EXPECT_TRUE(listing->Memo1()->isReadOnly());
  EXPECT_TRUE(listing->Memo1()->tabChangesFocus());
  EXPECT_TRUE(listing->Memo1()->toPlainText().startsWith(QStringLiteral("Vorlux 1.5 Cross-Reference-Liste")));
  EXPECT_EQ(listing->Memo1()->textCursor().position(), 0);
  std::string crash;
  for (const char* line : kSumProgram) crash += std::string(line) + "\r\n";
  EXPECT_EQ(ReadAll("Crash.ass"), crash);

  Assemble(editor);  // a second time: the same listing window, holding only the new listing
  EXPECT_EQ(ListingCount(), 1);
  EXPECT_EQ(Listing("NONAME1.LST"), listing);
  EXPECT_EQ(listing->Memo1()->toPlainText().count(QStringLiteral("Cross-Reference-Liste")), 1);
}

TEST_F(ProgramMenuTest, AnErrorSelectsItsLineAndChangesNothingElse) {
  std::vector<std::string> lines = SumLines();
  lines[6] = "         XYZ   FERTIG";  // line 7
  gui::TEditform* editor = TypeProgram(lines);
  Assemble(editor);
  EXPECT_TRUE(editor->MsgBText().startsWith(QStringLiteral(" Fehler in Zeile 7")))
      << editor->MsgBText().toStdString();
  EXPECT_EQ(editor->Memo1()->textCursor().selectedText().toStdString(), lines[6]);
  EXPECT_TRUE(editor->Gauge()->isVisible());
  EXPECT_EQ(ListingCount(), 0);
  EXPECT_FALSE(main->CPUForm()->Cpu().Loaded);
  EXPECT_EQ(main->CPUForm()->Model().Caption(), " Modellrechner");
  EXPECT_FALSE(ReadAll("Crash.ass").empty());  // written in every case
}

TEST_F(ProgramMenuTest, SavingTheAssembledProgramReplacesALinkPlantedAtItsName) {
  std::string source;
  for (const char* line : kSumProgram) source += std::string(line) + "\r\n";
  WriteAll(WorkPath("kurs.ass"), source);
  AnswerFile(QDir(WorkDir()).filePath(QStringLiteral("kurs.ass")));
  main->FileOpenItemClick();
  Assemble(main->ActiveEditor());
  ShowMachine();
  WriteAll(WorkPath("fremd.txt"), "nicht anfassen\n");
  ASSERT_EQ(::symlink(WorkPath("fremd.txt").c_str(), "kurs.Cod"), 0);
  Trigger("SaveItem");
  EXPECT_EQ(ReadAll(WorkPath("fremd.txt")), "nicht anfassen\n");
  struct stat st {};
  ASSERT_EQ(::lstat("kurs.Cod", &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(ProgramMenuTest, ALinkPlantedAsCrashAssIsReplacedNotFollowed) {
  WriteAll(WorkPath("fremd.txt"), "nicht anfassen\n");
  ASSERT_EQ(::symlink(WorkPath("fremd.txt").c_str(), "Crash.ass"), 0);
  Assemble(TypeProgram(SumLines()));
  EXPECT_EQ(ReadAll(WorkPath("fremd.txt")), "nicht anfassen\n");
  struct stat st {};
  ASSERT_EQ(::lstat("Crash.ass", &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_NE(ReadAll("Crash.ass").find("START"), std::string::npos);
}

TEST_F(ProgramMenuTest, AnImageLargerThanTheMemoryIsNotLoaded) {
  MemSize = 256;
  gui::TEditform* editor = TypeProgram({"         START 0", "FELD     DS    100F", "FELD2    DS    100F", "         EOJ", "         END"});
  Assemble(editor);
  EXPECT_EQ(editor->MsgBText().toStdString(), "  Speicherüberlauf - Ladevorgang wird abgebrochen!");
  EXPECT_EQ(ListingCount(), 0);
  EXPECT_FALSE(main->CPUForm()->Cpu().Loaded);
}

TEST_F(ProgramMenuTest, RunsTheSumWithTypedInputInRunMode) {
  gui::TEditform* editor = TypeProgram(SumLines());
  Assemble(editor);
  gui::TCPUForm* form = ShowMachine();
  ASSERT_FALSE(form->isMinimized());
  EXPECT_TRUE(Enabled("StartItem"));
  EXPECT_FALSE(Enabled("AssemblyItem"));
  test::ClickIndicator(form->RunModeButton());
  QTest::keyClick(form->Eingabefenster(), Qt::Key_R, Qt::ControlModifier);
  EXPECT_TRUE(form->Cpu().Running);
  TypeInput(form, "5");
  TypeInput(form, "7");
  TypeInput(form, "0");
  EXPECT_FALSE(form->Cpu().Running);
  EXPECT_EQ(OutputLines(form), std::vector<std::string>{"12"});
  EXPECT_EQ(form->Model().StatusLineText(), " Status: Programm beendet");

  main->MoniOutputClearItemClick();
  EXPECT_TRUE(OutputLines(form).empty());
  QTest::keyClicks(form->Eingabefenster(), QStringLiteral("99"));
  main->MoniInputClearItemClick();
  EXPECT_TRUE(form->Eingabefenster()->toPlainText().isEmpty());
}

TEST_F(ProgramMenuTest, MachineCodeFilesLoadAndSave) {
  gui::TEditform* editor = TypeProgram(SumLines());
  Assemble(editor);
  gui::TCPUForm* form = ShowMachine();
  // An unnamed program always goes to the dialog, preset with its bare name.
  QString preset;
  Answer([&](QDialog& d) {
    auto& fd = static_cast<QFileDialog&>(d);
    preset = fd.selectedFiles().value(0);
    fd.selectFile(QDir(WorkDir()).filePath(QStringLiteral("summe.cod")));
    return static_cast<int>(QDialog::Accepted);
  });
  Trigger("SaveItem");
  EXPECT_TRUE(preset.endsWith(QStringLiteral("NONAME1.Cod")));
  const std::string code = ReadAll(WorkPath("summe.cod"));
  EXPECT_FALSE(code.empty());
  EXPECT_EQ(form->Cpu().ProgName, WorkPath("summe.cod"));
  EXPECT_EQ(form->Model().Caption(), " Modellrechner - Programm: NONAME1.COD");  // saving keeps it
  // Save writes to the same name now; a read-only file warns and asks for a new name.
  Trigger("SaveItem");
  ::chmod(WorkPath("summe.cod").c_str(), 0444);
  QString warning;
  AnswerButton(QMessageBox::Ok, &warning);
  AnswerCancel();
  Trigger("SaveItem");
  EXPECT_EQ(warning.toStdString(), "summe.cod ist schreibgeschützt.");
  // Save as: a name without extension (in a folder with a full stop) gets ".cod".
  QDir().mkdir(QDir(WorkDir()).filePath(QStringLiteral("v1.0")));
  AnswerFile(QDir(WorkDir()).filePath(QStringLiteral("v1.0/kopie")));
  Trigger("SaveAsItem");
  EXPECT_EQ(ReadAll(WorkPath("v1.0/kopie.cod")), code);
  EXPECT_EQ(form->Cpu().ProgName, WorkPath("v1.0/kopie.cod"));

  // A named pipe is refused at once, with its message.
  ASSERT_EQ(::mkfifo(WorkPath("pipe.cod").c_str(), 0600), 0);
  QString refused;
  AnswerFile(QDir(WorkDir()).filePath(QStringLiteral("pipe.cod")));
  AnswerButton(QMessageBox::Ok, &refused);
  Trigger("LoadItem");
  EXPECT_NE(refused.indexOf(QStringLiteral("ist keine normale Datei")), -1) << refused.toStdString();

  // Loading it again: reset, caption with the bare name, status 1.
  form->Model().ClearOutputWindow();
  AnswerFile(QDir(WorkDir()).filePath(QStringLiteral("summe.cod")));
  Trigger("LoadItem");
  EXPECT_EQ(form->Model().Caption(), " Modellrechner - Programm: summe.cod");
  EXPECT_EQ(form->Model().LastStatus(), StatusWaiting);
  EXPECT_TRUE(Enabled("StartItem"));

  // A file that is not machine code: its status, nothing else.
  WriteAll(WorkPath("kaputt.cod"), "kein Code\r\n");
  AnswerFile(QDir(WorkDir()).filePath(QStringLiteral("kaputt.cod")));
  Trigger("LoadItem");
  EXPECT_NE(form->Model().LastStatus(), StatusWaiting);
  EXPECT_EQ(form->Model().Caption(), " Modellrechner - Programm: summe.cod");

  // A file that cannot be read: the failure ends in the error box, the program goes on.
  QString error;
  AnswerFile(QDir(WorkDir()).filePath(QStringLiteral("fehlt.cod")));
  AnswerButton(QMessageBox::Ok, &error);
  Trigger("LoadItem");
  EXPECT_NE(error.indexOf(QStringLiteral("fehlt.cod")), -1) << error.toStdString();
  EXPECT_EQ(form->Model().Caption(), " Modellrechner - Programm: summe.cod");
}

TEST_F(ProgramMenuTest, CommandsOnTheMachineAreDisabledWhileARunModeLoopRuns) {
  gui::TEditform* editor = TypeProgram({"LOOP     B     LOOP", "         END"});
  Assemble(editor);
  gui::TCPUForm* form = ShowMachine();
  test::ClickIndicator(form->RunModeButton());
  const char* const commands[] = {"StartItem", "ResetItem", "LoadItem", "RunBtn", "ResetBtn", "LoadBtn"};
  const auto on = [this](const char* name) {
    const QString key = QString::fromLatin1(name);
    return key.endsWith(QLatin1String("Btn")) ? main->Button(key)->isEnabled() : main->Item(key)->isEnabled();
  };
  for (const char* name : commands) EXPECT_TRUE(on(name)) << name;
  std::vector<std::string> enabledInside;
  bool assemblyInside = true, checked = false;
  QTimer::singleShot(60, form, [&] {
    for (const char* name : commands)
      if (on(name)) enabledInside.push_back(name);
    // The editor made active meanwhile offers no assembly either.
    main->MdiArea()->setActiveSubWindow(editor);
    assemblyInside = Enabled("AssemblyItem");
    main->MdiArea()->setActiveSubWindow(form);
    checked = true;
    QTest::keyClick(form->ProgSpeicher(), Qt::Key_Escape);
  });
  QTest::keyClick(form->Eingabefenster(), Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(checked);
  EXPECT_EQ(enabledInside, std::vector<std::string>{});
  EXPECT_FALSE(assemblyInside);
  EXPECT_FALSE(form->RunLoopActive());
  for (const char* name : commands) EXPECT_TRUE(on(name)) << name;
  main->MdiArea()->setActiveSubWindow(editor);
  EXPECT_TRUE(Enabled("AssemblyItem"));
}

TEST_F(ProgramMenuTest, TheModeIsChosenWithTheKeyboard) {
  gui::TCPUForm* form = ShowMachine();
  // Tab walks from the input window to the mode buttons; the arrows go through all three.
  QWidget* focus = form->Eingabefenster();
  focus->setFocus();
  while (focus && !qobject_cast<QRadioButton*>(focus) && focus != form->Modebar()) {
    QTest::keyClick(focus, Qt::Key_Tab);
    focus = QApplication::focusWidget();
  }
  ASSERT_NE(qobject_cast<QRadioButton*>(focus), nullptr);
  for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_TRUE(form->RunModeButton()->isChecked());
  EXPECT_EQ(form->Model().SelectedMode(), TRunMode::Run);
  for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
  EXPECT_TRUE(form->StepModeButton()->isChecked());
  EXPECT_EQ(form->Model().SelectedMode(), TRunMode::Step);
}

TEST_F(ProgramMenuTest, MoniButtonTogglesAndChecks) {
  QAction* moni = main->Item(QStringLiteral("MoniItem"));
  main->MoniBtnClick();
  ASSERT_NE(main->CPUForm(), nullptr);
  EXPECT_FALSE(main->CPUForm()->isMinimized());
  EXPECT_TRUE(moni->isChecked());
  EXPECT_TRUE(Enabled("LoadItem"));
  EXPECT_FALSE(Enabled("StartItem"));  // no program loaded
  main->MoniBtnClick();
  EXPECT_TRUE(main->CPUForm()->isMinimized());
  EXPECT_FALSE(moni->isChecked());
  main->MoniBtnClick();
  EXPECT_FALSE(main->CPUForm()->isMinimized());
  EXPECT_TRUE(moni->isChecked());
  EXPECT_TRUE(Enabled("LoadItem"));
  // With the machine window open, New counts it.
  main->FileNewItemClick();
  EXPECT_EQ(main->ActiveEditor()->windowTitle().toStdString(), "NONAME2.ASS");
  EXPECT_FALSE(Enabled("LoadItem"));
  EXPECT_TRUE(Enabled("AssemblyItem"));
}

// --- Breakpoints, the marked line, the step back ----------------------------------------

// The caret on a line of the editor (from 1).
void CaretToLine(gui::TEditform* editor, int line) {
  QTextCursor c(editor->Memo1()->document()->findBlockByNumber(line - 1));
  editor->Memo1()->setTextCursor(c);
}

TEST_F(ProgramMenuTest, F9InTheEditorSetsTheMarkAndTheProgramViewShowsIt) {
  gui::TEditform* editor = TypeProgram(SumLines());
  CaretToLine(editor, 8);  // ADDR 1,0
  QTest::keyClick(editor->Memo1(), Qt::Key_F9);
  EXPECT_TRUE(editor->Marks().Breakpoint(8));
  Assemble(editor);
  gui::TCPUForm* form = main->CPUForm();
  EXPECT_EQ(form->Cpu().Breakpoints(), std::vector<int16_t>{20});
  const int line = form->Model().FindAddressLine(20, ProgSpeicher);
  EXPECT_TRUE(form->Model().IsBreakpointLine(line));
  EXPECT_EQ(form->ProgSpeicher()->model()->index(line, 0).data(Qt::BackgroundRole).value<QColor>(),
            QColor(0xFF, 0xCC, 0xCC));
  // A line without an instruction stands for the next one that has one.
  CaretToLine(editor, 1);
  QTest::keyClick(editor->Memo1(), Qt::Key_F9);
  EXPECT_TRUE(editor->Marks().Breakpoint(3));
  EXPECT_FALSE(editor->Marks().Breakpoint(1));
  EXPECT_EQ(form->Cpu().Breakpoints(), (std::vector<int16_t>{0, 20}));
  // A double click on a line of the program view takes the breakpoint away, in the editor too.
  ShowMachine();
  const QPoint first = form->ProgSpeicher()->visualRect(form->ProgSpeicher()->model()->index(0, 0)).center();
  QTest::mouseClick(form->ProgSpeicher()->viewport(), Qt::LeftButton, {}, first);
  QTest::mouseDClick(form->ProgSpeicher()->viewport(), Qt::LeftButton, {}, first);
  EXPECT_FALSE(editor->Marks().Breakpoint(3));
  EXPECT_EQ(form->Cpu().Breakpoints(), std::vector<int16_t>{20});
  // Strg+Umschalt+F9: none left anywhere.
  main->MdiArea()->setActiveSubWindow(editor);
  QTest::keyClick(editor->Memo1(), Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(form->Cpu().Breakpoints().empty());
  EXPECT_TRUE(editor->Marks().BreakpointLines().empty());
}

TEST_F(ProgramMenuTest, BreakpointsStayWithTheirLinesAcrossEditsAndAssembling) {
  gui::TEditform* editor = TypeProgram(SumLines());
  CaretToLine(editor, 8);
  QTest::keyClick(editor->Memo1(), Qt::Key_F9);
  Assemble(editor);
  // Two lines more above it, one of them code: ADDR moves to line 10 and address 24.
  CaretToLine(editor, 3);
  QTest::keyClicks(editor->Memo1(), QStringLiteral("* neu"));
  QTest::keyClick(editor->Memo1(), Qt::Key_Return);
  QTest::keyClicks(editor->Memo1(), QStringLiteral("         LA    1,0"));
  QTest::keyClick(editor->Memo1(), Qt::Key_Return);
  EXPECT_EQ(editor->Marks().BreakpointLines(), std::vector<int>{10});
  main->MdiArea()->setActiveSubWindow(main->CPUForm());
  main->CPUForm()->Model().ResetRun();  // the machine stops: the text is no longer the one loaded
  EXPECT_EQ(editor->MsgBText().toStdString(), " Quelltext geändert - neu assemblieren");
  EXPECT_EQ(editor->Marks().StopLine(), 0);
  main->MdiArea()->setActiveSubWindow(editor);
  Assemble(editor);
  EXPECT_EQ(editor->MsgBText().toStdString(), " NONAME1.Ass ohne Fehler assembliert.");
  EXPECT_EQ(editor->Marks().BreakpointLines(), std::vector<int>{10});
  EXPECT_EQ(main->CPUForm()->Cpu().Breakpoints(), std::vector<int16_t>{24});
  EXPECT_EQ(editor->Marks().StopLine(), 4);  // after the load, the start: the new LA
}

TEST_F(ProgramMenuTest, ASlowRunStopsAtTheBreakpointAndTheEditorMarksEachStop) {
  gui::TEditform* editor = TypeProgram(SumLines());
  CaretToLine(editor, 8);
  QTest::keyClick(editor->Memo1(), Qt::Key_F9);
  Assemble(editor);
  gui::TCPUForm* form = ShowMachine();
  form->Model().ModeBarChange(100);  // 1 ms a tick
  QTest::keyClick(form->Eingabefenster(), Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(editor->Marks().StopLine(), 3);  // LA ran, the counter stands on it
  QTRY_VERIFY(form->Cpu().AwaitingInput());
  EXPECT_EQ(editor->Marks().StopLine(), 4);  // the INI waits
  EXPECT_NE(QApplication::focusWidget(), editor->Memo1());  // the machine window keeps the keys
  TypeInput(form, "5");
  QTRY_COMPARE(form->Model().LastStatus(), static_cast<int>(StatusBreakpoint));
  EXPECT_EQ(form->Model().StatusLineText(), " Status: Programm am Haltepunkt angehalten");
  EXPECT_EQ(editor->Marks().StopLine(), 8);
  EXPECT_EQ(form->Cpu().GetReg(BefZaehler), 20);
  // What the BE before it changed is marked.
  EXPECT_TRUE(form->Model().RegisterDisplay(BefReg).Changed);
  EXPECT_FALSE(form->Model().RegisterDisplay(Akku).Changed);
}

TEST_F(ProgramMenuTest, TheMarkedLineFollowsAStep) {
  gui::TEditform* editor = TypeProgram(SumLines());
  Assemble(editor);
  gui::TCPUForm* form = ShowMachine();
  test::ClickIndicator(form->StepModeButton());
  QTest::keyClick(form->Eingabefenster(), Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(editor->Marks().StopLine(), 3);
  QTest::keyClick(form->DatenSpeicher(), Qt::Key_Space);
  EXPECT_EQ(editor->Marks().StopLine(), 4);
  TypeInput(form, "5");  // the LDA after it runs at once
  EXPECT_EQ(editor->Marks().StopLine(), 5);
  QTest::keyClick(form->DatenSpeicher(), Qt::Key_Space, Qt::ShiftModifier);
  EXPECT_EQ(editor->Marks().StopLine(), 5);  // the counter is back before the LDA
  EXPECT_EQ(form->Cpu().GetReg(BefZaehler), 8);
  EXPECT_EQ(form->Model().LastStatus(), StatusSteppedBack);
  // On to the branch: the editor marks the line the program view marks, the B, although
  // the counter stands before LOOP (on the LA) until the next step.
  for (int line = 5; line <= 9; ++line) {
    QTest::keyClick(form->DatenSpeicher(), Qt::Key_Space);
    EXPECT_EQ(editor->Marks().StopLine(), line);
  }
  EXPECT_EQ(form->Cpu().GetReg(BefZaehler), 0);
  EXPECT_EQ(form->Model().ShownInstruction(), 22);
  QTest::keyClick(form->DatenSpeicher(), Qt::Key_Space);
  EXPECT_EQ(editor->Marks().StopLine(), 4);  // the INI at LOOP
  // The step back over the branch marks it again.
  TypeInput(form, "0");
  QTest::keyClick(form->DatenSpeicher(), Qt::Key_Space, Qt::ShiftModifier);
  QTest::keyClick(form->DatenSpeicher(), Qt::Key_Space, Qt::ShiftModifier);
  EXPECT_EQ(editor->Marks().StopLine(), 4);
  QTest::keyClick(form->DatenSpeicher(), Qt::Key_Space, Qt::ShiftModifier);
  EXPECT_EQ(editor->Marks().StopLine(), 9);
}

TEST_F(ProgramMenuTest, AJumpToZeroMarksTheBranchAndItsTarget) {
  gui::TEditform* editor = TypeProgram({"LOOP     LA    1,1", "         B     LOOP", "         END"});
  Assemble(editor);
  gui::TCPUForm* form = ShowMachine();
  test::ClickIndicator(form->StepModeButton());
  Trigger("StepItem");
  EXPECT_EQ(editor->Marks().StopLine(), 1);
  Trigger("StepItem");
  EXPECT_EQ(editor->Marks().StopLine(), 2);  // the B; the counter stands at -4
  EXPECT_EQ(form->Cpu().GetReg(BefZaehler), -4);
  Trigger("StepItem");
  EXPECT_EQ(editor->Marks().StopLine(), 1);
  EXPECT_EQ(form->Cpu().GetReg(BefZaehler), 0);
}

TEST_F(ProgramMenuTest, AfterCtrlMTheSpaceBarStepsAndTheInputWindowStaysEmpty) {
  gui::TEditform* editor = TypeProgram(SumLines());
  Assemble(editor);
  gui::TCPUForm* form = ShowMachine();
  test::ClickIndicator(form->StepModeButton());
  // The platform gives the input window the focus (the window's first control) as when
  // the window comes forward: no INI waits, so it goes on to the data view.
  form->Eingabefenster()->setFocus(Qt::ActiveWindowFocusReason);
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->DatenSpeicher()));
  // So also when the frame passes the focus on as the tab key would, without one pressed.
  form->Eingabefenster()->setFocus(Qt::TabFocusReason);
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->DatenSpeicher()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(editor->Marks().StopLine(), 3);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_TRUE(form->Cpu().AwaitingInput());  // the INI ran
  EXPECT_EQ(form->Eingabefenster()->toPlainText(), QString());
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->Eingabefenster()));
  // Now the INI waits: the input window keeps the focus it is given.
  form->DatenSpeicher()->setFocus(Qt::OtherFocusReason);
  form->Eingabefenster()->setFocus(Qt::ActiveWindowFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), form->Eingabefenster());
  // A learner who clicks into it, or goes there with the tab key, keeps it too, INI or not.
  TypeInput(form, "5");
  form->DatenSpeicher()->setFocus(Qt::OtherFocusReason);
  form->Eingabefenster()->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), form->Eingabefenster());
  // The control the tab key goes on from into the input window.
  bool tabbedIn = false;
  for (QWidget* before : form->findChildren<QWidget*>()) {
    if (before == form->Eingabefenster() || !(before->focusPolicy() & Qt::TabFocus) || !before->isVisible()) continue;
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    QApplication::processEvents();
    if ((tabbedIn = QApplication::focusWidget() == form->Eingabefenster())) break;
  }
  EXPECT_TRUE(tabbedIn);
}

TEST_F(ProgramMenuTest, CtrlMBringsTheWindowForwardAndHidesItOnlyWhenActive) {
  gui::TEditform* editor = TypeProgram(SumLines());
  gui::TCPUForm* form = ShowMachine();  // opens it, in front
  EXPECT_EQ(main->ActiveChild(), form);
  main->MdiArea()->setActiveSubWindow(editor);
  QTest::keyClick(main.get(), Qt::Key_M, Qt::ControlModifier);  // behind the editor: forward
  EXPECT_FALSE(form->isMinimized());
  EXPECT_EQ(main->ActiveChild(), form);
  EXPECT_TRUE(main->Item(QStringLiteral("MoniItem"))->isChecked());
  QTest::keyClick(main.get(), Qt::Key_M, Qt::ControlModifier);  // active: minimized
  EXPECT_TRUE(form->isMinimized());
  EXPECT_FALSE(main->Item(QStringLiteral("MoniItem"))->isChecked());
  QTest::keyClick(main.get(), Qt::Key_M, Qt::ControlModifier);
  EXPECT_FALSE(form->isMinimized());
  EXPECT_EQ(main->ActiveChild(), form);
}

TEST_F(ProgramMenuTest, StepBackTakesAnOutputLineOutOfTheOutputWindow) {
  gui::TEditform* editor = TypeProgram(SumLines());
  Assemble(editor);
  gui::TCPUForm* form = ShowMachine();
  test::ClickIndicator(form->RunModeButton());
  QTest::keyClick(form->Eingabefenster(), Qt::Key_R, Qt::ControlModifier);
  TypeInput(form, "0");
  ASSERT_EQ(OutputLines(form), std::vector<std::string>{"0"});
  // The backspace key, a correction gone astray outside the input window, undoes nothing.
  QTest::keyClick(form->DatenSpeicher(), Qt::Key_Backspace);
  EXPECT_EQ(form->Model().LastStatus(), StatusEnded);
  QTest::keyClick(form->DatenSpeicher(), Qt::Key_Space, Qt::ShiftModifier);  // the EOJ
  EXPECT_EQ(OutputLines(form), std::vector<std::string>{"0"});
  QTest::keyClick(form->DatenSpeicher(), Qt::Key_Space, Qt::ShiftModifier);  // the OUTI
  EXPECT_TRUE(OutputLines(form).empty());
  EXPECT_EQ(form->Ausgabefenster()->model()->rowCount(), 0);
  EXPECT_TRUE(Enabled("StepBackItem"));
  Trigger("StepBackItem");  // the STA, from the menu
  EXPECT_EQ(form->Cpu().GetReg(BefZaehler), 26);
  // Starten runs on from there: the same result as before.
  QTest::keyClick(form->Eingabefenster(), Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(OutputLines(form), std::vector<std::string>{"0"});
  EXPECT_EQ(form->Model().LastStatus(), StatusEnded);
}

}  // namespace
}  // namespace vorlux::test

// The help pages against the core: every example program shown in the help assembles and
// runs exactly as the page shows it (input typed, output window, status line or assembler
// message), in all three run modes, since a program does the same in each; and the
// reference pages name every instruction, directive, assembler error and run status the
// core has.
//
// Marking in the pages (workbench/qt/help/*.html), each block a <pre> whose content is
// plain text (no tags):
//   <pre class="programm">   the source text, as typed into an editor window.
//       data-register, data-stacks, data-speicher: settings for this example (default:
//       the built-in ones).
//   <pre class="eingabe">    the lines typed into the input window, in order (each one
//       confirmed with Enter while an INI waits).
//   <pre class="ausgabe">    the lines of the output window at the end. Without this block
//       the output window stays empty.
//   <pre class="meldung">    a message shown: the assembler's message ("Fehler in Zeile
//       ..."), the status line at the end ("Status: ..."), the load overflow message or a
//       message box during the run. data-modus limits it to some run modes. Without a
//       "Status: " block the run ends with "Programm beendet".
// The blocks after a program, up to the next program, belong to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "assembler/assemble.h"
#include "assembler/assembler.h"
#include "common/integer_text.h"
#include "common/text_util.h"
#include "machine/cpu.h"
#include "machine/status.h"
#include "machine_window/cpu_form_model.h"
#include "settings/settings.h"
#include "workbench/workflow.h"

#ifndef VORLUX_HELP_DIR
#error "VORLUX_HELP_DIR must name the folder of the help pages"
#endif

namespace vorlux {
namespace {

namespace fs = std::filesystem;

// --- Reading the pages ---------------------------------------------------------------------

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Decodes the character references the pages use; anything else is a fault of the page.
std::string DecodeEntities(const std::string& text, std::string& error) {
  static const std::map<std::string, std::string> kEntities = {
      {"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"#39", "'"}, {"apos", "'"},
      {"nbsp", " "}, {"ndash", "\xE2\x80\x93"}, {"rarr", "\xE2\x86\x92"}};
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const size_t semi = text.find(';', i);
    const std::string name = semi == std::string::npos ? "" : text.substr(i + 1, semi - i - 1);
    auto it = kEntities.find(name);
    if (it == kEntities.end()) {
      error = "unknown character reference near: " + text.substr(i, 12);
      out += text[i];
      continue;
    }
    out += it->second;
    i = semi;
  }
  return out;
}

std::map<std::string, std::string> Attributes(const std::string& tag) {
  std::map<std::string, std::string> attributes;
  size_t p = 0;
  while ((p = tag.find('=', p)) != std::string::npos) {
    size_t nameEnd = p;
    size_t nameStart = nameEnd;
    while (nameStart > 0 && tag[nameStart - 1] != ' ' && tag[nameStart - 1] != '\n') --nameStart;
    const std::string name = tag.substr(nameStart, nameEnd - nameStart);
    if (p + 1 < tag.size() && tag[p + 1] == '"') {
      const size_t close = tag.find('"', p + 2);
      attributes[name] = tag.substr(p + 2, close - p - 2);
      p = close;
    } else {
      ++p;
    }
  }
  return attributes;
}

std::vector<std::string> PageLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::set<std::string> Modes(const std::string& list) {
  std::set<std::string> modes;
  std::istringstream in(list);
  std::string m;
  while (in >> m) modes.insert(m);
  return modes;
}

struct TMessage {
  std::string Text;
  std::set<std::string> Modes;  // empty: every mode the program runs in
};

struct TExample {
  std::string Where;  // page and number, for the failure messages
  std::string Source;
  std::map<std::string, std::string> Settings;
  std::set<std::string> Modes;
  std::vector<std::string> Input;
  bool HasOutput = false;
  std::vector<std::string> Output;
  std::vector<TMessage> Messages;
  std::vector<std::vector<std::string>> Listings;
};

struct TPage {
  std::string Name;
  std::string Html;
  std::string Text;  // without tags, references decoded
  std::vector<TExample> Examples;
  std::vector<std::string> Faults;
};

TPage ReadPage(const fs::path& path) {
  TPage page;
  page.Name = path.filename().string();
  page.Html = ReadFile(path);
  const std::string& html = page.Html;

  std::string stripped;
  bool inTag = false;
  for (char c : html) {
    if (c == '<') inTag = true;
    if (!inTag) stripped += c;
    if (c == '>') inTag = false;
  }
  std::string error;
  page.Text = DecodeEntities(stripped, error);
  if (!error.empty()) page.Faults.push_back(error);

  size_t p = 0;
  while ((p = html.find("<pre", p)) != std::string::npos) {
    const size_t tagEnd = html.find('>', p);
    const size_t close = html.find("</pre>", tagEnd);
    if (tagEnd == std::string::npos || close == std::string::npos) {
      page.Faults.push_back("unclosed <pre>");
      break;
    }
    const std::string tag = html.substr(p, tagEnd - p);
    std::string content = html.substr(tagEnd + 1, close - tagEnd - 1);
    p = close;
    std::map<std::string, std::string> attributes = Attributes(tag);
    const std::string kind = attributes["class"];
    if (kind != "programm" && kind != "eingabe" && kind != "ausgabe" && kind != "meldung" &&
        kind != "listing")
      continue;
    if (content.find('<') != std::string::npos) {
      page.Faults.push_back("markup inside a <pre class=\"" + kind + "\">");
      continue;
    }
    std::string contentError;
    content = DecodeEntities(content, contentError);
    if (!contentError.empty()) page.Faults.push_back(contentError);
    if (kind == "programm") {
      TExample e;
      e.Where = page.Name + ", Beispiel " + std::to_string(page.Examples.size() + 1);
      e.Source = content;
      for (const char* key : {"data-register", "data-stacks", "data-speicher"})
        if (attributes.count(key)) e.Settings[key] = attributes[key];
      if (attributes.count("data-modus")) page.Faults.push_back(e.Where + ": a program runs in every mode");
      e.Modes = Modes("run slow step");
      page.Examples.push_back(std::move(e));
      continue;
    }
    if (page.Examples.empty()) {
      page.Faults.push_back("a <pre class=\"" + kind + "\"> before any program");
      continue;
    }
    TExample& e = page.Examples.back();
    if (kind == "eingabe") {
      for (const std::string& line : PageLines(content)) e.Input.push_back(line);
    } else if (kind == "listing") {
      e.Listings.push_back(PageLines(content));
    } else if (kind == "ausgabe") {
      e.HasOutput = true;
      for (const std::string& line : PageLines(content)) e.Output.push_back(line);
    } else {
      TMessage m;
      m.Text = content;
      if (attributes.count("data-modus")) m.Modes = Modes(attributes["data-modus"]);
      e.Messages.push_back(std::move(m));
    }
  }
  return page;
}

std::vector<TPage>& Pages() {
  static std::vector<TPage> pages = [] {
    std::vector<TPage> result;
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(VORLUX_HELP_DIR))
      if (entry.path().extension() == ".html") paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    for (const fs::path& path : paths) result.push_back(ReadPage(path));
    return result;
  }();
  return pages;
}

const TPage* FindPage(const std::string& name) {
  for (const TPage& page : Pages())
    if (page.Name == name) return &page;
  return nullptr;
}

// --- Running an example ----------------------------------------------------------------------

// Remembers the message boxes the window shows (the input window's conversion error).
class TRecordingShell : public TCPUFormShell {
 public:
  void ShowMessage(const std::string& text) override { Shown.push_back(text); }
  std::vector<std::string> Shown;
};

struct TOutcome {
  bool Assembled = false;
  bool Loaded = false;
  std::string AssemblerMessage;  // the editor's message panel, without its leading blank
  std::string StatusLine;        // without its leading blank
  std::vector<std::string> Boxes;
  std::vector<std::string> Output;
  std::vector<std::string> Listing;  // as shown: UTF-8, without blanks at the line ends
  size_t InputUsed = 0;
  std::string Fault;  // the run did not come to an end the example could show
};

uint16_t SettingValue(const std::map<std::string, std::string>& settings, const char* key,
                      uint16_t fallback) {
  auto it = settings.find(key);
  return it == settings.end() ? fallback : static_cast<uint16_t>(StrToInt(it->second));
}

constexpr uint64_t kStepLimit = 200000;

TOutcome RunExample(const TExample& e, const std::string& mode) {
  ResetSettings();
  RegActivation = SettingValue(e.Settings, "data-register", RegActivation);
  StackActivation = SettingValue(e.Settings, "data-stacks", StackActivation);
  MemSize = SettingValue(e.Settings, "data-speicher", MemSize);

  bool abbruch = false;
  bool windowOpen = false;
  TCPU cpu(abbruch, MemSize);
  cpu.InitSystem(RegActivation, StackActivation);
  TCPUFormModel form(cpu, windowOpen);
  form.FormInit();
  TRecordingShell shell;
  form.SetShell(&shell);

  TOutcome o;
  const TAssemblyResult result = AssembleLines(cpu, AssemblerLines(e.Source), nullptr);
  o.Assembled = result.ok;
  o.AssemblerMessage = result.message.empty() ? "" : result.message.substr(1);
  if (!result.ok) return o;
  for (const std::string& line : result.listing) {
    std::string shown = Cp1252ToUtf8(line);
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    o.Listing.push_back(shown);
  }
  o.Loaded = LoadAssembledProgram(form, "BEISPIEL", result);
  if (!o.Loaded) return o;

  // The window opens in slow mode; run and step mode are chosen before the start.
  if (mode == "run") form.RunModeClick();
  if (mode == "step") form.StepModeClick();
  cpu.SetStepLimit(cpu.Steps() + kStepLimit);
  StartProgram(form);
  for (;;) {
    if (cpu.StepLimitReached()) {
      o.Fault = "no end within " + std::to_string(kStepLimit) + " instructions";
      break;
    }
    if (form.InputAwaited()) {
      if (o.InputUsed >= e.Input.size()) {
        o.Fault = "waits for more input";
        break;
      }
      form.SetFocus(TFocus::Eingabefenster);
      form.ConfirmInputLine(e.Input[o.InputUsed++]);
      continue;
    }
    if (mode == "slow" && form.TimerEnabled()) {
      form.Timer1Timer();  // the next tick of Timer1
      continue;
    }
    if (mode == "step" && cpu.Running && form.LastStatus() == StatusStepMode) {
      form.SetFocus(TFocus::DatenSpeicher);
      form.KeyPress(' ');  // the space bar
      continue;
    }
    break;
  }
  o.StatusLine = form.StatusLineText().substr(1);
  o.Boxes = shell.Shown;
  for (int k = 0; k < form.Output().Count(); ++k) o.Output.push_back(form.Output().Text(k));
  return o;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += "[" + l + "]";
  return s;
}

void CheckExample(const TExample& e) {
  ASSERT_FALSE(e.Modes.empty()) << e.Where;
  for (const std::string& mode : e.Modes) {
    ASSERT_TRUE(mode == "run" || mode == "slow" || mode == "step") << e.Where << ": mode " << mode;
    SCOPED_TRACE(e.Where + " (" + mode + ")");
    const TOutcome o = RunExample(e, mode);

    bool statusShown = false;
    for (const TMessage& m : e.Messages) {
      if (!m.Modes.empty() && m.Modes.count(mode) == 0) continue;
      if (m.Text.rfind("Fehler in Zeile ", 0) == 0) {
        EXPECT_FALSE(o.Assembled);
        EXPECT_EQ(o.AssemblerMessage, m.Text);
      } else if (m.Text.rfind("Status: ", 0) == 0) {
        statusShown = true;
        EXPECT_EQ(o.StatusLine, m.Text);
      } else if (m.Text == std::string(kOverflowMessage).substr(1)) {
        EXPECT_TRUE(o.Assembled);
        EXPECT_FALSE(o.Loaded);
      } else {
        EXPECT_NE(std::find(o.Boxes.begin(), o.Boxes.end(), m.Text), o.Boxes.end())
            << "message box not shown: " << m.Text << "; shown: " << Joined(o.Boxes);
      }
    }
    if (!o.Assembled) {
      EXPECT_TRUE(!e.Messages.empty() && e.Messages.front().Text.rfind("Fehler in Zeile ", 0) == 0)
          << "does not assemble: " << o.AssemblerMessage;
      EXPECT_TRUE(e.Input.empty() && !e.HasOutput) << "input or output shown for a faulty program";
      break;  // assembling does not depend on the run mode
    }
    if (mode == *e.Modes.begin()) {
      for (const std::vector<std::string>& excerpt : e.Listings)
        EXPECT_TRUE(std::search(o.Listing.begin(), o.Listing.end(), excerpt.begin(),
                                excerpt.end()) != o.Listing.end())
            << "not in the listing: " << Joined(excerpt) << "\nlisting: " << Joined(o.Listing);
    }
    if (!o.Loaded) continue;
    EXPECT_EQ(o.Fault, "");
    if (!statusShown) {
      EXPECT_EQ(o.StatusLine, StatusLine(StatusEnded).substr(1));
    }
    EXPECT_EQ(Joined(o.Output), Joined(e.Output)) << "output window";
    EXPECT_EQ(o.InputUsed, e.Input.size()) << "input lines left over";
  }
}

// --- The tests ------------------------------------------------------------------------------

TEST(HelpPagesTest, PagesAreWellFormedAndHaveExamples) {
  ASSERT_FALSE(Pages().empty());
  size_t examples = 0;
  for (const TPage& page : Pages()) {
    EXPECT_EQ(page.Faults, std::vector<std::string>()) << page.Name;
    EXPECT_NE(page.Html.find("<meta charset=\"utf-8\">"), std::string::npos) << page.Name;
    examples += page.Examples.size();
  }
  EXPECT_GT(examples, 0u);
}

TEST(HelpPagesTest, EveryExampleAssemblesAndRunsAsShown) {
  for (const TPage& page : Pages())
    for (const TExample& e : page.Examples) CheckExample(e);
}

bool HasAnchor(const TPage& page, const std::string& name) {
  return page.Html.find("<a name=\"" + name + "\">") != std::string::npos;
}

TEST(HelpPagesTest, EveryInstructionAndDirectiveHasItsEntry) {
  const TPage* instructions = FindPage("befehle.html");
  const TPage* directives = FindPage("anweisungen.html");
  ASSERT_TRUE(instructions && directives);
  bool abbruch = false;
  uint16_t memSize = kDefaultMemSize;
  TCPU cpu(abbruch, memSize);
  cpu.SetMnemonics();
  std::set<std::string> names;
  for (int code = 0; code < 256; ++code) {
    std::string name(cpu.GetMnemonic(code));
    name.erase(name.find_last_not_of(' ') + 1);
    if (!names.insert(name).second) continue;
    EXPECT_TRUE(HasAnchor(code < 128 ? *instructions : *directives, name))
        << "no entry for " << name << " (code " << code << ")";
  }
}

// The error code whose message this is ("Fehler in Zeile N: " and the text), or -1.
int ErrorCode(const std::string& message) {
  const size_t colon = message.find(": ");
  if (message.rfind("Fehler in Zeile ", 0) != 0 || colon == std::string::npos) return -1;
  const std::string text = message.substr(colon + 2);
  for (int code = 0; code < 64; ++code) {
    const std::string pattern = AsmErrorText(code, "\x01");
    if (pattern.empty()) continue;
    const size_t hole = pattern.find('\x01');
    if (hole == std::string::npos ? text == pattern
                                  : text.size() >= pattern.size() - 1 &&
                                        text.compare(0, hole, pattern, 0, hole) == 0 &&
                                        text.compare(text.size() - (pattern.size() - hole - 1),
                                                     std::string::npos, pattern, hole + 1) == 0)
      return code;
  }
  return -1;
}

TEST(HelpPagesTest, EveryAssemblerErrorIsExplainedWithAnExample) {
  const TPage* page = FindPage("fehler.html");
  ASSERT_TRUE(page);
  std::set<int> shown;
  for (const TExample& e : page->Examples) {
    const TOutcome o = RunExample(e, "run");
    if (!o.Assembled) shown.insert(ErrorCode(o.AssemblerMessage));
  }
  for (int code = 0; code < 64; ++code) {
    if (AsmErrorText(code, "").empty()) continue;
    EXPECT_TRUE(shown.count(code)) << "no example shows error " << code << ": "
                                   << AsmErrorText(code, "NAME");
    EXPECT_TRUE(HasAnchor(*page, "f" + std::to_string(code))) << "no entry for error " << code;
  }
  EXPECT_FALSE(shown.count(-1)) << "an example ends with a message that is no assembler error";
}

TEST(HelpPagesTest, EveryRunStatusIsExplained) {
  const TPage* page = FindPage("status.html");
  ASSERT_TRUE(page);
  for (int code = 0; code < 256; ++code) {
    const std::string text(StatusText(code));
    if (text.empty()) continue;
    EXPECT_NE(page->Text.find(text), std::string::npos) << "status " << code << ": " << text;
  }
}

}  // namespace
}  // namespace vorlux

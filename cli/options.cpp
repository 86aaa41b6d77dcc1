#include "cli/options.h"

#include <climits>
#include <getopt.h>
#include <string_view>

#include "common/integer_text.h"
#include "common/text_util.h"
#include "settings/settings.h"
#include "workbench/check_report.h"

namespace vorlux::cli {

namespace {

// The value of an option, in low..high; rangeMessage when it is a number outside.
int32_t RangeValue(const std::string& option, const std::string& text, int32_t low, int32_t high,
                   const std::string& rangeMessage) {
  int32_t v = 0;
  if (TryStrToInt(text, v)) {
    if (v < low || v > high) throw TUsageError{rangeMessage};
    return v;
  }
  if (LooksLikeIntegerText(text)) throw TUsageError{rangeMessage};
  throw TUsageError{"Ungültiger Wert für " + option + ": " + ConversionErrorText(QuotedExcerpt(text))};
}

uint16_t MaskValue(const std::string& option, const std::string& text) {
  return static_cast<uint16_t>(RangeValue(
      option, text, 0, 65535,
      "Die Maske für " + option + " muss zwischen 0 und 65535 ('$0000' bis '$FFFF') liegen."));
}

// One option: its long name ("mem-size") or short letter ('o'), whether a value follows
// it, the commands it applies to (none named: every command), and what it does with its
// value; name is the option as written ("--mem-size", "-o").
struct TOptionSpec {
  const char* Long;
  char Short;
  bool TakesValue;
  std::vector<std::string> Commands;
  void (*Store)(TOptions& o, const std::string& name, const std::string& value);
};

const std::vector<TOptionSpec>& OptionTable() {
  static const std::vector<TOptionSpec> table = {
      // Settings, for the commands that use them (an exercise brings its own).
      {"mem-size", 0, true, {"asm", "run"},
       [](TOptions& o, const std::string& name, const std::string& v) {
         o.MemSize = static_cast<uint16_t>(
             RangeValue(name, v, kMinMemSize, kMaxMemSize,
                        "Die Speichergröße muss zwischen 256 und 4096 Bytes liegen."));
       }},
      {"registers", 0, true, {"asm", "run"},
       [](TOptions& o, const std::string& name, const std::string& v) {
         o.Registers = MaskValue(name, v);
       }},
      {"stacks", 0, true, {"asm", "run"},
       [](TOptions& o, const std::string& name, const std::string& v) {
         o.Stacks = MaskValue(name, v);
       }},
      {"config", 0, true, {"asm", "run"},
       [](TOptions& o, const std::string&, const std::string& v) { o.ConfigFile = v; }},
      // asm
      {nullptr, 'o', true, {"asm"},
       [](TOptions& o, const std::string&, const std::string& v) { o.CodFile = v; }},
      {nullptr, 'l', true, {"asm"},
       [](TOptions& o, const std::string&, const std::string& v) { o.ListingFile = v; }},
      // check
      {"report", 0, true, {"check"},
       [](TOptions& o, const std::string&, const std::string& v) {
         TReportFormat format;
         if (v != "-" && !ReportFormatOf(v, format))
           throw TUsageError{"Der Bericht (--report) muss auf .csv, .json oder .html enden."};
         o.ReportFile = v;
       }},
      {"report-faelle", 0, true, {"check"},
       [](TOptions& o, const std::string&, const std::string& v) {
         TReportFormat format = TReportFormat::Html;
         if (v != "-" && (!ReportFormatOf(v, format) || format != TReportFormat::Csv))
           throw TUsageError{"Die Tabelle der Fälle (--report-faelle) muss auf .csv enden."};
         o.CaseReportFile = v;
       }},
      // run
      {"max-steps", 0, true, {"run"},
       [](TOptions& o, const std::string& name, const std::string& v) {
         o.MaxSteps = static_cast<uint64_t>(RangeValue(
             name, v, 0, INT32_MAX, "Die Schrittgrenze muss zwischen 0 und 2147483647 liegen."));
       }},
      {"dump", 0, true, {"run"},
       [](TOptions& o, const std::string&, const std::string& v) { o.DumpFile = v; }},
      {"trace", 0, false, {"run"},
       [](TOptions& o, const std::string&, const std::string&) { o.Trace = true; }},
      {"mode", 0, true, {"run"},
       [](TOptions& o, const std::string&, const std::string& v) {
         if (v == "run")
           o.Mode = TRunMode::Run;
         else if (v == "slow")
           o.Mode = TRunMode::Slow;
         else if (v == "step")
           o.Mode = TRunMode::Step;
         else
           throw TUsageError{"Die Laufart (--mode) muss run, slow oder step sein."};
       }},
      {"break", 0, true, {"run"},
       [](TOptions& o, const std::string&, const std::string& v) { o.Breaks.push_back(v); }},
      {"back", 0, true, {"run"},
       [](TOptions& o, const std::string& name, const std::string& v) {
         o.Back = static_cast<uint64_t>(RangeValue(
             name, v, 0, INT32_MAX, "Die Zahl für --back muss zwischen 0 und 2147483647 liegen."));
       }},
  };
  return table;
}

// The option an argument names as written in full: "--name", "--name=value" (when it takes
// a value) or "-c". Null for anything else, abbreviations and "-cVALUE" included.
const TOptionSpec* SpecWrittenIn(std::string_view arg) {
  for (const TOptionSpec& spec : OptionTable()) {
    if (spec.Long && arg.substr(0, 2) == "--") {
      const std::string_view rest = arg.substr(2);
      const std::string_view name = spec.Long;
      if (rest == name) return &spec;
      if (spec.TakesValue && rest.size() > name.size() && rest.substr(0, name.size()) == name &&
          rest[name.size()] == '=')
        return &spec;
    }
    if (spec.Short && arg.size() == 2 && arg[0] == '-' && arg[1] == spec.Short) return &spec;
  }
  return nullptr;
}

std::string WrittenName(const TOptionSpec& spec) {
  return spec.Long ? std::string("--") + spec.Long : std::string("-") + spec.Short;
}

bool AppliesTo(const TOptionSpec& spec, const std::string& command) {
  if (spec.Commands.empty()) return true;
  for (const std::string& c : spec.Commands)
    if (c == command) return true;
  return false;
}

// "a", "a oder b", "a, b oder c".
std::string Listed(const std::vector<std::string>& names, const char* last) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? std::string(" ") + last + " " : std::string(", ");
    text += names[i];
  }
  return text;
}

}  // namespace

TOptions ParseArguments(int argc, char** argv, const std::vector<TCommandSyntax>& commands) {
  TOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--") break;  // what follows are file names, "-h" among them
    if (a == "--help" || a == "-h") o.Help = true;
  }
  if (o.Help) return o;

  // getopt_long's tables. "-": arguments that are no option come back in order, as 1;
  // ":": a missing value comes back as ':'. Its own messages stay off.
  std::string shortOptions = "-:";
  std::vector<option> longOptions;
  for (const TOptionSpec& spec : OptionTable()) {
    const int code = spec.Short ? spec.Short : 256 + static_cast<int>(longOptions.size());
    if (spec.Short) {
      shortOptions += spec.Short;
      if (spec.TakesValue) shortOptions += ':';
    }
    if (spec.Long)
      longOptions.push_back({spec.Long, spec.TakesValue ? required_argument : no_argument,
                             nullptr, code});
  }
  longOptions.push_back({nullptr, 0, nullptr, 0});

  std::vector<std::string> positional;
  std::vector<const TOptionSpec*> given;  // in the order written
  opterr = 0;
  optind = 0;  // start afresh
  for (;;) {
    const int at = optind == 0 ? 1 : optind;  // the argument getopt_long looks at
    const int c = getopt_long(argc, argv, shortOptions.c_str(), longOptions.data(), nullptr);
    if (c == -1) {
      // "--" ends the options: every argument after it is a file name.
      for (int k = optind; k < argc; ++k) positional.push_back(argv[k]);
      break;
    }
    if (c == 1) {
      positional.push_back(optarg);
      continue;
    }
    const std::string arg = argv[at];
    const TOptionSpec* spec = SpecWrittenIn(arg);
    if (!spec || c == '?') throw TUsageError{"Unbekannte Option: " + QuotedExcerpt(arg)};
    const std::string name = WrittenName(*spec);
    if (c == ':') throw TUsageError{"Bei der Option " + name + " fehlt der Wert."};
    spec->Store(o, name, spec->TakesValue ? std::string(optarg) : std::string());
    given.push_back(spec);
  }

  std::vector<std::string> names;
  for (const TCommandSyntax& command : commands) names.push_back(command.Name);
  if (positional.empty())
    throw TUsageError{"Es fehlt der Befehl (" + Listed(names, "oder") + ")."};
  o.Command = positional[0];
  const TCommandSyntax* command = nullptr;
  for (const TCommandSyntax& c : commands)
    if (o.Command == c.Name) command = &c;
  if (!command) throw TUsageError{"Unbekannter Befehl: " + QuotedExcerpt(o.Command)};
  o.Files.assign(positional.begin() + 1, positional.end());
  if (o.Files.size() < command->Files) throw TUsageError{"Es fehlt der Name der Datei."};
  if (o.Files.size() > command->Files && !command->More)
    throw TUsageError{"Zu viele Dateinamen: " + QuotedExcerpt(o.Files[command->Files])};
  if (!o.Files.empty()) o.File = o.Files[0];
  for (const TOptionSpec* spec : given)
    if (!AppliesTo(*spec, o.Command))
      throw TUsageError{"Die Option " + WrittenName(*spec) + " gilt nur für " +
                        Listed(spec->Commands, "und") + "."};
  return o;
}

}  // namespace vorlux::cli

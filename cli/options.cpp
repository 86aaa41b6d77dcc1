/*
 * Turns the argument vector into a TOptions, driven by the option rows of the commands. OptionUses
 * merges the rows into one list, from which ParseArguments builds the tables for getopt_long. Each
 * option found is looked up again by its written form, and its row stores the value. The command
 * is settled only after the last argument, so the number of files and the fit of the options are
 * checked at the end. Errors leave as TUsageError.
 */
#include "cli/options.h"

#include <getopt.h>
#include <string_view>

#include "common/integer_text.h"
#include "common/text_util.h"

namespace vorlux::cli {

int32_t RangeValue(const std::string& name, const std::string& text, int32_t low, int32_t high,
                   const std::string& rangeMessage) {
  int32_t v = 0;
  if (TryStrToInt(text, v)) {
    if (v < low || v > high) throw TUsageError{rangeMessage};
    return v;
  }
  // Reached when the conversion failed. An integer text too large for 32 bits, such as
  // 99999999999, should still get the range message and not the one for a malformed number.
  if (LooksLikeIntegerText(text)) throw TUsageError{rangeMessage};
  throw TUsageError{"Ungültiger Wert für " + name + ": " + ConversionErrorText(QuotedExcerpt(text))};
}

// Rows are matched by address, not by name, so commands that share an option must point to the
// same row table. The pointers kept here need those tables to outlive the result.
std::vector<TOptionUse> OptionUses(const std::vector<TCommandSyntax>& commands) {
  std::vector<TOptionUse> uses;
  for (const TCommandSyntax& command : commands)
    for (const TOptionRows* rows : command.Options)
      for (const TOptionRow& row : *rows) {
        TOptionUse* use = nullptr;
        for (TOptionUse& u : uses)
          if (u.Row == &row) use = &u;
        if (!use) use = &uses.emplace_back(TOptionUse{&row, {}});
        use->Commands.push_back(command.Name);
      }
  return uses;
}

namespace {

// The option an argument names as written in full: "--name", "--name=value" (when it takes
// a value) or "-c". Null for anything else, abbreviations and "-cVALUE" included.
const TOptionUse* OptionWrittenIn(const std::vector<TOptionUse>& uses, std::string_view arg) {
  for (const TOptionUse& use : uses) {
    const TOptionRow& spec = *use.Row;
    if (spec.Long && arg.substr(0, 2) == "--") {
      const std::string_view rest = arg.substr(2);
      const std::string_view name = spec.Long;
      if (rest == name) return &use;
      // For "--mem-size=64" the name has 8 characters and rest[8] is the equals sign. A longer
      // name that merely starts the same fails on that character.
      if (spec.TakesValue && rest.size() > name.size() && rest.substr(0, name.size()) == name &&
          rest[name.size()] == '=')
        return &use;
    }
    if (spec.Short && arg.size() == 2 && arg[0] == '-' && arg[1] == spec.Short) return &use;
  }
  return nullptr;
}

// The long name wins when a row has both; a row without one must have a letter.
std::string WrittenName(const TOptionRow& spec) {
  return spec.Long ? std::string("--") + spec.Long : std::string("-") + spec.Short;
}

bool AppliesTo(const TOptionUse& use, const std::string& command) {
  for (const std::string& c : use.Commands)
    if (c == command) return true;
  return false;
}

// "a", "a oder b", "a, b oder c".
std::string Listed(const std::vector<std::string>& names, const char* last) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    // With three names, the second gets a comma before it and the third the word in last.
    if (i > 0) text += i + 1 == names.size() ? std::string(" ") + last + " " : std::string(", ");
    text += names[i];
  }
  return text;
}

}  // namespace

TOptions ParseArguments(int argc, char** argv, const std::vector<TCommandSyntax>& commands) {
  TOptions o;
  // Help and version are looked for first, so they work even on a line that would otherwise be a
  // usage error.
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--") break;  // what follows are file names, "-h" among them
    if (a == "--help" || a == "-h") o.Help = true;
    if (a == "--version") o.Version = true;
  }
  if (o.Help || o.Version) return o;

  // getopt_long's tables. "-": arguments that are no option come back in order, as 1;
  // ":": a missing value comes back as ':'. Its own messages stay off.
  const std::vector<TOptionUse> uses = OptionUses(commands);
  std::string shortOptions = "-:";
  std::vector<option> longOptions;
  for (const TOptionUse& use : uses) {
    const TOptionRow& spec = *use.Row;
    // Options without a letter get codes from 256 up, out of reach of the letters and of the
    // results 1, ':' and '?'.
    const int code = spec.Short ? spec.Short : 256 + static_cast<int>(longOptions.size());
    if (spec.Short) {
      shortOptions += spec.Short;
      if (spec.TakesValue) shortOptions += ':';
    }
    if (spec.Long)
      longOptions.push_back({spec.Long, spec.TakesValue ? required_argument : no_argument,
                             nullptr, code});
  }
  // getopt_long finds the end of the table by this row of zeros.
  longOptions.push_back({nullptr, 0, nullptr, 0});

  std::vector<std::string> positional;
  std::vector<const TOptionUse*> given;  // in the order written
  opterr = 0;
  optind = 0;  // start afresh
  for (;;) {
    // Has to be read before the call, which moves optind on: for "--mem-size 64" at index 2 it
    // goes from 2 to 4. The leading "-" in shortOptions keeps argv in its order, so the index
    // stays right.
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
    // getopt_long itself accepts "--mem" and "-oFILE"; looking up the argument as written is what
    // refuses them.
    const TOptionUse* use = OptionWrittenIn(uses, arg);
    if (!use || c == '?') throw TUsageError{"Unbekannte Option: " + QuotedExcerpt(arg)};
    const std::string name = WrittenName(*use->Row);
    if (c == ':') throw TUsageError{"Bei der Option " + name + " fehlt der Wert."};
    // Runs in the order written, once per occurrence. optarg is null for an option without a
    // value, hence the empty string.
    use->Row->Store(o, name, use->Row->TakesValue ? std::string(optarg) : std::string());
    given.push_back(use);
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
  // Files is the exact count unless More is set, and then the minimum. With Files at 1, a second
  // name is the one quoted.
  if (o.Files.size() > command->Files && !command->More)
    throw TUsageError{"Zu viele Dateinamen: " + QuotedExcerpt(o.Files[command->Files])};
  if (!o.Files.empty()) o.File = o.Files[0];
  // Waits until here because the command may follow its options, as in "--mode slow run prog".
  for (const TOptionUse* use : given)
    if (!AppliesTo(*use, o.Command))
      throw TUsageError{"Die Option " + WrittenName(*use->Row) + " gilt nur für " +
                        Listed(use->Commands, "und") + "."};
  return o;
}

}  // namespace vorlux::cli

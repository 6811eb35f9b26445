/*
 * Turns the argument list into a PrintRequest through one table of option rows, each pairing the
 * entry --help lists with a setter that writes one request member. Rows builds that table once,
 * and FindLong, FindShort, OptionHelpTable and HelpText all read it, so the parse and the help
 * text come from the same data. ParseCommandLine looks up each option, hands its value to the
 * row's setter and returns at the first usage error or at help or version. After the loop it
 * checks the combinations that no single row can check.
 */
#include "cli/print_options.h"

#include <array>
#include <charconv>
#include <functional>

namespace vm::cli {

namespace {

// Sets one part of the request from the option's value (empty for a switch). False when the
// value is not one the option takes; `accepted` then says what it takes.
using Setter = std::function<bool(PrintRequest& request, std::string_view value,
                                  std::string& accepted)>;

// A row with a null setter must carry Help or Version, because ParseCommandLine returns on those
// actions before it would call set.
struct OptionRow {
  OptionHelp help;
  Setter set;
  ParseAction action = ParseAction::Run;  // Help and Version end the parse
};

// Fills `accepted` first so every failure has it, and writes `out` only on success, so an unset
// member keeps kUnsetNumber. from_chars takes no leading '+' or space, and stop != end rejects
// trailing text. With the range 1 to 99, "12" gives 12, while "12x", "+5", "100" and "" all fail.
bool Number(std::string_view value, int lowest, int highest, int& out, std::string& accepted) {
  accepted = "a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest);
  int number = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, number);
  if (value.empty() || error != std::errc() || stop != end || number < lowest ||
      number > highest) {
    return false;
  }
  out = number;
  return true;
}

// One accepted spelling and the value it picks; several spellings may share a choice, as "centre"
// and "center" do.
template <typename Choice>
struct ChoiceName {
  std::string_view text;
  Choice choice;
};

// Matches exactly and case-sensitively, and the first entry that matches wins. `out` stays
// unchanged when nothing matches.
template <typename Choice, std::size_t N>
bool Named(std::string_view value, const std::array<ChoiceName<Choice>, N>& names, Choice& out) {
  for (const ChoiceName<Choice>& name : names) {
    if (value == name.text) {
      out = name.choice;
      return true;
    }
  }
  return false;
}

// The "center" spellings are accepted as well, though the help and the error text name only the
// "centre" ones.
constexpr std::array<ChoiceName<Placement>, 6> kPlacementNames{{
    {"top-left", Placement::TopLeft},
    {"top-centre", Placement::TopCentre},
    {"top-center", Placement::TopCentre},
    {"top-right", Placement::TopRight},
    {"centre", Placement::Centre},
    {"center", Placement::Centre},
}};
constexpr std::array<ChoiceName<ColourMode>, 2> kModeNames{{
    {"white", ColourMode::White},
    {"black", ColourMode::Black},
}};

// For bool members, which this row can only turn on; no row turns them off. The empty argument
// makes the parser refuse "--info=x".
OptionRow Flag(std::string_view name, char shortName, std::string_view text,
               bool PrintRequest::*member) {
  return {{name, shortName, {}, text}, [member](PrintRequest& r, std::string_view, std::string&) {
            r.*member = true;
            return true;
          }};
}

// Each switch gets two such rows, one storing On and one storing Off, on the same member. Each row
// just assigns, so whichever comes later on the command line wins.
OptionRow SwitchRow(std::string_view name, std::string_view text, Switch PrintRequest::*member,
                    Switch value) {
  return {{name, 0, {}, text}, [member, value](PrintRequest& r, std::string_view, std::string&) {
            r.*member = value;
            return true;
          }};
}

// The lambda captures the bounds and the member by value because it outlives this call. The
// non-empty argument makes the parser demand a value.
OptionRow NumberRow(std::string_view name, std::string_view argument, std::string_view text,
                    int PrintRequest::*member, int lowest, int highest) {
  return {{name, 0, argument, text},
          [=](PrintRequest& r, std::string_view value, std::string& accepted) {
            return Number(value, lowest, highest, r.*member, accepted);
          }};
}

// Refuses an empty value, so "--paper=" is a usage error and an empty member still means the
// option was not given.
OptionRow TextRow(std::string_view name, std::string_view argument, std::string_view text,
                  std::string PrintRequest::*member) {
  return {{name, 0, argument, text},
          [member](PrintRequest& r, std::string_view value, std::string& accepted) {
            accepted = "a text that is not empty";
            if (value.empty()) return false;
            r.*member = std::string(value);
            return true;
          }};
}

// The order of the rows is the order --help lists them. FindLong takes the first row with a given
// name, so a repeated name would only ever reach its first row.
std::vector<OptionRow> MakeRows() {
  using R = PrintRequest;
  const auto on = Switch::On, off = Switch::Off;
  return {
      {{"help", 'h', {}, "show this help and exit"}, nullptr, ParseAction::Help},
      {{"version", 'V', {}, "show the version and exit"}, nullptr, ParseAction::Version},
      TextRow("config", "FILE.vcfg",
              "apply a configuration saved with \"Save Settings\" first; the options override it",
              &R::configPath),
      // The sheet
      TextRow("paper", "NAME", "paper size as the \"Paper Size\" list names it, e.g. A4",
              &R::paper),
      TextRow("media", "NAME", "media type as the \"Media Type\" list names it; brings its presets",
              &R::media),
      TextRow("tray", "NAME", "paper tray as the tray list names it", &R::tray),
      NumberRow("copies", "N", "printed sheets, 1 to 99", &R::copies, kFewestCopies, kMostCopies),
      NumberRow("x-copies", "N", "copies across the sheet, 1 to 99, held to what fits",
                &R::copiesAcross, kFewestCopies, kMostCopies),
      NumberRow("y-copies", "N", "copies down the sheet, 1 to 99, held to what fits",
                &R::copiesDown, kFewestCopies, kMostCopies),
      SwitchRow("auto-tile", "fill the sheet with as many copies as fit", &R::autoTile, on),
      SwitchRow("no-auto-tile", "copies as --x-copies and --y-copies say", &R::autoTile, off),
      SwitchRow("tray-check", "\"Tray Check\": the printer checks the tray holds this paper",
                &R::trayCheck, on),
      SwitchRow("no-tray-check", "print on whatever paper the tray holds", &R::trayCheck, off),
      {{"placement", 0, "WHERE", "top-left, top-centre, top-right or centre"},
       [](R& r, std::string_view value, std::string& accepted) {
         accepted = "top-left, top-centre, top-right or centre";
         return Named(value, kPlacementNames, r.placement);
       }},
      Flag("fit-to-page", 0, "one copy as large as the printable area takes it", &R::fitToPage),
      // The picture
      SwitchRow("mirror", "print the picture mirrored", &R::mirror, on),
      SwitchRow("no-mirror", "print it unmirrored", &R::mirror, off),
      SwitchRow("rotate", "turn the picture a quarter turn", &R::rotate, on),
      SwitchRow("no-rotate", "never turn it (without either, as the loader chooses)", &R::rotate,
                off),
      SwitchRow("flip", "read the picture's rows bottom to top", &R::flip, on),
      SwitchRow("no-flip", "read them top to bottom", &R::flip, off),
      {{"mode", 0, "MODE", "white or black: the fourth toner the printer carries"},
       [](R& r, std::string_view value, std::string& accepted) {
         accepted = "white or black";
         return Named(value, kModeNames, r.mode);
       }},
      SwitchRow("print-white", "print the white toner", &R::printWhite, on),
      SwitchRow("no-print-white", "leave the white toner out", &R::printWhite, off),
      SwitchRow("print-cmy", "print cyan, magenta and yellow", &R::printCmy, on),
      SwitchRow("no-print-cmy", "leave cyan, magenta and yellow out", &R::printCmy, off),
      SwitchRow("display-white", "show the white toner in the preview", &R::displayWhite, on),
      SwitchRow("no-display-white", "show the picture without it", &R::displayWhite, off),
      SwitchRow("threshold", "\"Threshold on\": white only under light colours", &R::threshold,
                on),
      SwitchRow("no-threshold", "white under every colour", &R::threshold, off),
      NumberRow("white-density", "N", "\"White only Density\" slider position, 0 to 100",
                &R::whiteDensity, kSliderLowest, kSliderHighest),
      NumberRow("add-white", "N", "\"Add White Threshold\" slider position, 0 to 100",
                &R::addWhite, kSliderLowest, kSliderHighest),
      NumberRow("brightness", "N", "brightness slider position, 0 to 100; 50 changes nothing",
                &R::brightness, kSliderLowest, kSliderHighest),
      TextRow("input-profile", "FILE", "colour profile of the pictures, for this run",
              &R::inputProfile),
      TextRow("output-profile", "FILE", "colour profile of the printer, for this run",
              &R::outputProfile),
      // What comes out
      Flag("info", 0, "print what was loaded and laid out, one JSON object a picture", &R::info),
      TextRow("planes", "DIR", "write the four toner planes as PGM files into DIR",
              &R::planesFolder),
      TextRow("preview", "FILE", "write the sheet as the preview shows it, as a PNG file",
              &R::previewPath),
      NumberRow("preview-width", "PIXELS", "width of that preview, 294 to 4000", &R::previewWidth,
                kNarrowestPreview, kWidestPreview),
      TextRow("job", "FILE", "write the print job: the bytes the printer receives", &R::jobPath),
      TextRow("blank-page", "FILE",
              "write the job of a blank page, which feeds one sheet without toner",
              &R::blankPagePath),
      TextRow("queue", "NAME", "send each job, the blank page's too, to this CUPS queue",
              &R::queue),
      Flag("list-queues", 0, "print the queues the printer list shows, one a line",
           &R::listQueues),
      Flag("quiet", 'q', "no progress line", &R::quiet),
  };
}

// Built on first use and kept for the program's life, so the row pointers that FindLong and
// FindShort return stay valid.
const std::vector<OptionRow>& Rows() {
  static const std::vector<OptionRow> rows = MakeRows();
  return rows;
}

const OptionRow* FindLong(std::string_view name) {
  for (const OptionRow& row : Rows()) {
    if (row.help.name == name) return &row;
  }
  return nullptr;
}

// Rows without a short form store 0; the check stops an argument "-" followed by a NUL character
// from matching them.
const OptionRow* FindShort(char name) {
  for (const OptionRow& row : Rows()) {
    if (row.help.shortName != 0 && row.help.shortName == name) return &row;
  }
  return nullptr;
}

// The request is left default; only the action and the error matter to the caller.
ParseResult UsageError(std::string text) {
  ParseResult result;
  result.action = ParseAction::UsageError;
  result.error = std::move(text);
  return result;
}

}  // namespace

// The value views point into `arguments`, which outlives the loop, so no copy is needed until a
// setter stores the value.
ParseResult ParseCommandLine(const std::vector<std::string>& arguments) {
  ParseResult result;
  PrintRequest& request = result.request;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-", any text not starting with '-', and everything after "--" become picture names.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      request.pictures.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    const OptionRow* row = nullptr;
    std::string shown;  // the option as the user wrote it, without a value
    std::string_view value;
    bool hasValue = false;
    // "--copies=3" splits into shown "--copies" and value "3". Without '=', substr(0, npos) keeps
    // the whole argument and hasValue stays false.
    if (argument[1] == '-') {
      const std::size_t equals = argument.find('=');
      shown = argument.substr(0, equals);
      row = FindLong(std::string_view(shown).substr(2));
      if (equals != std::string::npos) {
        value = std::string_view(argument).substr(equals + 1);
        hasValue = true;
      }
    } else if (argument.size() == 2) {
      shown = argument;
      row = FindShort(argument[1]);
    }
    if (row == nullptr) return UsageError("unknown option '" + argument + "'");
    // Help and version return at once, even after other options, and no later argument is read or
    // checked.
    if (row->action != ParseAction::Run) {
      result.action = row->action;
      return result;
    }
    // A separate value is taken as given even when it starts with '-': "--paper --quiet" sets the
    // paper to "--quiet".
    const bool takesValue = !row->help.argument.empty();
    if (!takesValue && hasValue) return UsageError("option '" + shown + "' takes no value");
    if (takesValue && !hasValue) {
      if (i + 1 >= arguments.size()) return UsageError("option '" + shown + "' needs a value");
      value = arguments[++i];
    }
    std::string accepted;
    // On a setter's failure the message names the option as written and what the setter accepts,
    // e.g. "invalid value '0' for --copies: a whole number from 1 to 99 is expected".
    if (!row->set(request, value, accepted)) {
      return UsageError("invalid value '" + std::string(value) + "' for " + shown + ": " +
                        accepted + " is expected");
    }
  }
  // The blank page is made from the sheet options alone, and the queues need no sheet at all.
  if (request.pictures.empty() && request.blankPagePath.empty() && !request.listQueues) {
    return UsageError("no picture file named");
  }
  // Both paths empty pass this check, since the job path must be non-empty before the two are
  // compared. The paths are compared as texts.
  if (!request.jobPath.empty() && request.jobPath == request.blankPagePath) {
    return UsageError("--job and --blank-page name the same file '" + request.jobPath + "'");
  }
  // With "Automatic Tile" ticked the window disables the copies boxes.
  if (request.autoTile == Switch::On &&
      (request.copiesAcross != kUnsetNumber || request.copiesDown != kUnsetNumber)) {
    // Only an explicit --auto-tile triggers this; an Unset autoTile lets the copies through.
    return UsageError("--x-copies and --y-copies cannot be used with --auto-tile");
  }
  return result;
}

// Copied once from the rows, in their order, with help and version included.
const std::vector<OptionHelp>& OptionHelpTable() {
  static const std::vector<OptionHelp> table = [] {
    std::vector<OptionHelp> helps;
    for (const OptionRow& row : Rows()) helps.push_back(row.help);
    return helps;
  }();
  return table;
}

std::string HelpText() {
  std::string text =
      "Usage: vellumark-print [OPTION]... PICTURE...\n"
      "  or:  vellumark-print --blank-page FILE [OPTION]... [PICTURE]...\n"
      "  or:  vellumark-print --list-queues\n"
      "Colour-manages each picture, turns it into toner planes and lays it out on the sheet,\n"
      "as the Vellumark window does, without a window. Options not given keep the settings\n"
      "the window would start with; options given hold for this run only, and no stored\n"
      "setting or recent-files entry is changed.\n\n";
  // Each option's left part is padded to this column. "  -q, --quiet" is 13 characters, so 17
  // spaces follow. "      --preview-width PIXELS" is 28, and 28 + 2 is not above 30, so 2 spaces
  // follow.
  constexpr std::size_t kHelpColumn = 30;
  for (const OptionHelp& option : OptionHelpTable()) {
    std::string left = option.shortName != 0 ? std::string("  -") + option.shortName + ", "
                                             : std::string("      ");
    left += "--" + std::string(option.name);
    if (!option.argument.empty()) left += " " + std::string(option.argument);
    // Keeps at least two spaces before the text; a longer left part puts its text on the next
    // line, indented to the column.
    left += left.size() + 2 > kHelpColumn ? "\n" + std::string(kHelpColumn, ' ')
                                          : std::string(kHelpColumn - left.size(), ' ');
    text += left + std::string(option.text) + "\n";
  }
  // The notes after the option list describe how several pictures name their outputs, how a job
  // file goes to the printer, and the exit statuses.
  text +=
      "\nWith several pictures, --planes DIR writes DIR/NAME.planes/, --preview DIR writes\n"
      "DIR/NAME.preview.png and --job DIR writes DIR/NAME.prn for each picture NAME.\n"
      "A job file goes to the printer as it is: lp -o raw -d QUEUE photo.prn; --queue QUEUE\n"
      "sends each job there itself. The print server is the one every CUPS client uses:\n"
      "CUPS_SERVER, else the CUPS client configuration, else this machine's.\n"
      "Exit status: 0 when every picture went through, 1 when one could not be loaded,\n"
      "converted, written or sent, 2 for a usage error.\n";
  return text;
}

}  // namespace vm::cli

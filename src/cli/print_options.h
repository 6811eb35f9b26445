// The command line of vellumark-print: its options as one table of data, and the parse of the
// arguments into a request. Nothing here touches a file or a window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vm::cli {

// A check box of the main window as the user names it, or left as the settings leave it.
enum class Switch { Unset, On, Off };

enum class Placement { Unset, TopLeft, TopCentre, TopRight, Centre };
enum class ColourMode { Unset, White, Black };

inline constexpr int kFewestCopies = 1, kMostCopies = 99;  // the copies boxes' range
inline constexpr int kSliderLowest = 0, kSliderHighest = 100;  // slider positions
inline constexpr int kUnsetNumber = -1;
// Preview widths the main window can take, pixels: its smallest and a generous largest.
inline constexpr int kNarrowestPreview = 294, kWidestPreview = 4000;

struct PrintRequest {
  std::vector<std::string> pictures;

  // A saved configuration applied before everything else, which may then change it.
  std::string configPath;

  // The sheet; an empty name or an unset number keeps what the window starts with.
  std::string paper, media, tray;
  int copies = kUnsetNumber;                      // "Copies", printed sheets
  int copiesAcross = kUnsetNumber, copiesDown = kUnsetNumber;  // "X Copies", "Y Copies"
  Switch autoTile = Switch::Unset;
  Switch trayCheck = Switch::Unset;
  Placement placement = Placement::Unset;
  bool fitToPage = false;

  // The picture's switches; an unset "Rotate" is the loader's own choice.
  Switch mirror = Switch::Unset, rotate = Switch::Unset, flip = Switch::Unset;
  ColourMode mode = ColourMode::Unset;
  Switch printWhite = Switch::Unset, printCmy = Switch::Unset;
  Switch displayWhite = Switch::Unset, threshold = Switch::Unset;
  int whiteDensity = kUnsetNumber, addWhite = kUnsetNumber, brightness = kUnsetNumber;
  std::string inputProfile, outputProfile;

  // What comes out
  bool info = false;
  std::string planesFolder;
  std::string previewPath;
  int previewWidth = kUnsetNumber;  // pixels
  std::string jobPath;        // each picture's print job
  std::string blankPagePath;  // the blank page's job, which needs no picture
  std::string queue;          // the print queue every job of the run goes to
  bool listQueues = false;    // print the printer list's queues, which needs no picture
  bool quiet = false;
};

enum class ParseAction { Run, Help, Version, UsageError };

struct ParseResult {
  ParseAction action = ParseAction::Run;
  PrintRequest request;
  std::string error;  // one line naming the option or value, for UsageError
};

// Parses the arguments after the program name, GNU style: "--name value", "--name=value", the
// short forms "-h", "-V" and "-q", and "--" before file names.
ParseResult ParseCommandLine(const std::vector<std::string>& arguments);

// One option as --help and the manual page list it.
struct OptionHelp {
  std::string_view name;      // long name without the dashes
  char shortName = 0;         // 0 when it has none
  std::string_view argument;  // the value's placeholder; empty for a switch
  std::string_view text;
};

const std::vector<OptionHelp>& OptionHelpTable();

// The whole --help text.
std::string HelpText();

}  // namespace vm::cli

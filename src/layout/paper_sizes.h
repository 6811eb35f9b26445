// The paper sizes the "Paper Size" list offers: a fixed table, plus the custom sizes the user
// stored (custom_papers.h). A list text names its sheet by its first 6 characters after trimming
// blanks, the way the print job names it. Sizes are whole points (1/72 inch).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layout/printer_model.h"
#include "settings/settings_files.h"

namespace vm::layout {

struct PaperPoints {
  int width = 0, height = 0;  // points
  bool operator==(const PaperPoints&) const = default;
};

struct FixedPaper {
  std::string_view listText;
  PaperPoints size;
  bool wideClassOnly = false;     // listed for the wide printer class only
  bool multiPurposeTray = false;  // fed by hand: the tray list is forced to MultiPurpose Tray
};

// In list order.
inline constexpr std::array<FixedPaper, 9> kFixedPapers{{
    {"A3", {842, 1191}, true, false},
    {"A6 SEF", {297, 420}, false, true},
    {"A5 SEF", {420, 595}, false, false},
    {"Mug 90*245mm", {255, 695}, false, false},
    {"A4", {595, 842}, false, false},
    {"A4XL 216x420mm", {612, 1191}, false, true},
    {"A4BC 220*320mm", {612, 907}, false, true},
    {"Legal 8.5*14\" 216*355mm", {612, 1008}, false, false},
    {"Letter 8.5*11\" 216*279mm", {612, 792}, false, false},
}};

// The entry selected when a list is filled and the sheet every run starts with.
inline constexpr std::string_view kDefaultPaper = "A4";

// How many leading characters (bytes; the fixed names are plain ASCII) name a sheet.
inline constexpr std::size_t kPaperKeyLength = 6;

// The first 6 characters of the text after trimming blanks: "Legal 8.5*14..." gives "Legal ".
std::string_view PaperKey(std::string_view listText);

// The fixed paper the text names, whatever the printer class; null for a custom name.
const FixedPaper* FindFixedPaper(std::string_view listText);

// The fixed papers' list texts offered for the model, in list order.
std::vector<std::string> FixedPaperList(const PrinterModel& model);

// Whether the paper must be fed from the MultiPurpose tray.
bool ForcesMultiPurposeTray(std::string_view listText);

// The sheet of a list text: the fixed table, else the custom size of that name rounded to whole
// points. Nothing for a text the model's list does not offer (A3 or a wide custom size on the
// standard class, an unknown name).
std::optional<PaperPoints> PaperSize(const settings::SettingsFiles& files,
                                     const PrinterModel& model, std::string_view listText);

}  // namespace vm::layout

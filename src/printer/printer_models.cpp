/*
 * Maps a configured model name to its table row, and from there to a USB identity and queue-name
 * fragments. FindPrinterModelRow picks the first row whose mark the name contains. QueueFragments
 * joins the name with that row's fragments, and QueueBelongsToModel and MatchingQueues test queue
 * names against them without regard to case.
 */
#include "printer/printer_models.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vm::printer {

namespace {

// USB identities of the maker's printers (vendor 06bc), lower case as the matching compares them.
constexpr std::string_view kR711Id = "vid_06bc&pid_021a";
constexpr std::string_view kR711JId = "vid_06bc&pid_021c";
constexpr std::string_view kD610Id = "vid_06bc&pid_0214";
constexpr std::string_view kD610JId = "vid_06bc&pid_0216";
constexpr std::string_view kDiv6410Id = "vid_06bc&pid_037d";

constexpr std::array<std::string_view, 1> kR711J = {"R711J"};
constexpr std::array<std::string_view, 1> kR711 = {"R711"};
// The configured default model is sold as the R711 and shares its USB identity and queues.
constexpr std::array<std::string_view, 2> kV711IR = {"V711IR", "R711"};
constexpr std::array<std::string_view, 1> kDiv6410 = {"DIV6410"};
constexpr std::array<std::string_view, 1> kD610J = {"D610J"};
constexpr std::array<std::string_view, 1> kD610 = {"D610"};

// "R711J" comes before "R711" so that the J model is not taken for the plain one.
constexpr std::array<PrinterModelRow, 6> kRows = {{
    {"R711J", kR711JId, kR711J},
    {"R711", kR711Id, kR711},
    {"V711IR", kR711Id, kV711IR},
    {"DIV6410", kDiv6410Id, kDiv6410},
    {"D610J", kD610JId, kD610J},
    {"D610", kD610Id, kD610},
}};

// Every hardware identity used in kRows has a label here, so a model that finds a row also finds a
// label.
constexpr std::array<HardwareLabelRow, 5> kHardwareLabels = {{
    {kR711Id, "ZAR R711(PS)"},
    {kR711JId, "ZAR R711(PS)J"},
    {kD610Id, "ZAR D610(PS)"},
    {kD610JId, "ZAR D610(PS)J"},
    {kDiv6410Id, "DIV6410 Flare"},
}};

std::string Lower(std::string_view text) {
  std::string out(text);
  // The char goes through unsigned char first, because std::tolower is undefined for negative
  // values other than EOF.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::span<const PrinterModelRow> PrinterModelRows() { return kRows; }

std::span<const HardwareLabelRow> HardwareLabelRows() { return kHardwareLabels; }

const PrinterModelRow* FindPrinterModelRow(std::string_view modelName) {
  for (const PrinterModelRow& row : kRows) {
    // The test is case-sensitive and by containment, so "ZAR R711J" takes the R711J row, and an
    // empty name matches no row.
    if (modelName.find(row.modelMark) != std::string_view::npos) return &row;
  }
  return nullptr;
}

std::vector<std::string> QueueFragments(std::string_view modelName) {
  std::vector<std::string> fragments;
  // The name itself comes first; an empty name adds nothing, and a name without a row yields just
  // itself: "X100" gives ["X100"].
  if (!modelName.empty()) fragments.emplace_back(modelName);
  if (const PrinterModelRow* row = FindPrinterModelRow(modelName)) {
    for (std::string_view fragment : row->queueFragments) {
      // Duplicates are skipped: "V711IR" gives ["V711IR", "R711"], while "R711J" gives only
      // ["R711J"].
      if (std::find(fragments.begin(), fragments.end(), fragment) == fragments.end()) {
        fragments.emplace_back(fragment);
      }
    }
  }
  return fragments;
}

bool QueueBelongsToModel(std::string_view queueName, std::string_view modelName) {
  if (queueName.empty()) return false;
  const std::string queue = Lower(queueName);
  for (const std::string& fragment : QueueFragments(modelName)) {
    // Both sides are lowered, so the fragment "R711" matches a queue called "zar r711 (copy 2)".
    if (queue.find(Lower(fragment)) != std::string::npos) return true;
  }
  return false;
}

std::vector<std::string> MatchingQueues(const std::vector<std::string>& queueNames,
                                        std::string_view modelName) {
  std::vector<std::string> matching;
  for (const std::string& name : queueNames) {
    if (QueueBelongsToModel(name, modelName)) matching.push_back(name);
  }
  return matching;
}

}  // namespace vm::printer

#include "printer/printer_models.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vm::printer {

namespace {

constexpr std::array<std::string_view, 1> kR711J = {"R711J"};
constexpr std::array<std::string_view, 1> kR711 = {"R711"};
// The configured default model is sold as the R711 and shares its USB identity and queues.
constexpr std::array<std::string_view, 2> kV711IR = {"V711IR", "R711"};
constexpr std::array<std::string_view, 1> kDiv6410 = {"DIV6410"};
constexpr std::array<std::string_view, 1> kD610J = {"D610J"};
constexpr std::array<std::string_view, 1> kD610 = {"D610"};

// "R711J" comes before "R711" so that the J model is not taken for the plain one.
constexpr std::array<PrinterModelRow, 6> kRows = {{
    {"R711J", "vid_06bc&pid_021c", kR711J},
    {"R711", "vid_06bc&pid_021a", kR711},
    {"V711IR", "vid_06bc&pid_021a", kV711IR},
    {"DIV6410", "vid_06bc&pid_037d", kDiv6410},
    {"D610J", "vid_06bc&pid_0216", kD610J},
    {"D610", "vid_06bc&pid_0214", kD610},
}};

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::span<const PrinterModelRow> PrinterModelRows() { return kRows; }

const PrinterModelRow* FindPrinterModelRow(std::string_view modelName) {
  for (const PrinterModelRow& row : kRows) {
    if (modelName.find(row.modelMark) != std::string_view::npos) return &row;
  }
  return nullptr;
}

std::vector<std::string> QueueFragments(std::string_view modelName) {
  std::vector<std::string> fragments;
  if (!modelName.empty()) fragments.emplace_back(modelName);
  if (const PrinterModelRow* row = FindPrinterModelRow(modelName)) {
    for (std::string_view fragment : row->queueFragments) {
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

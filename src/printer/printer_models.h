// The printers this program serves, as data: how a configured model name is recognised on the
// USB bus and which print queues belong to it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vm::printer {

struct PrinterModelRow {
  std::string_view modelMark;   // the row applies when the model name contains this
  std::string_view hardwareId;  // USB "vid_xxxx&pid_xxxx", lower case
  // Print queues of the model are those whose names contain one of these, in any case.
  std::span<const std::string_view> queueFragments;
};

// The rows in the order they are tried; the first whose mark the name contains wins.
std::span<const PrinterModelRow> PrinterModelRows();

// How an attached printer is named when the program lists it.
struct HardwareLabelRow {
  std::string_view hardwareId;  // USB "vid_xxxx&pid_xxxx", lower case
  std::string_view label;       // e.g. "ZAR R711(PS)"
};

// The printers the program lists when it finds them attached; no other device is listed.
std::span<const HardwareLabelRow> HardwareLabelRows();

// The row for a configured model name, nullptr when none applies (nothing can match then).
const PrinterModelRow* FindPrinterModelRow(std::string_view modelName);

// The queue-name fragments of a model: its own name, then those of its row.
std::vector<std::string> QueueFragments(std::string_view modelName);

// Whether a queue belongs to the model: its name contains one of the fragments, in any case.
bool QueueBelongsToModel(std::string_view queueName, std::string_view modelName);

// The non-empty queue names of the model, in the given order.
std::vector<std::string> MatchingQueues(const std::vector<std::string>& queueNames,
                                        std::string_view modelName);

}  // namespace vm::printer

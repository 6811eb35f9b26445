// Which print queues and USB devices belong to the configured printer model.
#include "printer/printer_models.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vm::printer {
namespace {

TEST(PrinterModels, QueuesOfTheModelAreFoundByNameFragmentInAnyCase) {
  const std::vector<std::string> queues = {"Office", "v711ir_front", "ZAR-R711-back", "",
                                           "R711J shop", "920WT wide", "d610"};
  struct Case {
    const char* model;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      // The default model is an R711 under another name: both kinds of queue are its own.
      {"V711IR", {"v711ir_front", "ZAR-R711-back", "R711J shop"}},
      {"R711J", {"R711J shop"}},
      {"920WT", {"920WT wide"}},
      {"D610", {"d610"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchingQueues(queues, c.model), c.listed) << c.model;
  }
}

TEST(PrinterModels, TheFirstRowWhoseMarkTheNameContainsWins) {
  struct Case {
    const char* model;
    const char* hardwareId;  // nullptr: no row, nothing can match
  };
  const Case cases[] = {
      {"V711IR", "vid_06bc&pid_021a"},
      {"R711J", "vid_06bc&pid_021c"},  // not taken for the plain R711
      {"ZAR R711", "vid_06bc&pid_021a"},
      {"D610J", "vid_06bc&pid_0216"},
      {"DIV6410", "vid_06bc&pid_037d"},
      {"ES9420WT", nullptr},
  };
  for (const Case& c : cases) {
    const PrinterModelRow* row = FindPrinterModelRow(c.model);
    if (c.hardwareId == nullptr) {
      EXPECT_EQ(row, nullptr) << c.model;
    } else {
      ASSERT_NE(row, nullptr) << c.model;
      EXPECT_EQ(row->hardwareId, c.hardwareId) << c.model;
    }
  }
}

}  // namespace
}  // namespace vm::printer

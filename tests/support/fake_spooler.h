// A print spooler for tests: it lists the queues it is given and answers paper-form questions
// with `form`, recording both; RAW documents are not its business and always fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/spooler.h"

namespace vm::test {

class FakeSpooler : public platform::Spooler {
 public:
  std::vector<std::string> queues;
  int listed = 0;  // how many times the list was asked for
  std::optional<platform::PaperForm> form;
  std::vector<std::pair<std::string, std::string>> asked;  // queue, form name

  std::vector<std::string> queueNames(std::size_t limit) override {
    ++listed;
    std::vector<std::string> names = queues;
    if (names.size() > limit) names.resize(limit);
    return names;
  }
  platform::SpoolResult startRawDocument(const std::string&, const std::string&) override {
    return {false, "not a printer"};
  }
  platform::SpoolResult writeRawPiece(std::span<const std::uint8_t>) override {
    return {false, "not a printer"};
  }
  platform::SpoolResult finishRawDocument() override { return {false, "not a printer"}; }
  void abortRawDocument() override {}
  std::optional<platform::PaperForm> paperForm(const std::string& queue,
                                               const std::string& name) override {
    asked.emplace_back(queue, name);
    return form;
  }
};

}  // namespace vm::test

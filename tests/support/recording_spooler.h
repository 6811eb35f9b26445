// A print spooler for tests that keeps every RAW document it is sent, piece by piece, and fails
// the step the test names, in the spooler's own words, as a queue that went away would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/spooler.h"

namespace vm::test {

class RecordingSpooler : public platform::Spooler {
 public:
  struct Document {
    std::string queue, name;
    std::vector<std::vector<std::uint8_t>> pieces;
    bool finished = false, aborted = false;

    std::vector<std::uint8_t> bytes() const {
      std::vector<std::uint8_t> all;
      for (const auto& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
      return all;
    }
  };

  enum class FailAt { Nothing, Start, Write, Finish };

  std::vector<std::string> queues;
  FailAt failAt = FailAt::Nothing;
  std::size_t failingWrite = 0;  // with FailAt::Write, the index of the piece that fails
  std::string failure = "The printer or class does not exist.";
  std::vector<Document> documents;

  std::vector<std::string> queueNames(std::size_t limit) override {
    std::vector<std::string> names = queues;
    if (names.size() > limit) names.resize(limit);
    return names;
  }
  platform::SpoolResult startRawDocument(const std::string& queue,
                                         const std::string& documentName) override {
    if (failAt == FailAt::Start) return {false, failure};
    documents.push_back({queue, documentName, {}, false, false});
    open_ = true;
    return {true, ""};
  }
  platform::SpoolResult writeRawPiece(std::span<const std::uint8_t> bytes) override {
    if (!open_) return {false, "no document is open"};
    if (failAt == FailAt::Write && documents.back().pieces.size() == failingWrite) {
      return {false, failure};
    }
    documents.back().pieces.emplace_back(bytes.begin(), bytes.end());
    return {true, ""};
  }
  platform::SpoolResult finishRawDocument() override {
    if (!open_) return {false, "no document is open"};
    if (failAt == FailAt::Finish) return {false, failure};
    documents.back().finished = true;
    open_ = false;
    return {true, ""};
  }
  void abortRawDocument() override {
    if (!open_) return;
    documents.back().aborted = true;
    open_ = false;
  }

 private:
  bool open_ = false;
};

}  // namespace vm::test

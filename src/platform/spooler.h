// The print spooler as the program sees it: the list of print queues and RAW documents sent in
// pieces. The CUPS implementation lives in cups_spooler.h; tests may supply their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vm::platform {

// Outcome of one spooler step. `message` says what went wrong, in the spooler's words.
struct SpoolResult {
  bool ok = false;
  std::string message;
};

inline constexpr size_t kMaxPrintQueues = 200;

// One paper form of a queue as its driver describes it, in device pixels: the whole sheet, the
// strips along the four edges the printer cannot reach, and the resolution that relates pixels
// to inches.
struct PaperForm {
  int pageWidthPixels = 0, pageHeightPixels = 0;
  int topPixels = 0, leftPixels = 0, rightPixels = 0, bottomPixels = 0;
  int xDpi = 0, yDpi = 0;  // pixels per inch across and down
};

class Spooler {
 public:
  virtual ~Spooler() = default;

  // Names of the installed print queues in the spooler's own order, at most `limit` of them.
  // An unreachable spooler gives an empty list.
  virtual std::vector<std::string> queueNames(size_t limit) = 0;

  // One RAW document at a time: start it, write its pieces in order, finish it. Every step
  // reports failure as failure; after a failed step the document is cancelled and the next call
  // must be a new start. A queue that is missing, stopped or refusing jobs fails at the start.
  virtual SpoolResult startRawDocument(const std::string& queue,
                                       const std::string& documentName) = 0;
  virtual SpoolResult writeRawPiece(std::span<const std::uint8_t> bytes) = 0;
  virtual SpoolResult finishRawDocument() = 0;
  // Cancels a started document; does nothing when none is open.
  virtual void abortRawDocument() = 0;

  // The queue's paper form of this name ("A4"); nullopt when the queue, its driver or the form
  // is unknown.
  virtual std::optional<PaperForm> paperForm(const std::string& queue, const std::string& name) {
    (void)queue;
    (void)name;
    return std::nullopt;
  }
};

// Sends one whole RAW document made of `pieces`, in order; stops at the first failed step and
// cancels the document. `beforePiece`, when given, is told the index of each piece before it goes
// and may answer false to cancel the document there.
SpoolResult SendRawDocument(Spooler& spooler, const std::string& queue,
                            const std::string& documentName,
                            const std::vector<std::span<const std::uint8_t>>& pieces,
                            const std::function<bool(std::size_t piece)>& beforePiece = {});

// The result of a document cancelled by its sender.
inline constexpr const char* kDocumentCancelled = "cancelled before it was complete";

}  // namespace vm::platform

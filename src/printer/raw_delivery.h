// Jobs and printer commands handed to a print queue as RAW documents: the bytes reach the
// printer exactly as written, with no driver in between.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "job/job_writer.h"
#include "platform/spooler.h"

namespace vm::printer {

// The job's image goes to the spooler in pieces of this size, straight from its buffer, so a
// gigabyte shows its progress and is never copied.
inline constexpr std::size_t kDataPieceBytes = std::size_t{1} << 20;

inline constexpr std::string_view kBlankPageDocument = "VM-Blank";
inline constexpr std::string_view kPrinterCommandDocument = "TransferF print";

// The progress bar while a job goes out: 10 before the head, 20 before the image, up to 90 as
// its pieces go, 90 before the tail.
inline constexpr int kProgressHead = 10, kProgressData = 20, kProgressTail = 90;

using PercentDone = std::function<void(int percent)>;

// Sends head, image and tail with the end-of-job byte as one document. Any failed step cancels
// the document; its result says what failed in the spooler's words. When `stop` answers true
// before a piece, the document is cancelled there, so nothing half-sent stays in the queue.
platform::SpoolResult DeliverJob(platform::Spooler& spooler, const std::string& queue,
                                 const std::string& documentName, const job::JobPieces& job,
                                 const PercentDone& progress = {},
                                 const std::function<bool()>& stop = {});

// A printer command as its own document, "TransferF print", with the end-of-job byte after it.
platform::SpoolResult SendRawCommand(platform::Spooler& spooler, const std::string& queue,
                                     std::span<const std::uint8_t> command);

// An image job's document name: the caption without any "<product> - ", a blank, the copies
// across, " x" and the copies down: "photo.png 2 x3".
std::string ImageDocumentName(const std::string& caption, const std::string& productName,
                              const std::string& copiesAcross, const std::string& copiesDown);

}  // namespace vm::printer

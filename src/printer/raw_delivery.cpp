/*
 * Hands jobs and commands to the spooler as raw documents. A job becomes an ordered list of byte
 * views: head, image slices, tail, end-of-job byte. A callback runs before each piece for progress
 * and stopping.
 */
#include "printer/raw_delivery.h"

#include <algorithm>
#include <vector>

#include "platform/rounding.h"

namespace vm::printer {

platform::SpoolResult DeliverJob(platform::Spooler& spooler, const std::string& queue,
                                 const std::string& documentName, const job::JobPieces& job,
                                 const PercentDone& progress, const std::function<bool()>& stop) {
  const std::uint8_t endOfJob[] = {job::kEndOfJobByte};
  std::vector<std::span<const std::uint8_t>> pieces{job.head.bytes};
  const std::span<const std::uint8_t> data = job.data;
  for (std::size_t start = 0; start < data.size(); start += kDataPieceBytes) {
    // Each slice views the job's buffer. Data of 2.5 MiB gives slices of 1 MiB, 1 MiB and 0.5 MiB,
    // and empty data gives none.
    pieces.push_back(data.subspan(start, std::min(kDataPieceBytes, data.size() - start)));
  }
  const std::size_t dataPieces = pieces.size() - 1;
  pieces.push_back(job.tail.bytes);
  pieces.push_back(endOfJob);
  const auto beforePiece = [&](std::size_t piece) {
    if (stop && stop()) return false;
    if (!progress) return true;
    if (piece == 0) {
      progress(kProgressHead);
    } else if (piece <= dataPieces) {
      // Data piece k reports 20 + (k - 1) * 70 / dataPieces, rounded. With 7 pieces, piece 1 shows
      // 20, piece 4 shows 50 and piece 7 shows 80. With no data, piece 1 is the tail, so this
      // division is never reached with zero.
      progress(kProgressData + platform::RoundQuotient<long long>(
                                   static_cast<long long>(piece - 1) *
                                       (kProgressTail - kProgressData),
                                   static_cast<long long>(dataPieces)));
    } else if (piece == dataPieces + 1) {
      progress(kProgressTail);
    }
    return true;
  };
  return platform::SendRawDocument(spooler, queue, documentName, pieces, beforePiece);
}

platform::SpoolResult SendRawCommand(platform::Spooler& spooler, const std::string& queue,
                                     std::span<const std::uint8_t> command) {
  const std::uint8_t endOfJob[] = {job::kEndOfJobByte};
  return platform::SendRawDocument(spooler, queue, std::string(kPrinterCommandDocument),
                                   {command, endOfJob});
}

std::string ImageDocumentName(const std::string& caption, const std::string& productName,
                              const std::string& copiesAcross, const std::string& copiesDown) {
  const std::string prefix = productName + " - ";
  std::string name;
  for (std::size_t i = 0; i < caption.size();) {
    // Every occurrence of "<product> - " is dropped, not just a leading one. Product "VM" and
    // caption "VM - photo.png" give "photo.png".
    if (!prefix.empty() && caption.compare(i, prefix.size(), prefix) == 0) {
      i += prefix.size();
    } else {
      name += caption[i++];
    }
  }
  return name + " " + copiesAcross + " x" + copiesDown;
}

}  // namespace vm::printer

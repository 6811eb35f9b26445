/*
 * Drives a Spooler through one whole RAW document: start, one write per piece in order, then
 * finish. Any failed step after the start, or a false answer from beforePiece, calls
 * abortRawDocument before returning.
 */
#include "platform/spooler.h"

namespace vm::platform {

SpoolResult SendRawDocument(Spooler& spooler, const std::string& queue,
                            const std::string& documentName,
                            const std::vector<std::span<const std::uint8_t>>& pieces,
                            const std::function<bool(std::size_t piece)>& beforePiece) {
  SpoolResult result = spooler.startRawDocument(queue, documentName);
  if (!result.ok) return result;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (beforePiece && !beforePiece(i)) {
      spooler.abortRawDocument();
      return {false, kDocumentCancelled};
    }
    result = spooler.writeRawPiece(pieces[i]);
    if (!result.ok) {
      spooler.abortRawDocument();
      return result;
    }
  }
  result = spooler.finishRawDocument();
  // A failed finish is still cancelled, so no document is left open and the next call can be a new
  // start.
  if (!result.ok) spooler.abortRawDocument();
  return result;
}

}  // namespace vm::platform

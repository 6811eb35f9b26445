#include "platform/spooler.h"

namespace vm::platform {

SpoolResult SendRawDocument(Spooler& spooler, const std::string& queue,
                            const std::string& documentName,
                            const std::vector<std::span<const std::uint8_t>>& pieces) {
  SpoolResult result = spooler.startRawDocument(queue, documentName);
  if (!result.ok) return result;
  for (std::span<const std::uint8_t> piece : pieces) {
    result = spooler.writeRawPiece(piece);
    if (!result.ok) {
      spooler.abortRawDocument();
      return result;
    }
  }
  result = spooler.finishRawDocument();
  if (!result.ok) spooler.abortRawDocument();
  return result;
}

}  // namespace vm::platform

#include "platform/cups_spooler.h"

#include <cups/cups.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "platform/cups_paper_form.h"

namespace vm::platform {
namespace {

// Pieces go out in writes of at most this size. Empty pieces are not written at all: libcups
// takes a zero-length write as the end of the request body.
constexpr size_t kWriteChunkBytes = 64 * 1024;

constexpr int kConnectTimeoutMs = 30000;

// Questions about a queue are asked while the user waits for an answer: a server that is slow to
// connect or to reply counts as unreachable sooner than when a document is sent.
constexpr int kQueryTimeoutMs = 5000;

SpoolResult Failure(std::string message) { return SpoolResult{false, std::move(message)}; }

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// The scheduler refuses these in queue names; one would also change the IPP resource we ask for.
bool IsPossibleQueueName(const std::string& name) {
  if (name.empty() || name.size() > 127) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' || u == 0x7f || c == '/' || c == '\\' || c == '?' || c == '#' || c == '\'' ||
           c == '"';
  });
}

// A local socket path, or host and port.
std::string ServerName() {
  const std::string server = cupsServer();
  return server.starts_with('/') ? server : server + ":" + std::to_string(ippPort());
}

// A Get-Printer-Attributes request for the queue, from this user; the caller adds the
// attributes it wants.
ipp_t* PrinterAttributesRequest(const std::string& queue) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", queue.c_str());
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  return request;
}

// Whether the server has a queue of this name. Asked first because libcups, not finding a
// named destination, goes on to browse the network for it for up to a second.
bool QueueExists(http_t* http, const std::string& queue) {
  ipp_t* request = PrinterAttributesRequest(queue);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "printer-name");
  ipp_t* response = cupsDoRequest(http, request, "/");  // frees the request
  const bool exists = response != nullptr && cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
  ippDelete(response);
  return exists;
}

// The size and margins of the form `name` ("A4", or a PWG name such as "iso_a4_210x297mm").
// Sizes from a driver description are its points converted, a few hundredths of a millimetre off
// the nominal size (A4 as 20990 x 29704): libcups's default matching takes a size within 1.76 mm.
std::optional<cups_size_t> FindMedia(http_t* http, cups_dest_t* dest, cups_dinfo_t* info,
                                     const std::string& name) {
  cups_size_t media{};
  if (cupsGetDestMediaByName(http, dest, info, name.c_str(), CUPS_MEDIA_FLAGS_DEFAULT, &media)) {
    return media;
  }
  // libcups takes only PWG names here; driver names ("A4", "Letter") map to them.
  const pwg_media_t* pwg = pwgMediaForPPD(name.c_str());
  if (pwg != nullptr && pwg->pwg != nullptr &&
      cupsGetDestMediaByName(http, dest, info, pwg->pwg, CUPS_MEDIA_FLAGS_DEFAULT, &media)) {
    return media;
  }
  return std::nullopt;
}

// The paper form `name` of `queue` as the queue's driver describes it, asked over `http`.
std::optional<PaperForm> AskPaperForm(http_t* http, const std::string& queue,
                                      const std::string& name) {
  if (!QueueExists(http, queue)) return std::nullopt;
  cups_dest_t* dest = cupsGetNamedDest(http, queue.c_str(), nullptr);
  if (dest == nullptr) return std::nullopt;
  std::optional<PaperForm> form;
  if (cups_dinfo_t* info = cupsCopyDestInfo(http, dest)) {
    if (const std::optional<cups_size_t> media = FindMedia(http, dest, info, name)) {
      // "printer-resolution-default"; ResolutionFromIpp falls back when the queue has none.
      form = PaperFormFromMedia(
          *media, ResolutionFromIpp(cupsFindDestDefault(http, dest, info, "printer-resolution")));
    }
    cupsFreeDestInfo(info);
  }
  cupsFreeDests(1, dest);
  return form;
}

class CupsSpooler final : public Spooler {
 public:
  ~CupsSpooler() override { abortRawDocument(); }

  std::vector<std::string> queueNames(size_t limit) override {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<std::string> names;
    for (int i = 0; i < count && names.size() < limit; ++i) {
      if (dests[i].instance != nullptr || dests[i].name == nullptr) continue;
      names.emplace_back(dests[i].name);
    }
    cupsFreeDests(count, dests);
    return names;
  }

  SpoolResult startRawDocument(const std::string& queue, const std::string& documentName) override {
    // A document left open can no longer be finished by anyone; do not leave its job waiting.
    abortRawDocument();

    if (!IsPossibleQueueName(queue)) {
      return Failure("The print queue " + Quoted(queue) + " does not exist.");
    }
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         kConnectTimeoutMs, nullptr);
    if (http_ == nullptr) {
      return Failure("Cannot connect to the print server " + ServerName() + ": " +
                     cupsLastErrorString());
    }
    queue_ = queue;

    SpoolResult ready = checkQueueAcceptsJobs();
    if (!ready.ok) {
      abortRawDocument();
      return ready;
    }

    const char* title = documentName.empty() ? "Vellumark" : documentName.c_str();
    jobId_ = cupsCreateJob(http_, queue.c_str(), title, 0, nullptr);
    if (jobId_ == 0) {
      SpoolResult failure = Failure("The print queue " + Quoted(queue) +
                                    " refused the job: " + cupsLastErrorString());
      abortRawDocument();
      return failure;
    }
    const http_status_t status =
        cupsStartDocument(http_, queue.c_str(), jobId_, title, CUPS_FORMAT_RAW, 1);
    if (status != HTTP_STATUS_CONTINUE) {
      SpoolResult failure = Failure("Cannot send the document to the print queue " + Quoted(queue) +
                                    ": " + StatusText(status));
      abortRawDocument();
      return failure;
    }
    documentOpen_ = true;
    return SpoolResult{true, {}};
  }

  SpoolResult writeRawPiece(std::span<const std::uint8_t> bytes) override {
    if (!documentOpen_) return Failure("No document has been started.");
    size_t offset = 0;
    while (offset < bytes.size()) {
      const size_t length = std::min(kWriteChunkBytes, bytes.size() - offset);
      const http_status_t status =
          cupsWriteRequestData(http_, reinterpret_cast<const char*>(bytes.data() + offset), length);
      if (status != HTTP_STATUS_CONTINUE) {
        SpoolResult failure = Failure("Sending to the print queue " + Quoted(queue_) +
                                      " failed: " + StatusText(status));
        abortRawDocument();
        return failure;
      }
      offset += length;
    }
    return SpoolResult{true, {}};
  }

  SpoolResult finishRawDocument() override {
    if (!documentOpen_) return Failure("No document has been started.");
    const ipp_status_t status = cupsFinishDocument(http_, queue_.c_str());
    if (status != IPP_STATUS_OK) {
      SpoolResult failure = Failure("The print queue " + Quoted(queue_) +
                                    " did not take the document: " + cupsLastErrorString());
      abortRawDocument();
      return failure;
    }
    // The job now belongs to the spooler: nothing is left to cancel.
    jobId_ = 0;
    documentOpen_ = false;
    close();
    return SpoolResult{true, {}};
  }

  std::optional<PaperForm> paperForm(const std::string& queue, const std::string& name) override {
    // An empty queue name would ask for the default queue, a '/' for an instance of one.
    if (!IsPossibleQueueName(queue) || name.empty()) return std::nullopt;
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                kQueryTimeoutMs, nullptr);
    if (http == nullptr) return std::nullopt;
    httpSetTimeout(http, kQueryTimeoutMs / 1000.0, nullptr, nullptr);  // seconds, per reply
    std::optional<PaperForm> form = AskPaperForm(http, queue, name);
    httpClose(http);
    return form;
  }

  void abortRawDocument() override {
    // The connection may be in the middle of a request; drop it and cancel over a fresh one.
    close();
    if (jobId_ != 0) {
      http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                  kConnectTimeoutMs, nullptr);
      if (http != nullptr) {
        cupsCancelJob2(http, queue_.c_str(), jobId_, 0);
        httpClose(http);
      }
    }
    jobId_ = 0;
    documentOpen_ = false;
    queue_.clear();
  }

 private:
  // Failed IPP requests leave their reason in cupsLastErrorString(); HTTP errors may not.
  static std::string StatusText(http_status_t status) {
    const char* last = cupsLastErrorString();
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE && last != nullptr && *last != '\0') {
      return last;
    }
    return httpStatus(status);
  }

  SpoolResult checkQueueAcceptsJobs() {
    ipp_t* request = PrinterAttributesRequest(queue_);
    static const char* const kWanted[] = {"printer-state", "printer-state-message",
                                          "printer-is-accepting-jobs"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  sizeof kWanted / sizeof kWanted[0], nullptr, kWanted);
    ipp_t* response = cupsDoRequest(http_, request, "/");  // frees the request
    const ipp_status_t status = cupsLastError();
    if (status == IPP_STATUS_ERROR_NOT_FOUND) {
      ippDelete(response);
      return Failure("The print queue " + Quoted(queue_) + " does not exist.");
    }
    if (response == nullptr || status > IPP_STATUS_OK_EVENTS_COMPLETE) {
      ippDelete(response);
      return Failure("Cannot ask the print server about the print queue " + Quoted(queue_) + ": " +
                     cupsLastErrorString());
    }

    SpoolResult result{true, {}};
    ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
    ipp_attribute_t* accepting =
        ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    ipp_attribute_t* reason = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT);
    const char* reasonText = reason != nullptr ? ippGetString(reason, 0, nullptr) : nullptr;
    const std::string because =
        reasonText != nullptr && *reasonText != '\0' ? std::string(" (") + reasonText + ")" : "";
    if (state != nullptr && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED) {
      result = Failure("The print queue " + Quoted(queue_) + " is stopped" + because + ".");
    } else if (accepting != nullptr && !ippGetBoolean(accepting, 0)) {
      result =
          Failure("The print queue " + Quoted(queue_) + " is not accepting jobs" + because + ".");
    }
    ippDelete(response);
    return result;
  }

  void close() {
    if (http_ != nullptr) httpClose(http_);
    http_ = nullptr;
  }

  http_t* http_ = nullptr;
  std::string queue_;
  int jobId_ = 0;
  bool documentOpen_ = false;
};

}  // namespace

std::unique_ptr<Spooler> MakeCupsSpooler() { return std::make_unique<CupsSpooler>(); }

}  // namespace vm::platform

/*
 * Builds a complete PostScript print job in three pieces: a text head, the raw image bytes, and a
 * text tail, sent in that order. BuildImageJob checks the toner planes, plans and composes the
 * copies into `data`, then calls WriteJobText to write the header, prolog, setup, page setup,
 * compatibility layer and image program into `head`, and the trailer into `tail`. BuildBlankJob
 * writes the same text for a fixed 45 x 45 image of zeros. An optional callback receives fixed
 * progress percentages along the way.
 */
#include "job/job_writer.h"

#include <cstdlib>
#include <ctime>
#include <string_view>

#include "job/job_numbers.h"
#include "job/job_texts.h"
#include "job/prolog_resources.h"
#include "platform/decimal_text.h"

namespace vm::job {

namespace {

// The percentages the progress bar shows while the text is written.
constexpr int kProgressStart = 0;
constexpr int kProgressAfterProlog = 25;
constexpr int kProgressAfterTail = 75;
constexpr int kProgressDone = 100;

// The blank page's fixed image: 43 pixels and the two zero columns and rows, drawn about a
// centimetre square near the middle of the sheet.
constexpr int kBlankPixels = 45;
constexpr float kBlankScaleX = 33.5f, kBlankScaleY = 33.45f;
constexpr std::string_view kBlankTitle = "Vellumark - blank";
constexpr std::string_view kBlankTranslate = "268 393 translate\n";

// An empty PercentDone is skipped, which is why callers may pass `{}` for progress.
void Report(const PercentDone& progress, int percent) {
  if (progress) progress(percent);
}

// Keeps only the last two decimal digits: 7 gives "07" and 2024 gives "24". The null-ended buffer
// converts to a two-character string.
std::string TwoDigits(int value) {
  const char text[] = {static_cast<char>('0' + value / 10 % 10),
                       static_cast<char>('0' + value % 10), '\0'};
  return text;
}

// The image's size and place as the image program reads them.
struct ImagePlacement {
  int cols = 0, rows = 0;
  std::string translateLine;  // "tx ty translate", LF-ended
  float scaleX = 0, scaleY = 0;
};

// The creation date comment uses CreationDateText, so it has the form "MM-DD-YYYY hh:mm:ss".
void AppendHeader(ByteSink& sink, const std::string& title, const JobDate& created) {
  AppendLines(sink, "%!PS-Adobe-3.0\n%%Title: " + title + "\n");
  AppendLines(sink, kCreatorLine);
  AppendLines(sink, "%%CreationDate: " + CreationDateText(created) + "\n");
  AppendLines(sink, kHeaderComments);
}

void AppendProlog(ByteSink& sink) {
  AppendLines(sink, "%%BeginProlog\n\n");
  AppendLines(sink, kDriverPatchResource);
  AppendLines(sink, "\n");
  AppendLines(sink, kInitLoadProcSet);
  AppendLines(sink, "\n");
  // These three lines end in CR LF LF.
  for (const std::string_view line : kGlobalSettingLines) {
    Append(sink, line);
    Append(sink, "\r\n\n");
  }
  AppendLines(sink, kErrorHandlerResource);
  // Creates the procedures' dictionary, stores it in userdict and opens it. The resources that
  // follow define into it until the "end" on the closing line.
  AppendLines(sink, "userdict /Pscript_WinNT_Incr 230 dict dup begin put\n");
  AppendLines(sink, kFatalErrorResource);
  AppendLines(sink, kVmErrorHandlerResource);
  // With the VM? procedure just loaded, this prints a warning when fewer than 105000 bytes are
  // free. The job still goes on.
  AppendLines(sink, "105000 VM?\n");
  AppendLines(sink, kWinBasicResource);
  AppendLines(sink, kWinUtilsResource);
  AppendLines(sink, "end\n%%EndProlog\n");
}

void AppendSetup(ByteSink& sink, const SheetFeatures& sheet, const PercentDone& progress) {
  AppendLines(sink, kSetupOpening);
  AppendSetupFeatures(sink, sheet, [&progress] { Report(progress, kProgressStart); });
  AppendLines(sink, "1 setlinecap 1 setlinejoin\n");
  Append(sink, MysetupLine(sheet));
  AppendLines(sink, kSetupClosing);
}

void AppendPageSetup(ByteSink& sink) {
  AppendLines(sink, "%%BeginPageSetup\n");
  AppendPageSetupFeatures(sink);
  AppendLines(sink, kPageSetupClosing);
}

void AppendImageProgram(ByteSink& sink, const ImagePlacement& image) {
  AppendLines(sink, "%%BeginDocument: Pscript_Win_PassThrough\n");
  Append(sink, "600 72 div 600 72 div scale\n");  // this one line ends in LF alone
  AppendLines(sink, kImageProgramDeviceTest);
  AppendLines(sink, "/rows" + SignedInteger(image.rows) + " def\n");
  AppendLines(sink, "/cols" + SignedInteger(image.cols) + " def\n");
  AppendLines(sink, image.translateLine);
  AppendLines(sink, SignedSingle(image.scaleX) + SignedSingle(image.scaleY) + " scale\n");
  AppendLines(sink, kImageProgramColourSpace);
  const std::string cols = SignedInteger(image.cols);
  // Declares each named buffer as a string of `cols` bytes, reusing the same number text.
  for (const std::string_view name : kImageProgramStrings) {
    AppendLines(sink, "/" + std::string(name) + cols + " string def\n");
  }
  AppendLines(sink, kImageProgramReading);
}

// Fills only `head` and `tail`; `data` is left as the caller built it. The head must end with the
// image program, because the printer reads the image bytes right after it and only then the tail.
void WriteJobText(JobPieces& job, const std::string& title, const JobDate& created,
                  const SheetFeatures& sheet, const ImagePlacement& image,
                  const PercentDone& progress) {
  AppendHeader(job.head, title, created);
  AppendLines(job.head, kJobPatch);
  AppendProlog(job.head);
  Report(progress, kProgressAfterProlog);
  AppendSetup(job.head, sheet, progress);
  AppendPageSetup(job.head);
  AppendLines(job.head, kCompatibilityOpening);
  AppendLines(job.head, kCompatResource);
  AppendLines(job.head, kCompatibilityClosing);
  AppendImageProgram(job.head, image);
  AppendLines(job.tail, kTail);
  Append(job.tail, kEndOfJobSequence);
  Report(progress, kProgressAfterTail);
}

}  // namespace

JobDate JobDateNow() {
  std::time_t now = std::time(nullptr);
  bool universal = false;
  // SOURCE_DATE_EPOCH counts only when it parses, lies in [0, 253402300800) and has no '.'. For
  // example, "1700000000" is used as UTC, while "-5", "1.5" or an empty value fall back to the
  // local clock.
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
    const std::optional<double> seconds = platform::ParseDecimal(epoch);
    if (seconds && *seconds >= 0 && *seconds < 253402300800.0 &&  // before the year 10000
        std::string_view(epoch).find('.') == std::string_view::npos) {
      now = static_cast<std::time_t>(*seconds);
      universal = true;
    }
  }
  std::tm parts{};
  // If the conversion fails, the result is JobDate's default: the first of January 1970 at
  // midnight.
  if ((universal ? ::gmtime_r(&now, &parts) : ::localtime_r(&now, &parts)) == nullptr) return {};
  // tm_year counts from 1900 and tm_mon from 0, so they are shifted to a calendar year and a month
  // from 1 to 12.
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
          parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

std::string CreationDateText(const JobDate& date) {
  const int year = date.year;
  // Always four digits: 987 gives "0987" and 12345 gives "2345".
  const std::string yearText = {static_cast<char>('0' + year / 1000 % 10),
                                static_cast<char>('0' + year / 100 % 10),
                                static_cast<char>('0' + year / 10 % 10),
                                static_cast<char>('0' + year % 10)};
  return TwoDigits(date.month) + "-" + TwoDigits(date.day) + "-" + yearText + " " +
         TwoDigits(date.hour) + ":" + TwoDigits(date.minute) + ":" + TwoDigits(date.second);
}

std::string JobTitle(const std::string& caption) {
  std::string title;
  title.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size();) {
    // compare clamps its length at the string's end, so a partial prefix in the last few
    // characters does not match and is copied as text.
    if (caption.compare(i, kCaptionProductPrefix.size(), kCaptionProductPrefix) == 0) {
      i += kCaptionProductPrefix.size();
      continue;
    }
    const char c = caption[i++];
    // A comment ends at CR, LF or form feed: a file name holding one would spill the rest of
    // the title into the job as PostScript.
    title += (c == '\r' || c == '\n' || c == '\f') ? ' ' : c;
  }
  return title;
}

JobResult BuildImageJob(colour::PlaneImage& planes, const ImageJobSettings& settings,
                        JobPieces& job, const PercentDone& progress) {
  // Computed in long long so that a large width times height cannot overflow int before the
  // comparison.
  const long long expected =
      static_cast<long long>(planes.width) * planes.height * kRunsPerRow;
  // Rejects the planes before anything is changed, so on NoPicture both `planes` and `job` keep
  // their contents.
  if (planes.width <= 0 || planes.height <= 0 ||
      planes.bytes.size() != static_cast<std::size_t>(expected)) {
    return JobResult::NoPicture;
  }
  const std::optional<ComposedImage> composed =
      PlanComposedImage(planes.width, planes.height, settings.copies);
  // Nothing has been touched yet, so `planes` and `job` are unchanged on this path too.
  if (!composed) return JobResult::TooBigForCopies;
  Report(progress, kProgressStart);
  // Built in a local and moved into `job` only at the end, so the caller's pieces are replaced
  // whole or not at all.
  JobPieces written;
  written.data = ComposeCopies(planes.bytes.data(), planes.width, planes.height, settings.copies,
                               *composed, progress);
  // The planes have become the image: give their memory back before the text is written.
  planes.bytes = {};
  ImagePlacement image;
  image.cols = composed->cols;
  image.rows = composed->rows;
  // The job's origin lies 13 points in from the sheet's left and top edges.
  constexpr int kOriginInset = 13;
  // Clamped at zero. An originX of 40 gives tx 27, and an originX of 5 gives 0 rather than -8.
  const int tx = std::max(0, settings.originX - kOriginInset);
  const int ty = std::max(0, settings.originY - kOriginInset);
  image.translateLine = SignedInteger(tx) + SignedInteger(ty) + " translate\n";
  image.scaleX = composed->scaleX;
  image.scaleY = composed->scaleY;
  WriteJobText(written, JobTitle(settings.caption), settings.created, settings.sheet, image,
               progress);
  job = std::move(written);
  Report(progress, kProgressDone);
  return JobResult::Written;
}

JobPieces BuildBlankJob(const JobDate& created, const SheetFeatures& sheet,
                        const PercentDone& progress) {
  Report(progress, kProgressStart);
  JobPieces job;
  ImagePlacement image;
  image.cols = image.rows = kBlankPixels;
  image.translateLine = kBlankTranslate;
  image.scaleX = kBlankScaleX;
  image.scaleY = kBlankScaleY;
  // Unlike BuildImageJob, the text is written first and the data filled in afterwards, because the
  // blank image's bytes do not depend on any planes.
  WriteJobText(job, std::string(kBlankTitle), created, sheet, image, progress);
  // Exactly the image the job declares, so the printer reads the tail as PostScript again.
  job.data.assign(static_cast<std::size_t>(kBlankPixels) * kRunsPerRow * kBlankPixels, 0);
  Report(progress, kProgressDone);
  return job;
}

}  // namespace vm::job

// The print job: the toner planes of one picture with its copies, and the printer's settings,
// as a complete PostScript job in three pieces that go to the printer one after another.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "colour/plane_conversion.h"
#include "job/byte_sink.h"
#include "job/copy_replication.h"
#include "job/feature_blocks.h"

namespace vm::job {

// Sent after the tail: the end of a PostScript job on the printer's line.
inline constexpr std::uint8_t kEndOfJobByte = 4;

struct JobDate {
  int year = 1970, month = 1, day = 1;    // month 1 .. 12
  int hour = 0, minute = 0, second = 0;   // 24-hour clock
};

// The date a job is made: the local clock, or, when SOURCE_DATE_EPOCH holds whole seconds since
// 1970, that moment in UTC, so two runs of the same job give the same bytes.
JobDate JobDateNow();

// "MM-DD-YYYY hh:mm:ss"
std::string CreationDateText(const JobDate& date);

// The document title from the main window's caption.
std::string JobTitle(const std::string& caption);

struct ImageJobSettings {
  std::string caption;  // the main window's caption
  JobDate created;
  SheetFeatures sheet;
  CopyArrangement copies;
  int originX = 0, originY = 0;  // the first copy's top-left corner from the sheet's, points
};

struct JobPieces {
  ByteSink head;                   // "%!PS-Adobe-3.0" up to and including "beginimage"
  std::vector<std::uint8_t> data;  // the image, rows x 5 x cols bytes, unencoded
  ByteSink tail;                   // the image trailer to the end-of-job sequence
};

enum class JobResult {
  Written,
  NoPicture,       // planes of no rows or columns
  TooBigForCopies  // the copies would make an image beyond kLargestComposedBytes
};

// Writes the job for the copies of `planes`. On success the planes are used up: their bytes have
// become job.data. Otherwise nothing is written and the planes are as they were. `progress`
// follows the copying of the rows and the writing of the text.
JobResult BuildImageJob(colour::PlaneImage& planes, const ImageJobSettings& settings,
                        JobPieces& job, const PercentDone& progress = {});

// The blank page: a 45 x 45 image of zeros on the sheet under the current settings, which
// moves paper through the printer without toner.
JobPieces BuildBlankJob(const JobDate& created, const SheetFeatures& sheet,
                        const PercentDone& progress = {});

}  // namespace vm::job

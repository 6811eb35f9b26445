// A job's pieces joined as the printer receives them, end-of-job byte included, for the tests
// that compare or render whole jobs.
#pragma once

#include <string>

#include "job/job_writer.h"

namespace vm::job {

inline std::string WholeJob(const JobPieces& job) {
  std::string bytes(View(job.head));
  bytes.append(job.data.begin(), job.data.end());
  bytes += View(job.tail);
  bytes += static_cast<char>(kEndOfJobByte);
  return bytes;
}

}  // namespace vm::job

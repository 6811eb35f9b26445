// A job's pieces joined as the printer receives them, end-of-job byte included, for the tests
// that compare or render whole jobs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "job/job_writer.h"

namespace vm::job {

inline std::vector<std::uint8_t> WholeJobBytes(const JobPieces& job) {
  std::vector<std::uint8_t> bytes = job.head.bytes;
  bytes.insert(bytes.end(), job.data.begin(), job.data.end());
  bytes.insert(bytes.end(), job.tail.bytes.begin(), job.tail.bytes.end());
  bytes.push_back(kEndOfJobByte);
  return bytes;
}

inline std::string WholeJob(const JobPieces& job) {
  const std::vector<std::uint8_t> bytes = WholeJobBytes(job);
  return {bytes.begin(), bytes.end()};
}

}  // namespace vm::job

// Starting the decoder helper on one picture, waiting for it within a time limit, and taking its
// reply; the helper is killed and reaped on every way out.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vm::image {

// Where the helper is looked for: beside the running program, then in ../libexec/vellumark
// from there. Returns the first that is an executable regular file, else the first place
// (whose start then fails as missing); empty when the program's own path cannot be read.
std::string FindDecoderProgram();

struct DecoderLaunch {
  std::string program;                 // the helper's path
  std::vector<std::string> arguments;  // after the program name
  int pictureFd = -1;                  // becomes the helper's picture descriptor
  int pixelFd = -1;                    // ... its shared pixel file
  std::chrono::milliseconds timeLimit{0};
  std::function<void()> whileWaiting;  // called now and then while the helper runs
};

enum class DecoderEnd {
  kExited,      // ended by itself; `exitCode` says how
  kSignalled,   // ended by `signal`
  kTimedOut,    // ran past the time limit and was killed
  kMissing,     // the program is not there, or not executable
  kNotStarted,  // the system would not start it
};

struct DecoderRun {
  DecoderEnd end = DecoderEnd::kNotStarted;
  int exitCode = 0;
  int signal = 0;
  std::vector<std::uint8_t> reply;  // what it wrote to the reply pipe, cut off past a bound
};

DecoderRun RunDecoder(const DecoderLaunch& launch);

}  // namespace vm::image

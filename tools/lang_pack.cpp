// vellumark-lang-pack: turns a "slot=text" table into a language file the program accepts.
//
//   vellumark-lang-pack [--v1|--v2] INPUT.txt OUTPUT.lang
//
// V2 (UTF-16) is the default; V1 stores Windows-1252 and refuses characters it cannot hold.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "text/language_pack.h"

namespace {

// Far more than any real table; a bigger input is a mistake, not a language.
constexpr std::size_t kMaxInputBytes = 16u << 20;

constexpr const char* kUsage = "usage: vellumark-lang-pack [--v1|--v2] INPUT.txt OUTPUT.lang\n";

struct Options {
  vm::text::LanguageFormat format = vm::text::LanguageFormat::V2;
  std::string input;
  std::string output;
};

std::optional<Options> ParseArguments(int argc, char** argv) {
  Options options;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--v1") {
      options.format = vm::text::LanguageFormat::V1;
    } else if (arg == "--v2") {
      options.format = vm::text::LanguageFormat::V2;
    } else if (arg.starts_with("--")) {
      std::cerr << "vellumark-lang-pack: unknown option " << arg << "\n";
      return std::nullopt;
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 2) return std::nullopt;
  options.input = paths[0];
  options.output = paths[1];
  return options;
}

std::optional<std::string> ReadInput(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::string bytes;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxInputBytes) {
      error = path + " is larger than " + std::to_string(kMaxInputBytes) + " bytes";
      return std::nullopt;
    }
  }
  if (in.bad()) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  return bytes;
}

// Writes into a temporary file beside the target and renames it over the target, so a reader
// never sees half a language file and a failed run leaves the old one in place.
bool WriteAtomically(const std::string& path, const std::string& bytes, std::string& error) {
  std::string temp = path + ".tmp-XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = "cannot create a file beside " + path + ": " + std::strerror(errno);
    return false;
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  const bool complete = written == bytes.size() && fsync(fd) == 0;
  const int savedErrno = errno;
  const bool closed = close(fd) == 0;
  if (!complete || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot write " + path + ": " + std::strerror(complete && closed ? errno : savedErrno);
    unlink(temp.c_str());
    return false;
  }
  return true;
}

int Fail(const std::string& message) {
  std::cerr << "vellumark-lang-pack: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ParseArguments(argc, argv);
  if (!options) {
    std::cerr << kUsage;
    return 2;
  }

  std::string error;
  const std::optional<std::string> input = ReadInput(options->input, error);
  if (!input) return Fail(error);

  const vm::text::SlotTableResult table = vm::text::ParseSlotTable(*input);
  if (!table.ok) return Fail(options->input + ": " + table.error);

  const vm::text::PackResult packed = vm::text::PackLanguageFile(table.entries, options->format);
  if (!packed.ok) return Fail(options->input + ": " + packed.error);

  if (!WriteAtomically(options->output, packed.file, error)) return Fail(error);
  return 0;
}

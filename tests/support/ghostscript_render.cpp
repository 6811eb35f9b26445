/*
 * Renders a PostScript job into four toner planes and parses them, for tests. RenderSeparations
 * checks the request, writes the job into a temporary folder and hands an argument list to
 * RunProgram. RunProgram spawns gs with a filtered environment and collects its combined output
 * under one deadline and a size cap. Only after a clean exit does RenderSeparations read each
 * plane file and pass it to ReadSeparationTiff. That reader checks the header, loads the first
 * directory into a tag map, checks the required fields through the single and require lambdas,
 * then joins the strips into row-major bytes.
 */
#include "support/ghostscript_render.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "support/test_support.h"

// posix_spawnp takes an explicit envp, so ChildEnvironment copies the process environment from
// here.
extern char** environ;

namespace vm::test {
namespace {

// A job that loops for ever must fail its test, not hang it.
constexpr auto kRenderTimeout = std::chrono::seconds(120);
// More output than this is a job printing in a loop; the rest is dropped.
constexpr std::size_t kMaxOutput = 1 << 20;

// to_chars ignores the C locale, so a test running under GermanLocale still passes "-r72x72"
// rather than a comma. For example, 72.0 becomes "72" and 300.5 becomes "300.5". If the text does
// not fit in 64 characters, the result is "0".
std::string Number(double value) {
  std::array<char, 64> text{};
  const auto [end, error] =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (error != std::errc()) return "0";
  return std::string(text.data(), end);
}

// Plain substring search over the whole output, so a mark anywhere counts, wherever it came from.
bool MentionsError(std::string_view output) {
  for (std::string_view mark : {"Error:", "%%[ Error", "Unrecoverable error"}) {
    if (output.find(mark) != std::string_view::npos) return true;
  }
  return false;
}

// The caller's environment, except what would change how gs reads its options or numbers.
std::vector<std::string> ChildEnvironment() {
  // GS_OPTIONS is dropped because gs reads extra options from it. LC_ALL=C is appended last and
  // overrides any LANG or LC_* the caller passes through, so gs formats numbers the same way
  // everywhere.
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    if (variable.starts_with("GS_OPTIONS=") || variable.starts_with("LC_ALL=")) continue;
    variables.emplace_back(variable);
  }
  variables.emplace_back("LC_ALL=C");
  return variables;
}

// When started is false, output holds only the reason. When started is true but exited is false,
// the program was killed at the deadline or ended by a signal.
struct ProgramRun {
  bool started = false;
  bool exited = false;  // by itself, with exitStatus
  int exitStatus = -1;
  std::string output;
};

// Runs a program found on PATH with stdin from /dev/null and stdout and stderr captured
// together; kills it after kRenderTimeout.
ProgramRun RunProgram(const std::vector<std::string>& arguments) {
  ProgramRun run;
  int fds[2];
  // O_CLOEXEC keeps both pipe ends out of the child. The dup2 copies onto 1 and 2 do not carry the
  // flag, so the child keeps its stdout and stderr.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    run.output = std::string("pipe: ") + std::strerror(errno);
    return run;
  }
  std::vector<char*> argv;
  // argv needs char*, and the strings in arguments outlive the spawn.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment = ChildEnvironment();
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end before reading. Otherwise read never sees end of file, and
  // every run would last until the deadline.
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    run.output = "cannot start " + arguments[0] + ": " + std::strerror(spawned);
    return run;
  }
  run.started = true;

  // There is one deadline for the whole run. Each poll waits only for the time left, so many short
  // reads cannot stretch the timeout.
  const auto deadline = std::chrono::steady_clock::now() + kRenderTimeout;
  bool timedOut = false;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd wait{fds[0], POLLIN, 0};
    const int ready = poll(&wait, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // A zero result means the deadline passed. A negative result other than EINTR ends reading
    // without a kill, and waitpid then waits for the child to exit by itself.
    if (ready <= 0) {
      timedOut = ready == 0;
      break;
    }
    const ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // A zero read is end of file: every holder of the write end has closed it.
    if (got <= 0) break;
    // Reading goes on after the cap so the child never blocks on a full pipe; the surplus is
    // discarded. For example, with 1048000 bytes kept and 4096 read, only 576 are appended.
    const std::size_t room = kMaxOutput - std::min(kMaxOutput, run.output.size());
    run.output.append(buffer, std::min(room, static_cast<std::size_t>(got)));
  }
  close(fds[0]);
  // The child is reaped in every case, and the wait is retried when a signal interrupts it.
  if (timedOut) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // On timeout, exited stays false and exitStatus stays -1.
  if (timedOut) {
    run.output += "\ngs killed after " + std::to_string(kRenderTimeout.count()) + " s\n";
  } else if (WIFEXITED(status)) {
    run.exited = true;
    run.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    run.output += "\ngs ended by signal " + std::to_string(WTERMSIG(status)) + "\n";
  }
  return run;
}

// Returns nothing when the file cannot be opened or reading fails. An empty file gives an empty
// string.
std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(bytes).str();
}

// ---------------------------------------------------------------------------------------------
// TIFF reading. Every position is a std::uint64_t checked against the file's size before use, so
// no sum of 32-bit fields can wrap around.

constexpr std::uint16_t kShort = 3, kLong = 4;

// A byte-order-aware view of the file. has() compares length against size minus offset, so offset
// plus length is never formed and cannot overflow.
class TiffBytes {
 public:
  TiffBytes(std::string_view file, bool bigEndian) : file_(file), bigEndian_(bigEndian) {}

  std::uint64_t size() const { return file_.size(); }
  bool has(std::uint64_t offset, std::uint64_t length) const {
    return offset <= size() && length <= size() - offset;
  }
  // Callers check has(offset, 2 or 4) first.
  std::uint16_t u16(std::uint64_t offset) const {
    return static_cast<std::uint16_t>(Read(offset, 2));
  }
  std::uint32_t u32(std::uint64_t offset) const { return Read(offset, 4); }

 private:
  // For big-endian files the bytes are taken in order; for little-endian files, last byte first.
  // For example, the little-endian bytes 2A 00 give 0x00 first and then 0x2A, which is 42.
  std::uint32_t Read(std::uint64_t offset, int length) const {
    std::uint32_t value = 0;
    for (int i = 0; i < length; ++i) {
      const int index = bigEndian_ ? i : length - 1 - i;
      value = (value << 8) | static_cast<unsigned char>(file_[offset + index]);
    }
    return value;
  }

  std::string_view file_;
  bool bigEndian_;
};

// Only the type and count of an entry are decoded here. Where its values lie is worked out in
// FieldValues.
struct TiffField {
  std::uint16_t type = 0;
  std::uint32_t count = 0;
  std::uint64_t entry = 0;  // where its 12-byte directory entry starts
};

// The field's values as numbers, for SHORT and LONG fields whose values lie inside the file.
std::optional<std::vector<std::uint32_t>> FieldValues(const TiffBytes& bytes,
                                                      const TiffField& field, const char* name,
                                                      std::string& failure) {
  if (field.type != kShort && field.type != kLong) {
    failure =
        std::string(name) + " is of type " + std::to_string(field.type) + ", not SHORT or LONG";
    return std::nullopt;
  }
  if (field.count == 0) {
    failure = std::string(name) + " has no values";
    return std::nullopt;
  }
  // Values totalling at most 4 bytes, such as one LONG or two SHORTs, sit in the entry's own slot
  // at entry+8. Larger sets, such as three SHORTs, store a file offset in that slot instead. The
  // entry's 12 bytes were bounds-checked by the caller, so reading the slot is in range.
  const std::uint64_t width = field.type == kShort ? 2 : 4;
  const std::uint64_t length = width * field.count;
  std::uint64_t at = field.entry + 8;
  if (length > 4) at = bytes.u32(field.entry + 8);
  if (!bytes.has(at, length)) {
    failure = std::string(name) + "'s " + std::to_string(field.count) + " values at " +
              std::to_string(at) + " lie outside the file of " + std::to_string(bytes.size()) +
              " bytes";
    return std::nullopt;
  }
  // Reserving count elements is bounded, because has() proved count times width bytes lie inside
  // the file.
  std::vector<std::uint32_t> values;
  values.reserve(field.count);
  for (std::uint64_t i = 0; i < field.count; ++i) {
    values.push_back(field.type == kShort ? bytes.u16(at + i * width) : bytes.u32(at + i * width));
  }
  return values;
}

}  // namespace

std::optional<Separation> ReadSeparationTiff(std::string_view file, std::string& failure) {
  // Eight bytes hold the byte-order mark, the 42 and the offset of the first directory.
  if (file.size() < 8) {
    failure = "too short for a TIFF header: " + std::to_string(file.size()) + " bytes";
    return std::nullopt;
  }
  bool bigEndian = false;
  if (file.starts_with("MM")) {
    bigEndian = true;
  } else if (!file.starts_with("II")) {
    failure = "no TIFF byte order mark";
    return std::nullopt;
  }
  const TiffBytes bytes(file, bigEndian);
  if (bytes.u16(2) != 42) {
    failure = "not a TIFF file (no 42 after the byte order)";
    return std::nullopt;
  }
  // Only the first directory is read; any later image in the file is ignored.
  const std::uint64_t directory = bytes.u32(4);
  if (!bytes.has(directory, 2)) {
    failure = "the first directory at " + std::to_string(directory) + " lies outside the file";
    return std::nullopt;
  }
  const std::uint64_t entries = bytes.u16(directory);
  // At most 65535 entries of 12 bytes each, so the product cannot overflow 64 bits.
  if (!bytes.has(directory + 2, entries * 12)) {
    failure = "the first directory's " + std::to_string(entries) + " entries run past the end";
    return std::nullopt;
  }
  std::map<std::uint16_t, TiffField> fields;
  for (std::uint64_t i = 0; i < entries; ++i) {
    const std::uint64_t entry = directory + 2 + i * 12;
    // When a tag appears twice, the later entry replaces the earlier one in the map.
    fields[bytes.u16(entry)] = TiffField{bytes.u16(entry + 2), bytes.u32(entry + 4), entry};
  }

  // One value of a field, or `fallback` when the field is absent and may be.
  const auto single = [&](std::uint16_t tag, const char* name,
                          std::optional<std::uint32_t> fallback) -> std::optional<std::uint32_t> {
    // When the field is absent and there is a fallback, failure is left untouched.
    const auto found = fields.find(tag);
    if (found == fields.end()) {
      if (!fallback) failure = std::string("no ") + name;
      return fallback;
    }
    const auto values = FieldValues(bytes, found->second, name, failure);
    if (!values) return std::nullopt;
    if (values->size() != 1) {
      failure = std::string(name) + " has " + std::to_string(values->size()) + " values, not 1";
      return std::nullopt;
    }
    return values->front();
  };
  // The field must hold `wanted` (or be absent when `wanted` is what absence means).
  const auto require = [&](std::uint16_t tag, const char* name, std::uint32_t wanted,
                           bool mayBeAbsent) {
    // With mayBeAbsent, wanted doubles as the fallback, so a missing SamplesPerPixel counts as 1.
    const auto value = single(tag, name, mayBeAbsent ? std::optional(wanted) : std::nullopt);
    if (!value) return false;
    if (*value != wanted) {
      failure =
          std::string(name) + " is " + std::to_string(*value) + ", not " + std::to_string(wanted);
      return false;
    }
    return true;
  };

  const auto width = single(256, "ImageWidth", std::nullopt);
  if (!width) return std::nullopt;
  const auto height = single(257, "ImageLength", std::nullopt);
  if (!height) return std::nullopt;
  if (!require(258, "BitsPerSample", 8, false) || !require(259, "Compression", 1, false) ||
      !require(262, "PhotometricInterpretation", 1, false) ||
      !require(277, "SamplesPerPixel", 1, true)) {
    return std::nullopt;
  }
  // An absent RowsPerStrip means one strip for the whole image. The strip count at 564 then comes
  // out as 1 for any height up to INT_MAX.
  const auto rowsPerStrip = single(278, "RowsPerStrip", UINT32_MAX);
  if (!rowsPerStrip) return std::nullopt;
  // Uncompressed pixels cannot outnumber the file's bytes; this also bounds the allocation.
  const std::uint64_t pixels = std::uint64_t{*width} * *height;
  // The INT_MAX limits make the int casts below exact. The pixel check rejects, for example, a 100
  // x 100 image stored in a file under 10000 bytes.
  if (*width == 0 || *height == 0 || *width > INT_MAX || *height > INT_MAX ||
      pixels > bytes.size()) {
    failure = "a picture of " + std::to_string(*width) + " x " + std::to_string(*height) +
              " pixels does not fit a file of " + std::to_string(bytes.size()) + " bytes";
    return std::nullopt;
  }
  if (*rowsPerStrip == 0) {
    failure = "RowsPerStrip is 0";
    return std::nullopt;
  }

  const auto offsetsField = fields.find(273);
  const auto countsField = fields.find(279);
  if (offsetsField == fields.end() || countsField == fields.end()) {
    failure = "no StripOffsets or no StripByteCounts";
    return std::nullopt;
  }
  const auto offsets = FieldValues(bytes, offsetsField->second, "StripOffsets", failure);
  if (!offsets) return std::nullopt;
  const auto counts = FieldValues(bytes, countsField->second, "StripByteCounts", failure);
  if (!counts) return std::nullopt;
  // Rounds up. For example, a height of 10 with 4 rows per strip gives 3 strips, and the last one
  // holds 2 rows.
  const std::uint64_t strips = (std::uint64_t{*height} + *rowsPerStrip - 1) / *rowsPerStrip;
  if (offsets->size() != strips || counts->size() != strips) {
    failure = std::to_string(offsets->size()) + " strip offsets and " +
              std::to_string(counts->size()) + " strip byte counts for " + std::to_string(strips) +
              " strips";
    return std::nullopt;
  }

  Separation separation;
  separation.width = static_cast<int>(*width);
  separation.height = static_cast<int>(*height);
  separation.bytes.reserve(pixels);
  for (std::uint64_t strip = 0; strip < strips; ++strip) {
    const std::uint64_t firstRow = strip * *rowsPerStrip;
    const std::uint64_t rows = std::min<std::uint64_t>(*rowsPerStrip, *height - firstRow);
    const std::uint64_t length = rows * *width;
    const std::uint64_t offset = (*offsets)[strip];
    // A strip byte count may exceed the bytes needed; only the first length bytes are taken.
    // Strips are appended in order, which gives the top row first.
    if ((*counts)[strip] < length || !bytes.has(offset, length)) {
      failure = "strip " + std::to_string(strip) + " (" + std::to_string((*counts)[strip]) +
                " bytes at " + std::to_string(offset) + ") does not hold its " +
                std::to_string(length) + " bytes inside the file";
      return std::nullopt;
    }
    separation.bytes.insert(separation.bytes.end(),
                            file.begin() + static_cast<std::ptrdiff_t>(offset),
                            file.begin() + static_cast<std::ptrdiff_t>(offset + length));
  }
  return separation;
}

RenderResult RenderSeparations(const RenderRequest& request) {
  RenderResult result;
  // isfinite turns NaN and infinities away before they reach Number.
  if (!(std::isfinite(request.xDpi) && std::isfinite(request.yDpi) && request.xDpi > 0 &&
        request.yDpi > 0 && request.pageWidthPoints > 0 && request.pageHeightPoints > 0)) {
    result.output = "resolution and sheet size must be positive";
    return result;
  }
  const TempDir folder;
  const std::string jobPath = folder.file("job.ps");
  // Copies the view's bytes into the job file that gs reads.
  WriteWholeFile(jobPath, std::string(request.job));

  // The separation device names its files after the output file: page(Cyan).tif and so on,
  // besides the CMYK composite page.tif that nobody reads.
  const ProgramRun run = RunProgram({
      "gs",
      "-q",
      "-dBATCH",
      "-dNOPAUSE",
      "-dSAFER",
      "-sDEVICE=tiffsep",
      "-sCompression=none",
      "-r" + Number(request.xDpi) + "x" + Number(request.yDpi),
      "-dDEVICEWIDTHPOINTS=" + std::to_string(request.pageWidthPoints),
      "-dDEVICEHEIGHTPOINTS=" + std::to_string(request.pageHeightPoints),
      "-sOutputFile=" + folder.file("page.tif"),
      jobPath,
  });
  result.output = run.output;
  result.exitStatus = run.exitStatus;
  // A job can exit with 0 and still be flagged because its output holds an error mark. In that
  // case ran may still become true.
  result.reportedError =
      run.started && (!run.exited || run.exitStatus != 0 || MentionsError(run.output));
  // A killed or failing gs leaves ran false, and no plane is read.
  if (!run.exited || run.exitStatus != 0) return result;

  const std::pair<const char*, Separation*> planes[] = {{"Cyan", &result.cyan},
                                                        {"Magenta", &result.magenta},
                                                        {"Yellow", &result.yellow},
                                                        {"Black", &result.black}};
  // Stops at the first plane that cannot be read or parsed. Planes filled before it stay filled,
  // but ran remains false.
  for (const auto& [name, plane] : planes) {
    const std::string path = folder.file(std::string("page(") + name + ").tif");
    const std::optional<std::string> file = ReadFile(path);
    if (!file) {
      result.output += "\ncannot read " + path + " (did the job print a page?)\n";
      return result;
    }
    std::string failure;
    std::optional<Separation> separation = ReadSeparationTiff(*file, failure);
    if (!separation) {
      result.output += "\n" + path + ": " + failure + "\n";
      return result;
    }
    *plane = std::move(*separation);
  }
  result.ran = true;
  return result;
}

}  // namespace vm::test

/*
 * Writes a picture's command-line outputs: a JSON description of the loaded picture and its print
 * layout, four binary PGM ink planes, a PNG preview and a print job file. Each writer returns an
 * error message, or an empty string when all went well. Before anything is written,
 * RefuseToReplace turns down any path that exists but is not a regular file. The data then goes
 * through a PendingFile that is committed at the end. The ink planes are converted and written a
 * band of rows at a time rather than held whole.
 */
#include "cli/picture_outputs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/main_window_ids.h"
#include "colour/colour_mode.h"
#include "image/file_kind.h"
#include "image/png_file.h"
#include "platform/decimal_text.h"
#include "platform/folders.h"
#include "platform/pending_file.h"
#include "platform/unicode.h"
#include "settings/settings_files.h"

namespace vm::cli {

namespace {

// The band is 8 MiB, so a row of 40000 bytes gives 209 rows per band; a row wider than the band
// still gets one row.
constexpr std::size_t kBandBytes = 8 << 20;  // planes converted and written at a time

std::string Number(double value) {
  // JSON has no NaN or infinity, so such a value becomes null, as a zero resolution gives.
  if (!std::isfinite(value)) return "null";
  // Six figures: print sizes come from single-precision resolutions, whose last digits are noise.
  return platform::SignificantDecimal(value, 6);
}

std::string Pair(const char* first, double a, const char* second, double b) {
  return std::string("{\"") + first + "\": " + Number(a) + ", \"" + second + "\": " + Number(b) +
         "}";
}

// Any kind other than the two named ones is reported as "other".
const char* FileKindName(int kind) {
  switch (kind) {
    case image::kPictureFileKind:
      return "lossless";
    case image::kJpegFileKind:
      return "jpeg";
    default:
      return "other";
  }
}

std::string Reason(int error) { return std::strerror(error); }

}  // namespace

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const std::optional<char32_t> code = platform::NextCodePoint(text, pos);
    // The loop steps on one byte at a time past bytes that do not decode.
    if (!code) {
      out += "\\ufffd";  // JSON is UTF-8: a stray byte of a file name becomes the stand-in
      ++pos;
      continue;
    }
    if (*code == '"' || *code == '\\') {
      out += '\\';
      out += static_cast<char>(*code);
    } else if (*code < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(*code));
      out += escaped;
    } else {
      out.append(text, start, pos - start);
    }
  }
  return out + "\"";
}

std::string InfoJson(const app::App& app, const ui::Window& window, const std::string& file) {
  namespace id = app::id;
  const app::AppState& state = app.state;
  const image::SourceImage& picture = app.picture;
  // Points at 72 per inch: 3000 pixels at 300 per inch give 720.
  const double naturalWidth = 72.0 * picture.width / picture.fileXResolution;
  const double naturalHeight = 72.0 * picture.height / picture.fileYResolution;
  // The print size along the picture's own width, which is the Y size once the sizes are turned.
  const double across = state.sizesRotated ? state.imageSizeY : state.imageSizeX;
  const bool black = colour::IsBlackMode(app.settings);
  std::string json = "{";
  json += "\"file\": " + JsonString(file);
  json += ", \"pixels\": " + Pair("width", picture.width, "height", picture.height);
  json += ", \"resolution\": " + Pair("x", picture.fileXResolution, "y", picture.fileYResolution);
  json += ", \"fileKind\": " + JsonString(FileKindName(picture.fileKind));
  json += ", \"naturalSize\": " + Pair("width", naturalWidth, "height", naturalHeight);
  json += std::string(", \"turned\": ") + (window.checked(id::kRotate) ? "true" : "false");
  // A natural width of 720 printed 360 across gives 0.5; a width that is zero or not a number
  // gives 0.
  json += ", \"scale\": " + Number(naturalWidth > 0 ? across / naturalWidth : 0);
  json += ", \"printSize\": " + Pair("width", state.imageSizeX, "height", state.imageSizeY);
  json += ", \"printResolution\": " +
          Number(state.imageSizeX > 0 ? 72.0 * state.outWidth / state.imageSizeX : 0);
  json += ", \"paper\": {\"name\": " + JsonString(window.text(id::kPaperList)) +
          ", \"width\": " + Number(state.paperWidth) +
          ", \"height\": " + Number(state.paperHeight) + "}";
  json += ", \"printableArea\": " +
          Pair("width", state.printableWidth, "height", state.printableHeight);
  json += ", \"media\": " + JsonString(window.text(id::kMediaList));
  json += ", \"tray\": " + JsonString(window.text(id::kTrayList));
  // The copies box is read leniently from its text, as the window holds it.
  json += ", \"copies\": " + Number(settings::LenientInt(window.text(id::kCopies)));
  json += ", \"copiesAcross\": " + Number(state.copiesAcross);
  json += ", \"copiesDown\": " + Number(state.copiesDown);
  json += ", \"copyOrigin\": " + Pair("left", state.copyLeft, "top", state.copyTop);
  json += ", \"copySpacing\": " + Pair("x", state.copySpacingX, "y", state.copySpacingY);
  json += ", \"colourMode\": " + JsonString(black ? "black" : "white");
  json += ", \"planes\": " + Pair("width", state.outWidth, "height", state.outHeight);
  return json + "}";
}

PlaneFileNames PlaneFileNamesFor(bool blackMode) {
  return {{"cyan.pgm", "magenta.pgm", "yellow.pgm", blackMode ? "black.pgm" : "white.pgm"}};
}

std::string WritePlaneFiles(colour::InkGrid& grid, const colour::PlaneOptions& options,
                            const std::string& folder, const colour::RowProgress& progress) {
  const colour::PlaneSize size = colour::PlaneSizeOf(grid, options);
  if (size.width <= 0 || size.height <= 0) return "there are no planes to write";
  if (!platform::MakeFolders(folder)) {
    return "cannot make the folder '" + folder + "': " + Reason(errno);
  }
  const PlaneFileNames names = PlaneFileNamesFor(options.blackMode);
  // All four paths are checked before any file is made, so a refusal leaves nothing half created.
  for (const char* name : names.names) {
    if (std::string refused = RefuseToReplace(folder + "/" + name); !refused.empty()) {
      return refused;
    }
  }
  const std::string header =
      "P5\n" + std::to_string(size.width) + " " + std::to_string(size.height) + "\n255\n";
  std::vector<std::unique_ptr<platform::PendingFile>> files;
  for (const char* name : names.names) {
    files.push_back(std::make_unique<platform::PendingFile>(folder + "/" + name));
    files.back()->write(header);
  }

  // A band of rows at a time: the planes never need to be in memory whole.
  const std::size_t width = static_cast<std::size_t>(size.width);
  // Each converted row holds the planes side by side, width bytes each, so plane p of row r starts
  // at r times rowBytes plus p times width.
  const std::size_t rowBytes = width * colour::kPlaneRuns;
  const int bandRows = static_cast<int>(std::max<std::size_t>(1, kBandBytes / rowBytes));
  std::vector<std::uint8_t> band;
  std::string run;
  for (int first = 0; first < size.height; first += bandRows) {
    const int rows = std::min(bandRows, size.height - first);
    band.assign(rowBytes * static_cast<std::size_t>(rows), 0);
    colour::ConvertPlaneRows(grid, options, first, rows, band.data(), [&](int done) {
      // The progress callback gets the absolute row count, not the count inside the band.
      if (progress) progress(first + done);
    });
    for (std::size_t plane = 0; plane < files.size(); ++plane) {
      run.clear();
      const std::uint8_t* row = band.data() + plane * width;
      for (int r = 0; r < rows; ++r, row += rowBytes) {
        run.append(reinterpret_cast<const char*>(row), width);
      }
      files[plane]->write(run);
    }
  }
  // Write errors are kept by each file and checked once all the data has been written.
  for (const auto& file : files) {
    if (file->error() != 0) return "cannot write '" + file->path() + "': " + Reason(file->error());
  }
  // Renamed only when all four are whole, so a failure leaves no mixed set behind.
  for (const auto& file : files) {
    if (const int error = file->commit(); error != 0) {
      return "cannot write '" + file->path() + "': " + Reason(error);
    }
  }
  return "";
}

std::string WritePreviewFile(const ui::PixelBuffer& preview, const std::string& path) {
  if (preview.width <= 0 || preview.height <= 0) return "there is no preview to write";
  const std::size_t pixels =
      static_cast<std::size_t>(preview.width) * static_cast<std::size_t>(preview.height);
  std::vector<std::uint8_t> rgb(pixels * 3);
  for (std::size_t i = 0; i < pixels; ++i) {
    // BGRA to RGB: blue and red swap, and alpha is dropped.
    rgb[3 * i] = preview.bgra[4 * i + 2];
    rgb[3 * i + 1] = preview.bgra[4 * i + 1];
    rgb[3 * i + 2] = preview.bgra[4 * i];
  }
  if (std::string refused = RefuseToReplace(path); !refused.empty()) return refused;
  platform::PendingFile file(path);
  if (file.error() != 0) return "cannot write '" + path + "': " + Reason(file.error());
  // The encoder writes to the pending file's temporary path, which commit then puts in place.
  if (!image::WritePngFile(file.temporaryPath(), preview.width, preview.height, rgb)) {
    return "cannot write '" + path + "': the PNG encoder failed";
  }
  if (const int error = file.commit(); error != 0) {
    return "cannot write '" + path + "': " + Reason(error);
  }
  return "";
}

std::string WriteJobFile(const job::JobPieces& job, const std::string& path) {
  if (std::string refused = RefuseToReplace(path); !refused.empty()) return refused;
  platform::PendingFile file(path);
  // Piece by piece: the image data can be a gigabyte, and is never copied to be written.
  file.write(job::View(job.head));
  file.write({reinterpret_cast<const char*>(job.data.data()), job.data.size()});
  file.write(job::View(job.tail));
  const char endOfJob = static_cast<char>(job::kEndOfJobByte);
  // After the head, the image data and the tail comes a single end-of-job byte.
  file.write({&endOfJob, 1});
  if (file.error() != 0) return "cannot write '" + path + "': " + Reason(file.error());
  if (const int error = file.commit(); error != 0) {
    return "cannot write '" + path + "': " + Reason(error);
  }
  return "";
}

std::string RefuseToReplace(const std::string& path) {
  struct stat info {};
  // Anything lstat cannot see is left to the write, which reports it.
  if (::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return "";
  const char* what = S_ISDIR(info.st_mode)   ? "it is a folder"
                     : S_ISLNK(info.st_mode) ? "it is a symbolic link"
                                             : "it is not a regular file";
  return "cannot write '" + path + "': " + what + ", which is never replaced";
}

}  // namespace vm::cli

// Renders a PostScript job the way a CMYK printer would put it on paper, with Ghostscript's
// separation device, so the job tests can compare each toner plane byte for byte.
//
// What the renderer does, as found with Ghostscript 10:
// - DeviceCMYK colours reach the separations unchanged: each byte is 255 minus the component.
//   DeviceGray goes to black alone (1 - gray).
// - The device is round(points * dpi / 72) pixels each way. Its pixel grid starts at the sheet's
//   lower-left corner, so with a fractional resolution the top row may stick out of the sheet or
//   be cut short. An image edge snaps to the nearest pixel boundary: place images on whole
//   device pixels.
// - The resolution is fixed: a job's HWResolution request is ignored. A job's PageSize request
//   is honoured, as the printer would honour it; the separations' sizes show what was used.
// - One page only: a second showpage is an error of the device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm::test {

struct RenderRequest {
  std::string_view job;  // the bytes as the printer would receive them
  double xDpi = 72, yDpi = 72;
  int pageWidthPoints = 595, pageHeightPoints = 842;  // the sheet the device starts with
};

// 8 bits a pixel, 0 = full ink, 255 = none, row after row, top row first.
struct Separation {
  int width = 0, height = 0;
  std::vector<std::uint8_t> bytes;

  std::uint8_t at(int x, int y) const {
    return bytes[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(x)];
  }
};

struct RenderResult {
  bool ran = false;     // gs ended with exit status 0 and all four separations were read
  int exitStatus = -1;  // -1 when gs did not start or did not exit by itself
  std::string output;   // what gs wrote to stdout and stderr, then why `ran` is false
  // gs ended with a non-zero status or was stopped, or its output holds an error report: its own
  // ("Error:", "Unrecoverable error") or a printer's ("%%[ Error"). False when gs did not start.
  bool reportedError = false;
  Separation cyan, magenta, yellow, black;
};

// Runs gs on the job in a folder of its own; never throws for a failing job.
RenderResult RenderSeparations(const RenderRequest& request);

// The first image of an uncompressed 8-bit one-channel TIFF, as the separation device writes it.
// Nothing, with the reason in `failure`, for any other file, cut short or not.
std::optional<Separation> ReadSeparationTiff(std::string_view file, std::string& failure);

}  // namespace vm::test

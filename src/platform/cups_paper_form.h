// Paper forms as CUPS describes them: a media size and its margins in hundredths of a millimetre
// plus the queue's resolution, turned into the device pixels of a PaperForm.
#pragma once

#include <cups/cups.h>

#include <optional>

#include "platform/spooler.h"

namespace vm::platform {

// Pixels per inch across and down.
struct DeviceResolution {
  int xDpi = 0, yDpi = 0;
};

// Queues that state no default resolution (PostScript drivers often leave it to the printer) are
// measured at this one, which is what CUPS itself assumes for them.
inline constexpr DeviceResolution kFallbackResolution{300, 300};

// The resolution of a "printer-resolution" value, in dots per inch or per centimetre. A missing
// attribute or a value that is not positive gives kFallbackResolution.
DeviceResolution ResolutionFromIpp(ipp_attribute_t* printerResolution);

// The media size and margins (hundredths of a millimetre) in device pixels at `resolution`, each
// rounded to the nearest pixel, ties to even. nullopt for a sheet that is not positive, a
// negative margin, margins that leave nothing printable, a resolution that is not positive, or
// pixel counts beyond int.
std::optional<PaperForm> PaperFormFromMedia(const cups_size_t& media,
                                            DeviceResolution resolution);

}  // namespace vm::platform

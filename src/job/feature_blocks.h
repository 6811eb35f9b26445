// The printer's feature blocks in the set-up sections of a job: paper, tray, media, copies and the
// fixed colour path, as the printer's interpreter reads them, and the line that puts the job's
// origin 13 points in from the paper's left and top edges. Every line ends CR LF.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "job/byte_sink.h"

namespace vm::job {

// What the settings-dependent feature blocks read, gathered by the caller.
struct SheetFeatures {
  int copies = 1;                        // printer copies as PrinterCopiesFromField gives them
  std::string trayText;                  // the "Paper Tray" list's text
  std::array<std::string, 3> trayTexts;  // the current UI texts of slots 121, 122, 123 (AUTO,
                                         // MultiPurpose Tray, Tray 1)
  std::string paperName;                 // the "Paper Size" list's text as shown (untrimmed)
  int paperWidth = 0, paperHeight = 0;   // points
  std::string printerModel;              // e.g. "V711IR", "ES9420WT"
  int mediaPosition = 1;                 // 1-based position in the media list, 1 .. 24
  bool colourSet = false;                // shared [ACTIVE] "Colour Set" is "on"
  bool trayCheck = false;                // the "Tray Check" box
};

// The "Copies" field read as the job reads it: a number rounded (halves to even), 0 (also empty
// or not a number) gives 1, above 99 gives 99 and `heldAt99` tells the caller to show "99" in the
// field; negative stays as it is (no copies block).
struct PrinterCopies {
  int copies = 1;
  bool heldAt99 = false;
};
PrinterCopies PrinterCopiesFromField(std::string_view fieldText);

// The setup section's feature blocks in job order: timeouts, tray switch, copies, job type,
// collate, input slot, page size, output bin, screen/resolution/hairline, media type and the
// empty line after it, manual feed, duplex, separation order, page size check, then the fixed
// colour blocks up to *ZRHDDSpool. `afterOutputBin` (may be empty) is called right after the
// output bin block (the writer moves its progress bar there).
void AppendSetupFeatures(ByteSink& sink, const SheetFeatures& sheet,
                         const std::function<void()>& afterOutputBin = {});
// The page setup section's fixed blocks, *ZREnvRotate False to *ZRJobLimit False.
void AppendPageSetupFeatures(ByteSink& sink);
// "/mysetup [ 72 600 V 0 0 -72 600 V " + translation + " ] def" + CR LF
std::string MysetupLine(const SheetFeatures& sheet);

// The single blocks, for tests and for the writer's own checks:
// Empty for copies <= 1; from 2 on with the binary integer 133, n, 0, 0, 0.
void AppendCopiesBlock(ByteSink& sink, int copies);
void AppendInputSlotBlock(ByteSink& sink, const SheetFeatures& sheet);
// Page region or custom page size.
void AppendPageSizeBlock(ByteSink& sink, const SheetFeatures& sheet);
void AppendOutputBinBlock(ByteSink& sink, const SheetFeatures& sheet);
// Empty outside positions 1 .. 24.
void AppendMediaTypeBlock(ByteSink& sink, const SheetFeatures& sheet);
void AppendPageSizeCheckBlock(ByteSink& sink, bool trayCheck);

}  // namespace vm::job

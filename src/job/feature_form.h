// The text forms the feature blocks of a job share, and the blocks that never change. Texts here
// are kept with '\n' after each line, one job line per source line; writing them ends every line
// with CR LF, as the printer's interpreter expects.
#pragma once

#include <string_view>

#include "job/byte_sink.h"

namespace vm::job {

// "featurebegin{", "%%BeginFeature: " + feature, an empty line, the body lines, "%%EndFeature",
// then `cleanup` ("}featurecleanup" unless a block ends otherwise).
void AppendFeature(ByteSink& sink, std::string_view feature, std::string_view body,
                   std::string_view cleanup = "}featurecleanup");

// The runs of blocks that always carry the same option, each in the order the job has them.
enum class FixedRun {
  Timeouts,                  // JobTimeout 0, WaitTimeout 300
  TraySwitch,                // *TraySwitch False
  JobTypeAndCollate,         // *ZRJob_Type Normal, *ZRCollate False
  ScreenResolutionHairLine,  // *ZRScreenObo True, *ZRResolution FINE, *ZRHairLine True
  FeedDuplexSeparation,      // *ZRManualFeed False, *Duplex None, *ZRSeparationorder OFF
  Colour,                    // *ZRControl Graph to *ZRHDDSpool False
  PageSetup,                 // *ZREnvRotate False to *ZRJobLimit False
};

void AppendFixedRun(ByteSink& sink, FixedRun run);

}  // namespace vm::job

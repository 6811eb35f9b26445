// The PostScript procedures the job calls that are not operators of the language: the error
// handler, the feature-block guards, the page-matrix helper, the procedures' own dictionary and
// its life cycle, the layer for documents passed through, and the printer patch with its paper
// table. Each text runs from its "%%Begin..." comment to its "%%End..." comment, LF line ends.
#pragma once

#include <string_view>

namespace vm::job {

extern const std::string_view kDriverPatchResource;
extern const std::string_view kInitLoadProcSet;
extern const std::string_view kErrorHandlerResource;
extern const std::string_view kFatalErrorResource;
extern const std::string_view kVmErrorHandlerResource;
extern const std::string_view kWinBasicResource;
extern const std::string_view kWinUtilsResource;
extern const std::string_view kCompatResource;

}  // namespace vm::job

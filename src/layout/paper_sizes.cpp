/*
 * Resolves "Paper Size" list texts to sheets. Each text is reduced to its key, the first 6
 * characters after trimming, and the fixed table is searched by that key. Names not in the table
 * fall back to the custom papers stored in the settings files. Papers marked wide-only are neither
 * listed for nor sized on a model outside the wide class.
 */
#include "layout/paper_sizes.h"

#include "layout/custom_papers.h"
#include "platform/ascii_text.h"
#include "platform/rounding.h"

namespace vm::layout {

namespace {

bool Offered(const FixedPaper& paper, const PrinterModel& model) {
  // Every paper is offered unless it is wide-only and the model is not wide.
  return !paper.wideClassOnly || model.wide;
}

}  // namespace

std::string_view PaperKey(std::string_view listText) {
  return platform::TrimBlanks(listText).substr(0, kPaperKeyLength);
}

const FixedPaper* FindFixedPaper(std::string_view listText) {
  const std::string_view key = PaperKey(listText);
  for (const FixedPaper& paper : kFixedPapers) {
    // Only keys are compared, so two names sharing their first six characters match the earlier
    // table entry.
    if (PaperKey(paper.listText) == key) return &paper;
  }
  return nullptr;
}

std::vector<std::string> FixedPaperList(const PrinterModel& model) {
  std::vector<std::string> list;
  for (const FixedPaper& paper : kFixedPapers) {
    if (Offered(paper, model)) list.emplace_back(paper.listText);
  }
  return list;
}

bool ForcesMultiPurposeTray(std::string_view listText) {
  const FixedPaper* paper = FindFixedPaper(listText);
  return paper != nullptr && paper->multiPurposeTray;
}

std::optional<PaperPoints> PaperSize(const settings::SettingsFiles& files,
                                     const PrinterModel& model, std::string_view listText) {
  // The fixed table wins: a custom paper whose key matches a fixed one is never looked up.
  if (const FixedPaper* paper = FindFixedPaper(listText)) {
    if (!Offered(*paper, model)) return std::nullopt;
    return paper->size;
  }
  const std::optional<CustomPaper> custom = FindCustomPaper(files, listText);
  if (!custom || (custom->wideClassOnly && !model.wide)) return std::nullopt;
  // Parsing keeps the sizes positive and bounded, so the conversions cannot overflow.
  return PaperPoints{platform::RoundToInt(custom->width), platform::RoundToInt(custom->height)};
}

}  // namespace vm::layout

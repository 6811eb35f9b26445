/*
 * Reads, writes and checks the user's custom paper entries in the shared settings file.
 * ReadPapersSection takes one snapshot of [Papers], holding the count and the non-empty numbered
 * entries. ReadCustomPapers, AppendCustomPaper and DeleteCustomPaper each work from such a
 * snapshot rather than reading key by key. Entries pass as text through FormatCustomPaper and
 * ParseCustomPaper. The remaining functions serve the dialog: they pick limits and hints by
 * printer kind and unit, turn typed lengths into points, and check a name or size before anything
 * is stored.
 */
#include "layout/custom_papers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

#include "layout/paper_sizes.h"
#include "platform/ascii_text.h"
#include "platform/decimal_text.h"
#include "platform/profile_file.h"
#include "settings/settings_keys.h"

namespace vm::layout {

namespace {

using platform::SameNoCase;
using platform::TrimBlanks;

using settings::key::kCustomPaperPrefix;
using settings::key::kPaperCount;
using settings::section::kPapers;

// The largest entry number handled: nine digits, so the next number always fits an int.
constexpr int kLargestEntryNumber = 999'999'999;

// The number of a key "Custom<n>" as the settings file would find it under std::to_string(n):
// no sign, no leading zero.
std::optional<int> EntryNumber(std::string_view key) {
  // The prefix matches in any case and must be followed by something: "custom7" gives 7, while
  // "Custom" alone gives nothing.
  if (key.size() <= kCustomPaperPrefix.size() ||
      !SameNoCase(key.substr(0, kCustomPaperPrefix.size()), kCustomPaperPrefix)) {
    return std::nullopt;
  }
  const std::string_view digits = key.substr(kCustomPaperPrefix.size());
  const bool plain =
      std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  // Refusing a leading zero keeps "Custom07" from also reading as 7, since only "Custom7" is the
  // key written for 7. At most nine digits means from_chars never overflows an int.
  if (!plain || digits.front() == '0' || digits.size() > 9) return std::nullopt;
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return number;
}

// The [Papers] section as the settings reader sees it: the first section of that name, the first
// line of each key, values trimmed. Read in one pass so a large stored count costs nothing.
struct PapersSection {
  int count = 0;                       // "Number", 0 when missing, negative or not a number
  std::map<int, std::string> entries;  // non-empty "Custom<n>" values by n
};

PapersSection ReadPapersSection(const settings::SettingsFiles& files) {
  PapersSection section;
  bool countSeen = false;
  for (const auto& [key, value] :
       profile::ReadSection(settings::SharedSettingsFile(files), kPapers)) {
    if (SameNoCase(key, kPaperCount)) {
      // A negative count is raised to 0 here, so later code can compare entry numbers against it
      // directly.
      if (!countSeen) section.count = std::max(0, settings::LenientInt(value));
      countSeen = true;
    } else if (const std::optional<int> number = EntryNumber(key)) {
      // The first line of a key is its value, even an empty one.
      if (section.entries.count(*number) == 0) section.entries.emplace(*number, value);
    }
  }
  // Empties are dropped only after the loop, so an empty first line still hides a later line of
  // the same key.
  std::erase_if(section.entries, [](const auto& entry) { return entry.second.empty(); });
  return section;
}

std::string EntryKey(int number) {
  return std::string(kCustomPaperPrefix) + std::to_string(number);
}

// Five decimals; padded: the whole part takes at least 4 places, blanks in front.
std::string FormatFixed(double value, bool padded) {
  return platform::FixedDecimal(value, 5, padded ? 10 : 0);
}

double MarginField(std::string_view text) {
  const double value = settings::LenientNumber(text);
  // NaN, infinity, zero and negatives all become 0.
  return std::isfinite(value) && value > 0 ? value : 0.0;
}

}  // namespace

std::optional<double> PlainNumber(std::string_view text) {
  // Trimming first lets " 8.5 " through, while ParseDecimal still refuses anything else around the
  // number.
  return platform::ParseDecimal(TrimBlanks(text));
}

std::string_view ClassFlagFor(double widthPoints) {
  // 612.28 gives "0"; 612.29 gives "9".
  return widthPoints < kWideCustomWidth ? kStandardClassFlag : kWideClassFlag;
}

std::string FormatCustomPaper(const CustomPaper& paper) {
  const std::string_view flag = ClassFlagFor(paper.width);
  // Size padding follows the flag, so a narrow sheet stores unpadded width and height while its
  // margins are always padded.
  const bool paddedSize = flag == kWideClassFlag;
  std::string entry = paper.name;
  for (const std::string& field :
       {FormatFixed(paper.width, paddedSize), FormatFixed(paper.height, paddedSize),
        std::string(flag), FormatFixed(paper.margins.top, true),
        FormatFixed(paper.margins.left, true), FormatFixed(paper.margins.right, true),
        FormatFixed(paper.margins.bottom, true)}) {
    // Each of the seven fields is preceded by the separator, giving eight fields with none
    // trailing.
    entry += kCustomPaperSeparator;
    entry += field;
  }
  return entry;
}

std::optional<CustomPaper> ParseCustomPaper(std::string_view entry) {
  std::vector<std::string_view> fields;
  // Splits on every separator, with the last field running to the end. A '^' inside the name
  // therefore yields nine fields and the entry is refused.
  for (;;) {
    const std::size_t separator = entry.find(kCustomPaperSeparator);
    fields.push_back(entry.substr(0, separator));
    if (separator == std::string_view::npos) break;
    entry.remove_prefix(separator + 1);
  }
  // The name is only tested trimmed; it is kept with its blanks, and FindCustomPaper compares
  // against it as stored.
  if (fields.size() != kCustomPaperFields || TrimBlanks(fields[0]).empty()) return std::nullopt;
  const std::optional<double> width = PlainNumber(fields[1]);
  const std::optional<double> height = PlainNumber(fields[2]);
  const auto usable = [](const std::optional<double>& size) {
    return size && *size >= kSmallestStoredSize && *size <= kLargestStoredSize;
  };
  if (!usable(width) || !usable(height)) return std::nullopt;

  CustomPaper paper;
  paper.name = std::string(fields[0]);
  paper.width = *width;
  paper.height = *height;
  // The flag is taken from the text, not recomputed from the width; anything other than "9" counts
  // as standard.
  paper.wideClassOnly = TrimBlanks(fields[3]) == kWideClassFlag;
  paper.margins = {MarginField(fields[4]), MarginField(fields[5]), MarginField(fields[6]),
                   MarginField(fields[7])};
  return paper;
}

std::vector<StoredCustomPaper> ReadCustomPapers(const settings::SettingsFiles& files) {
  const PapersSection section = ReadPapersSection(files);
  std::vector<StoredCustomPaper> papers;
  for (const auto& [number, value] : section.entries) {
    // The map is in number order, so the first number past the count ends the scan. With Number=3
    // and keys 1, 2 and 5, only 1 and 2 are parsed.
    if (number > section.count) break;
    if (std::optional<CustomPaper> paper = ParseCustomPaper(value)) {
      papers.push_back({number, std::move(*paper)});
    }
  }
  return papers;
}

std::optional<CustomPaper> FindCustomPaper(const settings::SettingsFiles& files,
                                           std::string_view name) {
  for (StoredCustomPaper& stored : ReadCustomPapers(files)) {
    if (stored.paper.name == name) return std::move(stored.paper);
  }
  return std::nullopt;
}

int AppendCustomPaper(const settings::SettingsFiles& files, const CustomPaper& paper) {
  const PapersSection section = ReadPapersSection(files);
  const int highest = section.entries.empty() ? 0 : section.entries.rbegin()->first;
  // Taking the larger of count and highest key keeps entries above the count from being
  // overwritten. Number=2 with keys 1, 2 and 4 gives 5, and a missing count with keys 1 to 3 gives
  // 4.
  const int number = std::max(section.count, highest) + 1;
  if (number > kLargestEntryNumber) return 0;
  // The count goes up only once the entry is there; a failed write has shown its message.
  if (!settings::WriteSharedSetting(files, kPapers, EntryKey(number), FormatCustomPaper(paper))) {
    return 0;
  }
  settings::WriteSharedSetting(files, kPapers, kPaperCount, std::to_string(number));
  return number;
}

bool DeleteCustomPaper(const settings::SettingsFiles& files, int number) {
  const PapersSection section = ReadPapersSection(files);
  const int count = section.count;
  // A number past the count, or whose key is missing or empty, is refused before anything is
  // written.
  if (number < 1 || number > count || section.entries.count(number) == 0) return false;

  // Values come from the snapshot taken before any write, so each move reads the old neighbour
  // even after earlier keys were rewritten.
  const auto valueAt = [&section](int n) {
    const auto found = section.entries.find(n);
    return found == section.entries.end() ? std::string() : found->second;
  };
  // Only keys next to a stored entry can change; the rest stay empty either way.
  std::set<int> touched;
  // With Number=5 and keys 1:A, 2:B, 4:D, 5:E, deleting 2 touches {2, 3, 4, 5}. Key 2 gets the
  // empty old 3, key 3 gets D, key 4 gets E and key 5 is emptied.
  for (auto it = section.entries.lower_bound(number);
       it != section.entries.end() && it->first <= count; ++it) {
    touched.insert(it->first);
    if (it->first > number) touched.insert(it->first - 1);
  }
  // In rising order, so an interrupted delete leaves a doubled entry rather than a lost one.
  for (int n : touched) {
    // The key at the count takes nothing, which empties the last slot.
    const std::string moved = n < count ? valueAt(n + 1) : std::string();
    if (moved == valueAt(n)) continue;
    if (!settings::WriteSharedSetting(files, kPapers, EntryKey(n), moved)) return false;
  }
  // Number drops only after every move succeeded; an earlier failure returns with it unchanged.
  return settings::WriteSharedSetting(files, kPapers, kPaperCount, std::to_string(count - 1));
}

const CustomPaperLimits& CustomPaperLimitsFor(int printerKind) {
  // Kinds 0, 1 and any negative kind use the first set; kind 2 and above use the second.
  return kCustomPaperLimits[printerKind >= kSecondLimitsPrinterKind ? 1 : 0];
}

const RangeHints& HintsFor(const CustomPaperLimits& limits, char unitCode) {
  for (const RangeHints& hints : limits.hints) {
    if (hints.unitCode == unitCode) return hints;
  }
  // Both sets list millimetres first, which makes it the fallback.
  return limits.hints.front();
}

double CustomPaperPoints(double typed, char unitCode) {
  for (const DialogUnitFactor& unit : kCustomPaperUnitFactors) {
    // 8.5 typed in inches is 612 points, inside the first set's width range; 210 mm is 595.35
    // points.
    if (unit.unitCode == unitCode) return typed * unit.pointsPerUnit;
  }
  return typed * kCustomPaperUnitFactors.front().pointsPerUnit;
}

CustomNameCheck CheckCustomPaperName(const settings::SettingsFiles& files, std::string_view name) {
  const std::string_view trimmed = TrimBlanks(name);
  if (trimmed.empty()) return CustomNameCheck::Empty;
  if (trimmed.find_first_of(kForbiddenNameCharacters) != std::string_view::npos) {
    return CustomNameCheck::BadCharacter;
  }
  if (FindFixedPaper(trimmed) != nullptr) return CustomNameCheck::NamesFixedPaper;
  for (const StoredCustomPaper& stored : ReadCustomPapers(files)) {
    // An exact, case-sensitive match, and only against listed entries, so unreadable entries or
    // those past Number do not block a name.
    if (stored.paper.name == trimmed) return CustomNameCheck::Taken;
  }
  return CustomNameCheck::Usable;
}

SizeCheck CheckCustomSize(double widthPoints, double heightPoints, const SizeLimits& limits) {
  const auto inRange = [](double value, double minimum, double maximum) {
    // The finite and positive tests keep NaN, infinity and zero out even under limits that would
    // admit them.
    return std::isfinite(value) && value > 0 && value >= minimum && value <= maximum;
  };
  // With the first set, a width of 612 points is in and 612.3 is out; both ends count as in.
  return {inRange(widthPoints, limits.minWidth, limits.maxWidth),
          inRange(heightPoints, limits.minHeight, limits.maxHeight)};
}

}  // namespace vm::layout

#include "settings/recent_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "platform/file_read.h"
#include "platform/file_replace.h"
#include "platform/path_parts.h"
#include "platform/unicode.h"

namespace vm::settings {
namespace {

using RecentRecords = std::array<std::string, kRecentRecordCount>;

// The record layout is fixed; existing files must keep reading the same way.
static_assert(kRecentFileBytes == 6012);

constexpr int kFolderRecord = kRecentRecordCount - 1;  // index of record 6
constexpr char16_t kBlank = u' ';

// Entries lose spaces at either end; a tab is a control character, which a record refuses.
std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// In UTF-8 the bytes below 0x20 stand only for those characters.
bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// The UTF-16 bytes of a record's text, or nothing when the record could not give it back as it
// is. A blank at either end is not checked here: it is the caller's choice to trim or refuse.
std::optional<std::string> RecordText(std::string_view text) {
  if (HasControlCharacter(text)) return std::nullopt;
  std::string bytes;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::optional<char32_t> c = platform::NextCodePoint(text, pos);
    if (!c) return std::nullopt;
    platform::AppendUtf16Le(bytes, *c);
    if (bytes.size() > kRecentRecordUnits * 2) return std::nullopt;
  }
  return bytes;
}

bool CanStorePath(std::string_view path) {
  if (path.empty() || path.front() == ' ' || path.back() == ' ') return false;
  return RecordText(path).has_value();
}

// One record of at most kRecentRecordBytes; a trailing odd byte is not a unit and is ignored.
std::string DecodeRecord(std::string_view record) {
  std::u16string units;
  for (std::size_t at = 2; at + 1 < record.size(); at += 2) {  // unit 0 is the record number
    const auto low = static_cast<unsigned char>(record[at]);
    const auto high = static_cast<unsigned char>(record[at + 1]);
    units += static_cast<char16_t>(low | (high << 8));
  }
  while (!units.empty() && units.back() == kBlank) units.pop_back();
  if (std::any_of(units.begin(), units.end(), [](char16_t unit) { return unit < 0x20; })) {
    return {};
  }
  return platform::Utf16ToUtf8(units).value_or(std::string());
}

// Failures are not reported: the list is a convenience, and the picture loads regardless.
void WriteRecentImage(const std::string& pathGiven, std::string_view image) {
  const platform::ReplaceTarget target = platform::TargetForReplace(pathGiven);
  if (target.error != 0) return;
  if (!target.exists) {
    platform::ReplaceFileContents(target.path, image);
    return;
  }
  // The rename would replace a read-only file regardless of its permissions; leave it as it is.
  if (access(target.path.c_str(), W_OK) != 0 || (target.info.st_mode & 0222) == 0) return;
  platform::ReplaceFileContents(target.path, image, &target.info);
}

RecentFiles PicturesOf(const RecentRecords& records) {
  RecentFiles list;
  std::copy_n(records.begin(), kRecentFileCount, list.begin());
  return list;
}

RecentRecords ReadRecords(const SettingsFiles& files) {
  return DecodeRecentRecords(platform::ReadFileHead(RecentFilesPath(files), kRecentFileBytes).bytes);
}

// Writes the list with the folder of its first entry and returns what the file now holds.
RecentFiles StoreList(const SettingsFiles& files, const RecentFiles& list) {
  RecentRecords records;
  std::copy(list.begin(), list.end(), records.begin());
  records[kFolderRecord] = platform::FolderOf(TrimSpaces(list[0]));
  const std::string image = EncodeRecentRecords(records);
  WriteRecentImage(RecentFilesPath(files), image);
  return PicturesOf(DecodeRecentRecords(image));
}

}  // namespace

std::string RecentFilesPath(const SettingsFiles& files) {
  std::string path = files.userFolder;
  if (path.empty() || path.back() != '/') path += '/';
  path += kRecentFileName;
  return path;
}

RecentFiles LoadRecentFiles(const SettingsFiles& files) { return PicturesOf(ReadRecords(files)); }

std::string RecentEntry(const SettingsFiles& files, int n) {
  const bool picture = n >= 1 && n <= kRecentFileCount;
  return ReadRecords(files)[picture ? n - 1 : kFolderRecord];
}

std::string NewestFile(const SettingsFiles& files) { return RecentEntry(files, 1); }

RecentFiles AddRecentFile(const SettingsFiles& files, const std::string& path) {
  RecentFiles list = LoadRecentFiles(files);
  if (!CanStorePath(path)) return list;
  // Compare entries as they will be written, so one hand-edited with blanks in front is not
  // listed twice.
  for (std::string& entry : list) entry = std::string(TrimSpaces(entry));
  auto found = std::find(list.begin(), list.end(), path);
  if (found == list.end()) {
    found = list.end() - 1;  // the oldest entry makes room
    *found = path;
  }
  std::rotate(list.begin(), found, found + 1);
  return StoreList(files, list);
}

RecentFiles RemoveRecentFile(const SettingsFiles& files, int n) {
  RecentFiles list = LoadRecentFiles(files);
  if (n < 1 || n > kRecentFileCount) return list;
  std::rotate(list.begin() + (n - 1), list.begin() + n, list.end());
  list.back().clear();
  return StoreList(files, list);
}

std::string EncodeRecentRecords(const std::array<std::string, kRecentRecordCount>& entries) {
  std::string image;
  image.reserve(kRecentFileBytes);
  for (int i = 0; i < kRecentRecordCount; ++i) {
    const std::size_t end = image.size() + kRecentRecordBytes;
    platform::AppendUtf16Le(image, U'1' + static_cast<char32_t>(i));
    image += RecordText(TrimSpaces(entries[i])).value_or(std::string());
    while (image.size() < end) platform::AppendUtf16Le(image, kBlank);
  }
  return image;
}

std::array<std::string, kRecentRecordCount> DecodeRecentRecords(std::string_view bytes) {
  bytes = bytes.substr(0, std::min(bytes.size(), kRecentFileBytes));
  RecentRecords records;
  for (int i = 0; i < kRecentRecordCount; ++i) {
    const std::size_t start = static_cast<std::size_t>(i) * kRecentRecordBytes;
    if (start >= bytes.size()) break;
    records[i] = DecodeRecord(bytes.substr(start, kRecentRecordBytes));
  }
  return records;
}

}  // namespace vm::settings

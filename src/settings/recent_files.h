// The recent-files list of the File menu: the five pictures loaded last, newest first, kept in
// "Used_Files.ini" in the per-user data folder. Despite the name the file is not INI but six
// fixed records of 501 UTF-16 little-endian units: the record number as one digit, then the text
// padded with blanks to 500 units. Records 1-5 hold the pictures, record 6 the folder of the first.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "settings/settings_files.h"

namespace vm::settings {

inline constexpr std::string_view kRecentFileName = "Used_Files.ini";
inline constexpr int kRecentFileCount = 5;
inline constexpr int kRecentRecordCount = kRecentFileCount + 1;  // the pictures, then the folder
inline constexpr std::size_t kRecentRecordUnits = 500;           // text units per record
inline constexpr std::size_t kRecentRecordBytes = (1 + kRecentRecordUnits) * 2;
inline constexpr std::size_t kRecentFileBytes = kRecentRecordCount * kRecentRecordBytes;  // 6012

using RecentFiles = std::array<std::string, kRecentFileCount>;  // newest first, empty = unused

// userFolder + "/Used_Files.ini".
std::string RecentFilesPath(const SettingsFiles& files);

// Records 1-5 of the file; a missing or unreadable file gives an empty list.
RecentFiles LoadRecentFiles(const SettingsFiles& files);

// Record n (1-5) of the file; any other n gives record 6, the folder of the newest picture.
std::string RecentEntry(const SettingsFiles& files, int n);

// Record 1: the picture loaded last, or empty.
std::string NewestFile(const SettingsFiles& files);

// Puts `path` at the top of the list, moving it up if it is already listed (whole paths, matched
// byte for byte) or dropping the oldest entry if not, and rewrites the file. A path the file
// cannot hold as it is (empty, not UTF-8, a control character, a blank at either end, longer than
// 500 UTF-16 units) leaves list and file alone. Returns the list now in the file; a failed write
// is not reported.
RecentFiles AddRecentFile(const SettingsFiles& files, const std::string& path);

// Removes entry n (1-5), moving the later ones up, and rewrites the file; any other n changes
// nothing. Returns the list now in the file.
RecentFiles RemoveRecentFile(const SettingsFiles& files, int n);

// The whole file image of the six records. Each entry is written without blanks at either end;
// one that still would not read back as itself (not UTF-8, a control character, over 500 units)
// is written empty.
std::string EncodeRecentRecords(const std::array<std::string, kRecentRecordCount>& entries);

// The six entries of a file image, blanks at the end of each removed. Reads only whole units of
// the first kRecentFileBytes; a record the bytes do not reach is empty, and so is one holding a
// control character or a surrogate that is not part of a pair.
std::array<std::string, kRecentRecordCount> DecodeRecentRecords(std::string_view bytes);

}  // namespace vm::settings

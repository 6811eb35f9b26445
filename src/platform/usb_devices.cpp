#include "platform/usb_devices.h"

#include <dirent.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/file_read.h"
#include "platform/folders.h"

namespace vm::platform {
namespace {

// sysfs attribute files hold a line each; an identifier is 4 hex digits and a newline, and a USB
// string descriptor is at most 126 characters. Anything longer is not what we look for.
constexpr std::size_t kMaxIdBytes = 16;
constexpr std::size_t kMaxClassBytes = 16;
constexpr std::size_t kMaxSerialBytes = 256;

constexpr std::string_view kPrinterInterfaceClass = "07";

// The names in a folder, without "." and "..", unsorted; empty when it cannot be read.
std::vector<std::string> EntryNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    names.emplace_back(name);
  }
  closedir(dir);
  return names;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view TrimLineEnd(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The whole of a small attribute file, or nothing when it is unreadable or longer than maxBytes.
std::optional<std::string> ReadAttribute(const std::string& path, std::size_t maxBytes) {
  FileHead head = ReadFileHead(path, maxBytes);
  if (!head.ok || head.cut) return std::nullopt;
  return std::move(head.bytes);
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A vendor or product identifier as the device path writes it: 4 hex digits in upper case.
std::optional<std::string> ReadUsbId(const std::string& path) {
  const std::optional<std::string> bytes = ReadAttribute(path, kMaxIdBytes);
  if (!bytes) return std::nullopt;
  const std::string_view id = TrimLineEnd(*bytes);
  if (id.size() != 4 || !std::all_of(id.begin(), id.end(), IsHexDigit)) return std::nullopt;
  std::string upper(id);
  std::transform(upper.begin(), upper.end(), upper.begin(), UpperAscii);
  return upper;
}

// Usable as the instance field of a device path: printable ASCII without the field separator.
bool IsInstanceText(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](char c) { return c >= 0x20 && c <= 0x7E && c != '\\'; });
}

bool HasPrinterInterface(const std::string& deviceFolder) {
  for (const std::string& name : EntryNames(deviceFolder)) {
    if (name.find(':') == std::string::npos) continue;  // interfaces are named "1-1:1.0"
    const std::optional<std::string> interfaceClass =
        ReadAttribute(deviceFolder + "/" + name + "/bInterfaceClass", kMaxClassBytes);
    if (interfaceClass && TrimLineEnd(*interfaceClass) == kPrinterInterfaceClass) return true;
  }
  return false;
}

// The device's serial number; without a usable one, its sysfs name, which is unique while it is
// plugged in. Empty when neither can stand in a device path.
std::string InstanceOf(const std::string& deviceFolder, const std::string& deviceName) {
  if (const std::optional<std::string> serial =
          ReadAttribute(deviceFolder + "/serial", kMaxSerialBytes)) {
    const std::string_view trimmed = Trim(*serial);
    if (IsInstanceText(trimmed)) return std::string(trimmed);
  }
  return IsInstanceText(deviceName) ? deviceName : std::string();
}

}  // namespace

std::vector<std::string> UsbPrinterDevicePaths(const std::string& devicesFolder) {
  std::vector<std::string> names = EntryNames(devicesFolder);
  std::sort(names.begin(), names.end());

  std::vector<std::string> paths;
  for (const std::string& name : names) {
    // Interfaces are listed beside the devices; they are looked at through their device.
    if (name.find(':') != std::string::npos) continue;
    const std::string folder = devicesFolder + "/" + name;
    if (!IsFolder(folder)) continue;  // also broken and looping links
    const std::optional<std::string> vendor = ReadUsbId(folder + "/idVendor");
    const std::optional<std::string> product = ReadUsbId(folder + "/idProduct");
    if (!vendor || !product || !HasPrinterInterface(folder)) continue;
    const std::string instance = InstanceOf(folder, name);
    if (instance.empty()) continue;
    paths.push_back("USB\\VID_" + *vendor + "&PID_" + *product + "\\" + instance);
  }
  return paths;
}

}  // namespace vm::platform

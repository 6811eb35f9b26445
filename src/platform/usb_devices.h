// The USB printers the kernel lists under sysfs, each described the way the printer tables
// match it: "USB\VID_xxxx&PID_xxxx\INSTANCE", where the instance is the device's serial number.
#pragma once

#include <string>
#include <vector>

namespace vm::platform {

inline constexpr const char* kUsbDevicesFolder = "/sys/bus/usb/devices";

// Every device under devicesFolder with an interface of the printer class (07), in device-name
// order. Unreadable or malformed entries are skipped; a missing folder gives an empty list.
std::vector<std::string> UsbPrinterDevicePaths(const std::string& devicesFolder);

}  // namespace vm::platform

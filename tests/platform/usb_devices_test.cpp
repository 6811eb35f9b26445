// The USB printers listed from a fake sysfs tree built the way the kernel lays it out: device
// folders elsewhere, linked from the devices folder together with their interfaces.
#include "platform/usb_devices.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace vm::platform {
namespace {

using test::MakeFolder;
using test::TempDir;
using test::WriteWholeFile;

struct FakeDevice {
  std::string name;     // "1-1.4"
  std::string vendor;   // idVendor as written, newline included
  std::string product;  // idProduct as written
  std::optional<std::string> serial;
  std::vector<std::string> interfaceClasses;  // bInterfaceClass of "name:1.0", "name:1.1", ...
};

class UsbDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeFolder(real_);
    MakeFolder(devices_);
  }

  // The device folder under real/, linked from devices/ with its interfaces as sysfs does.
  std::string Add(const FakeDevice& device) {
    const std::string folder = real_ + "/" + device.name;
    MakeFolder(folder);
    WriteWholeFile(folder + "/idVendor", device.vendor);
    WriteWholeFile(folder + "/idProduct", device.product);
    if (device.serial) WriteWholeFile(folder + "/serial", *device.serial);
    for (std::size_t i = 0; i < device.interfaceClasses.size(); ++i) {
      const std::string interfaceName = device.name + ":1." + std::to_string(i);
      MakeFolder(folder + "/" + interfaceName);
      WriteWholeFile(folder + "/" + interfaceName + "/bInterfaceClass",
                     device.interfaceClasses[i] + "\n");
      Link(interfaceName, folder + "/" + interfaceName);
    }
    Link(device.name, folder);
    return folder;
  }

  // A device with one printer-class interface.
  std::string AddPrinter(const std::string& name, const std::string& vendor,
                         const std::string& product, std::optional<std::string> serial) {
    return Add({name, vendor, product, std::move(serial), {"07"}});
  }

  void Link(const std::string& name, const std::string& target) {
    const std::string link = devices_ + "/" + name;
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0) << link;
  }

  std::vector<std::string> Listed() const { return UsbPrinterDevicePaths(devices_); }

  TempDir dir_;
  std::string real_ = dir_.file("real");
  std::string devices_ = dir_.file("devices");
};

TEST_F(UsbDevices, PrinterClassDevicesAreListedInNameOrder) {
  AddPrinter("1-2", "06bc\n", "0300\n", "Z9\n");  // the tables decide later what it is
  Add({"1-1.4", "06bc\n", "021c\n", std::nullopt, {"ff", "07"}});  // printer on a later interface
  AddPrinter("1-1", "06bc\n", "021a\n", "ABC123\n");
  Add({"1-3", "06bc\n", "021a\n", "HID1\n", {"03"}});           // the maker's, but not a printer
  Add({"usb1", "1d6b\n", "0002\n", "0000:00:14.0\n", {"09"}});  // a root hub
  Add({"1-4", "06bc\n", "021a\n", "NOIF\n", {}});               // no interfaces at all
  // A folder with a printer interface but no identity is not a device.
  MakeFolder(real_ + "/odd/odd:1.0");
  WriteWholeFile(real_ + "/odd/odd:1.0/bInterfaceClass", "07\n");
  Link("odd", real_ + "/odd");
  // Stray entries: a file, a link to nowhere, a link to itself.
  WriteWholeFile(devices_ + "/stray", "06bc\n");
  Link("2-1", real_ + "/unplugged");
  Link("2-2", devices_ + "/2-2");

  const std::vector<std::string> expected = {
      "USB\\VID_06BC&PID_021A\\ABC123",
      "USB\\VID_06BC&PID_021C\\1-1.4",
      "USB\\VID_06BC&PID_0300\\Z9",
  };
  EXPECT_EQ(Listed(), expected);
}

TEST_F(UsbDevices, InterfacesListedBesideTheDevicesAreNotDevices) {
  // An interface folder that, read on its own, would pass for a printer.
  const std::string folder = real_ + "/3-1:1.0";
  MakeFolder(folder + "/3-1:1.0:x");
  WriteWholeFile(folder + "/idVendor", "06bc\n");
  WriteWholeFile(folder + "/idProduct", "021a\n");
  WriteWholeFile(folder + "/3-1:1.0:x/bInterfaceClass", "07\n");
  Link("3-1:1.0", folder);
  EXPECT_EQ(Listed(), std::vector<std::string>{});
}

TEST_F(UsbDevices, OnlyFourHexDigitsAreTakenForAnIdentifier) {
  struct Case {
    std::string vendor;
    bool listed;
  };
  const Case cases[] = {
      {"06bc\n", true},
      {"06BC", true},  // no newline
      {"6bc\n", false},
      {"06bc0\n", false},
      {"06bg\n", false},
      {" 06b\n", false},
      {"", false},
      {std::string("\x00\xff\x06\xbc", 4), false},
      {std::string("06bc\n") + std::string(100000, 'x'), false},  // read with a bound, refused
  };
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string name = "1-" + std::to_string(i);
    AddPrinter(name, cases[i].vendor, "021a\n", std::nullopt);
    if (cases[i].listed) expected.push_back("USB\\VID_06BC&PID_021A\\" + name);
  }
  EXPECT_EQ(Listed(), expected);
}

TEST_F(UsbDevices, SerialsThatCannotStandInAPathGiveWayToTheDeviceName) {
  struct Case {
    std::optional<std::string> serial;
    std::string instance;  // "@" for the device name
  };
  const Case cases[] = {
      {"A1B2-C3\n", "A1B2-C3"},
      {"  PADDED \n", "PADDED"},
      {"two words\n", "two words"},
      {std::nullopt, "@"},
      {"\n", "@"},
      {"AB\\CD\n", "@"},  // the field separator would shift the fields
      {"AB\tCD\n", "@"},
      {"S\xC3\xA9rie\n", "@"},
      {std::string("AB\0CD\n", 6), "@"},
      {std::string(300, 'S'), "@"},  // longer than any USB string
  };
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string name = "1-" + std::to_string(i);
    AddPrinter(name, "06bc\n", "0214\n", cases[i].serial);
    const std::string instance = cases[i].instance == "@" ? name : cases[i].instance;
    expected.push_back("USB\\VID_06BC&PID_0214\\" + instance);
  }
  EXPECT_EQ(Listed(), expected);
}

TEST_F(UsbDevices, AFolderThatIsNotThereListsNothing) {
  EXPECT_EQ(UsbPrinterDevicePaths(dir_.file("missing")), std::vector<std::string>{});
  EXPECT_EQ(UsbPrinterDevicePaths(""), std::vector<std::string>{});
  WriteWholeFile(dir_.file("file"), "06bc\n");
  EXPECT_EQ(UsbPrinterDevicePaths(dir_.file("file")), std::vector<std::string>{});
}

TEST_F(UsbDevices, UnreadableFilesAreSkipped) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  const std::string locked = AddPrinter("1-1", "06bc\n", "021a\n", "L1\n");
  ASSERT_EQ(chmod((locked + "/idVendor").c_str(), 0), 0);
  const std::string quiet = AddPrinter("1-2", "06bc\n", "021a\n", "Q1\n");
  ASSERT_EQ(chmod((quiet + "/serial").c_str(), 0), 0);
  const std::string closed = AddPrinter("1-3", "06bc\n", "021a\n", "C1\n");
  ASSERT_EQ(chmod((closed + "/1-3:1.0").c_str(), 0), 0);

  EXPECT_EQ(Listed(), std::vector<std::string>{"USB\\VID_06BC&PID_021A\\1-2"});

  ASSERT_EQ(chmod(devices_.c_str(), 0), 0);
  EXPECT_EQ(Listed(), std::vector<std::string>{});
  ASSERT_EQ(chmod(devices_.c_str(), 0700), 0);
  ASSERT_EQ(chmod((closed + "/1-3:1.0").c_str(), 0700), 0);  // so the folder can be removed
}

}  // namespace
}  // namespace vm::platform

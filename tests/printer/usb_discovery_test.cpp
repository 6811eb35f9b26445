// Recognising the configured printer and the supported printers among USB device paths.
#include "printer/usb_discovery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vm::printer {
namespace {

// Each path splits at backslashes into bus, hardware field and instance. The bus must read USB in
// any case, the hardware field is lower-cased and compared with the model's row identifier, and
// the instance is returned as written.
TEST(UsbDiscovery, TheConfiguredPrinterIsTheFirstPathNamingItsHardware) {
  struct Case {
    const char* what;
    std::vector<std::string> paths;
    const char* model;
    const char* instance;  // nullptr: not found
    const char* label;
  };
  // The label comes from the hardware identifier found, not from the model name. A path with no
  // instance field still matches with an empty instance, while paths whose bus or hardware field
  // is missing or empty never match.
  const Case cases[] = {
      {"default model, ids in upper case",
       {"USB\\VID_06BC&PID_021A\\ABC123"},
       "V711IR",
       "ABC123",
       "ZAR R711(PS)"},
      {"serial keeps its case",
       {"usb\\vid_06bc&pid_021a\\SerNo-7x"},
       "ZAR R711",
       "SerNo-7x",
       "ZAR R711(PS)"},
      {"J model wants its own product",
       {"USB\\VID_06BC&PID_021A\\PLAIN", "USB\\VID_06BC&PID_021C\\JAPAN"},
       "R711J",
       "JAPAN",
       "ZAR R711(PS)J"},
      {"J model never takes the plain one",
       {"USB\\VID_06BC&PID_021A\\PLAIN"},
       "R711J",
       nullptr,
       ""},
      {"first match wins",
       {"USB\\VID_046D&PID_C52B\\MOUSE", "USB\\VID_06BC&PID_0214\\FIRST",
        "USB\\VID_06BC&PID_0214\\SECOND"},
       "D610",
       "FIRST",
       "ZAR D610(PS)"},
      {"other product of the maker", {"USB\\VID_06BC&PID_0300\\X1"}, "V711IR", nullptr, ""},
      {"not on the USB bus", {"PCI\\VID_06BC&PID_021A\\X1"}, "V711IR", nullptr, ""},
      // Without a row nothing matches, not even a device whose serial reads "nomodel".
      {"model without a row", {"USB\\VID_06BC&PID_021A\\NOMODEL"}, "ES9420WT", nullptr, ""},
      {"no devices", {}, "V711IR", nullptr, ""},
      {"too few fields", {"", "USB", "USB\\", "\\\\"}, "V711IR", nullptr, ""},
      {"no instance field", {"USB\\VID_06BC&PID_021A"}, "V711IR", "", "ZAR R711(PS)"},
  };
  // Paths are tried in order and the first whose hardware field equals the identifier wins, so a
  // later path of the same product is never reported.
  for (const Case& c : cases) {
    const std::optional<UsbPrinterMatch> match = FindConfiguredPrinter(c.paths, c.model);
    if (c.instance == nullptr) {
      EXPECT_FALSE(match.has_value()) << c.what;
      continue;
    }
    ASSERT_TRUE(match.has_value()) << c.what;
    // The bus comes back upper-case even when the path wrote it in lower case.
    EXPECT_EQ(match->bus, "USB") << c.what;
    EXPECT_EQ(match->instance, c.instance) << c.what;
    EXPECT_EQ(match->label, c.label) << c.what;
  }
}

TEST(UsbDiscovery, HardwareSearchedForAModel) {
  EXPECT_EQ(HardwareIdForModel("V711IR"), "vid_06bc&pid_021a");
  EXPECT_EQ(HardwareIdForModel("R711J"), "vid_06bc&pid_021c");
  // A model without a row gets the placeholder "nomodel", which no hardware field in these cases
  // equals, so a serial with that text cannot cause a match.
  EXPECT_EQ(HardwareIdForModel("920WT"), "nomodel");
  EXPECT_EQ(HardwareIdForModel(""), "nomodel");
}

TEST(UsbDiscovery, OnlyDevicesWithALabelAreListedInTheirOrder) {
  const std::vector<std::string> paths = {
      "USB\\VID_06BC&PID_037D\\FLARE1",
      "USB\\VID_06BC&PID_0300\\OTHER",  // the maker's, but not a printer we serve
      "USB\\VID_046D&PID_021A\\ALIEN",  // someone else's vendor with a known product
      "usb\\vid_06bc&pid_0216\\lower",
      "USB\\VID_06BC&PID_021A",  // no instance: still listed
      "PCI\\VID_06BC&PID_021A\\PCI1",
      "USB\\VID_06BC&PID_021AX\\LONGER",  // the identifier must be the whole field
      "USB",
      "",
  };
  // Unlike the search for one model, listing takes any device whose whole lower-cased hardware
  // field has a label and keeps the input order. It drops other buses, other vendors with a known
  // product number, and fields with extra characters.
  const std::vector<AttachedPrinter> listed = ListAttachedPrinters(paths);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].label, "DIV6410 Flare");
  EXPECT_EQ(listed[0].instance, "FLARE1");
  EXPECT_EQ(listed[1].label, "ZAR D610(PS)J");
  EXPECT_EQ(listed[1].instance, "lower");
  EXPECT_EQ(listed[2].label, "ZAR R711(PS)");
  EXPECT_EQ(listed[2].instance, "");
}

TEST(UsbDiscovery, LabelsAreLookedUpByTheWholeLowerCaseIdentifier) {
  // Lookup compares the whole identifier exactly, so callers must lower-case it first: the
  // upper-case form finds nothing, and an unknown or empty identifier gives an empty label.
  EXPECT_EQ(LabelOfHardwareId("vid_06bc&pid_021c"), "ZAR R711(PS)J");
  EXPECT_EQ(LabelOfHardwareId("vid_06bc&pid_0214"), "ZAR D610(PS)");
  EXPECT_EQ(LabelOfHardwareId("VID_06BC&PID_0214"), "");
  EXPECT_EQ(LabelOfHardwareId("vid_06bc&pid_0300"), "");
  EXPECT_EQ(LabelOfHardwareId(""), "");
}

}  // namespace
}  // namespace vm::printer

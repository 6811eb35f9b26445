/*
 * Tests for UnitSettingsDialog run against a HeadlessUi. Each test queues a driver with
 * expectWindow, and that driver inspects and clicks the window while the dialog runs. The test
 * then checks the recorded window and the unit code stored under kUnitSection/kUnitKey in the user
 * settings. The codes seen are "M", "C" and "I".
 */
#include "text/units_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless_ui.h"
#include "support/test_support.h"
#include "text/units.h"

namespace vm::text {
namespace {

using namespace unit_dialog;

class UnitDialogTest : public ::testing::Test {
 protected:
  // Installs the built-in English texts so captions can be compared with them.
  UnitDialogTest() { InstallDefaultTexts(table_); }

  void Store(const std::string& value) {
    settings::WriteUserSetting(files_, kUnitSection, kUnitKey, value);
  }
  std::string Stored() const { return settings::ReadUserSetting(files_, kUnitSection, kUnitKey); }

  test::TempDir dir_;
  settings::SettingsFiles files_{dir_.path(), dir_.path(), nullptr};
  UiTextTable table_;
  ui::HeadlessUi ui_;
};

TEST_F(UnitDialogTest, ClickingAnOptionStoresItAtOnceAndClosingKeepsIt) {
  Store("I");
  bool openedWithInches = false;
  std::string storedBeforeClose;
  // The driver runs while the dialog is open; reading the setting before closeBox shows that the
  // click had already stored "C".
  ui_.expectWindow([&](ui::HeadlessWindow& w) {
    openedWithInches =
        w.checked(kInches) && !w.checked(kMillimetres) && !w.checked(kCentimetres);
    w.click(kCentimetres);
    storedBeforeClose = Stored();
    w.closeBox();
  });
  UnitSettingsDialog(ui_, table_, files_);

  EXPECT_TRUE(openedWithInches);
  EXPECT_EQ(storedBeforeClose, "C");
  EXPECT_EQ(Stored(), "C");
  ASSERT_EQ(ui_.windows().size(), 1u);
  // Zero pending drivers means the queued driver was used up by the one window.
  EXPECT_EQ(ui_.pendingDrivers(), 0u);
  // The three options form one group: the click cleared the one checked at open.
  const auto& checks = ui_.windows()[0].checks;
  EXPECT_TRUE(checks.at(kCentimetres));
  EXPECT_FALSE(checks.at(kInches));
  EXPECT_FALSE(checks.at(kMillimetres));
}

TEST_F(UnitDialogTest, LastClickWinsAndOkCloses) {
  bool closedByOk = false;
  ui_.expectWindow([&](ui::HeadlessWindow& w) {
    w.click(kInches);
    w.click(kMillimetres);
    w.click(kOk);
    closedByOk = !w.isOpen();
  });
  UnitSettingsDialog(ui_, table_, files_);
  EXPECT_TRUE(closedByOk);
  EXPECT_EQ(Stored(), "M");
}

TEST_F(UnitDialogTest, AnUnknownStoredValueChecksNothingAndIsLeftAlone) {
  // Lower-case "m", an unknown letter and an empty value each open with no option checked. With
  // nothing clicked, the stored value is left exactly as it was.
  for (const char* stored : {"m", "X", ""}) {
    Store(stored);
    bool noneChecked = false;
    ui_.expectWindow([&](ui::HeadlessWindow& w) {
      noneChecked = !w.checked(kMillimetres) && !w.checked(kCentimetres) && !w.checked(kInches);
    });
    UnitSettingsDialog(ui_, table_, files_);
    EXPECT_TRUE(noneChecked) << '"' << stored << '"';
    EXPECT_EQ(Stored(), stored);
  }
}

TEST_F(UnitDialogTest, CaptionsComeFromTheTextTable) {
  // Slot 78 supplies the centimetre caption, so replacing it must change only that option's text.
  table_.slots[78] = "Zentimeter";
  UnitSettingsDialog(ui_, table_, files_);
  ASSERT_EQ(ui_.windows().size(), 1u);
  const ui::RecordedWindow& shown = ui_.windows()[0];
  EXPECT_EQ(shown.title, "Unit Settings");
  EXPECT_EQ(shown.texts.at(kPrompt), "Select Prefered Measurement Units");
  EXPECT_EQ(shown.texts.at(kMillimetres), "Millimetres");
  EXPECT_EQ(shown.texts.at(kCentimetres), "Zentimeter");
  EXPECT_EQ(shown.texts.at(kInches), "Inches");
  EXPECT_EQ(shown.texts.at(kOk), "OK");
}

}  // namespace
}  // namespace vm::text

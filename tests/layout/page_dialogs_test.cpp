// The margins and custom-paper dialogs on their own inputs: the sheet and printable area they
// are given rather than the main window's, the printer they may ask, and what the custom-paper
// dialog asks of its caller.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "layout/custom_paper_dialog.h"
#include "layout/margins.h"
#include "layout/margins_dialog.h"
#include "platform/headless_ui.h"
#include "settings/settings_files.h"
#include "support/fake_spooler.h"
#include "support/test_support.h"
#include "text/ui_text_table.h"

namespace vm::layout {
namespace {

using ui::HeadlessWindow;


// The fixture gives each test its own user and shared settings folders with the standard margins
// stored. The margins dialog gets a Letter sheet, a smaller printable area and the queue "Front".
// The custom-paper dialog's callbacks only record what they are asked, so a test can check both
// the calls and the settings each call saw.
class PageDialogTest : public ::testing::Test {
 protected:
  PageDialogTest() {
    test::MakeFolder(root_.file("user"));
    test::MakeFolder(root_.file("shared"));
    text::InstallDefaultTexts(texts_);
    WriteMargins(files_, kStandardMargins);
    margins_.sheet = {612, 792};  // Letter
    margins_.printableArea = {500, 700};
    margins_.queue = "Front";
    // The margins are read when the callback is called, before it overwrites them with 20 points a
    // side. The test of the print-margins button uses this to see which margins the dialog had
    // stored at that moment.
    paper_.actions.measureMargins = [this](PaperPoints sheet) {
      measuredSheets_.push_back(sheet);
      marginsWhenMeasured_.push_back(stored());
      WriteMargins(files_, {20, 20, 20, 20});  // what the user confirmed
    };
    paper_.actions.papersChanged = [this] { ++papersChanged_; };
  }
  // Every window a test scripted was opened.
  void TearDown() override { EXPECT_EQ(ui_.pendingDrivers(), 0u); }

  // The driver is registered before the dialog runs, so the headless UI has it when the window
  // opens. Closing through the close box, not OK, lets a driver leave without confirming. TearDown
  // then checks that every registered driver was used.
  std::optional<PrintableArea> RunMargins(const std::function<void(HeadlessWindow&)>& drive) {
    ui_.expectWindow([&](HeadlessWindow& dialog) {
      drive(dialog);
      if (dialog.isOpen()) dialog.closeBox();
    });
    return RunMarginsDialog(ui_, texts_, files_, margins_);
  }
  // Every run ends with the exit button, so a driver only has to do what it tests.
  void RunCustomPaper(const std::function<void(HeadlessWindow&)>& drive) {
    ui_.expectWindow([&](HeadlessWindow& dialog) {
      drive(dialog);
      dialog.click(custom_paper_dialog::kExit);
    });
    RunCustomPaperDialog(ui_, texts_, files_, paper_);
  }

  // The order is top, left, right, bottom, read from the user's "Active" section. Comparisons such
  // as kStandardStored depend on this order.
  std::vector<std::string> stored() const {
    std::vector<std::string> values;
    for (const char* key : {"Top Margin", "Left Margin", "Right Margin", "Bottom Margin"}) {
      values.push_back(settings::ReadUserSetting(files_, "Active", key));
    }
    return values;
  }

  test::TempDir root_;
  settings::SettingsFiles files_{root_.file("user"), root_.file("shared"), nullptr};
  text::UiTextTable texts_;
  ui::HeadlessUi ui_;
  test::FakeSpooler spooler_;
  MarginsDialogOptions margins_;
  CustomPaperDialogOptions paper_;

  std::vector<PaperPoints> measuredSheets_;
  std::vector<std::vector<std::string>> marginsWhenMeasured_;
  int papersChanged_ = 0;
};

// These are what stored() reads once the fixture has written kStandardMargins. The printer-margins
// test checks that they are still there after a dialog closed without OK.
const std::vector<std::string> kStandardStored{"1296", "1296", "1296", "1307"};

TEST_F(PageDialogTest, MarginsDialogWorksOnTheSheetAndAreaItIsGiven) {
  namespace ids = margins_dialog;
  std::string shownArea, enteredArea;
  // Before anything is typed, the area box shows the printable area passed in. After ten in each
  // margin and Enter, it shows the sheet less the margins, which shows that the Letter sheet in
  // the options is used.
  const std::optional<PrintableArea> area = RunMargins([&](HeadlessWindow& dialog) {
    shownArea = dialog.text(ids::kArea);
    for (int box : {ids::kTop, ids::kLeft, ids::kRight, ids::kBottom}) dialog.type(box, "10");
    dialog.pressEnter();
    enteredArea = dialog.text(ids::kArea);
    dialog.click(ids::kOk);
  });
  EXPECT_EQ(shownArea, "176.40 x 246.96");  // 500 x 700 points in millimetres
  EXPECT_EQ(enteredArea, "195.90 x 259.40");  // Letter, 215.9 x 279.4 mm, less 20 mm each way
  ASSERT_TRUE(area.has_value());
  // The returned area is in points: the 20 mm taken off each way comes back as 56.692 points.
  EXPECT_NEAR(area->width, 612 - 56.692, 1e-9);
  EXPECT_NEAR(area->height, 792 - 56.692, 1e-9);
  EXPECT_EQ(stored(), std::vector<std::string>(4, "2834.6"));

  // Closed without OK: nothing stored, nothing for the caller to apply.
  EXPECT_FALSE(RunMargins([](HeadlessWindow& dialog) { dialog.type(margins_dialog::kTop, "30"); })
                   .has_value());
  // Typing and then closing without OK leaves the values stored by the first run.
  EXPECT_EQ(stored(), std::vector<std::string>(4, "2834.6"));
}

TEST_F(PageDialogTest, GetPrinterMarginsAsksTheGivenQueueOnlyWhileThePrinterIsAttached) {
  namespace ids = margins_dialog;
  platform::PaperForm a4;  // 12 points on every side of 595 x 842 at 72 pixels per inch
  a4.pageWidthPixels = 595;
  a4.pageHeightPixels = 842;
  a4.topPixels = a4.leftPixels = a4.rightPixels = a4.bottomPixels = 12;
  a4.xDpi = a4.yDpi = 72;
  struct Case {
    const char* name;
    bool attached, withSpooler, reported;
    bool offered;
    size_t messages;
    const char* top;  // after the click
  };
  // The button is offered only while the printer is attached. The spooler is asked only when it is
  // also given. When it cannot give a form, a message naming the queue appears and the top box
  // keeps its value. When it reports the form, 12 pixels at 72 dpi (12 points, about 4.23 mm)
  // replace that value.
  const Case cases[] = {
      {"not attached", false, true, true, false, 0, "  4.57"},
      {"no spooler", true, false, false, true, 1, "  4.57"},
      {"form not reported", true, true, false, true, 1, "  4.57"},
      {"form reported", true, true, true, true, 0, "  4.23"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The spooler is reset for every case, so one case's queries and form do not carry over into
    // the next.
    spooler_.asked.clear();
    spooler_.form = c.reported ? std::optional(a4) : std::nullopt;
    margins_.printerAttached = c.attached;
    margins_.spooler = c.withSpooler ? &spooler_ : nullptr;
    const size_t messagesBefore = ui_.messages().size();
    // This starts as the opposite of the expected value, so if the driver never runs, the check
    // fails.
    bool offered = !c.offered;
    std::string top;
    RunMargins([&](HeadlessWindow& dialog) {
      offered = dialog.enabled(ids::kGetPrinterMargins);
      dialog.click(ids::kGetPrinterMargins);
      top = dialog.text(ids::kTop);
    });
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(top, c.top);
    ASSERT_EQ(ui_.messages().size(), messagesBefore + c.messages);
    if (c.messages > 0) {
      EXPECT_NE(ui_.messages().back().text.find("\"Front\""), std::string::npos);
    }
    using Asked = std::vector<std::pair<std::string, std::string>>;
    // Whenever both the printer is attached and a spooler is given, exactly one query goes out:
    // queue "Front", form "A4".
    const Asked expected = c.attached && c.withSpooler ? Asked{{"Front", "A4"}} : Asked{};
    EXPECT_EQ(spooler_.asked, expected);
    EXPECT_EQ(stored(), kStandardStored) << "nothing stored without OK";
  }
}

TEST_F(PageDialogTest, PrintMarginsMeasuresFromTheStandardMarginsAndPutsTheStoredOnesBack) {
  namespace ids = custom_paper_dialog;
  const std::vector<std::string> own{"1800", "1800", "1800", "1800"};
  // The user's own margins are written first so the test can tell them apart from the standard
  // ones written during measuring.
  WriteMargins(files_, {18, 18, 18, 18});
  RunCustomPaper([&](HeadlessWindow& dialog) {
    dialog.type(ids::kWidth, "2000");  // out of range: nothing is measured
    dialog.type(ids::kHeight, "200");
    dialog.click(ids::kPrintMargins);
    dialog.type(ids::kWidth, "100");
    dialog.type(ids::kHeight, "200");
    dialog.click(ids::kPrintMargins);
    dialog.type(ids::kName, "Measured");
    dialog.click(ids::kSave);
  });
  // Only the in-range size reaches measureMargins, converted to points.
  EXPECT_EQ(measuredSheets_, (std::vector<PaperPoints>{{284, 567}}));
  // While measuring, the standard margins are the stored ones, not the user's own.
  EXPECT_EQ(marginsWhenMeasured_, std::vector<std::vector<std::string>>{kStandardStored});
  // Afterwards the user's own margins are back, replacing the 20-point values the callback wrote.
  EXPECT_EQ(stored(), own);
  // The saved entry carries the 20-point margins the callback wrote during measuring.
  EXPECT_EQ(settings::ReadSharedSetting(files_, "Papers", "Custom1"),
            "Measured^283.50000^567.00000^0^  20.00000^  20.00000^  20.00000^  20.00000");
  EXPECT_EQ(papersChanged_, 1);
}

// papersChanged is counted only for a save that is accepted or a delete of a selected entry. A
// refused save and a delete with nothing selected leave the count alone.
TEST_F(PageDialogTest, TheCallerHearsOfEverySavedAndDeletedSizeOnly) {
  namespace ids = custom_paper_dialog;
  RunCustomPaper([&](HeadlessWindow& dialog) {
    dialog.type(ids::kWidth, "100");
    dialog.type(ids::kHeight, "200");
    dialog.click(ids::kSave);  // no name: refused
    EXPECT_EQ(papersChanged_, 0);
    dialog.type(ids::kName, "One");
    dialog.click(ids::kSave);
    EXPECT_EQ(papersChanged_, 1);
    dialog.click(ids::kDelete);  // nothing selected
    EXPECT_EQ(papersChanged_, 1);
    ASSERT_TRUE(dialog.choose(ids::kList, "One"));
    dialog.click(ids::kDelete);
    EXPECT_EQ(papersChanged_, 2);
    EXPECT_TRUE(dialog.items(ids::kList).empty());
  });
  // Neither saving nor deleting calls measureMargins.
  EXPECT_TRUE(measuredSheets_.empty());
}

TEST_F(PageDialogTest, ThePrinterKindChoosesTheSizeLimits) {
  namespace ids = custom_paper_dialog;
  // Printer kind 0 and kind 2 give different width limits, and the hint shows them.
  for (const auto& [kind, hint] : {std::pair{0, "(63...215.9)"}, std::pair{2, "(76.2...328.08)"}}) {
    paper_.printerKind = kind;
    std::string shown;
    RunCustomPaper([&](HeadlessWindow& dialog) { shown = dialog.text(ids::kWidthHint); });
    EXPECT_EQ(shown, hint) << kind;
  }
}

}  // namespace
}  // namespace vm::layout

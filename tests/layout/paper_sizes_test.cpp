// The paper list's sheets: which fixed papers each printer class offers, how a list text names
// its sheet, and the size of a custom entry.
#include "layout/paper_sizes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "layout/custom_papers.h"
#include "support/test_support.h"

namespace vm::layout {
namespace {

// The wide-class list holds every fixed paper: A3 first, then the standard list in the same order.
TEST(PaperSizes, A3IsOfferedToTheWideClassOnly) {
  const std::vector<std::string> standard = FixedPaperList(ClassifyPrinterModel("V711IR"));
  const std::vector<std::string> wide = FixedPaperList(ClassifyPrinterModel("ES9420WT"));
  ASSERT_EQ(wide.size(), kFixedPapers.size());
  EXPECT_EQ(wide.front(), "A3");
  EXPECT_EQ(std::vector<std::string>(wide.begin() + 1, wide.end()), standard);
  EXPECT_EQ(standard.back(), "Letter 8.5*11\" 216*279mm");
}

// The key is compared after leading and trailing whitespace is trimmed, and case matters. The same
// table checks which texts force the multi-purpose tray.
TEST(PaperSizes, ListTextsNameTheirSheetByTheFirstSixCharacters) {
  struct Case {
    const char* text;
    std::optional<PaperPoints> sheet;  // on the standard class
    bool multiPurposeTray;
  };
  const Case cases[] = {
      {"A4", PaperPoints{595, 842}, false},
      {"  A4\t", PaperPoints{595, 842}, false},
      {"A6 SEF", PaperPoints{297, 420}, true},
      {"A5 SEF", PaperPoints{420, 595}, false},
      {"Mug 90*245mm", PaperPoints{255, 695}, false},
      {"A4XL 216x420mm", PaperPoints{612, 1191}, true},
      {"A4BC 220*320mm", PaperPoints{612, 907}, true},
      {"A4BC 2 anything", PaperPoints{612, 907}, true},
      {"Legal 8.5*14\" 216*355mm", PaperPoints{612, 1008}, false},
      {"Letter 8.5*11\" 216*279mm", PaperPoints{612, 792}, false},
      {"Letterhead", PaperPoints{612, 792}, false},  // "Letter" is all that counts
      {"Legal", std::nullopt, false},                // the key is "Legal " with its blank
      {"a4", std::nullopt, false},
      {"A3", std::nullopt, false},  // not offered to the standard class
      {"", std::nullopt, false},
  };
  test::TempDir dir;
  // The shared folder holds no papers file, so only fixed papers can resolve here.
  const settings::SettingsFiles files{dir.file("user"), dir.path(), nullptr};
  const PrinterModel standard = ClassifyPrinterModel("V711IR");
  for (const Case& c : cases) {
    EXPECT_EQ(PaperSize(files, standard, c.text), c.sheet) << c.text;
    EXPECT_EQ(ForcesMultiPurposeTray(c.text), c.multiPurposeTray) << c.text;
  }
  // A3 does resolve for a model in the wide class.
  EXPECT_EQ(PaperSize(files, ClassifyPrinterModel("920WT"), "A3"), (PaperPoints{842, 1191}));
}

TEST(PaperSizes, CustomEntriesRoundToWholePointsAndFollowTheClass) {
  test::TempDir dir;
  // The shared file lists three custom entries, each with a name, a width, a height and five more
  // fields, separated by carets.
  test::WriteWholeFile(dir.file("Vellumarkf.ini"),
                       "[Papers]\r\nNumber=3\r\n"
                       "Custom1=Tile^300.50000^400.60000^0^0^0^0^0\r\n"
                       "Custom2=Banner^ 700.00000^3000.00000^9^0^0^0^0\r\n"
                       "Custom3=Odd^301.50000^399.49000^0^0^0^0^0\r\n");
  const settings::SettingsFiles files{dir.file("user"), dir.path(), nullptr};
  const PrinterModel standard = ClassifyPrinterModel("V711IR");
  const PrinterModel wide = ClassifyPrinterModel("ES9420WT");

  // 300.5 rounds down to 300 and 400.6 rounds up to 401.
  EXPECT_EQ(PaperSize(files, standard, "Tile"), (PaperPoints{300, 401}));  // ties go to even
  // 301.5 goes to the even 302, and 399.49 goes down to 399.
  EXPECT_EQ(PaperSize(files, standard, "Odd"), (PaperPoints{302, 399}));
  // Banner has 9 in its fourth field and resolves only on the wide class. Its width's leading
  // blank is read as 700.
  EXPECT_EQ(PaperSize(files, standard, "Banner"), std::nullopt);
  EXPECT_EQ(PaperSize(files, wide, "Banner"), (PaperPoints{700, 3000}));
  // A name found neither among the fixed papers nor among the custom entries has no size.
  EXPECT_EQ(PaperSize(files, wide, "Missing"), std::nullopt);
}

}  // namespace
}  // namespace vm::layout

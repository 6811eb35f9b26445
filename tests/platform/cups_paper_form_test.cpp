#include "platform/cups_paper_form.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/cups_spooler.h"
#include "support/cups_harness.h"
#include "support/test_support.h"

namespace vm::platform {
namespace {

using namespace std::chrono_literals;

// Every field, to compare and print whole forms.
auto Fields(const PaperForm& form) {
  return std::tuple(form.pageWidthPixels, form.pageHeightPixels, form.topPixels, form.leftPixels,
                    form.rightPixels, form.bottomPixels, form.xDpi, form.yDpi);
}

cups_size_t Media(int width, int length, int top, int left, int right, int bottom) {
  cups_size_t media{};
  media.width = width;
  media.length = length;
  media.top = top;
  media.left = left;
  media.right = right;
  media.bottom = bottom;
  return media;
}

// ---------------------------------------------------------------------------------------------
// Conversion from CUPS's hundredths of a millimetre to device pixels.

TEST(CupsPaperFormTest, MediaBecomesPixelsAcrossAtXAndDownAtY) {
  // A4 with four different margins at a resolution that differs across and down: a margin
  // taken from the wrong side or converted at the wrong resolution shows.
  // 21000 hmm at 300 dpi = 2480.31 px; 29700 at 600 = 7015.75; 500 at 600 = 118.11;
  // 423 at 300 = 49.96; 1000 at 300 = 118.11; 1270 at 600 = 300 exactly.
  const std::optional<PaperForm> form =
      PaperFormFromMedia(Media(21000, 29700, 500, 423, 1000, 1270), {300, 600});
  ASSERT_TRUE(form.has_value());
  PaperForm expected;
  expected.pageWidthPixels = 2480;
  expected.pageHeightPixels = 7016;
  expected.topPixels = 118;
  expected.leftPixels = 50;
  expected.rightPixels = 118;
  expected.bottomPixels = 300;
  expected.xDpi = 300;
  expected.yDpi = 600;
  EXPECT_EQ(Fields(*form), Fields(expected));
}

TEST(CupsPaperFormTest, HalfPixelsRoundToEven) {
  // At 254 dpi one pixel is 10 hmm: 25 hmm is 2.5 px, 15 is 1.5, 35 is 3.5 and 26 is 2.6.
  const std::optional<PaperForm> form =
      PaperFormFromMedia(Media(25400, 25400, 25, 15, 35, 26), {254, 254});
  ASSERT_TRUE(form.has_value());
  EXPECT_EQ(form->pageWidthPixels, 2540);
  EXPECT_EQ(form->topPixels, 2);
  EXPECT_EQ(form->leftPixels, 2);
  EXPECT_EQ(form->rightPixels, 4);
  EXPECT_EQ(form->bottomPixels, 3);
}

TEST(CupsPaperFormTest, ImpossibleFormsAreRefused) {
  struct Case {
    const char* what;
    cups_size_t media;
    DeviceResolution resolution;
  };
  const Case cases[] = {
      {"no width", Media(0, 29700, 0, 0, 0, 0), {300, 300}},
      {"negative length", Media(21000, -1, 0, 0, 0, 0), {300, 300}},
      {"negative margin", Media(21000, 29700, 0, -5, 0, 0), {300, 300}},
      {"side margins meet", Media(21000, 29700, 0, 10500, 10500, 0), {300, 300}},
      {"top and bottom cross", Media(21000, 29700, 20000, 0, 0, 9701), {300, 300}},
      {"no resolution across", Media(21000, 29700, 0, 0, 0, 0), {0, 300}},
      {"negative resolution down", Media(21000, 29700, 0, 0, 0, 0), {300, -300}},
      {"pixels beyond int", Media(2000000000, 29700, 0, 0, 0, 0), {9600, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(PaperFormFromMedia(c.media, c.resolution).has_value());
  }
  // Margins of zero are a borderless form, not an error.
  EXPECT_TRUE(PaperFormFromMedia(Media(21000, 29700, 0, 0, 0, 0), {300, 300}).has_value());
}

TEST(CupsPaperFormTest, ResolutionInInchesOrCentimetresElseTheFallback) {
  struct Case {
    const char* what;
    int x, y;
    ipp_res_t units;
    DeviceResolution expected;
  };
  const Case cases[] = {
      {"dots per inch", 600, 1200, IPP_RES_PER_INCH, {600, 1200}},
      // 118 dots per cm = 299.72 dpi, 236 = 599.44.
      {"dots per centimetre", 118, 236, IPP_RES_PER_CM, {300, 599}},
      {"zero", 0, 0, IPP_RES_PER_INCH, kFallbackResolution},
      {"negative down", 300, -300, IPP_RES_PER_INCH, kFallbackResolution},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ipp_t* attributes = ippNew();
    ipp_attribute_t* attribute = ippAddResolution(attributes, IPP_TAG_PRINTER,
                                                  "printer-resolution-default", c.units, c.x, c.y);
    const DeviceResolution got = ResolutionFromIpp(attribute);
    EXPECT_EQ(got.xDpi, c.expected.xDpi);
    EXPECT_EQ(got.yDpi, c.expected.yDpi);
    ippDelete(attributes);
  }

  EXPECT_EQ(ResolutionFromIpp(nullptr).xDpi, kFallbackResolution.xDpi);
  ipp_t* attributes = ippNew();
  ipp_attribute_t* notAResolution = ippAddInteger(attributes, IPP_TAG_PRINTER, IPP_TAG_INTEGER,
                                                  "printer-resolution-default", 600);
  EXPECT_EQ(ResolutionFromIpp(notAResolution).yDpi, kFallbackResolution.yDpi);
  ippDelete(attributes);
}

// ---------------------------------------------------------------------------------------------
// Paper forms of real queues on a private print server.

// The A4 entries of a PostScript printer description, in points.
struct PpdA4 {
  double width = 0, height = 0;
  double left = 0, bottom = 0, right = 0, top = 0;
};

// The quoted numbers of the first "*KEYWORD A4/..." or "*KEYWORD A4:" line.
std::vector<double> PpdA4Numbers(const std::string& ppd, const std::string& keyword) {
  std::istringstream lines(ppd);
  std::string line;
  const std::string prefix = "*" + keyword + " A4";
  while (std::getline(lines, line)) {
    if (!line.starts_with(prefix) || line.size() <= prefix.size()) continue;
    if (line[prefix.size()] != '/' && line[prefix.size()] != ':') continue;
    const size_t open = line.find('"');
    const size_t close = line.rfind('"');
    if (open == std::string::npos || close <= open) continue;
    std::istringstream numbers(line.substr(open + 1, close - open - 1));
    std::vector<double> values;
    double value = 0;
    while (numbers >> value) values.push_back(value);
    return values;
  }
  return {};
}

std::optional<PpdA4> ReadPpdA4(const std::string& ppd) {
  const std::vector<double> size = PpdA4Numbers(ppd, "PaperDimension");
  // Lower left x, lower left y, upper right x, upper right y, from the sheet's lower left corner.
  const std::vector<double> area = PpdA4Numbers(ppd, "ImageableArea");
  if (size.size() != 2 || area.size() != 4) return std::nullopt;
  return PpdA4{size[0], size[1], area[0], area[1], size[0] - area[2], size[1] - area[3]};
}

double Points(int pixels, int dpi) { return pixels * 72.0 / dpi; }

// "vm-ps" has the generic PostScript description CUPS ships; "vm-raw" has none. Both print to
// the listener.
class CupsPaperFormServerTest : public test::SharedCupsServerTest<CupsPaperFormServerTest> {
 public:
  static void AddQueues(test::CupsServer& server, const std::string& device, const Check& check) {
    check(server.addPostScriptQueue("vm-ps", device));
    check(server.addRawQueue("vm-raw", device));
  }
};

TEST_F(CupsPaperFormServerTest, PostScriptQueueGivesTheA4SheetAndTheDescriptionsMargins) {
  const std::optional<PpdA4> ppd = ReadPpdA4(test::ReadWholeFile(server_->postScriptPpdPath()));
  ASSERT_TRUE(ppd.has_value()) << "no A4 PaperDimension and ImageableArea in "
                               << server_->postScriptPpdPath();

  std::unique_ptr<Spooler> spooler = MakeCupsSpooler();
  const std::optional<PaperForm> form = spooler->paperForm("vm-ps", "A4");
  ASSERT_TRUE(form.has_value()) << server_->errorLog();
  ASSERT_GT(form->xDpi, 0);
  ASSERT_GT(form->yDpi, 0);
  SCOPED_TRACE(::testing::PrintToString(Fields(*form)));

  EXPECT_NEAR(Points(form->pageWidthPixels, form->xDpi), 595.0, 1.0);
  EXPECT_NEAR(Points(form->pageHeightPixels, form->yDpi), 842.0, 1.0);
  EXPECT_NEAR(Points(form->pageWidthPixels, form->xDpi), ppd->width, 1.0);
  EXPECT_NEAR(Points(form->pageHeightPixels, form->yDpi), ppd->height, 1.0);
  // Half a pixel from rounding to pixels, a little more from CUPS's hundredths of a millimetre.
  const double acrossTolerance = 36.0 / form->xDpi + 0.02;
  const double downTolerance = 36.0 / form->yDpi + 0.02;
  EXPECT_NEAR(Points(form->leftPixels, form->xDpi), ppd->left, acrossTolerance);
  EXPECT_NEAR(Points(form->rightPixels, form->xDpi), ppd->right, acrossTolerance);
  EXPECT_NEAR(Points(form->topPixels, form->yDpi), ppd->top, downTolerance);
  EXPECT_NEAR(Points(form->bottomPixels, form->yDpi), ppd->bottom, downTolerance);

  // The same form under its PWG name.
  const std::optional<PaperForm> same = spooler->paperForm("vm-ps", "iso_a4_210x297mm");
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(Fields(*same), Fields(*form));
}

TEST_F(CupsPaperFormServerTest, UnknownQueuesAndFormsHaveNoPaperForm) {
  std::unique_ptr<Spooler> spooler = MakeCupsSpooler();
  struct Case {
    const char* queue;
    const char* form;
  };
  const Case cases[] = {
      {"vm-missing", "A4"},
      {"vm-raw", "A4"},       // no driver, so no forms
      {"", "A4"},             // would be the default queue
      {"vm-ps/extra", "A4"},  // would be an instance of vm-ps
      {"vm-ps", "NoSuchForm"},
      {"vm-ps", ""},
      {"vm-ps", "iso_a6_105x148mm"},  // a real size this driver does not list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("queue \"") + c.queue + "\", form \"" + c.form + "\"");
    EXPECT_FALSE(spooler->paperForm(c.queue, c.form).has_value());
  }
}

TEST_F(CupsPaperFormServerTest, UnreachableServerHasNoPaperForm) {
  test::ScopedCupsServer nowhere("127.0.0.1:" + std::to_string(test::FreeLoopbackPort()));
  std::unique_ptr<Spooler> spooler = MakeCupsSpooler();
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(spooler->paperForm("vm-ps", "A4").has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST_F(CupsPaperFormServerTest, RawDocumentPassesThePostScriptDriverUntouched) {
  // A document that looks like PostScript: if it were typed by its content, the driver's
  // filters would rewrite it for the printer.
  std::string text =
      "%!PS-Adobe-3.0\n%%Pages: 1\n%%EndComments\n%%Page: 1 1\n"
      "newpath 100 100 moveto 200 200 lineto stroke\nshowpage\n%%EOF\n";
  std::vector<std::uint8_t> document(text.begin(), text.end());
  for (int i = 0; i < 256; ++i) document.push_back(static_cast<std::uint8_t>(i));
  document.push_back(0x04);

  std::unique_ptr<Spooler> spooler = MakeCupsSpooler();
  const SpoolResult sent = SendRawDocument(*spooler, "vm-ps", "PostScript job", {document});
  ASSERT_TRUE(sent.ok) << sent.message;
  ASSERT_TRUE(listener_->waitForClosedConnections(1, 20s)) << server_->errorLog();
  ASSERT_EQ(listener_->connections().size(), 1u);
  EXPECT_TRUE(listener_->connections()[0] == document)
      << "received " << listener_->connections()[0].size() << " bytes of " << document.size();
}

}  // namespace
}  // namespace vm::platform

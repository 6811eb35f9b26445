/*
 * Tests the picture decoder and its helpers against real files in a temporary folder: good PNG
 * pictures, and PNG, BMP, GIF, JPEG, TIFF and PSD files that are empty, cut short, unreadable or
 * not files at all. The fixture initialises the image library once per suite and points the
 * decoder's messages at a headless UI that records them. It also collects every progress
 * percentage the decoder reports, so each test can check the loaded SourceImage, the messages
 * shown and the progress sequence. Test files come from support helpers or are saved through the
 * IL library itself.
 */
#include "image/picture_decoder.h"

#include <IL/il.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>


#include "image/image_library.h"
#include "image/library_errors.h"
#include "image/png_file.h"
#include "platform/headless_ui.h"
#include "support/picture_files.h"
#include "support/test_support.h"

namespace vm::image {
namespace {

class PictureDecoder : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, so every test of the suite shares one initialisation
  // of the library.
  static void SetUpTestSuite() { InitImageLibrary(); }

  // Every decode in these tests sends its messages to the recording UI under that caption, and
  // appends each progress percentage to progress in the order it is reported.
  PictureDecoder() {
    options.messages = {&ui, "Vellumark"};
    options.progress = [this](int percent) { progress.push_back(percent); };
  }

  // A 3 x 2 picture whose pixels tell their place: red = column, green = row.
  std::string WriteCounted(const std::string& name, std::optional<test::PngDensity> density = {}) {
    // Pixel (x, y) becomes the bytes {x, y, 7, 200}, top row first. So the third row-major pixel
    // is {2, 0, 7, 200} and the fourth is {0, 1, 7, 200}.
    std::vector<std::uint8_t> rgba;
    for (std::uint8_t y = 0; y < 2; ++y) {
      for (std::uint8_t x = 0; x < 3; ++x) rgba.insert(rgba.end(), {x, y, 7, 200});
    }
    const std::string path = root.file(name);
    test::WriteWholeFile(path, test::PngBytes(3, 2, rgba, density));
    return path;
  }

  // Only the texts, in the order the UI received them; captions and icons are read from
  // ui.messages() directly.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& message : ui.messages()) texts.push_back(message.text);
    return texts;
  }

  test::TempDir root;
  ui::HeadlessUi ui;
  std::vector<int> progress;
  DecodeOptions options;
};

// The bytes of a 16 x 16 picture saved by the decoding library in the format of `extension`.
std::string SavedByLibrary(const std::string& folder, const std::string& extension) {
  const std::string path = folder + "/saved." + extension;
  ILuint name = 0;
  ilGenImages(1, &name);
  ilBindImage(name);
  std::vector<std::uint8_t> rgb(16 * 16 * 3);
  // i * 7 wraps at 256 into a varied pattern, so each format has real pixel data to encode.
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 7);
  // Fills the bound image as 16 x 16, depth 1, with 3 bytes per pixel in RGB order.
  ilTexImage(16, 16, 1, 3, IL_RGB, IL_UNSIGNED_BYTE, rgb.data());
  // Without this the library refuses to save onto a file that already exists.
  ilEnable(IL_FILE_OVERWRITE);
  const bool saved = ilSaveImage(path.c_str());
  // Freed before the check, so a failed save still leaves no image bound behind.
  ilDeleteImages(1, &name);
  EXPECT_TRUE(saved) << extension;
  return test::ReadWholeFile(path);
}

// Codes in the table give its text byte for byte, trailing spaces included, and 0 gives the empty
// text. Any other code gives "Error " and its hexadecimal value in capitals without leading zeros.
// For example, 0x05AB gives "Error 5AB" although it lies between codes of the table.
TEST(LibraryErrors, TextsOfTheTableAndUnknownCodes) {
  const std::vector<std::pair<unsigned, std::string>> cases = {
      {0x0000, ""},
      {0x050A, "UNABLE TO OPEN FILE"},
      {0x0509, "INVALID PARAMATER"},
      {0x050E, "STACK OVERFLOW "},
      {0x0512, "FILE READ ERROR "},
      {0x05E3, "LIB PNG ERROR"},
      {0x05FF, "UNKNOWN ERROR"},
      {0x0600, "Error 600"},
      {0x05AB, "Error 5AB"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(LibraryErrorText(code), text) << code;
}

TEST_F(PictureDecoder, CheckShowsOnePendingErrorAndEmptiesTheQueue) {
  // Two failed loads leave two errors queued. The first check shows only one of them and returns
  // 1; the second check returns 0, so the first call emptied the whole queue.
  ilLoadImage(root.file("missing.png").c_str());
  ilLoadImage(root.file("missing.png").c_str());  // two errors waiting
  EXPECT_EQ(CheckLibraryError(options.messages), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"UNABLE TO OPEN FILE"});
  EXPECT_EQ(ui.messages()[0].caption, "Vellumark");
  EXPECT_EQ(ui.messages()[0].icon, ui::MessageIcon::Error);
  EXPECT_EQ(CheckLibraryError(options.messages), 0);
  EXPECT_EQ(ui.messages().size(), 1u);
}

TEST_F(PictureDecoder, LoadsRowsTopFirstAndBottomFirstWhenFlipped) {
  // With this density the expected resolution is 11811 × 0.0254 = 299.9994.
  const std::string path = WriteCounted("counted.png", test::PngDensity{11811, 11811, 1});
  SourceImage picture;
  ASSERT_TRUE(DecodePicture(options, path, picture));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(picture.width, 3);
  EXPECT_EQ(picture.height, 2);
  // Five bytes per pixel are allocated, 30 here. The first 24 are the six RGBA pixels row by row,
  // and the last 6 must stay zero.
  ASSERT_EQ(picture.inkImage.size(), 3u * 2u * 5u);
  // Index 4 × n + c is channel c of pixel n. Pixel 3 starts the second row (green 1), and pixel 5
  // ends it (red 2, alpha 200).
  EXPECT_EQ(picture.inkImage[0 * 4 + 1], 0);  // first pixel from the top row
  EXPECT_EQ(picture.inkImage[3 * 4 + 1], 1);
  EXPECT_EQ(picture.inkImage[5 * 4 + 0], 2);
  EXPECT_EQ(picture.inkImage[5 * 4 + 3], 200);
  for (std::size_t i = 24; i < picture.inkImage.size(); ++i) EXPECT_EQ(picture.inkImage[i], 0);
  EXPECT_NEAR(picture.xResolution, 299.9994, 1e-3);
  EXPECT_EQ(picture.fileKind, 1);
  // Three pixels at 299.9994 per inch, counted in 1/72 inch: 72 × 3 / 299.9994 ≈ 0.72.
  EXPECT_NEAR(picture.printWidth, 72.0 * 3 / 299.9994, 1e-4);
  EXPECT_EQ(picture.path, path);
  // While the decoder works the bar stays at its start; then the copy's two steps.
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(std::vector<int>(progress.end() - 2, progress.end()), (std::vector<int>{5, 25}));
  for (std::size_t i = 0; i + 2 < progress.size(); ++i) EXPECT_EQ(progress[i], 1);

  options.flip = true;
  ASSERT_TRUE(DecodePicture(options, path, picture));
  EXPECT_EQ(picture.inkImage[0 * 4 + 1], 1);  // now the bottom row comes first
  EXPECT_EQ(picture.inkImage[3 * 4 + 1], 0);
}

// Every bad file gives its message and leaves the picture loaded before untouched.
TEST_F(PictureDecoder, BadFilesKeepThePreviousPicture) {
  SourceImage picture;
  ASSERT_TRUE(DecodePicture(options, WriteCounted("good.png"), picture));
  // A copy, so each bad file below is compared with the good picture rather than with whatever the
  // previous bad file left.
  const SourceImage before = picture;

  const std::string png = test::PngBytes(4, 4, test::SolidRgba(4, 4, 1, 2, 3, 255));
  std::string huge = png.substr(0, 33);  // a header claiming 100,000 x 100,000 pixels
  // Bytes 16 to 19 and 20 to 23 are the header's width and height, big-endian; the 33 bytes kept
  // end where the header chunk ends.
  huge[16] = 0, huge[17] = 1, huge[18] = char(0x86), huge[19] = char(0xA0);
  huge[20] = 0, huge[21] = 1, huge[22] = char(0x86), huge[23] = char(0xA0);
  test::WriteWholeFile(root.file("empty.png"), "");
  test::WriteWholeFile(root.file("cut.png"), png.substr(0, png.size() / 2));
  test::WriteWholeFile(root.file("huge.png"), huge);
  // Only the first 70 bytes of an 8 x 8 BMP.
  test::WriteWholeFile(root.file("cut.bmp"), test::BmpBytes(8, 8, 9, 9, 9, 2835).substr(0, 70));
  test::WriteWholeFile(root.file("junk.jpg"), std::string(300, 'x'));
  // A folder and a named pipe with no writer carry a picture's extension but are not files to
  // read.
  test::MakeFolder(root.file("folder.png"));
  ASSERT_EQ(mkfifo(root.file("pipe.png").c_str(), 0600), 0);
  std::vector<std::string> names = {"missing.png", "empty.png",  "cut.png",  "huge.png", "cut.bmp",
                                    "junk.jpg",    "folder.png", "pipe.png"};
  // Pictures of the other formats cut short, a little and a lot.
  for (const std::string extension : {"jpg", "tif", "psd"}) {
    const std::string whole = SavedByLibrary(root.path(), extension);
    for (const std::size_t keep : {whole.size() / 3, std::size_t{20}}) {
      // Each cut file is named by the number of bytes kept, so the two cuts of one format never
      // share a name.
      const std::string name = "cut" + std::to_string(keep) + "." + extension;
      test::WriteWholeFile(root.file(name), whole.substr(0, keep));
      names.push_back(name);
    }
  }
  // A 16 x 16 GIF that ends where its image data should begin.
  test::WriteWholeFile(root.file("cut.gif"),
                       std::string("GIF89a\x10\0\x10\0\0\0\0,\0\0\0\0\x10\0\x10\0\0\x02", 24));
  names.push_back("cut.gif");

  for (const std::string& name : names) {
    // A fresh UI for each file, so the messages checked are only those of this file's decode.
    ui = ui::HeadlessUi();
    options.messages.ui = &ui;
    EXPECT_FALSE(DecodePicture(options, root.file(name), picture)) << name;
    EXPECT_FALSE(Messages().empty()) << name;
    // A failed decode must not write into the picture it was given, neither its pixels nor its
    // path.
    EXPECT_EQ(picture.inkImage, before.inkImage) << name;
    EXPECT_EQ(picture.path, before.path) << name;
  }
  // The missing file once more, to pin its exact text: one message and nothing else.
  ui = ui::HeadlessUi();
  options.messages.ui = &ui;
  EXPECT_FALSE(DecodePicture(options, root.file("missing.png"), picture));
  EXPECT_EQ(Messages(), std::vector<std::string>{"UNABLE TO OPEN FILE"});
}

TEST_F(PictureDecoder, AnUnreadableFileCannotBeOpened) {
  // The superuser can read a file whose mode is 0, so the open would not fail.
  if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
  const std::string path = WriteCounted("locked.png");
  chmod(path.c_str(), 0);
  SourceImage picture;
  EXPECT_FALSE(DecodePicture(options, path, picture));
  EXPECT_EQ(Messages(), std::vector<std::string>{"UNABLE TO OPEN FILE"});
}

TEST_F(PictureDecoder, APictureTooLargeForMemoryIsRefusedBeforeAllocating) {
  SourceImage picture;
  ASSERT_TRUE(DecodePicture(options, WriteCounted("small.png"), picture));
  const std::string bigger = root.file("bigger.png");
  test::WriteWholeFile(bigger, test::PngBytes(40, 30, test::SolidRgba(40, 30, 5, 5, 5, 255)));
  // One byte under what the 40 x 30 picture needs. Adding that byte back lets it load, so a
  // picture needing exactly the limit fits.
  options.memoryLimitBytes = 40 * 30 * kLoadedBytesPerPixel - 1;
  EXPECT_FALSE(DecodePicture(options, bigger, picture));
  ASSERT_EQ(ui.messages().size(), 1u);
  // The refusal names the picture's size.
  EXPECT_NE(ui.messages()[0].text.find("40 x 30 pixels"), std::string::npos);
  EXPECT_EQ(picture.width, 3);  // the small picture is still the loaded one
  options.memoryLimitBytes += 1;
  EXPECT_TRUE(DecodePicture(options, bigger, picture));
}

TEST(PicturePaths, QuotesTemporaryNamesAndSizes) {
  // Quotes at the ends are dropped, two at the start and one at the end here, and a string of
  // quotes alone becomes empty.
  EXPECT_EQ(WithoutQuotes("\"\"/home/me/my photo.png\""), "/home/me/my photo.png");
  EXPECT_EQ(WithoutQuotes("plain.png"), "plain.png");
  EXPECT_EQ(WithoutQuotes("\"\""), "");
  const std::string pid = std::to_string(getpid());
  // The name is "Vtemp.", this process's id, "-", the given suffix, and the last extension of the
  // file name with its case kept. The dot in the folder "/a.b" is never taken, and
  // "archive.tar.gz" keeps only ".gz".
  EXPECT_EQ(TemporaryCopyName("/a.b/photo.JPG", "q3ZbK8"), "Vtemp." + pid + "-q3ZbK8.JPG");
  EXPECT_EQ(TemporaryCopyName("/a.b/noextension", "q3ZbK8"), "Vtemp." + pid + "-q3ZbK8");
  EXPECT_EQ(TemporaryCopyName("/x/archive.tar.gz", "q3ZbK8"), "Vtemp." + pid + "-q3ZbK8.gz");
  // Width × height × bytes per pixel: 100,000 × 100,000 × 14 = 140,000,000,000. A zero side gives
  // 0, and so does a product too large for 64 bits.
  EXPECT_EQ(PictureBytes(100000, 100000, 14), 140000000000ull);
  EXPECT_EQ(PictureBytes(0, 5, 14), 0u);
  EXPECT_EQ(PictureBytes(INT64_MAX, INT64_MAX, 14), 0u);  // overflow is no size at all
}

TEST(PicturePaths, TheOwnerOfATemporaryCopyIsReadFromItsName) {
  // A name is a copy when it starts with "Vtemp." in any case. The number before "-" or "." is its
  // owner's process id, and the owner is 0 when the number is missing, 0, too large or negative.
  // "Vtemp.123" counts as having no id, its digits taken for an extension. Names that are not
  // copies give nullopt.
  const std::pair<const char*, std::optional<pid_t>> cases[] = {
      {"Vtemp.4711-q3ZbK8.png", 4711},
      {"vTEMP.4711-q3ZbK8", 4711},
      {"Vtemp.4711.png", 4711},  // an older command line's copy
      {"Vtemp.png", 0},          // an older window's copy: nobody's any more
      {"Vtemp.123", 0},          // ... of a picture whose extension was digits
      {"Vtemp.", 0},
      {"Vtemp.0-q3ZbK8.png", 0},
      {"Vtemp.99999999999999999999-q3ZbK8.png", 0},
      {"Vtemp.-1-q3ZbK8.png", 0},
      {"Vtempx.png", std::nullopt},
      {"Vtemp", std::nullopt},
      {"photo.png", std::nullopt},
  };
  for (const auto& [name, owner] : cases) EXPECT_EQ(TemporaryCopyOwner(name), owner) << name;
  // A name this process makes reads back to this process's own id.
  EXPECT_EQ(TemporaryCopyOwner(TemporaryCopyName("/a/b.png", "q3ZbK8")), getpid());
}

// Our own PNG files read back through the loader, whose row order the tests above pin down:
// rows from the top, red, green and blue where we put them.
TEST_F(PictureDecoder, WrittenPngFilesReadBackPixelForPixel) {
  std::vector<std::uint8_t> rgb;
  for (std::uint8_t y = 0; y < 2; ++y) {
    // Three bytes per pixel, no alpha: red = column, green = 10 + row, blue 99. Read back, each
    // pixel has alpha 255.
    for (std::uint8_t x = 0; x < 3; ++x) rgb.insert(rgb.end(), {x, static_cast<std::uint8_t>(10 + y), 99});
  }
  const std::string path = root.file("written.png");
  // The file already there must be replaced, not kept or appended to.
  test::WriteWholeFile(path, "an older file of that name");
  ASSERT_TRUE(WritePngFile(path, 3, 2, rgb));
  SourceImage picture;
  ASSERT_TRUE(DecodePicture(options, path, picture)) << ::testing::PrintToString(Messages());
  ASSERT_EQ(picture.width, 3);
  ASSERT_EQ(picture.height, 2);
  for (int i = 0; i < 6; ++i) {
    const std::uint8_t* pixel = picture.inkImage.data() + 4 * i;
    EXPECT_EQ(pixel[0], i % 3) << i;
    EXPECT_EQ(pixel[1], 10 + i / 3) << i;
    EXPECT_EQ(pixel[2], 99) << i;
    EXPECT_EQ(pixel[3], 255) << i;
  }

  // Too few bytes, or a folder that is not there: no file, and no library error left to
  // show up at the next load.
  EXPECT_FALSE(WritePngFile(root.file("short.png"), 3, 2, std::vector<std::uint8_t>(17)));
  EXPECT_FALSE(WritePngFile(root.file("no-such-folder/a.png"), 3, 2, rgb));
  EXPECT_FALSE(test::FileExists(root.file("short.png")));
  EXPECT_EQ(CheckLibraryError(options.messages), 0);
}

}  // namespace
}  // namespace vm::image

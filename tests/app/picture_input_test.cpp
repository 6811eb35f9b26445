// Pictures coming in through the main window: the open dialog, drops, the recent-file entries and
// "Flip", with the status line, caption, print controls and the File menu they change.
#include <IL/il.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/main_window_ids.h"
#include "app/picture_commands.h"
#include "app/recent_menu.h"
#include "image/image_library.h"
#include "installation.h"
#include "settings/recent_files.h"
#include "support/picture_files.h"

namespace vm::app {
namespace {

using ui::HeadlessWindow;

// Status line texts, padded inside the markers to one width, compared whole.
constexpr const char* kLoaded = "<<<<<        Loaded        >>>>>";
constexpr const char* kUnsuitable = "<<<<<    Unsuitable file   >>>>>";

// The image library is set up once for the suite. Each test's constructor makes the "my pictures"
// folder that Png writes into and the open dialog is expected to start in.
class PictureInput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { image::InitImageLibrary(); }

  PictureInput() { test::MakeFolder(pictures()); }

  std::string pictures() const { return install.root.file("my pictures"); }

  // A small opaque PNG; each row is told apart by its red value (0, 120, 240), and so by its
  // cyan ink once converted.
  std::string Png(const std::string& name, int width = 4, int rows = 3, std::uint8_t alpha = 255,
                  std::optional<test::PngDensity> density = {}) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < width; ++x) {
        // For the default three rows, y * 120 % 256 gives 0, 120 and 240. A fourth row would wrap
        // to 360 % 256 = 104.
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(y * 120 % 256), 50, 60, alpha});
      }
    }
    const std::string path = pictures() + "/" + name;
    // When density is given it is written into the PNG; TheFirstFitTurnsOrScalesToThePrintableArea
    // uses this to set the picture's size in points.
    test::WriteWholeFile(path, test::PngBytes(width, rows, rgba, density));
    return path;
  }

  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& message : install.ui.messages()) texts.push_back(message.text);
    return texts;
  }

  // Only items of the first menu whose id is one of the recent-file ids are kept, in menu order,
  // so the count equals the recent entries shown.
  std::vector<std::string> RecentMenu(const HeadlessWindow& main) const {
    std::vector<std::string> labels;
    for (const ui::MenuItem& item : main.menus().at(0).items) {
      for (int recentId : id::kRecentMenuIds) {
        if (item.id == recentId) labels.push_back(item.caption);
      }
    }
    return labels;
  }

  Installation install;
};

TEST_F(PictureInput, OpenDialogLoadsAPicture) {
  const std::string older = Png("older.png");
  settings::AddRecentFile(install.app.settings, older);
  const std::string path = Png("beach day.png");
  install.ui.expectFile(path);
  WithMainWindow(install, [&](HeadlessWindow& main) {
    // Set before loading, so the checks below show a load resetting copies, zoom and rotation.
    main.setChecked(id::kRotate, true);
    main.setText(id::kXCopies, "4");
    EXPECT_TRUE(main.chooseMenu(id::kMenuOpenFile));
    EXPECT_EQ(main.title(), "Vellumark - beach day.png");
    EXPECT_EQ(main.text(id::kStatusLine), kLoaded);
    EXPECT_TRUE(install.app.state.pictureLoaded);
    EXPECT_TRUE(main.enabled(id::kPrintButton));
    EXPECT_TRUE(main.menuItemEnabled(id::kMenuPrint));
    EXPECT_TRUE(main.menuItemEnabled(id::kMenuPrintBlank));
    EXPECT_EQ(main.text(id::kXCopies), "1");
    EXPECT_EQ(main.text(id::kYCopies), "1");
    EXPECT_EQ(main.text(id::kZoom), "100%");
    EXPECT_FALSE(main.checked(id::kRotate));
    // The new picture plus the older one added before the window opened.
    EXPECT_EQ(RecentMenu(main).size(), 2u);
  });
  ASSERT_EQ(install.ui.fileDialogs().size(), 1u);
  const ui::FileDialogForm& form = install.ui.fileDialogs()[0].form;
  EXPECT_EQ(form.title, "Select File");
  EXPECT_EQ(form.folder, pictures());  // the folder of the newest recent file
  // Seven filters: one combining every kind, then one per kind.
  ASSERT_EQ(form.filters.size(), 7u);
  EXPECT_EQ(form.filters[0].name, "Image Files");
  EXPECT_EQ(form.filters[0].pattern, "*.tif;*.psd;*.png;*.gif;*.jpg;*.bmp");
  EXPECT_EQ(form.filters[1].pattern, "*.jpg;*.jpeg");
  EXPECT_EQ(form.filters[5].name, "GIF Files *gif ");
  EXPECT_EQ(form.filters[6].pattern, "*.bmp");
  EXPECT_TRUE(Messages().empty());
  // Converted into ink records of five bytes a pixel.
  EXPECT_EQ(install.app.picture.inkImage.size(), 4u * 3 * image::kInkBytesPerPixel);
  EXPECT_EQ(install.app.picture.width, 4);
  EXPECT_EQ(install.app.state.imagePixelsX, 4);
  EXPECT_EQ(install.app.state.initialPixelsY, 3);
  // Newest first: the loaded file goes in front of the one added earlier.
  EXPECT_EQ(install.app.recentFiles[0], path);
  EXPECT_EQ(install.app.recentFiles[1], older);
}

TEST_F(PictureInput, CancelAndFailureLeaveWhatWasLoaded) {
  const std::string good = Png("good.png");
  const std::string broken = pictures() + "/broken.png";
  test::WriteWholeFile(broken, "not a picture at all");
  // Each expectFile answers one open dialog, in order; nullopt answers as a cancel.
  install.ui.expectFile(std::nullopt);
  install.ui.expectFile(broken);
  install.ui.expectFile(good);
  install.ui.expectFile(broken);
  WithMainWindow(install, [&](HeadlessWindow& main) {
    main.chooseMenu(id::kMenuOpenFile);
    EXPECT_EQ(main.text(id::kStatusLine), "<<<<<       Cancelled      >>>>>");
    EXPECT_FALSE(install.app.state.pictureLoaded);

    main.chooseMenu(id::kMenuOpenFile);  // nothing loaded yet: the caption goes back to No File
    EXPECT_EQ(main.text(id::kStatusLine), kUnsuitable);
    EXPECT_EQ(main.title(), "Vellumark - No File");
    EXPECT_FALSE(main.enabled(id::kPrintButton));

    main.chooseMenu(id::kMenuOpenFile);
    main.chooseMenu(id::kMenuOpenFile);  // the good picture stays loaded and named
    EXPECT_EQ(main.text(id::kStatusLine), kUnsuitable);
    EXPECT_EQ(main.title(), "Vellumark - good.png");
    EXPECT_TRUE(install.app.state.pictureLoaded);
    EXPECT_TRUE(main.enabled(id::kPrintButton));
  });
  EXPECT_EQ(install.app.picture.path, good);
  EXPECT_EQ(install.app.recentFiles[0], good);
  EXPECT_EQ(install.app.recentFiles[1], "");  // a failed file is not remembered
  // One message for each failed load of broken.png; the cancel shows none.
  EXPECT_EQ(Messages().size(), 2u);
}

// Whether a picture is loaded is the program's own knowledge, not what the caption reads: here a
// language gives "No File" the very name of the loaded file.
TEST_F(PictureInput, ACaptionThatReadsNoFileDoesNotUnloadThePicture) {
  // With this text the no-file caption and the loaded caption are the same string. The checks
  // below pass only if the loaded state is not read back from the caption.
  install.app.texts.slots[1] = "photo.png";
  const std::string path = Png("photo.png");
  install.ui.expectFile(path);
  install.ui.expectFile(std::nullopt);
  WithMainWindow(install, [&](HeadlessWindow& main) {
    main.chooseMenu(id::kMenuOpenFile);
    main.chooseMenu(id::kMenuOpenFile);  // cancelled
    EXPECT_TRUE(install.app.state.pictureLoaded);
    EXPECT_TRUE(main.enabled(id::kPrintButton));
    // Flip counts as a refresh, so the count must grow even though the caption reads as for no
    // file.
    const int refreshes = install.app.state.pictureRefreshes;
    main.click(id::kFlip);  // reads the picture again, rows turned
    EXPECT_GT(install.app.state.pictureRefreshes, refreshes);
    EXPECT_TRUE(install.app.state.pictureLoaded);
  });
}

TEST_F(PictureInput, QuotesAroundThePathAreRemoved) {
  const std::string path = Png("quoted name é.png");
  // The dialog hands back the path wrapped in double quotes. The loaded path and the recent entry
  // hold it without them, and with its space and accented letter kept.
  install.ui.expectFile("\"" + path + "\"");
  WithMainWindow(install, [&](HeadlessWindow& main) {
    main.chooseMenu(id::kMenuOpenFile);
    EXPECT_EQ(main.text(id::kStatusLine), kLoaded);
  });
  EXPECT_EQ(install.app.picture.path, path);
  EXPECT_EQ(install.app.recentFiles[0], path);
}

// A JPEG saved by the decoding library itself, under any name.
std::string SaveJpeg(const std::string& path) {
  // Saved under a .jpg name so the library picks JPEG by extension, then renamed to whatever path
  // the caller wants.
  const std::string saved = path + ".jpg";
  ILuint name = 0;
  ilGenImages(1, &name);
  ilBindImage(name);
  std::vector<std::uint8_t> rgb(8 * 8 * 3, 128);
  ilTexImage(8, 8, 1, 3, IL_RGB, IL_UNSIGNED_BYTE, rgb.data());
  // Without overwrite turned on, a file left at that name would make the save fail.
  ilEnable(IL_FILE_OVERWRITE);
  const bool saved_ok = ilSaveImage(saved.c_str());
  // The image is freed before the check, so a failed save does not leave it bound.
  ilDeleteImages(1, &name);
  EXPECT_TRUE(saved_ok);
  std::rename(saved.c_str(), path.c_str());
  return path;
}

// A dropped .jpeg is refused silently, yet the dialog's filter takes the same file. Dropping three
// files loads only the first: second.png never reaches the recent list, which ends up as first,
// then jpeg.
TEST_F(PictureInput, DropsTakeTheFirstFileByItsWholeExtension) {
  const std::string jpeg = SaveJpeg(pictures() + "/photo.jpeg");
  const std::string first = Png("first.png");
  const std::string second = Png("second.png");
  install.ui.expectFile(jpeg);
  WithMainWindow(install, [&](HeadlessWindow& main) {
    EXPECT_TRUE(main.drop({jpeg}, id::kPreview));
    EXPECT_EQ(main.title(), "Vellumark - No File");  // ".jpeg" is not taken, and nothing is said
    EXPECT_FALSE(install.app.state.pictureLoaded);

    main.chooseMenu(id::kMenuOpenFile);  // the dialog's "Jpeg files" filter takes it
    EXPECT_EQ(main.text(id::kStatusLine), kLoaded);
    // The JPEG was saved with no density of its own, and the picture reads as 300 by 300.
    EXPECT_EQ(install.app.picture.fileKind, 0);
    EXPECT_EQ(install.app.picture.xResolution, 300);
    EXPECT_EQ(install.app.picture.yResolution, 300);

    main.drop({first, second, jpeg}, id::kPreview);
    EXPECT_EQ(main.title(), "Vellumark - first.png");
    EXPECT_EQ(main.text(id::kStatusLine), kLoaded);
    EXPECT_TRUE(main.enabled(id::kPrintButton));
  });
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(install.app.picture.path, first);
  EXPECT_EQ(install.app.recentFiles[0], first);
  EXPECT_EQ(install.app.recentFiles[1], jpeg);
}

// A symlink and a Type=Link desktop entry lead to the target. A Type=Application entry leads
// nowhere.
TEST_F(PictureInput, DroppedShortcutsLoadTheirTargets) {
  const std::string target = Png("target.png");
  const std::string link = install.root.file("link-to-picture");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  const std::string entry = install.root.file("Holiday.desktop");
  test::WriteWholeFile(entry, "[Desktop Entry]\nType=Link\nName=Holiday\nURL=file://" +
                                  pictures() + "/target.png\n");
  const std::string broken = install.root.file("Broken.desktop");
  test::WriteWholeFile(broken, "[Desktop Entry]\nType=Application\nExec=true\n");
  WithMainWindow(install, [&](HeadlessWindow& main) {
    // The first file decides: the unreadable shortcut stops the drop, and the target after it is
    // not tried.
    main.drop({broken, target}, id::kPreview);  // an unreadable shortcut first: ignored
    EXPECT_FALSE(install.app.state.pictureLoaded);
    main.drop({link}, id::kPreview);
    EXPECT_EQ(main.title(), "Vellumark - target.png");
    // Loaded state and caption are put back by hand, so the desktop entry's drop is seen to set
    // the caption itself.
    install.app.state.pictureLoaded = false;
    main.setTitle("Vellumark - No File");
    main.drop({entry}, id::kPreview);
    EXPECT_EQ(main.title(), "Vellumark - target.png");
  });
  EXPECT_EQ(install.app.picture.path, target);
}

TEST_F(PictureInput, OpaqueLosslessPicturesBecomeFullyOpaque) {
  struct Case {
    std::uint8_t alpha;
    std::uint8_t expected;
  };
  // Uniform alpha of 50 and 200 comes out as 255; uniform alpha of 10 is kept as 10.
  const Case cases[] = {{50, 255}, {200, 255}, {10, 10}};
  WithMainWindow(install, [&](HeadlessWindow& main) {
    for (const Case& c : cases) {
      install.ui.expectFile(Png("alpha" + std::to_string(c.alpha) + ".png", 4, 3, c.alpha));
      main.chooseMenu(id::kMenuOpenFile);
      const auto& records = install.app.picture.inkImage;  // cyan, magenta, yellow, black, alpha
      // The alpha is the fifth byte of each five-byte record: indices 4, 9, ..., 59 for the 12
      // pixels.
      for (std::size_t a = 4; a < 4 * 3 * 5; a += 5) EXPECT_EQ(records[a], c.expected);
    }
  });
  // One transparent pixel keeps every alpha as it was.
  std::vector<std::uint8_t> rgba = test::SolidRgba(4, 3, 1, 1, 1, 120);
  // Pixel 7 is row 1, column 3 of the 4-wide picture: byte 31 of the RGBA, record byte 7 * 5 + 4 =
  // 39 of the ink.
  rgba[7 * 4 + 3] = 10;
  const std::string mixed = pictures() + "/mixed.png";
  test::WriteWholeFile(mixed, test::PngBytes(4, 3, rgba));
  install.ui.expectFile(mixed);
  WithMainWindow(install, [&](HeadlessWindow& main) { main.chooseMenu(id::kMenuOpenFile); });
  EXPECT_EQ(install.app.picture.inkImage[4], 120);
  EXPECT_EQ(install.app.picture.inkImage[7 * 5 + 4], 10);
}

TEST_F(PictureInput, TheFirstFitTurnsOrScalesToThePrintableArea) {
  // The window starts on A4 with its margins raised to the minimum: 569.08 x 815.96 points.
  // 150 x 100 pixels at 591 pixels per metre: about 720 x 480 points, like 3000 x 2000 at 300 dpi.
  install.ui.expectFile(Png("wide.png", 150, 100, 255, test::PngDensity{591, 591, 1}));
  // 100 x 300 pixels at 283 pixels per metre: about 1000 x 3000 points.
  install.ui.expectFile(Png("tall.png", 100, 300, 255, test::PngDensity{283, 283, 1}));
  WithMainWindow(install, [&](HeadlessWindow& main) {
    main.chooseMenu(id::kMenuOpenFile);
    // About 719 x 480 points is wider than 569.08 but fits once turned, so rotation is checked and
    // the width is kept unscaled.
    EXPECT_TRUE(main.checked(id::kRotate));
    EXPECT_NEAR(install.app.picture.printWidth, 150 * 72 / (591 / 39.3700787), 1e-3);

    main.chooseMenu(id::kMenuOpenFile);
    // About 1005 x 3005 points fits neither way, so it is scaled to fill the height, 815.96,
    // without rotating.
    EXPECT_FALSE(main.checked(id::kRotate));
    const image::SourceImage& tall = install.app.picture;
    EXPECT_NEAR(tall.printHeight, 815.96, 1e-3);
    EXPECT_NEAR(tall.printWidth, 815.96 / 3, 1e-2);
    // The scale is about 815.96 / 3005 = 0.2715, so 7.19 pixels per inch becomes about 26.5.
    const double scale = 815.96 / (300 * 72 / (283 / 39.3700787));
    EXPECT_NEAR(tall.xResolution, 283 / 39.3700787 / scale, 1e-3);
  });
}

TEST_F(PictureInput, RecentEntriesLoadAgainOrAreRemoved) {
  const std::string a = Png("a.png"), b = Png("b.png"), c = Png("c.png");
  // Added c, b, a in turn, so the list reads a, b, c and the third recent item is c.
  for (const std::string& path : {c, b, a}) settings::AddRecentFile(install.app.settings, path);
  ASSERT_EQ(unlink(b.c_str()), 0);
  WithMainWindow(install, [&](HeadlessWindow& main) {
    EXPECT_EQ(RecentMenu(main).size(), 3u);
    // Loading c moves it to the front: c, a, b.
    EXPECT_TRUE(main.chooseMenu(id::kMenuRecent3));
    EXPECT_EQ(main.title(), "Vellumark - " + c);  // the whole path
    EXPECT_EQ(main.text(id::kStatusLine), kLoaded);
    EXPECT_TRUE(main.enabled(id::kPrintButton));
    EXPECT_EQ(install.app.recentFiles, (settings::RecentFiles{c, a, b, "", ""}));

    // The third item is now b, which was deleted. It is dropped from the list, the menu and the
    // stored settings, with one message, while c stays loaded.
    EXPECT_TRUE(main.chooseMenu(id::kMenuRecent3));  // b is gone
    EXPECT_EQ(main.text(id::kStatusLine), "<<<<<        no file       >>>>>");
    EXPECT_EQ(main.title(), "Vellumark - " + c);  // still names what is loaded
    EXPECT_EQ(install.app.recentFiles, (settings::RecentFiles{c, a, "", "", ""}));
    EXPECT_EQ(RecentMenu(main).size(), 2u);
    EXPECT_TRUE(main.enabled(id::kPrintButton));
  });
  EXPECT_EQ(Messages(), std::vector<std::string>{"UNABLE TO OPEN FILE"});
  EXPECT_EQ(settings::LoadRecentFiles(install.app.settings),
            (settings::RecentFiles{c, a, "", "", ""}));
}

TEST_F(PictureInput, LongPathsShowShortenedInTheMenu) {
  // The folder is made but x.png is never written; the menu label needs only the path.
  const std::string folder = pictures() + "/" + std::string(40, 'd');
  test::MakeFolder(folder);
  std::string path = folder + "/x.png";
  const std::string sixty = path.substr(path.size() - 60);
  WithMainWindow(install, [&](HeadlessWindow& main) {
    install.app.recentFiles = {sixty, "", "", "", ""};
    // recentFiles is assigned directly, so the menu must be rebuilt to show it.
    RebuildMainMenu(install.app);
    // Keeping the first 3 characters and everything from character 28 gives 3 + 3 + 32 = 38
    // characters for a 60-character path.
    EXPECT_EQ(RecentMenu(main), std::vector<std::string>{sixty.substr(0, 3) + "..." +
                                                         sixty.substr(28)});
  });
}

TEST_F(PictureInput, FlipReadsTheNewestPictureAgainBottomRowFirst) {
  const std::string path = Png("rows.png", 2, 3);
  WithMainWindow(install, [&](HeadlessWindow& main) {
    main.click(id::kFlip);  // nothing loaded: only the loaded flag is touched
    EXPECT_FALSE(install.app.state.pictureLoaded);
    EXPECT_TRUE(install.app.picture.inkImage.empty());
    // A second Flip with nothing loaded still loads nothing.
    main.click(id::kFlip);

    // The first pixel's cyan: much for the top row's red 0, little for the bottom row's 240.
    const auto firstCyan = [&] { return install.app.picture.inkImage.at(0); };
    main.drop({path}, id::kPreview);
    const int topRowCyan = firstCyan();
    main.click(id::kFlip);
    const int bottomRowCyan = firstCyan();
    // The first pixel's cyan comes from red 0 on top and from red 240 once turned. The gap of 50
    // keeps the check clear of small differences in the conversion.
    EXPECT_GT(topRowCyan, bottomRowCyan + 50);
    // A second Flip reads the file again the right way up, so the top row is back.
    main.click(id::kFlip);
    EXPECT_EQ(firstCyan(), topRowCyan);

    // A path the recent list cannot hold is still the picture that Flip reads again.
    const std::string folder = pictures() + "/" + std::string(250, 'n') + "/" +
                               std::string(250, 'm');
    test::MakeFolder(folder);
    const std::string deep = folder + "/deep.png";
    // Png writes only directly under pictures(), so the bytes are copied into the deep folder.
    test::WriteWholeFile(deep, test::ReadWholeFile(Png("deep.png", 2, 3)));
    main.drop({deep}, id::kPreview);
    EXPECT_EQ(install.app.recentFiles[0], path);  // not listed
    main.click(id::kFlip);
    EXPECT_EQ(install.app.picture.path, deep);
    // The deep file holds the same rows, so once turned its first pixel matches the bottom row of
    // rows.png.
    EXPECT_EQ(firstCyan(), bottomRowCyan);
  });
}

TEST_F(PictureInput, APictureTooLargeForMemoryKeepsTheLoadedOne) {
  const std::string small = Png("small.png", 2, 2);
  const std::string large = Png("large.png", 40, 40);
  // As ink records alone, 40 x 40 pixels at five bytes a pixel is 8000 bytes, well over 1000. The
  // 2 x 2 picture needs 20.
  install.app.pictureMemoryLimitBytes = 1000;
  install.ui.expectFile(large);
  WithMainWindow(install, [&](HeadlessWindow& main) {
    main.drop({small}, id::kPreview);
    main.chooseMenu(id::kMenuOpenFile);
    EXPECT_EQ(main.title(), "Vellumark - small.png");
    EXPECT_EQ(main.text(id::kStatusLine), kUnsuitable);
  });
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("too large"), std::string::npos);
  EXPECT_EQ(install.app.picture.width, 2);
}

// Loading writes nothing: an all-users folder that cannot be written to, or even made, is no
// obstacle to opening a picture.
TEST_F(PictureInput, PicturesLoadWhereTheAllUsersFolderCannotBeWritten) {
  const std::string path = Png("photo.png");
  // A plain file where a folder is wanted, so the shared folder below it can neither be written
  // nor made.
  test::WriteWholeFile(install.root.file("a-file"), "not a folder");
  install.app.settings.sharedFolder = install.root.file("a-file/shared");
  WithMainWindow(install, [&](HeadlessWindow& main) {
    main.drop({path}, id::kPreview);
    EXPECT_EQ(main.title(), "Vellumark - photo.png");
    EXPECT_EQ(main.text(id::kStatusLine), kLoaded);
  });
  // The streamed text is evaluated only when the check fails, and that is when there is a first
  // message to show.
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_EQ(install.app.picture.path, path);
}

}  // namespace
}  // namespace vm::app

// The colour-management commands as the main window runs them: the load transform with its
// progress bar and failure messages, the preview conversion's message, and the two profile
// dialogs.
#include "app/colour_management_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/main_window_ids.h"
#include "app/startup.h"
#include "installation.h"
#include "settings/settings_keys.h"

namespace vm::app {
namespace {

using settings::key::kIcmProfileIn;
using settings::key::kIcmProfileOut;
using settings::section::kActive;
using ui::HeadlessWindow;
using ui::MessageIcon;

// Folder of the shipped profile files, supplied to the test build as a macro.
const std::string kProfileDir = VELLUMARK_PROFILE_DIR;
constexpr int kWidth = 4, kHeight = 3;
// 12 pixels; the buffer sizes and memory limits below are multiples of this.
constexpr std::uint64_t kPixels = kWidth * kHeight;

// Copies both default profiles into the program folder, the folder that the expected "way back"
// messages name.
void CopyDefaultProfiles(Installation& install) {
  for (const char* name : {"sRGB.icm", "RAR711A2.VER"}) {
    test::WriteWholeFile(install.app.programFolder + "/" + name,
                         test::ReadWholeFile(kProfileDir + "/" + name));
  }
}

// A loaded picture, as the loader leaves it: opaque mid grey RGBA and room for the records.
void LoadGreyPicture(App& app) {
  app.picture.width = kWidth;
  app.picture.height = kHeight;
  // Sized for the 5-byte records, but only the first 4 * kPixels bytes are filled as RGBA; the
  // rest stays zero.
  app.picture.inkImage.assign(kPixels * 5, 0);
  for (std::uint64_t i = 0; i < kPixels; ++i) {
    // Pixel i occupies bytes 4i to 4i + 3; pixel 1, for example, is bytes 4 to 7, with alpha at
    // byte 7.
    for (int b = 0; b < 3; ++b) app.picture.inkImage[4 * i + b] = 128;
    app.picture.inkImage[4 * i + 3] = 255;
  }
  app.state.pictureLoaded = true;
}

class ColourCommands : public ::testing::Test {
 protected:
  // Every test in this fixture starts with both default profiles in place.
  ColourCommands() { CopyDefaultProfiles(install); }

  Installation install;
};

TEST_F(ColourCommands, ConvertedPictureFillsTheProgressBarAndShowsNothing) {
  WithMainWindow(install, [&](HeadlessWindow& main) {
    LoadGreyPicture(install.app);
    main.setPosition(id::kProgressBar, 0);
    EXPECT_TRUE(ApplyColourTransform(install.app, main));
    EXPECT_EQ(main.position(id::kProgressBar), 100);
    EXPECT_TRUE(main.isOpen());
  });
  EXPECT_TRUE(install.ui.messages().empty());
  ASSERT_EQ(install.app.picture.inkImage.size(), kPixels * 5);
  // Records are 5 bytes, so index 4 is the last byte of the first record.
  EXPECT_EQ(install.app.picture.inkImage[4], 255) << "alpha of the first record";
  EXPECT_TRUE(install.app.state.pictureLoaded);
}

// A stored profile that cannot be used fails every load, so the message names it and the way
// back to the standard one.
TEST_F(ColourCommands, UnusableProfileShowsSomethingOddNamesTheFileAndForgetsThePicture) {
  const std::string gone = install.root.file("gone/RAR711A2.VER");
  const std::string pipe = install.root.file("pipe.icc");
  const std::string text = install.root.file("notes.icc");
  // The FIFO gives a profile path that is not a regular file.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  test::WriteWholeFile(text, "not a profile");
  struct Case {
    const char* name;
    std::string input, output;  // stored; empty for the standard one
    std::string bad;            // the file the message names
    bool wayBackIn, wayBackOut;
  };
  // The wayBack flags say which standard-profile hint the message must carry: the input hint for a
  // bad picture profile, the output hint for a bad printer profile, both when one file is stored
  // for both.
  const Case cases[] = {
      {"missing printer profile", "", gone, gone, false, true},
      // Opened as a file, it would hang the load for good.
      {"pipe as picture profile", pipe, "", pipe, true, false},
      {"one bad file for both", text, text, text, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh installation per case keeps messages and settings from carrying over between cases;
    // it shadows the fixture's install.
    Installation install;
    CopyDefaultProfiles(install);
    WithMainWindow(install, [&](HeadlessWindow& main) {
      // Set once the window has prepared the settings file, which writes the defaults.
      install.setUser(kActive, kIcmProfileIn, c.input);
      install.setUser(kActive, kIcmProfileOut, c.output);
      LoadGreyPicture(install.app);
      EXPECT_FALSE(ApplyColourTransform(install.app, main));
      EXPECT_TRUE(main.isOpen()) << "a bad profile is no reason to close";
    });
    // The expected text is built with CR LF separators; for example, the missing-printer case ends
    // with the output hint only.
    const std::string wayBack =
        "\r\nTo go back to the standard profile, choose " + install.app.programFolder;
    std::string said =
        "Something odd with this image\r\nThis colour profile cannot be used: " + c.bad;
    if (c.wayBackIn) said += wayBack + "/sRGB.icm with Tools > ICC Profile Input.";
    if (c.wayBackOut) said += wayBack + "/RAR711A2.VER with Tools > ICC Profile Output.";
    // Exactly one message, so the failure is reported once.
    ASSERT_EQ(install.ui.messages().size(), 1u);
    const ui::RecordedMessage& message = install.ui.messages()[0];
    EXPECT_EQ(message.text, said);
    EXPECT_EQ(message.caption, "Vellumark");
    EXPECT_EQ(message.icon, MessageIcon::Warning);
    EXPECT_EQ(message.buttons, ui::MessageButtons::Ok);
    // A failed load empties the ink image and clears the loaded flag.
    EXPECT_TRUE(install.app.picture.inkImage.empty());
    EXPECT_FALSE(install.app.state.pictureLoaded);
  }
}

TEST_F(ColourCommands, PreviewConversionFailureSaysSoAndKeepsTheRecords) {
  // A stored input profile path that does not exist.
  install.setUser(kActive, kIcmProfileIn, install.root.file("gone.icm"));
  std::vector<std::uint8_t> records(kPixels * 5, 40);
  const std::vector<std::uint8_t> before = records;
  EXPECT_FALSE(InkRecordsToScreen(install.app, records, kWidth, kHeight));
  // On failure the records are left byte for byte as they were.
  EXPECT_EQ(records, before);
  ASSERT_EQ(install.ui.messages().size(), 1u);
  EXPECT_EQ(install.ui.messages()[0].text,
            "oops! Conversion failure\r\nThis colour profile cannot be used: " +
                install.root.file("gone.icm") +
                "\r\nTo go back to the standard profile, choose " + install.app.programFolder +
                "/sRGB.icm with Tools > ICC Profile Input.");
  EXPECT_EQ(install.ui.messages()[0].caption, "Vellumark");
  EXPECT_EQ(install.ui.messages()[0].icon, MessageIcon::Warning);

  // An empty stored path selects the standard profile, so the same records now convert.
  install.setUser(kActive, kIcmProfileIn, "");
  EXPECT_TRUE(InkRecordsToScreen(install.app, records, kWidth, kHeight));
  // Success shrinks the records from 5 bytes a pixel to 4, here from 60 to 48 bytes.
  EXPECT_EQ(records.size(), kPixels * 4);
  // Still one message: a success adds none.
  EXPECT_EQ(install.ui.messages().size(), 1u);
}

// A picture too large for the working buffers ends the program: the message, then the main
// window closes as "Exit" closes it and the start-up code writes the settings on the way out.
TEST(ColourCommandsMemory, NoRoomForTheWorkingBuffersClosesTheProgramCleanly) {
  struct Case {
    const char* name;
    std::uint64_t limitBytes;  // the records take 5 bytes a pixel, alpha 1 more, ink 4 more
    const char* message;
  };
  // With 12 pixels the first limit is 71 bytes, one short of the 60 record bytes plus 12 alpha
  // bytes, so the alpha allocation fails with message 1. At 72 bytes alpha fits and the 48-byte
  // ink buffer fails with message 2.
  const Case cases[] = {
      {"alpha buffer", 6 * kPixels - 1,
       "1 Unable to allocate memory.\r\nPlease Reduce resolution of the image\r\n"
       "Vellumark will close"},
      {"ink buffer", 6 * kPixels,
       "2 Unable to allocate memory.\r\nPlease Reduce resolution of the image\r\n"
       "Vellumark will close"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Installation install;
    CopyDefaultProfiles(install);
    bool closedByTheCommand = false;
    // The callback receives the main window that RunVellumark builds, and the command runs inside
    // it.
    install.ui.expectWindow([&](HeadlessWindow& main) {
      LoadGreyPicture(install.app);
      install.app.pictureMemoryLimitBytes = c.limitBytes;
      // A distinct geometry, so the test can see that the geometry at closing is what gets
      // written.
      main.setGeometry({123, 45, 1100, 600});
      EXPECT_FALSE(ApplyColourTransform(install.app, main));
      closedByTheCommand = !main.isOpen();
    });
    // The run returns 0 even though the command closed the main window.
    EXPECT_EQ(RunVellumark(install.app), 0);

    EXPECT_TRUE(closedByTheCommand);
    // Only one window was recorded, so the main window is not reopened after the memory failure.
    ASSERT_EQ(install.ui.windows().size(), 1u) << "the main window is not built again";
    ASSERT_EQ(install.ui.messages().size(), 1u);
    const ui::RecordedMessage& message = install.ui.messages()[0];
    EXPECT_EQ(message.text, c.message);
    EXPECT_EQ(message.caption, "Vellumark");
    EXPECT_EQ(message.icon, MessageIcon::Error);
    EXPECT_TRUE(install.app.picture.inkImage.empty());
    EXPECT_FALSE(install.app.state.pictureLoaded);
    // The geometry the window closed with and the shutdown settings were written.
    EXPECT_EQ(install.user(kActive, "L_Used_X"), "123");
    EXPECT_EQ(install.user(kActive, "L_Used_Y"), "45");
    EXPECT_EQ(install.user(kActive, "Top Margin"), "1296");
  }
}

// Lets the two profile tests run the same steps for the input and output commands, each with its
// own settings key and dialog title.
struct ProfileDialogCase {
  const char* name;
  void (*command)(App&);
  std::string_view key;
  const char* title;
};

const ProfileDialogCase kProfileDialogs[] = {
    {"input", SelectInputProfile, kIcmProfileIn, "Select Input Profile"},
    {"output", SelectOutputProfile, kIcmProfileOut, "Select Output Profile"},
};

TEST_F(ColourCommands, CancellingAProfileDialogChangesNothing) {
  for (const ProfileDialogCase& c : kProfileDialogs) {
    SCOPED_TRACE(c.name);
    install.setUser(kActive, c.key, "/srv/colour/Current Profile.icc");
    // nullopt answers the next file dialog as cancelled.
    install.ui.expectFile(std::nullopt);
    c.command(install.app);
    EXPECT_EQ(install.user(kActive, c.key), "/srv/colour/Current Profile.icc");
  }
  EXPECT_TRUE(install.ui.messages().empty());
  // Both commands opened a dialog, even though neither stored anything.
  EXPECT_EQ(install.ui.fileDialogs().size(), 2u);
}

TEST_F(ColourCommands, ChoosingAProfileStoresItsPathAndAsksForAReload) {
  for (const ProfileDialogCase& c : kProfileDialogs) {
    SCOPED_TRACE(c.name);
    install.setUser(kActive, c.key, "/srv/colour/Current Profile.icc");
    const std::string chosen = install.root.file("profiles/Glossy Paper.icm");
    install.ui.expectFile(chosen);
    c.command(install.app);

    ASSERT_FALSE(install.ui.fileDialogs().empty());
    const ui::RecordedFileDialog& dialog = install.ui.fileDialogs().back();
    EXPECT_FALSE(dialog.save);
    EXPECT_EQ(dialog.form.title, c.title);
    // The dialog opens in the stored profile's folder with its file name filled in, both split
    // from the stored path.
    EXPECT_EQ(dialog.form.folder, "/srv/colour");
    EXPECT_EQ(dialog.form.fileName, "Current Profile.icc");
    ASSERT_EQ(dialog.form.filters.size(), 1u);
    EXPECT_EQ(dialog.form.filters[0].name, "ICC & ICM Profiles");
    EXPECT_EQ(dialog.form.filters[0].pattern, "*.icc *.icm");

    EXPECT_EQ(install.user(kActive, c.key), chosen);
    ASSERT_FALSE(install.ui.messages().empty());
    const ui::RecordedMessage& message = install.ui.messages().back();
    EXPECT_EQ(message.text, "Please reload image to enable Profile");
    EXPECT_EQ(message.caption, "Vellumark");
    EXPECT_EQ(message.icon, MessageIcon::Information);
  }
  // One reload notice per command, two in all.
  EXPECT_EQ(install.ui.messages().size(), 2u);
}

}  // namespace
}  // namespace vm::app

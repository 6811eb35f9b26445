// "&Save Settings", "&Load Settings" and "&Load Defaults" on the headless main window: what a
// configuration takes from the window, what loading it gives back, and what odd files do.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "app/colour_option_commands.h"
#include "app/configuration_commands.h"
#include "app/main_commands.h"
#include "app/main_window_ids.h"
#include "app/picture_preview.h"
#include "colour/plane_conversion.h"
#include "installation.h"
#include "settings/saved_configuration.h"
#include "settings/settings_keys.h"
#include "support/test_support.h"

namespace vm::app {
namespace {

using ui::EventKind;
using ui::HeadlessWindow;
namespace key = settings::key;
namespace section = settings::section;

// These texts are chosen and compared as the whole text of a paper list entry, including the inch
// mark and the millimetre sizes, so they must match those entries exactly.
constexpr const char* kA5 = "A5 SEF";
constexpr const char* kLetter = "Letter 8.5*11\" 216*279mm";
// This message is expected whenever loaded margins are refused, and several tests count messages,
// so it has to match word for word.
constexpr const char* kNoPrintableArea =
    "These margins leave no printable area on the sheet, so the margins stay as they were.";

// The menu item goes through the main window's command handler, so each command runs as it would
// from a real menu click.
void Menu(Installation& install, HeadlessWindow& main, int item) {
  HandleMainCommand(install.app, main, ui::MakeEvent(EventKind::Menu, item));
}

// The user picks `path` in the load dialog.
void Load(Installation& install, HeadlessWindow& main, const std::string& path) {
  // The answer for the file dialog is queued before the menu item runs, so the dialog the command
  // opens takes it. Tests below queue std::nullopt to stand for a cancelled dialog.
  install.ui.expectFile(path);
  Menu(install, main, id::kMenuLoadSettings);
}

void Save(Installation& install, HeadlessWindow& main, const std::string& path) {
  install.ui.expectFile(path);
  Menu(install, main, id::kMenuSaveSettings);
}

// The ten posterisation keys a configuration carries, as the user settings hold them.
std::vector<std::string> StoredPosterise(const Installation& install) {
  // Values are read in the order of kConfigurationPosteriseKeys, so a comparison with a vector
  // depends on that order. The black crop key is not in that list and is checked on its own.
  std::vector<std::string> values;
  for (std::string_view name : settings::kConfigurationPosteriseKeys) {
    values.push_back(install.user(section::kPosterise, name));
  }
  return values;
}

// What the window shows of a configuration's white-toner and brightness fields.
struct Shown {
  // Slider positions and the texts beside them are kept separately, because a load could set one
  // without the other. The defaulted == then catches a mismatch in either.
  int whiteDensity, addWhite, brightness;
  std::string whiteDensityText, addWhiteText, brightnessText;
  bool display, printWhite, threshold;
  bool operator==(const Shown&) const = default;
};

Shown ShownOn(const HeadlessWindow& main) {
  // The nine values are read in Shown's field order, and the brace-initialised expectations below
  // follow that order.
  return {main.position(id::kWhiteDensitySlider), main.position(id::kAddWhiteSlider),
          main.position(id::kBrightnessSlider),   main.text(id::kWhiteDensityValue),
          main.text(id::kAddWhiteValue),          main.text(id::kBrightnessValue),
          main.checked(id::kDisplayWhite),        main.checked(id::kPrintWhite),
          main.checked(id::kThresholdOn)};
}

// This lets gtest print a Shown when an EXPECT_EQ on it fails. The three flags print as digits run
// together.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << s.whiteDensity << " " << s.addWhite << " " << s.brightness << " '"
             << s.whiteDensityText << "' '" << s.addWhiteText << "' '" << s.brightnessText
             << "' " << s.display << s.printWhite << s.threshold;
}

TEST(ConfigurationCommands, SaveThenLoadRestoresWhatTheConfigurationHolds) {
  Installation install;
  const std::string file = install.root.file("weekly.vcfg");
  WithMainWindow(install, [&](HeadlessWindow& main) {
    App& app = install.app;
    // The values are picked so that every field differs from what is set before the reload.
    main.slide(id::kWhiteDensitySlider, 70);
    main.slide(id::kAddWhiteSlider, 30);
    main.slide(id::kBrightnessSlider, 80);
    // click toggles the box, so each box is clicked only when it is not already in the wanted
    // state: display and print ticked, threshold unticked.
    if (!main.checked(id::kDisplayWhite)) main.click(id::kDisplayWhite);
    if (!main.checked(id::kPrintWhite)) main.click(id::kPrintWhite);
    if (main.checked(id::kThresholdOn)) main.click(id::kThresholdOn);
    main.choose(id::kPaperList, kA5);
    // The margins are stored as text. The 2300.5 checks that a fractional value survives the save
    // and load.
    install.storeMargins({"2000", "2100", "2200", "2300.5"});
    const std::vector<std::string> posterise = {"1", "0", "2", "4", "1", "0", "70", "80", "60", "90"};
    for (std::size_t i = 0; i < posterise.size(); ++i) {
      install.setUser(section::kPosterise, settings::kConfigurationPosteriseKeys[i], posterise[i]);
    }
    // The crop value is set here even though it is not part of a configuration, so the load below
    // can be shown to leave it alone.
    install.setUser(section::kPosterise, key::kBlackCropK, "55");
    // Two entries are marked so that a reloaded table can only match if the file carried them.
    app.curves[1] = 0x12;
    app.curves[23] = 0xFE;
    const settings::CurveTable curves = app.curves;
    const Shown saved = ShownOn(main);
    // Slider position 80 shows "9". Across these tests, positions 0, 50, 80 and 100 show -15, 0, 9
    // and 15, which fits (position − 50) × 0.3.
    EXPECT_EQ(saved.brightnessText, "9");

    Save(install, main, file);
    ASSERT_TRUE(test::FileExists(file));
    // A save records the folder of the chosen file, here the installation root, as the last
    // configuration folder.
    EXPECT_EQ(install.user(section::kDirectory, key::kLastConfig), install.root.path());

    // Everything changed before loading again.
    main.slide(id::kWhiteDensitySlider, 10);
    main.slide(id::kAddWhiteSlider, 90);
    main.slide(id::kBrightnessSlider, 5);
    main.click(id::kDisplayWhite);
    main.click(id::kThresholdOn);
    main.choose(id::kPaperList, kLetter);
    install.storeMargins({"1296", "1296", "1296", "1307"});
    for (std::string_view name : settings::kConfigurationPosteriseKeys) {
      install.setUser(section::kPosterise, name, "3");
    }
    install.setUser(section::kPosterise, key::kBlackCropK, "42");
    // This is set to 9 so that getting 2 back after the load proves the load writes it.
    app.start.whiteOverlayPercent = 9;
    // The table is emptied so that only the file can bring the curve table back.
    app.curves = {};

    Load(install, main, file);
    Shown loaded = ShownOn(main);
    // The text is read back with a leading blank, so dropping its first character makes it
    // comparable with the value taken before saving.
    loaded.addWhiteText = loaded.addWhiteText.substr(1);  // shown with a leading blank
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(ui::SelectedItem(main, id::kPaperList), kA5);
    // A5 is 420 points wide and 595 high in these expectations.
    EXPECT_EQ(app.state.paperWidth, 420);
    EXPECT_EQ(install.storedMargins(), (std::vector<std::string>{"2000", "2100", "2200", "2300.5"}));
    // Stored margins are hundredths of a point. So 420 − 2100/100 (left) − 2200/100 (right) = 377,
    // and the height uses top 2000 and bottom 2300.5 as 20 and 23.005.
    EXPECT_NEAR(app.state.printableWidth, 420 - 21 - 22, 1e-9);
    EXPECT_NEAR(app.state.printableHeight, 595 - 20 - 23.005, 1e-9);
    EXPECT_EQ(StoredPosterise(install), posterise);
    EXPECT_EQ(app.curves, curves);
    // Not part of a configuration: the black crop stays, the overlay takes the missing value.
    EXPECT_EQ(install.user(section::kPosterise, key::kBlackCropK), "42");
    EXPECT_EQ(app.start.whiteOverlayPercent, 2);
  });
}

// This pins the file byte for byte: CRLF line ends, the sections [Active], [Posterise] and [KYMC]
// in that order, and the margins written right, left, bottom, top.
TEST(ConfigurationCommands, ASaveWritesTheKeysInTheirOrder) {
  Installation install;
  const std::string file = install.root.file("reference.vcfg");
  WithMainWindow(install, [&](HeadlessWindow& main) {
    main.slide(id::kWhiteDensitySlider, 100);
    main.slide(id::kAddWhiteSlider, 50);
    main.slide(id::kBrightnessSlider, 50);
    main.setChecked(id::kDisplayWhite, true);
    main.setChecked(id::kPrintWhite, false);
    main.setChecked(id::kThresholdOn, true);
    main.choose(id::kPaperList, "A4");
    install.storeMargins({"1296", "1296", "1296", "1308"});
    for (std::string_view name : settings::kConfigurationPosteriseKeys) {
      install.setUser(section::kPosterise, name, "0");
    }
    // The default table is decoded so that the Profile line equals kDefaultCurveTableText
    // unchanged.
    install.app.curves = settings::DecodeCurveTable(settings::kDefaultCurveTableText);
    Save(install, main, file);
  });
  // Brightness slider 50 is written as 0, white density 100 as "100%" and toner 50 as "50%". The
  // three check box keys get a blank after the equals sign.
  EXPECT_EQ(test::ReadWholeFile(file),
            "[Active]\r\nWhite Mask %=100%\r\nDisplay= 1\r\nTonerOn= 0\r\nTonerSave= 1\r\n"
            "TonerPercent=50%\r\nBrightness=0\r\nRight Margin=1296\r\nLeft Margin=1296\r\n"
            "Bottom Margin=1308\r\nTop Margin=1296\r\nPaperSize=A4\r\n"
            "[Posterise]\r\non_K=0\r\non_W=0\r\nNumber Colours_K=0\r\nNumber Colours_W=0\r\n"
            "2L_Status_K=0\r\n2L_Status_W=0\r\n2level_K=0\r\n2level_W=0\r\nCrop_K=0\r\n"
            "Crop_W=0\r\n[KYMC]\r\nProfile=" +
                std::string(settings::kDefaultCurveTableText) + "\r\n");
}

// Each field of a configuration moves its own control, and the planes follow the controls.
TEST(ConfigurationCommands, EachFieldMovesItsControlAndThePlanes) {
  Installation install;
  const std::string file = install.root.file("fields.vcfg");
  WithMainWindow(install, [&](HeadlessWindow& main) {
    // Only [Active] keys are given, with LF line ends, which load even though saves write CRLF.
    test::WriteWholeFile(file,
                         "[Active]\nWhite Mask %=60%\nDisplay= 0\nTonerOn= 1\nTonerSave= 1\n"
                         "TonerPercent=60%\nBrightness=-15\n");
    Load(install, main, file);
    // Brightness -15 puts the slider at 0. TonerOn and TonerSave at 1 tick print white and
    // threshold, and Display at 0 unticks display.
    EXPECT_EQ(ShownOn(main), (Shown{60, 60, 0, "60%", " 60%", "-15", false, true, true}));
    // The add-white slider is usable while threshold is ticked and, as checked below, disabled
    // once it is not.
    EXPECT_TRUE(main.enabled(id::kAddWhiteSlider));
    // The options are rebuilt from the window, so they reflect whatever the load put into the
    // controls.
    colour::PlaneOptions options = PlaneOptionsFromWindow(install.app, main);
    EXPECT_EQ(colour::WhiteForInkSum(options, 0), 156);  // 60 % white under white-only pixels
    EXPECT_EQ(colour::WhiteForInkSum(options, 361), 0);  // past the threshold of 6 x 60
    EXPECT_EQ(options.brightness, -15);

    // Both toner keys are 0 here, so white toner is off entirely.
    test::WriteWholeFile(file, "[Active]\nTonerOn= 0\nTonerSave= 0\n");
    Load(install, main, file);
    EXPECT_FALSE(main.checked(id::kPrintWhite));
    EXPECT_FALSE(main.checked(id::kThresholdOn));
    EXPECT_FALSE(main.enabled(id::kAddWhiteSlider));
    options = PlaneOptionsFromWindow(install.app, main);
    EXPECT_EQ(colour::WhiteForInkSum(options, 0), 0);  // no white toner at all

    // Without "Print CMY" white has to print, whatever the configuration says.
    main.click(id::kPrintCmy);
    // Reloading the same file after Print CMY is toggled ticks print white again, although TonerOn
    // is 0.
    Load(install, main, file);
    EXPECT_TRUE(main.checked(id::kPrintWhite));
  });
}

TEST(ConfigurationCommands, BlackModeKeepsTheWhiteControlsOff) {
  Installation install;
  // Black mode is switched on in the shared settings before the window opens. A file that ticks
  // every white box then leaves them unticked and disabled.
  install.setShared(section::kActive, key::kColourSet, "on");
  const std::string file = install.root.file("white.vcfg");
  test::WriteWholeFile(file, "[Active]\nDisplay= 1\nTonerOn= 1\nTonerSave= 1\n");
  WithMainWindow(install, [&](HeadlessWindow& main) {
    Load(install, main, file);
    EXPECT_FALSE(main.checked(id::kDisplayWhite));
    EXPECT_FALSE(main.enabled(id::kDisplayWhite));
    EXPECT_FALSE(main.enabled(id::kThresholdOn));
    EXPECT_FALSE(main.enabled(id::kAddWhiteSlider));
  });
}

// Odd files load what can be loaded, with the values missing keys have.
TEST(ConfigurationCommands, OddFilesLoadWithTheMissingKeyValues) {
  struct Case {
    const char* what;
    std::string text;
    Shown shown;
    std::vector<std::string> margins;  // top, left, right, bottom
  };
  // Missing keys: white mask 40, toner 50, the boxes ticked, brightness at the slider's end;
  // margins "60" are below the printer's minimum and raised to it.
  const Shown missing{40, 50, 100, "40%", " 50%", "15", true, true, true};
  const std::vector<std::string> minimum{"1296", "1296", "1296", "1308"};
  // The explicit length keeps the embedded null byte, where a C-string constructor would stop.
  const std::string junk("\0\xff\x01[Active\n=\n\x89PNG\r\n\x1a\n", 18);
  const Case cases[] = {
      {"empty", "", missing, minimum},
      {"binary junk", junk, missing, minimum},
      {"keys in other sections", "[Posterise]\nWhite Mask %=90\n[Other]\nBrightness=0\n", missing,
       minimum},
      {"percent text", "[Active]\nWhite Mask %=100%\nTonerPercent= 20%\n",
       {100, 20, 100, "100%", " 20%", "15", true, true, true}, minimum},
      {"first of duplicate keys", "[Active]\nWhite Mask %=30\nWhite Mask %=80\nBrightness=0\n",
       {30, 50, 50, "30%", " 50%", "0", true, true, true}, minimum},
      {"huge brightness", "[Active]\nBrightness=1e9\n", missing, minimum},
      {"brightness not a number", "[Active]\nBrightness=abc\n",
       {40, 50, 50, "40%", " 50%", "0", true, true, true}, minimum},
      {"percentages above the slider", "[Active]\nWhite Mask %=300\nTonerPercent=-5\n",
       {100, 0, 100, "100%", " 0%", "15", true, true, true}, minimum},
      {"negative margins raised", "[Active]\nTop Margin=-500\nLeft Margin=3000\n", missing,
       {"1296", "3000", "1296", "1308"}},
      {"a 100,000-character value",
       "[Active]\nRight Margin=" + std::string(100000, '7') + "\nWhite Mask %=90\n",
       {90, 50, 100, "90%", " 50%", "15", true, true, true}, {"1", "2", "3", "4"}},
  };
  // Each case gets a fresh Installation, so the messages and settings of one case cannot carry
  // into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Installation install;
    const std::string file = install.root.file("odd.vcfg");
    test::WriteWholeFile(file, c.text);
    WithMainWindow(install, [&](HeadlessWindow& main) {
      // Margins of 1 to 4 are below the printer's minimum. A load that applies margins raises
      // them, and one that refuses them visibly keeps them.
      install.storeMargins({"1", "2", "3", "4"});  // below the minimum, so changes show
      Load(install, main, file);
      EXPECT_EQ(ShownOn(main), c.shown);
      EXPECT_EQ(install.storedMargins(), c.margins);
      // Posterise keys missing from a file come back as "0", and the curve table comes back empty.
      EXPECT_EQ(StoredPosterise(install), std::vector<std::string>(10, "0"));
      EXPECT_EQ(install.app.curves, settings::CurveTable{});
    });
    // A value too long for a settings value was refused; nothing else was shown.
    const bool refused = c.margins.front() == "1";
    // Messages are counted after the window has closed, so every message from the load is
    // included.
    EXPECT_EQ(install.ui.messages().size(), refused ? 1u : 0u);
    if (refused) {
      EXPECT_EQ(install.ui.messages().front().text, kNoPrintableArea);
    }
  }
}

TEST(ConfigurationCommands, MarginsAndPaperFollowTheMarginsDialogRules) {
  Installation install;
  const std::string file = install.root.file("margins.vcfg");
  WithMainWindow(install, [&](HeadlessWindow& main) {
    // 1500 on every side lets the refused case show them kept, and gives 15 + 15 points of side
    // margins.
    install.storeMargins({"1500", "1500", "1500", "1500"});
    // Larger than the A4 sheet across: refused, the old margins stay, the paper is taken.
    test::WriteWholeFile(file, "[Active]\nLeft Margin=40000\nRight Margin=30000\n"
                               "PaperSize=Letter\n");
    // 400 + 300 points of side margins exceed the sheet width, so the margins are refused while
    // the paper size from the same file is still applied.
    Load(install, main, file);
    ASSERT_EQ(install.ui.messages().size(), 1u);
    EXPECT_EQ(install.ui.messages().back().text, kNoPrintableArea);
    EXPECT_EQ(install.storedMargins(), (std::vector<std::string>{"1500", "1500", "1500", "1500"}));
    EXPECT_EQ(ui::SelectedItem(main, id::kPaperList), kLetter);
    // Letter is 612 points wide, and the kept margins take 15 from each side, giving 582.
    EXPECT_NEAR(install.app.state.printableWidth, 612 - 30, 1e-9);

    // A paper text matching nothing takes the list's first entry.
    test::WriteWholeFile(file, "[Active]\nPaperSize=Z99\nTop Margin=2000\n");
    // The missing margin keys take the minimums 1296 and 1308 rather than the 1500 stored before,
    // while the file's top margin of 2000 is used.
    Load(install, main, file);
    EXPECT_EQ(main.selection(id::kPaperList), 0);
    EXPECT_EQ(install.storedMargins(), (std::vector<std::string>{"2000", "1296", "1296", "1308"}));
    // The count is still one, because this load raised no message.
    EXPECT_EQ(install.ui.messages().size(), 1u);
  });
}

TEST(ConfigurationCommands, DialogsOpenInTheLastFolderElseTheUserFolder) {
  Installation install;
  const std::string elsewhere = install.root.file("elsewhere");
  // This folder is the save target, so that the later load dialog can be seen opening there.
  ASSERT_EQ(::mkdir(elsewhere.c_str(), 0755), 0);
  // The Dark.vcfg in the shared folder is the delivered file that gets copied to wherever the load
  // dialog opens.
  test::WriteWholeFile(install.root.file("shared/Dark.vcfg"), "[Active]\nBrightness=3\n");
  WithMainWindow(install, [&](HeadlessWindow& main) {
    // Each check reads the most recently recorded file dialog, which is the one just opened.
    const auto lastDialog = [&] { return install.ui.fileDialogs().back(); };
    // std::nullopt cancels the dialog, and a cancelled save leaves the last folder empty.
    install.ui.expectFile(std::nullopt);
    Menu(install, main, id::kMenuSaveSettings);
    EXPECT_TRUE(lastDialog().save);
    EXPECT_EQ(lastDialog().form.title, "Save Settings");
    EXPECT_EQ(lastDialog().form.folder, install.app.settings.userFolder);
    ASSERT_EQ(lastDialog().form.filters.size(), 1u);
    EXPECT_EQ(lastDialog().form.filters[0].name, "VCFG Files .vcfg");
    EXPECT_EQ(lastDialog().form.filters[0].pattern, "*.vcfg");
    EXPECT_EQ(lastDialog().form.defaultExtension, "vcfg");
    EXPECT_EQ(install.user(section::kDirectory, key::kLastConfig), "");  // cancelled

    // Saving into elsewhere records that folder, and the next load dialog opens there.
    Save(install, main, elsewhere + "/mine.vcfg");
    install.ui.expectFile(std::nullopt);
    Menu(install, main, id::kMenuLoadSettings);
    EXPECT_FALSE(lastDialog().save);
    EXPECT_EQ(lastDialog().form.title, "Load Settings");
    EXPECT_EQ(lastDialog().form.folder, elsewhere);
    // The delivered file is offered where the dialog opens.
    EXPECT_TRUE(test::FileExists(elsewhere + "/Dark.vcfg"));

    // A remembered folder that is gone, or is a file, opens the user folder; a file gets no
    // copies.
    for (const std::string& last : {install.root.file("gone"), elsewhere + "/mine.vcfg"}) {
      // The remembered folder is overwritten directly with a path that cannot serve as a folder.
      install.setUser(section::kDirectory, key::kLastConfig, last);
      install.ui.expectFile(std::nullopt);
      Menu(install, main, id::kMenuLoadSettings);
      EXPECT_EQ(lastDialog().form.folder, install.app.settings.userFolder) << last;
    }
    // No copy is made into a folder that does not exist.
    EXPECT_EQ(test::FileExists(install.root.file("gone/Dark.vcfg")), false);
    // Unusable remembered folders fall back silently, without a message.
    EXPECT_TRUE(install.ui.messages().empty());
  });
}

TEST(ConfigurationCommands, CancelChangesNothingButTheDeliveredCopies) {
  Installation install;
  test::WriteWholeFile(install.root.file("shared/Dark.vcfg"), "[Active]\nBrightness=3\n");
  WithMainWindow(install, [&](HeadlessWindow& main) {
    const std::string settingsFile = install.root.file("user/Vellumarkf.ini");
    // The raw settings text is taken before the load, so any write made by the cancelled load
    // would show.
    const std::string before = test::ReadWholeFile(settingsFile);
    const Shown shown = ShownOn(main);
    install.ui.expectFile(std::nullopt);
    Menu(install, main, id::kMenuLoadSettings);
    EXPECT_EQ(test::ReadWholeFile(settingsFile), before);
    EXPECT_EQ(ShownOn(main), shown);
    // The delivered file is copied into the user folder as the dialog opens, so the copy stays
    // even though the dialog is cancelled.
    EXPECT_EQ(test::ReadWholeFile(install.root.file("user/Dark.vcfg")), "[Active]\nBrightness=3\n");
  });
}

TEST(ConfigurationCommands, UnreadableFilesAndFailedSavesSaySoAndChangeNothing) {
  Installation install;
  // A directory given a .vcfg name makes the load receive a path that cannot be read as a file.
  const std::string folder = install.root.file("a-folder.vcfg");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const std::string kept = install.root.file("kept.vcfg");
  test::WriteWholeFile(kept, "[Active]\nBrightness=3\n");
  // Read-only mode makes the later save to this file fail.
  ASSERT_EQ(::chmod(kept.c_str(), 0444), 0);
  WithMainWindow(install, [&](HeadlessWindow& main) {
    const Shown shown = ShownOn(main);
    Load(install, main, folder);
    ASSERT_EQ(install.ui.messages().size(), 1u);
    // The message puts the path and the system's reason on separate CRLF lines.
    EXPECT_EQ(install.ui.messages().back().text,
              "This configuration cannot be read, so nothing was loaded:\r\n" + folder +
                  "\r\nIs a directory");
    EXPECT_EQ(ShownOn(main), shown);
    // A failed load records no last folder.
    EXPECT_EQ(install.user(section::kDirectory, key::kLastConfig), "");

    Save(install, main, kept);
    ASSERT_EQ(install.ui.messages().size(), 2u);
    // The expected text comes from WriteFailureMessage with the path and 5, not from a literal
    // string.
    EXPECT_EQ(install.ui.messages().back().text, settings::WriteFailureMessage(kept, 5));
    EXPECT_EQ(test::ReadWholeFile(kept), "[Active]\nBrightness=3\n");
  });
}

TEST(ConfigurationCommands, LoadDefaultsPutsTheWindowAndTheSettingsBack) {
  Installation install;
  WithMainWindow(install, [&](HeadlessWindow& main) {
    App& app = install.app;
    main.slide(id::kWhiteDensitySlider, 20);
    main.slide(id::kBrightnessSlider, 90);
    // Window controls, margins, posterise keys, user and shared settings, and curves are all moved
    // off their defaults before the menu item runs.
    main.type(id::kCopies, "7");
    main.click(id::kTrayCheck);
    install.storeMargins({"3000", "3000", "3000", "3000"});
    install.setUser(section::kPosterise, key::kPosteriseOnW, "1");
    install.setUser(section::kPosterise, key::kBlackCropK, "20");
    install.setUser(section::kActive, key::kUnit, "I");
    install.setUser(section::kActive, key::kTransferFISheet, "1");
    install.setShared(section::kActive, key::kRichBlack, "0");
    app.curves = {};

    Menu(install, main, id::kMenuLoadDefaults);
    // The defaults are white density 100 and brightness slider 50, which here shows "0%".
    EXPECT_EQ(main.position(id::kWhiteDensitySlider), 100);
    EXPECT_EQ(main.text(id::kWhiteDensityValue), "100%");
    EXPECT_EQ(main.position(id::kBrightnessSlider), 50);
    EXPECT_EQ(main.text(id::kBrightnessValue), "0%");
    EXPECT_EQ(main.text(id::kCopies), "1");
    EXPECT_FALSE(main.checked(id::kTrayCheck));
    EXPECT_TRUE(main.checked(id::kPrintCmy));
    EXPECT_EQ(install.storedMargins(), (std::vector<std::string>{"1296", "1296", "1296", "1307"}));
    // The default margins 1296 and 1307, in hundredths, give an A4 printable height of 842 − 12.96
    // − 13.07.
    EXPECT_NEAR(app.state.printableHeight, 842 - 12.96 - 13.07, 1e-9);
    EXPECT_EQ(install.user(section::kPosterise, key::kPosteriseOnW), "0");
    EXPECT_EQ(install.user(section::kPosterise, key::kBlackCropK), "100");
    EXPECT_EQ(install.user(section::kPosterise, key::kNumberColoursK), "3");
    EXPECT_EQ(install.user(section::kActive, key::kTransferFISheet), "0");
    EXPECT_EQ(install.shared(section::kActive, key::kRichBlack), "1");
    // Unit M brings the unit label back to "mm".
    EXPECT_EQ(install.user(section::kActive, key::kUnit), "M");
    EXPECT_EQ(main.text(id::kUnitLabel), "mm");
    EXPECT_EQ(app.curves, settings::DecodeCurveTable(settings::kDefaultCurveTableText));
    EXPECT_FALSE(ui::SelectedItem(main, id::kTrayList).empty());
  });
}

}  // namespace
}  // namespace vm::app

/*
 * Tests for the program's start and shut-down: whole runs of RunVellumark against a headless
 * window, PrepareStart on its own, restoring window geometry, and rebuilding the main window when
 * the language changes. Most tests build a fresh Installation and seed its user and shared
 * settings files. They queue window drivers with expectWindow, which run in turn as each window
 * opens, and then read the settings back through user() and shared(). Failed settings writes show
 * up as recorded message boxes. Some tests fork children: one stands for a live process, and one
 * mounts a small private file system.
 */
#include "app/startup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/main_window_ids.h"
#include "app/window_geometry.h"
#include "installation.h"
#include "platform/headless_ui.h"
#include "platform/instance_lock.h"
#include "platform/profile_file.h"
#include "support/picture_files.h"
#include "support/test_support.h"
#include "text/language_dialog.h"
#include "text/language_pack.h"

namespace vm::app {
namespace {

using test::FileExists;
using test::TempDir;

TEST(Startup, ShutdownWritesStandardMarginsPosterisationAndCurves) {
  Installation install;
  // These stored values are not the standard ones, so the checks below can show that shut-down
  // overwrote them rather than kept them.
  install.setUser("Active", "Top Margin", "4000");
  install.setUser("Posterise", "on_K", "1");
  install.setUser("Posterise", "Crop_W", "37");

  EXPECT_EQ(RunVellumark(install.app), 0);

  // The main window ran once (no driver: closed by its close box) and nothing was reported.
  ASSERT_EQ(install.ui.windows().size(), 1u);
  EXPECT_EQ(install.ui.windows()[0].title, "Vellumark - No File");
  EXPECT_TRUE(install.ui.messages().empty());

  // Shut-down writes 1296 to three margins and 1307 to the bottom one, whatever was stored, so the
  // stored top margin of 4000 comes back as 1296.
  const std::pair<const char*, const char*> expected[] = {
      {"Top Margin", "1296"}, {"Left Margin", "1296"}, {"Right Margin", "1296"},
      {"Bottom Margin", "1307"}};
  for (const auto& [key, value] : expected) EXPECT_EQ(install.user("Active", key), value) << key;
  // Posterisation is switched off and every crop and level value is set to 100, so neither on_K 1
  // nor Crop_W 37 survives.
  for (const char* key : {"on_K", "on_W"}) EXPECT_EQ(install.user("Posterise", key), "0");
  for (const char* key : {"BlackCrop_W", "BlackCrop_K", "2Level_K", "2Level_W", "Crop_W", "Crop_K"}) {
    EXPECT_EQ(install.user("Posterise", key), "100") << key;
  }
  // A fresh file got the defaults, so the default curve table went back out unchanged.
  EXPECT_EQ(install.user("KYMC", "Profile"), settings::kDefaultCurveTableText);
  EXPECT_EQ(install.shared("ACTIVE", "Rich_Black"), "1");
}

TEST(Startup, MissingCurveSectionIsWrittenBackAsZeros) {
  Installation install;
  settings::WriteDefaultSettings(install.app.settings);
  const std::string path = settings::UserSettingsFile(install.app.settings);
  std::string content = test::ReadWholeFile(path);
  // Defaults are written first; the file is then cut just before [KYMC], which drops that section
  // and everything after it.
  const size_t kymc = content.find("[KYMC]");
  ASSERT_NE(kymc, std::string::npos);
  test::WriteWholeFile(path, content.substr(0, kymc));

  RunVellumark(install.app);
  // With the section gone, shut-down writes the curve table as 48 zero characters instead of the
  // default table text.
  EXPECT_EQ(install.user("KYMC", "Profile"), std::string(48, '0'));
}

TEST(Startup, OldBottomMarginIsReplacedOnlyInItsRange) {
  // Only a stored bottom margin from 2400 to 2499 becomes 1307; a leading space still parses into
  // that range, while 2399, 2500 and a negative value stay as stored.
  const std::pair<const char*, const char*> cases[] = {
      {"2400", "1307"}, {"2499", "1307"}, {" 2450", "1307"},
      {"2500", "2500"}, {"2399", "2399"}, {"-2450", "-2450"}};
  for (const auto& [stored, expected] : cases) {
    // Each case gets a fresh installation, so no case sees another's writes.
    Installation install;
    install.setUser("Active", "Bottom Margin", stored);
    PrepareStart(install.app);
    EXPECT_EQ(install.user("Active", "Bottom Margin"), expected) << "stored " << stored;
  }
}

TEST(Startup, RichBlackIsOnlyWrittenWhenEmpty) {
  Installation install;
  // Rich_Black is empty in a fresh installation, so PrepareStart writes 1.
  PrepareStart(install.app);
  EXPECT_EQ(install.shared("Active", "Rich_Black"), "1");

  // A stored 0 is not empty, so the second PrepareStart leaves it alone.
  settings::WriteSharedSetting(install.app.settings, "Active", "Rich_Black", "0");
  PrepareStart(install.app);
  EXPECT_EQ(install.shared("Active", "Rich_Black"), "0");
}

// A child process that runs until the test ends it.
class RunningProcess {
 public:
  // The child blocks in pause until a signal arrives; the parent keeps its id, which names a live
  // process for as long as the object exists.
  RunningProcess() : pid_(fork()) {
    if (pid_ == 0) {
      pause();
      _exit(0);
    }
  }
  ~RunningProcess() {
    // SIGKILL ends the paused child and waitpid reaps it, so the child does not linger after the
    // test.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
};

// The id of a process that has ended.
pid_t EndedProcess() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  // The child exits at once and is reaped here, so the id returned no longer belongs to a running
  // process.
  waitpid(pid, nullptr, 0);
  return pid;
}

TEST(Startup, LeftOverTemporaryCopiesOfEndedProcessesAreDeleted) {
  Installation install;
  const std::string shared = install.root.file("shared");
  // Kept alive across PrepareStart, so copies named with its id count as being in use.
  const RunningProcess running;
  ASSERT_GT(running.pid(), 0);
  const std::string live = std::to_string(running.pid());
  const std::string ended = std::to_string(EndedProcess());
  const std::string self = std::to_string(getpid());
  const std::vector<std::string> gone = {
      // an older version's copies, named without a process
      "Vtemp.png", "Vtemp.jpg", "VTEMP.TIF", "Vtemp.",
      // copies of processes that have ended, older command lines' too
      "Vtemp." + ended + "-q3ZbK8.png", "Vtemp." + ended + ".png",
      // one that carries this process's id, which has made no copy yet
      "Vtemp." + self + "-q3ZbK8.png"};
  const std::vector<std::string> kept = {
      // another instance is loading these
      "Vtemp." + live + "-q3ZbK8.png", "Vtemp." + live + ".png",
      // not temporary copies
      "keep.png", "Vtempx.png"};
  // Both sets of files are written before PrepareStart, so one call is checked for what it removes
  // and what it keeps.
  for (const std::vector<std::string>* names : {&gone, &kept}) {
    for (const std::string& name : *names) test::WriteWholeFile(shared + "/" + name, "x");
  }
  PrepareStart(install.app);
  for (const std::string& name : gone) EXPECT_FALSE(FileExists(shared + "/" + name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(FileExists(shared + "/" + name)) << name;
}

TEST(Startup, MissingSharedFolderShowsTheWriteFailureAndTheProgramGoesOn) {
  Installation install;
  // The shared folder now names a folder that does not exist, so every shared write fails with
  // error 3.
  install.app.settings.sharedFolder = install.root.file("not-installed");

  // A failed write is reported but does not end the run; the exit code is still 0.
  EXPECT_EQ(RunVellumark(install.app), 0);

  ASSERT_EQ(install.ui.messages().size(), 1u);  // the rich-black write
  const ui::RecordedMessage& message = install.ui.messages()[0];
  // The message text joins the full path of the shared file and the error number with its text,
  // separated by CRLF breaks.
  EXPECT_EQ(message.text, "Failed to write to:- \r\n" + install.root.file("not-installed") +
                              "/Vellumarkf.ini\r\nError 3 - Path not found");
  EXPECT_EQ(message.caption, "Vellumark");
  EXPECT_EQ(message.icon, ui::MessageIcon::Error);
  EXPECT_EQ(install.user("Active", "Bottom Margin"), "1307");  // shut-down still happened
}

// A settings "file" that cannot be written fails every key of every write; the user hears of it
// once per command: the start-up, the close box (the window's place), the shut-down.
TEST(Startup, AFailingSettingsFileIsReportedOncePerCommand) {
  Installation install;
  const std::string path = settings::UserSettingsFile(install.app.settings);
  // A folder standing where the user settings file belongs makes every write fail with error 21.
  test::MakeFolder(path);

  EXPECT_EQ(RunVellumark(install.app), 0);

  const std::string expected = "Failed to write to:- \r\n" + path + "\r\nError 21 - Is a directory";
  std::vector<std::string> shown;
  // Only the texts are compared here; the caption and icon are checked in the missing-folder test.
  for (const ui::RecordedMessage& message : install.ui.messages()) shown.push_back(message.text);
  EXPECT_EQ(shown, std::vector<std::string>(3, expected));
}

// The all-users folder is made at installation and may be read-only, or its disk full, for this
// user: the message names the shared file. The folder is covered by a small file system of the
// test's own, in a mount namespace of a child process so nothing outside sees it.
TEST(Startup, ASharedFolderThatTakesNoWritesIsNamedInTheMessage) {
  // flags go to the tmpfs mount, fill asks for a filler file that takes up all the space, and
  // reason is the text the message must end with.
  struct Case {
    const char* name;
    unsigned long flags;
    bool fill;
    std::string reason;
  };
  const Case cases[] = {
      {"read-only", MS_RDONLY, false, "Error 5 - Access denied (read only?)"},
      {"full", 0, true, "Error 112"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Installation install;
    const std::string shared = install.app.settings.sharedFolder;
    int channel[2];
    // The child's recorded messages stay in its own memory, so it sends them back to the parent
    // through this pipe.
    ASSERT_EQ(pipe(channel), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(channel[0]);
      // A new mount namespace is made, / is set recursively private so the tmpfs does not spread
      // back to the parent, and a 64 KiB tmpfs is laid over the shared folder, hiding what the
      // installation put there.
      const bool mounted = unshare(CLONE_NEWNS) == 0 &&
                           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                           mount("tmpfs", shared.c_str(), "tmpfs", c.flags, "size=64k") == 0;
      // Exit code 77 tells the parent that mounting is not allowed here; the parent turns it into
      // a skip rather than a failure.
      if (!mounted) _exit(77);
      if (c.fill) {
        const int fd = open((shared + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const std::string block(4096, 'x');
        // Writes 4 KiB blocks until a write fails or writes nothing, which leaves the tmpfs full.
        while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
        }
        close(fd);
      }
      RunVellumark(install.app);
      for (const ui::RecordedMessage& message : install.ui.messages()) {
        // Each message is sent with a trailing NUL, so the parent can tell messages apart and
        // count them.
        const std::string record = message.text + '\0';
        if (write(channel[1], record.data(), record.size()) < 0) _exit(1);
      }
      _exit(0);
    }
    // The parent closes its write end so that read sees end-of-file once the child exits; with it
    // still open, the loop would never end.
    close(channel[1]);
    std::string received;
    char buffer[4096];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) received.append(buffer, got);
    close(channel[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mounts allowed here";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Exactly one message is expected, naming the shared file, followed by its NUL.
    EXPECT_EQ(received, "Failed to write to:- \r\n" + shared + "/Vellumarkf.ini\r\n" + c.reason +
                            std::string(1, '\0'));
  }
}

TEST(Startup, SecondInstanceEndsAtOnceWithoutTouchingAnything) {
  Installation first;
  // The test holds the instance lock under the same name, so RunVellumark finds that it is a
  // second instance.
  const platform::InstanceCheck held = platform::AcquireInstanceLock(first.app.instanceName);
  ASSERT_TRUE(held.lock.held());

  // It still returns 0, opens no window and writes neither settings file.
  EXPECT_EQ(RunVellumark(first.app), 0);
  EXPECT_TRUE(first.ui.windows().empty());
  EXPECT_FALSE(FileExists(settings::UserSettingsFile(first.app.settings)));
  EXPECT_FALSE(FileExists(settings::SharedSettingsFile(first.app.settings)));
}

TEST(WindowGeometry, RestoresStoredGeometryOrFallsBackToCentred) {
  // x, y, w, h and preview are the stored strings; frame, previewWidth and previewHeight are the
  // state expected after restoring.
  struct Case {
    const char *x, *y, *w, *h, *preview;
    ui::Rect frame;
    int previewWidth, previewHeight;
  };
  const ui::Rect desktop{0, 0, 1920, 1080};
  const ui::Rect centred{458, 298, 1005, 494};  // ((1920-1005)/2, (1080-485)/2) rounded half even
  // A valid stored frame comes back unchanged, and a 700 high frame gets a 440 by 622 preview.
  // Frames that are off the desktop, larger than it, not numbers or never stored fall back to the
  // centred frame and its 298 by 421 preview. A preview width that is unreadable or too wide is
  // taken from the frame instead. The last case keeps its position but grows to the 1005 by 494
  // minimum.
  const Case cases[] = {
      {"10", "20", "1147", "700", "440", {10, 20, 1147, 700}, 440, 622},
      {"10", "20", "1500", "420", "600", centred, 298, 421},   // too low: defaults
      {"-5", "20", "1147", "700", "440", centred, 298, 421},   // off-screen to the left
      {"10", "-1", "1147", "700", "440", centred, 298, 421},   // off-screen to the top
      {"", "", "", "", "", centred, 298, 421},                  // never stored
      {"10", "20", "99999", "99999", "440", centred, 298, 421}, // larger than the desktop
      {"3000", "20", "1147", "700", "440", centred, 298, 421},  // beyond the right edge
      {"10", "20", "x", "abc", "440", centred, 298, 421},       // not numbers
      {"10", "20", "1147", "700", "junk", {10, 20, 1147, 700}, 440, 622},  // preview from height
      {"10", "20", "1147", "700", "5000", {10, 20, 1147, 700}, 440, 622},  // preview too wide
      {"10", "20", "900", "450", "298", {10, 20, 1005, 494}, 298, 421},    // below the minimum
  };
  for (const Case& c : cases) {
    // Each case stores all five keys, empty strings included, before RestoreWindowGeometry reads
    // them against a 1920 by 1080 desktop.
    Installation install;
    install.setUser("Active", "L_Used_X", c.x);
    install.setUser("Active", "L_Used_Y", c.y);
    install.setUser("Active", "L_Used_W", c.w);
    install.setUser("Active", "L_Used_H", c.h);
    install.setUser("Active", "T_Used_W", c.preview);
    RestoreWindowGeometry(install.app, desktop);
    const AppState& s = install.app.state;
    EXPECT_EQ(s.windowX, c.frame.x) << c.x << "," << c.y << " h " << c.h;
    EXPECT_EQ(s.windowY, c.frame.y) << c.x << "," << c.y << " h " << c.h;
    EXPECT_EQ(s.windowWidth, c.frame.width) << c.h;
    EXPECT_EQ(s.windowHeight, c.frame.height) << c.h;
    EXPECT_EQ(s.previewWidth, c.previewWidth) << c.h;
    EXPECT_EQ(s.previewHeight, c.previewHeight) << c.h;
  }
}

TEST(WindowGeometry, EveryPreviewWidthADragCanGiveHasItsHeight) {
  // For every preview width from 294 to 4000, a height that gives it must exist, and dragging the
  // window to that height at one more than the start width must give back the same preview width.
  for (int width = 294; width <= 4000; ++width) {
    const int height = HeightForPreviewWidth(width);
    ASSERT_NE(height, 0) << width;
    EXPECT_EQ(SizeForDrag(kStartWindowWidth + 1, height).previewWidth, width);
  }
  // The smallest window's preview is 294 wide; nothing narrower can be dragged to.
  EXPECT_EQ(HeightForPreviewWidth(293), 0);
  EXPECT_EQ(HeightForPreviewWidth(0), 0);
}

TEST(MainWindow, ExitStoresGeometryAndLanguageChoiceRebuildsTheWindow) {
  Installation install;
  // A German language file in the program folder, made the way translators make them.
  const auto entries = text::ParseSlotTable("0=Vellumark\n1=Keine Datei\n7=Beenden\n");
  ASSERT_TRUE(entries.ok);
  const auto packed = text::PackLanguageFile(entries.entries, text::LanguageFormat::V2);
  ASSERT_TRUE(packed.ok);
  test::WriteWholeFile(install.root.file("program/Deutsch.lang"), packed.file);

  // Drivers run in the order the windows open: the first main window, then the language dialog,
  // then the rebuilt main window.
  install.ui.expectWindow([](ui::HeadlessWindow& main) {
    main.setGeometry({40, 50, 1005, 494});
    EXPECT_TRUE(main.chooseMenu(id::kMenuLanguage));
    EXPECT_FALSE(main.isOpen());  // closed for the rebuild
  });
  install.ui.expectWindow([](ui::HeadlessWindow& dialog) {
    EXPECT_TRUE(dialog.choose(text::language_dialog_id::kList, "Deutsch"));
    EXPECT_TRUE(dialog.click(text::language_dialog_id::kOk));
  });
  install.ui.expectWindow([](ui::HeadlessWindow& main) {
    // Slots 0 and 1 make up the title, and slot 7 is the exit button's text.
    EXPECT_EQ(main.title(), "Vellumark - Keine Datei");
    EXPECT_EQ(main.text(id::kExitButton), "Beenden");
    // Only this last geometry reaches the settings at exit; the 40,50 set on the first window is
    // replaced.
    main.setGeometry({70, 80, 1005, 494});
    EXPECT_TRUE(main.click(id::kExitButton));
  });

  EXPECT_EQ(RunVellumark(install.app), 0);
  // No queued driver was left over, so all three windows did open.
  EXPECT_EQ(install.ui.pendingDrivers(), 0u);
  EXPECT_EQ(install.shared("Active", "Language"), "Deutsch.lang");
  EXPECT_EQ(install.user("Active", "L_Used_X"), "70");
  EXPECT_EQ(install.user("Active", "L_Used_Y"), "80");
  EXPECT_EQ(install.user("Active", "L_Used_W"), "1005");
  EXPECT_EQ(install.user("Active", "L_Used_H"), "494");
  // 298 is the preview width that goes with a 1005 by 494 frame, as in the geometry cases.
  EXPECT_EQ(install.user("Active", "T_Used_W"), "298");
}

// A German language file in the program folder, made the way translators make them.
void WriteGerman(Installation& install) {
  // Slot 205 gives the name the language dialog shows for the built-in English.
  const auto entries =
      text::ParseSlotTable("0=Vellumark\n1=Keine Datei\n7=Beenden\n205=Englisch\n");
  // A failed ASSERT in this helper returns only from the helper; the calling test carries on.
  ASSERT_TRUE(entries.ok);
  const auto packed = text::PackLanguageFile(entries.entries, text::LanguageFormat::V2);
  ASSERT_TRUE(packed.ok);
  test::WriteWholeFile(install.root.file("program/Deutsch.lang"), packed.file);
}

// Chooses `language` in the language dialog the main window opens, recording what it listed.
void ExpectLanguageChosen(Installation& install, const std::string& language,
                          std::vector<std::string>* listed = nullptr) {
  // language is copied into the driver because the driver runs later, when the dialog opens inside
  // RunVellumark, after this call has returned; listed must outlive that run.
  install.ui.expectWindow([language, listed](ui::HeadlessWindow& dialog) {
    if (listed != nullptr) *listed = dialog.items(text::language_dialog_id::kList);
    EXPECT_TRUE(dialog.choose(text::language_dialog_id::kList, language));
    EXPECT_TRUE(dialog.click(text::language_dialog_id::kOk));
  });
}

TEST(MainWindow, TheBuiltInEnglishCanBeChosenBackAndStaysForTheNextStart) {
  Installation install;
  WriteGerman(install);
  install.ui.expectWindow([](ui::HeadlessWindow& main) {
    EXPECT_TRUE(main.chooseMenu(id::kMenuLanguage));
  });
  ExpectLanguageChosen(install, "Deutsch");
  std::vector<std::string> listed;
  install.ui.expectWindow([&](ui::HeadlessWindow& main) {
    EXPECT_EQ(main.text(id::kExitButton), "Beenden");
    // Choosing Deutsch has already stored its file name in the shared settings while the rebuilt
    // window is open.
    EXPECT_EQ(install.shared("Active", "Language"), "Deutsch.lang");
    EXPECT_TRUE(main.chooseMenu(id::kMenuLanguage));
  });
  // English is chosen back by the name that slot 205 gives it.
  ExpectLanguageChosen(install, "Englisch", &listed);
  install.ui.expectWindow([&](ui::HeadlessWindow& main) {
    EXPECT_EQ(main.title(), "Vellumark - No File");
    EXPECT_EQ(main.text(id::kExitButton), "Exit");
    // The built-in English is stored as an empty Language value.
    EXPECT_EQ(install.shared("Active", "Language"), "");
    main.closeBox();
  });
  EXPECT_EQ(RunVellumark(install.app), 0);
  EXPECT_EQ(install.ui.pendingDrivers(), 0u);
  // The built-in English is listed ahead of the language file.
  EXPECT_EQ(listed, (std::vector<std::string>{"Englisch", "Deutsch"}));

  install.app.texts = {};  // the next start reads the choice afresh
  install.ui.expectWindow([](ui::HeadlessWindow& main) {
    // The empty stored value brings back the English exit text on a fresh start.
    EXPECT_EQ(main.text(id::kExitButton), "Exit");
    main.closeBox();
  });
  EXPECT_EQ(RunVellumark(install.app), 0);
  EXPECT_EQ(install.shared("Active", "Language"), "");
}

// What the main window shows of a loaded picture, to compare before and after a rebuild.
struct ShownPicture {
  std::string title, xSize, ySize, dpi, zoom, xCopies, yCopies, totalCopies, status, brightness;
  bool rotate = false, mirror = false, printEnabled = false, printMenuEnabled = false;
  int brightnessPosition = 0;
  ui::PixelBuffer preview;
};

ShownPicture Shown(const ui::HeadlessWindow& main) {
  // Values are given in the order the struct declares its fields, as aggregate initialisation
  // requires.
  return {main.title(),
          main.text(id::kXSize),
          main.text(id::kYSize),
          main.text(id::kDpi),
          main.text(id::kZoom),
          main.text(id::kXCopies),
          main.text(id::kYCopies),
          main.text(id::kTotalCopies),
          main.text(id::kStatusLine),
          main.text(id::kBrightnessValue),
          main.checked(id::kRotate),
          main.checked(id::kMirror),
          main.enabled(id::kPrintButton),
          main.menuItemEnabled(id::kMenuPrint),
          main.position(id::kBrightnessSlider),
          main.picture(id::kPreview)};
}

TEST(MainWindow, ALanguageSwitchKeepsTheLoadedPictureAsItWasShown) {
  Installation install;
  WriteGerman(install);
  // Wider than high, with rows told apart, so a turned or cut preview differs from the kept one.
  std::vector<std::uint8_t> rgba;
  // Red rises by 8 per row and green by 5 per column, so row 29 gives 232 and column 49 gives 245,
  // both within a byte.
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 50; ++x) {
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(y * 8), static_cast<std::uint8_t>(x * 5),
                               90, 255});
    }
  }
  const std::string path = install.root.file("beach.png");
  test::WriteWholeFile(path, test::PngBytes(50, 30, rgba));
  // The file dialog is queued to answer with this path when Open File asks for one.
  install.ui.expectFile(path);

  ShownPicture before;
  install.ui.expectWindow([&](ui::HeadlessWindow& main) {
    ASSERT_TRUE(main.chooseMenu(id::kMenuOpenFile));
    ASSERT_TRUE(install.app.state.pictureLoaded);
    // Rotate is clicked only if it is not already checked, so it ends up checked either way.
    if (!main.checked(id::kRotate)) {
      EXPECT_TRUE(main.click(id::kRotate));
    }
    EXPECT_TRUE(main.click(id::kMirror));
    // One step up, which is checked below to show 2 copies across.
    EXPECT_TRUE(main.spinUp(id::kXCopiesSpinner));
    EXPECT_TRUE(main.slide(id::kBrightnessSlider, 70));
    // Captured before the language switch closes this window.
    before = Shown(main);
    EXPECT_TRUE(main.chooseMenu(id::kMenuLanguage));
  });
  ExpectLanguageChosen(install, "Deutsch");
  ShownPicture after;
  install.ui.expectWindow([&](ui::HeadlessWindow& main) {
    EXPECT_EQ(main.text(id::kExitButton), "Beenden");  // the texts did change
    after = Shown(main);
    main.closeBox();
  });
  EXPECT_EQ(RunVellumark(install.app), 0);
  EXPECT_EQ(install.ui.pendingDrivers(), 0u);

  EXPECT_EQ(before.title, "Vellumark - beach.png");
  EXPECT_TRUE(before.rotate);
  EXPECT_EQ(before.xCopies, "2");
  EXPECT_NE(before.brightness, "0%");
  EXPECT_TRUE(before.printEnabled);
  EXPECT_FALSE(before.preview.bgra.empty());

  EXPECT_EQ(after.title, before.title);
  EXPECT_EQ(after.xSize, before.xSize);
  EXPECT_EQ(after.ySize, before.ySize);
  EXPECT_EQ(after.dpi, before.dpi);
  EXPECT_EQ(after.zoom, before.zoom);
  EXPECT_EQ(after.xCopies, before.xCopies);
  EXPECT_EQ(after.yCopies, before.yCopies);
  EXPECT_EQ(after.totalCopies, before.totalCopies);
  EXPECT_EQ(before.status, "<<<<<        Loaded        >>>>>");
  EXPECT_EQ(after.status, before.status);  // the test's German leaves that line untranslated
  EXPECT_EQ(after.brightness, before.brightness);
  // The slider's position survives the rebuild, not only its text.
  EXPECT_EQ(after.brightnessPosition, 70);
  EXPECT_TRUE(after.rotate);
  EXPECT_TRUE(after.mirror);
  EXPECT_TRUE(after.printEnabled);
  EXPECT_TRUE(after.printMenuEnabled);
  EXPECT_EQ(after.preview.width, before.preview.width);
  EXPECT_EQ(after.preview.height, before.preview.height);
  // Pixel-for-pixel equality shows that the rebuild neither turned nor cut the preview.
  EXPECT_TRUE(after.preview.bgra == before.preview.bgra) << "the preview changed";
}

TEST(MainWindow, BuildingItPreparesSettingsAndTheStoredUnit) {
  Installation install;
  install.setUser("INI_INF", "Version", "2.07");  // an older release's file: defaults come first
  install.setUser("Active", "Printer", "Old printer");
  install.ui.expectWindow([&](ui::HeadlessWindow& main) {
    // By the time the window is built, the version has been raised to 2.08 and the stored printer
    // replaced by the default ZAR 6410.
    EXPECT_EQ(install.user("INI_INF", "Version"), "2.08");
    EXPECT_EQ(install.app.start.printer, "ZAR 6410");
    main.closeBox();
  });
  RunVellumark(install.app);

  // A lower-case unit letter is stored back in upper case when the next window is built.
  install.setUser("Active", "Unit", "m");
  install.ui.expectWindow([&](ui::HeadlessWindow& main) {
    EXPECT_EQ(install.user("Active", "Unit"), "M");
    main.closeBox();
  });
  RunVellumark(install.app);
}

}  // namespace
}  // namespace vm::app

// A command that runs out of memory part-way: the window goes on, the picture is either whole and
// still loaded or not loaded at all, and the caption, the print controls and a message say which.
#include <IL/il.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "app/main_window_ids.h"
#include "image/image_library.h"
#include "installation.h"
#include "support/picture_files.h"

namespace vm::app {
namespace {

using ui::HeadlessWindow;

constexpr const char* kConverting = "<<<<<  Conversion progress >>>>>";
// The first line of each message.
constexpr const char* kNoMemoryForPicture =
    "There is not enough memory for this picture, so no picture is loaded.";
constexpr const char* kNoMemoryToFinish = "There is not enough memory to finish this.";

class MemoryFailure : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { image::InitImageLibrary(); }

  std::string Picture(const std::string& name, std::uint8_t red) {
    const std::string path = install.root.file(name);
    test::WriteWholeFile(path, test::PngBytes(6, 4, test::SolidRgba(6, 4, red, 90, 40, 255)));
    return path;
  }

  Installation install;
};

// The first allocation that fails while the status line shows `status`, as a picture too large
// for the memory left would fail in the conversion or the grids.
void FailAllocationWhile(Installation& install, HeadlessWindow& main, const std::string& status) {
  install.ui.onProcessEvents = [&install, &main, status] {
    if (main.text(id::kStatusLine) != status) return;
    install.ui.onProcessEvents = nullptr;
    throw std::bad_alloc();
  };
}

TEST_F(MemoryFailure, ALoadCutShortLeavesNoPictureLoadedAndTheWindowGoesOn) {
  const std::string first = Picture("first.png", 200);
  // The same size as the first, so nothing of the first could pass for the second.
  const std::string second = Picture("second.png", 20);
  install.ui.expectFile(first);
  install.ui.expectFile(second);
  install.ui.expectFile(first);
  WithMainWindow(install, [&](HeadlessWindow& main) {
    ASSERT_TRUE(main.chooseMenu(id::kMenuOpenFile));
    ASSERT_TRUE(install.app.state.pictureLoaded);

    FailAllocationWhile(install, main, kConverting);
    EXPECT_TRUE(main.chooseMenu(id::kMenuOpenFile));
    EXPECT_TRUE(main.isOpen());
    EXPECT_FALSE(install.app.state.pictureLoaded);
    EXPECT_TRUE(install.app.picture.inkImage.empty());
    EXPECT_TRUE(install.app.inkGrid.pixels.empty());
    EXPECT_EQ(main.title(), "Vellumark - No File");
    EXPECT_FALSE(main.enabled(id::kPrintButton));
    EXPECT_FALSE(main.menuItemEnabled(id::kMenuPrint));
    EXPECT_FALSE(install.ui.busyCursor());

    // Nothing is left half made: the next load works as ever.
    EXPECT_TRUE(main.chooseMenu(id::kMenuOpenFile));
    EXPECT_TRUE(install.app.state.pictureLoaded);
    EXPECT_EQ(main.title(), "Vellumark - first.png");
    EXPECT_TRUE(main.enabled(id::kPrintButton));
  });
  ASSERT_EQ(install.ui.messages().size(), 1u);
  EXPECT_TRUE(install.ui.messages()[0].text.starts_with(kNoMemoryForPicture))
      << install.ui.messages()[0].text;
  EXPECT_EQ(install.ui.messages()[0].icon, ui::MessageIcon::Error);
  EXPECT_EQ(install.ui.messages()[0].caption, "Vellumark");
}

TEST_F(MemoryFailure, ACommandCutShortKeepsAWholePicture) {
  const std::string path = Picture("whole.png", 120);
  install.ui.expectFile(path);
  WithMainWindow(install, [&](HeadlessWindow& main) {
    ASSERT_TRUE(main.chooseMenu(id::kMenuOpenFile));
    const std::string zoom = main.text(id::kZoom);
    // The zoom step reads the clock first; here that is where the memory runs out.
    install.app.clockSeconds = []() -> double { throw std::bad_alloc(); };
    EXPECT_TRUE(main.spinUp(id::kZoomSpinner));
    install.app.clockSeconds = nullptr;
    EXPECT_TRUE(main.isOpen());
    EXPECT_TRUE(install.app.state.pictureLoaded);
    EXPECT_EQ(main.title(), "Vellumark - whole.png");
    EXPECT_TRUE(main.enabled(id::kPrintButton));
    EXPECT_EQ(main.text(id::kZoom), zoom);
  });
  ASSERT_EQ(install.ui.messages().size(), 1u);
  EXPECT_TRUE(install.ui.messages()[0].text.starts_with(kNoMemoryToFinish))
      << install.ui.messages()[0].text;
}

// The process's address space now, bytes, as the kernel counts it against RLIMIT_AS.
std::uint64_t AddressSpaceBytes() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmSize:") {
      std::uint64_t kib = 0;
      status >> kib;
      return kib * 1024;
    }
  }
  return 0;
}

// With real memory short: printing needs the picture's planes, 5 bytes a pixel, and finds no
// room for them. Run in a child process, as the limit holds for the whole process.
TEST_F(MemoryFailure, PrintingWithoutRoomForThePlanesSaysSoAndKeepsThePicture) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's own mappings leave no room to limit the address space";
#endif
  // The child starts afresh with one heap, large blocks each in a mapping of their own and freed
  // memory given back, so the address space it measures is what it uses, not spare room.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const test::ScopedVariable heap{
      "GLIBC_TUNABLES",
      "glibc.malloc.arena_max=1:glibc.malloc.mmap_threshold=262144:glibc.malloc.trim_threshold=0"};
  install.spooler.queues = {"V711IR-front"};
  install.ui.expectFile(install.root.file("large.png"));
  test::WriteWholeFile(install.root.file("large.png"),
                       test::PngBytes(1500, 1500, test::SolidRgba(1500, 1500, 90, 160, 30, 255)));
  EXPECT_EXIT(
      {
        bool whole = false;
        WithMainWindow(install, [&](HeadlessWindow& main) {
          main.chooseMenu(id::kMenuOpenFile);
          // Room for the small things printing does, not for 11 MB of planes.
          const rlim_t limit = AddressSpaceBytes() + (std::uint64_t{4} << 20);
          const rlimit cap{limit, limit};
          if (setrlimit(RLIMIT_AS, &cap) != 0) std::exit(3);
          main.click(id::kPrintButton);
          whole = install.app.state.pictureLoaded && main.enabled(id::kPrintButton) &&
                  main.isOpen();
        });
        const bool told = !install.ui.messages().empty() &&
                          install.ui.messages().back().text.starts_with(kNoMemoryToFinish);
        std::exit(whole && told ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vm::app

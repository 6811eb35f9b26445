// Pictures decoded in the helper process: the same pixels as the library gives in-process,
// pictures that crash or hang the library, and helpers that crash, hang, lie or are missing.
#include <IL/il.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "image/decoder_process.h"
#include "image/decoder_reply.h"
#include "image/header_dimensions.h"
#include "image/library_errors.h"
#include "image/image_library.h"
#include "image/picture_decoder.h"
#include "platform/headless_ui.h"
#include "support/picture_files.h"
#include "support/test_support.h"

namespace vm::image {
namespace {

using namespace std::chrono_literals;

// A valid 2 x 2 GIF with a four-colour palette.
const std::string kGif(
    "GIF89a\x02\x00\x02\x00\x81\x00\x00\x00\x00\x00\xff\x00\x00\x00\xff\x00\x00\x00\xff"
    "\x2c\x00\x00\x00\x00\x02\x00\x02\x00\x00\x02\x03\x44\xb4\x02\x00\x3b",
    42);
constexpr std::size_t kGifLeftAt = 26, kGifTopAt = 28;  // the image descriptor's position

void Put16Le(std::string& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

void Put32Le(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

std::string Be32(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

// A small BMP whose header claims another size.
std::string BmpClaiming(std::uint32_t width, std::uint32_t height, std::size_t keep = 0) {
  std::string bmp = test::BmpBytes(8, 8, 9, 9, 9, 2835);
  Put32Le(bmp, 18, width);
  Put32Le(bmp, 22, height);
  return keep != 0 ? bmp.substr(0, keep) : bmp;
}

std::string GifWithImageAt(std::uint16_t left, std::uint16_t top) {
  std::string gif = kGif;
  Put16Le(gif, kGifLeftAt, left);
  Put16Le(gif, kGifTopAt, top);
  return gif;
}

// A 2 x 2 RGB PSD with the given image resources section (its length first).
std::string Psd(const std::string& resources) {
  std::string psd = "8BPS";
  psd += std::string("\0\1", 2) + std::string(6, '\0') + std::string("\0\3", 2);
  psd += Be32(2) + Be32(2) + std::string("\0\x08\0\x03", 4);
  psd += Be32(0);  // no colour mode data
  psd += resources;
  psd += Be32(0);                     // no layers
  psd += std::string("\0\0", 2);      // raw planes
  psd += std::string(3 * 4, '\x40');  // red, green, blue planes of 2 x 2
  return psd;
}

std::string PsdResource(std::uint8_t nameLength, std::uint32_t size) {
  std::string block = "8BIM" + std::string("\x03\xED", 2);
  block += static_cast<char>(nameLength);
  block += std::string(nameLength % 2 == 0 ? nameLength + 1 : nameLength, 'n');
  block += Be32(size) + std::string(16, '\0');
  return Be32(static_cast<std::uint32_t>(block.size())) + block;
}

// The loaded pixels as the library gives them in this process, from the path.
struct InProcess {
  bool loaded = false;
  std::string error;  // the first pending library error of a failed load
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

InProcess LoadInProcess(const std::string& path, bool flip) {
  InProcess result;
  ilEnable(IL_ORIGIN_SET);
  ilOriginFunc(flip ? IL_ORIGIN_LOWER_LEFT : IL_ORIGIN_UPPER_LEFT);
  ILuint name = 0;
  ilGenImages(1, &name);
  ilBindImage(name);
  result.loaded = ilLoadImage(path.c_str()) == IL_TRUE;
  result.error = ErrorText();
  while (ilGetError() != IL_NO_ERROR) {
  }
  if (result.loaded) {
    result.width = ilGetInteger(IL_IMAGE_WIDTH);
    result.height = ilGetInteger(IL_IMAGE_HEIGHT);
    result.rgba.resize(static_cast<std::size_t>(result.width) * result.height * 4);
    ilCopyPixels(0, 0, 0, result.width, result.height, 1, IL_RGBA, IL_UNSIGNED_BYTE,
                 result.rgba.data());
  }
  ilDeleteImages(1, &name);
  return result;
}

class DecoderHelper : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitImageLibrary(); }

  DecoderHelper() {
    options.messages = {&ui, "Vellumark"};
    options.progress = [this](int percent) { progress.push_back(percent); };
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = root.file(name);
    test::WriteWholeFile(path, bytes);
    return path;
  }

  // A stand-in helper: a shell script run in the helper's place.
  std::string FakeHelper(const std::string& name, const std::string& body) {
    const std::string path = Write(name, "#!/bin/sh\n" + body + "\n");
    chmod(path.c_str(), 0755);
    return path;
  }

  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& message : ui.messages()) texts.push_back(message.text);
    return texts;
  }

  void ClearMessages() {
    ui = ui::HeadlessUi();
    options.messages.ui = &ui;
  }

  // A small picture loaded first: whatever fails after it must leave it as it was.
  SourceImage Loaded() {
    SourceImage picture;
    const std::string path =
        Write("first.png", test::PngBytes(3, 2, test::SolidRgba(3, 2, 10, 20, 30, 255)));
    EXPECT_TRUE(DecodePicture(options, path, picture));
    return picture;
  }

  test::TempDir root;
  ui::HeadlessUi ui;
  std::vector<int> progress;
  DecodeOptions options;
};

// Every format the program opens gives, through the helper, the pixels the library gives in
// this process, in both row orders.
TEST_F(DecoderHelper, EachFormatLoadsTheLibrarysOwnPixels) {
  std::vector<std::string> paths = {
      Write("a.png", test::PngBytes(5, 3, test::SolidRgba(5, 3, 200, 100, 50, 128))),
      Write("a.bmp", test::BmpBytes(5, 3, 10, 20, 30, 2835)),
      Write("a.gif", kGif),
  };
  // The library writes the others itself, from a picture whose pixels all differ.
  ILuint name = 0;
  ilGenImages(1, &name);
  ilBindImage(name);
  std::vector<std::uint8_t> rgb(16 * 16 * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 7);
  ilTexImage(16, 16, 1, 3, IL_RGB, IL_UNSIGNED_BYTE, rgb.data());
  for (const char* extension : {"jpg", "tif", "psd"}) {
    paths.push_back(root.file(std::string("saved.") + extension));
    EXPECT_TRUE(ilSaveImage(paths.back().c_str())) << extension;
  }
  ilDeleteImages(1, &name);

  for (const bool flip : {false, true}) {
    options.flip = flip;
    for (const std::string& path : paths) {
      const InProcess expected = LoadInProcess(path, flip);
      ASSERT_TRUE(expected.loaded) << path;
      SourceImage picture;
      ASSERT_TRUE(DecodePicture(options, path, picture)) << path << " " << Messages()[0];
      EXPECT_EQ(picture.width, expected.width) << path;
      EXPECT_EQ(picture.height, expected.height) << path;
      EXPECT_TRUE(std::equal(expected.rgba.begin(), expected.rgba.end(),
                             picture.inkImage.begin()))
          << path << (flip ? " flipped" : "");
    }
  }
  EXPECT_TRUE(Messages().empty());
}

// The format comes from the extension as the path loader takes it; without one it comes from
// the bytes; a file that matches neither fails with the library's own words.
TEST_F(DecoderHelper, TheExtensionPicksTheFormatAsThePathLoaderDoes) {
  const std::string png = test::PngBytes(2, 2, test::SolidRgba(2, 2, 1, 2, 3, 255));
  const std::vector<std::string> paths = {
      Write("upper.PNG", png),         Write("no-extension", png), Write("unknown.xyz", png),
      Write("png-named.jpg", png),     Write("png-named.bmp", png), Write("junk.xyz", "junk"),
      Write("junk", std::string(64, 'j')),
  };
  for (const std::string& path : paths) {
    ClearMessages();
    const InProcess expected = LoadInProcess(path, false);
    SourceImage picture;
    EXPECT_EQ(DecodePicture(options, path, picture), expected.loaded) << path;
    if (!expected.loaded) {
      EXPECT_EQ(Messages(), std::vector<std::string>{expected.error}) << path;
    }
  }
}

// A 35-byte GIF claiming 65,535 x 65,535 pixels.
std::string HugeGif() {
  std::string gif("GIF89a\xff\xff\xff\xff\0\0\0,\0\0\0\0\xff\xff\xff\xff\0\x02\x0a", 25);
  return gif + std::string(10, '\0');
}

// Pictures whose headers claim sizes that crash the library, or make it take gigabytes, are
// refused from the header alone: the message names the size and the decoder never starts.
TEST_F(DecoderHelper, AHeaderClaimingTooMuchIsRefusedBeforeDecoding) {
  const SourceImage before = Loaded();
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  };
  const Case cases[] = {
      {"38000.bmp", BmpClaiming(38000, 38000),
       "The picture is too large to load: 38000 x 38000 pixels need 20.2 GB of memory."},
      {"widest.bmp", BmpClaiming(2147483647, 8),
       "The picture is too large to load: 2147483647 x 8 pixels need 240.5 GB of memory."},
      {"cut-32768.bmp", BmpClaiming(32768, 32768, 70),
       "The picture is too large to load: 32768 x 32768 pixels need 15.0 GB of memory."},
      {"huge.gif", HugeGif(),
       "The picture is too large to load: 65535 x 65535 pixels need 60.1 GB of memory."},
  };
  options.memoryLimitBytes = 8ull << 30;
  // A decoder that would have to run shows up as a failure of its own.
  options.decoderProgram = "/nonexistent/decoder";
  for (const Case& c : cases) {
    ClearMessages();
    SourceImage picture = before;
    EXPECT_FALSE(DecodePicture(options, Write(c.name, c.bytes), picture)) << c.name;
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.name;
    EXPECT_EQ(picture.inkImage, before.inkImage) << c.name;
    EXPECT_EQ(picture.path, before.path) << c.name;
  }
}

// The helper itself, given pictures that crash, overrun or hang the library inside it with the
// limits a load sets: it ends by a signal, runs out of time or answers with the library's error,
// and this process goes on.
TEST_F(DecoderHelper, PicturesThatBreakTheLibraryEndOnlyTheHelper) {
  const std::string png = test::PngBytes(4, 4, test::SolidRgba(4, 4, 1, 2, 3, 255));
  struct Case {
    const char* name;
    std::string bytes;
    DecoderEnd end;
  };
  const Case cases[] = {
      {"38000.bmp", BmpClaiming(38000, 38000), DecoderEnd::kSignalled},
      {"100000.bmp", BmpClaiming(100000, 100000), DecoderEnd::kSignalled},
      {"widest.bmp", BmpClaiming(2147483647, 8), DecoderEnd::kSignalled},
      {"cut-32768.bmp", BmpClaiming(32768, 32768, 70), DecoderEnd::kSignalled},
      {"huge-resource.psd", Psd(PsdResource(0, 0x80000010u)), DecoderEnd::kSignalled},
      {"ends-in-chunk.png", png.substr(0, 33) + std::string("\0\0\0\x10tEXt", 8),
       DecoderEnd::kTimedOut},
      {"ends-after-chunk.png", png.substr(0, 33) + std::string("\0\0\0\0tEXt\0\0\0\0", 12),
       DecoderEnd::kTimedOut},
      // Ended by its address-space limit long before it grows to gigabytes: the library's
      // own "out of memory" comes back as an answer.
      {"huge.gif", HugeGif(), DecoderEnd::kExited},
  };
  constexpr std::uint64_t kMostPixels = (256ull << 20) / kLoadedBytesPerPixel;
  constexpr std::uint64_t kAddressSpaceBytes = (256ull << 20) + 16 * kMostPixels;
  for (const Case& c : cases) {
    const std::string path = Write(c.name, c.bytes);
    const int picture = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const int pixels = ::memfd_create("test-pixels", MFD_CLOEXEC);
    ASSERT_GE(picture, 0);
    ASSERT_GE(pixels, 0);
    DecoderLaunch launch;
    launch.program = FindDecoderProgram();
    launch.arguments = {c.name, "0", "2", std::to_string(kAddressSpaceBytes),
                        std::to_string(kMostPixels)};
    launch.pictureFd = picture;
    launch.pixelFd = pixels;
    launch.timeLimit = 2s;
    const DecoderRun run = RunDecoder(launch);
    ::close(picture);
    ::close(pixels);
    // The processor-time limit may end an endless loop before the clock does.
    const bool outOfTime = run.end == DecoderEnd::kTimedOut ||
                           (run.end == DecoderEnd::kSignalled && run.signal == SIGXCPU);
    if (c.end == DecoderEnd::kTimedOut) {
      EXPECT_TRUE(outOfTime) << c.name << " exit " << run.exitCode << " signal " << run.signal;
      continue;
    }
    EXPECT_EQ(run.end, c.end) << c.name << " exit " << run.exitCode << " signal " << run.signal;
    if (c.end == DecoderEnd::kSignalled) {
      EXPECT_EQ(run.signal, SIGSEGV) << c.name;
    }
    if (c.end == DecoderEnd::kExited) {
      const std::optional<DecoderReply> reply = ParseDecoderReply(run.reply, 0);
      ASSERT_TRUE(reply.has_value()) << c.name;
      EXPECT_EQ(LibraryErrorText(reply->errorCode), "OUT OF MEMORY") << c.name;
    }
  }
}

// Variants of the findings that do not break this build of the library still end in a picture
// or in one message.
TEST_F(DecoderHelper, NearMissesEndInAPictureOrOneMessage) {
  const SourceImage before = Loaded();
  const std::pair<const char*, std::string> cases[] = {
      {"top.gif", GifWithImageAt(0, 32768)},
      {"left.gif", GifWithImageAt(65280, 0)},
      {"no-resources.psd", Psd(Be32(0))},
      {"long-name.psd", Psd(PsdResource(255, 4))},
  };
  options.memoryLimitBytes = 256u << 20;
  options.decoderTimeLimit = 2s;
  for (const auto& [name, bytes] : cases) {
    ClearMessages();
    SourceImage picture = before;
    if (DecodePicture(options, Write(name, bytes), picture)) continue;
    EXPECT_EQ(ui.messages().size(), 1u) << name;
    EXPECT_EQ(picture.inkImage, before.inkImage) << name;
    EXPECT_EQ(picture.path, before.path) << name;
  }
}

// A helper that crashes, hangs, lies, gives up or is not there: a clear message each time, and
// the picture loaded before stays.
TEST_F(DecoderHelper, HelpersThatFailGiveAClearMessage) {
  const SourceImage before = Loaded();
  const std::string path =
      Write("next.png", test::PngBytes(2, 2, test::SolidRgba(2, 2, 1, 1, 1, 255)));
  // A reply that claims a 2 x 2 picture, over a pixel file the script leaves empty.
  const std::string lie =
      "printf 'VMD1\\0\\0\\0\\0\\0\\0\\0\\0\\2\\0\\0\\0\\2\\0\\0\\0\\20\\0\\0\\0"
      "\\0\\0\\0\\0\\0\\0\\0\\0' >&5";
  const std::pair<std::string, std::string> cases[] = {
      {FakeHelper("crashes", "kill -SEGV $$"),
       "The picture could not be read: the decoder stopped (signal 11)"},
      {FakeHelper("is-killed", "kill -KILL $$"),
       "The picture could not be read: the decoder stopped (signal 9)"},
      {FakeHelper("hangs", "exec sleep 30"),
       "The picture could not be read: the decoder took longer than 1 s"},
      {FakeHelper("lies", lie), "The picture could not be read: the decoder gave no usable answer"},
      {FakeHelper("gives-up", "exit 3"),
       "The picture could not be read: the decoder gave no usable answer"},
      {FakeHelper("says-nothing", "exit 0"),
       "The picture could not be read: the decoder gave no usable answer"},
      {root.file("not-there"),
       "The picture could not be read: the decoder program vellumark-decoder is missing"},
  };
  options.decoderTimeLimit = 1s;
  for (const auto& [helper, message] : cases) {
    ClearMessages();
    progress.clear();
    options.decoderProgram = helper;
    SourceImage picture = before;
    EXPECT_FALSE(DecodePicture(options, path, picture)) << helper;
    EXPECT_EQ(Messages(), std::vector<std::string>{message}) << helper;
    EXPECT_EQ(picture.inkImage, before.inkImage) << helper;
    EXPECT_EQ(picture.path, before.path) << helper;
    if (helper == root.file("hangs")) {
      // The caller heard from the loader while it waited.
      EXPECT_GE(progress.size(), 5u);
      for (const int percent : progress) EXPECT_EQ(percent, 1);
    }
  }
  // The texts come from the caller, in its language.
  ClearMessages();
  options.decoderProgram = root.file("crashes");
  options.texts.stopped = "Das Bild konnte nicht gelesen werden: der Decoder wurde beendet (Signal #)";
  SourceImage picture;
  EXPECT_FALSE(DecodePicture(options, path, picture));
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "Das Bild konnte nicht gelesen werden: der Decoder wurde beendet "
                            "(Signal 11)"});
}

// A header that claims more pixels than memory allows is refused before any helper starts.
TEST_F(DecoderHelper, AHugeClaimInTheHeaderIsRefusedAtOnce) {
  const SourceImage before = Loaded();
  std::string png = test::PngBytes(4, 4, test::SolidRgba(4, 4, 1, 2, 3, 255));
  Put32Le(png, 16, 0xA0860100);  // IHDR width and height 100,000, big-endian
  Put32Le(png, 20, 0xA0860100);
  const std::vector<std::uint8_t> head(png.begin(), png.end());
  if (!PictureDimensionsFromBytes(head)) GTEST_SKIP() << "no header reader for PNG yet";
  // A helper that would hang shows that none was started.
  options.decoderProgram = FakeHelper("hangs", "exec sleep 30");
  SourceImage picture = before;
  EXPECT_FALSE(DecodePicture(options, Write("huge.png", png), picture));
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(Messages()[0],
            "The picture is too large to load: 100000 x 100000 pixels need 140.0 GB of memory.");
  EXPECT_EQ(picture.inkImage, before.inkImage);
  EXPECT_EQ(picture.path, before.path);
}

}  // namespace
}  // namespace vm::image

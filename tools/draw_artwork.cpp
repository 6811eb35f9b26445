// vellumark-artwork: writes the program's own pictures as PNG files.
//
//   vellumark-artwork OUTDIR
//   vellumark-artwork --icon SIZE FILE
//
// The first form writes each picture as OUTDIR/<name without '#'>.png, e.g. 142.png and
// icon.png. The second draws the program's icon SIZE x SIZE pixels into FILE, for the icon
// theme's folders; the folders on the way are made.

#include <QImage>
#include <QString>

#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

#include "app/artwork.h"

namespace {

// The largest icon any theme asks for is 512 pixels; this leaves room and refuses nonsense.
constexpr int kMaxIconSize = 1024;

QImage ToImage(const vm::ui::PixelBuffer& buffer) {
  QImage image(buffer.width, buffer.height, QImage::Format_ARGB32);
  for (int y = 0; y < buffer.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    const std::uint8_t* pixel =
        buffer.bgra.data() + static_cast<size_t>(y) * static_cast<size_t>(buffer.width) * vm::ui::kBytesPerPixel;
    for (int x = 0; x < buffer.width; ++x, pixel += vm::ui::kBytesPerPixel) {
      line[x] = qRgba(pixel[2], pixel[1], pixel[0], pixel[3]);
    }
  }
  return image;
}

bool MakeFolder(const std::filesystem::path& folder) {
  if (folder.empty()) return true;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::cerr << "vellumark-artwork: cannot create " << folder << ": " << error.message() << "\n";
    return false;
  }
  return true;
}

bool WritePng(const vm::ui::PixelBuffer& picture, const std::filesystem::path& path) {
  if (!ToImage(picture).save(QString::fromStdString(path.string()), "PNG")) {
    std::cerr << "vellumark-artwork: cannot write " << path << "\n";
    return false;
  }
  return true;
}

int WriteAllArtwork(const std::filesystem::path& folder) {
  if (!MakeFolder(folder)) return 1;
  for (std::string_view name : vm::app::ArtworkNames()) {
    std::string file(name);
    if (!file.empty() && file.front() == '#') file.erase(0, 1);
    if (!WritePng(vm::app::DrawArtwork(name), folder / (file + ".png"))) return 1;
  }
  return 0;
}

int WriteIcon(std::string_view sizeText, const std::filesystem::path& path) {
  int size = 0;
  const auto [end, error] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
  if (error != std::errc() || end != sizeText.data() + sizeText.size() || size < 1 || size > kMaxIconSize) {
    std::cerr << "vellumark-artwork: the icon size must be 1 to " << kMaxIconSize << " pixels, not '"
              << sizeText << "'\n";
    return 2;
  }
  if (!MakeFolder(path.parent_path())) return 1;
  return WritePng(vm::app::DrawArtworkSized("icon", size, size), path) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) != "--icon") return WriteAllArtwork(argv[1]);
  if (argc == 4 && std::string_view(argv[1]) == "--icon") return WriteIcon(argv[2], argv[3]);
  std::cerr << "usage: vellumark-artwork OUTDIR\n"
               "       vellumark-artwork --icon SIZE FILE\n";
  return 2;
}

// vellumark-artwork: writes the program's own pictures as PNG files.
//
//   vellumark-artwork OUTDIR
//
// Each picture becomes OUTDIR/<name without '#'>.png, e.g. 142.png and icon.png.

#include <QImage>
#include <QString>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "app/artwork.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vellumark-artwork OUTDIR\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::cerr << "vellumark-artwork: cannot create " << folder << ": " << error.message() << "\n";
    return 1;
  }
  for (std::string_view name : vm::app::ArtworkNames()) {
    std::string file(name);
    if (!file.empty() && file.front() == '#') file.erase(0, 1);
    const std::filesystem::path path = folder / (file + ".png");
    if (!ToImage(vm::app::DrawArtwork(name)).save(QString::fromStdString(path.string()), "PNG")) {
      std::cerr << "vellumark-artwork: cannot write " << path << "\n";
      return 1;
    }
  }
  return 0;
}

/*
 * Builds small image files in memory so tests need no stored picture files. PngBytes writes the
 * PNG signature, then IHDR, an optional pHYs, IDAT and IEND chunks. Chunk frames each of these
 * with a big-endian length and a CRC-32. StoredZlib wraps the pixel rows in uncompressed deflate
 * blocks. BmpBytes writes a 54-byte header and zero-padded rows of one colour, and SolidRgba makes
 * the RGBA buffer that PngBytes reads.
 */
#include "support/picture_files.h"

#include <array>

namespace vm::test {

namespace {

// Most significant byte first, the order PNG uses for lengths, sizes and CRCs.
void Put32Be(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// Least significant byte first, the order of the BMP header fields.
void Put32Le(std::string& out, std::uint32_t v) {
  for (int shift = 0; shift <= 24; shift += 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void Put16Le(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

// Standard CRC-32 over the bytes. The 256-entry table is built once, on the first call, and an
// empty string gives 0.
std::uint32_t Crc32(const std::string& bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// The length counts only the data, while the CRC covers the four type bytes plus the data, so the
// empty IEND still gets a CRC of its type. type must point at four readable characters.
void Chunk(std::string& png, const char* type, const std::string& data) {
  Put32Be(png, static_cast<std::uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  png += body;
  Put32Be(png, Crc32(body));
}

// A zlib stream holding `raw` in stored (uncompressed) deflate blocks.
std::string StoredZlib(const std::string& raw) {
  std::string out = "\x78\x01";
  std::size_t pos = 0;
  // The do-while gives an empty raw one final block of length 0. Longer input is split: 70000
  // bytes give a 65535-byte block flagged 0 and a final 4465-byte block flagged 1.
  do {
    const std::size_t size = std::min<std::size_t>(65535, raw.size() - pos);
    const bool last = pos + size == raw.size();
    out += static_cast<char>(last ? 1 : 0);
    Put16Le(out, static_cast<std::uint16_t>(size));
    // The second length is the ones' complement of the first, and decoders check one against the
    // other.
    Put16Le(out, static_cast<std::uint16_t>(~size));
    out.append(raw, pos, size);
    pos += size;
  } while (pos < raw.size());
  // Adler-32 of the uncompressed bytes, stored big-endian after the blocks; for empty input it
  // stays 1.
  std::uint32_t a = 1, b = 0;
  for (unsigned char byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  Put32Be(out, (b << 16) | a);
  return out;
}

}  // namespace

std::vector<std::uint8_t> SolidRgba(int width, int height, std::uint8_t r, std::uint8_t g,
                                    std::uint8_t b, std::uint8_t a) {
  std::vector<std::uint8_t> pixels;
  // Four bytes per pixel, so 3x2 pixels reserve 24 bytes.
  pixels.reserve(static_cast<std::size_t>(width) * height * 4);
  for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {r, g, b, a});
  return pixels;
}

std::string PngBytes(int width, int height, const std::vector<std::uint8_t>& rgba,
                     std::optional<PngDensity> density) {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  Put32Be(header, static_cast<std::uint32_t>(width));
  Put32Be(header, static_cast<std::uint32_t>(height));
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, no interlace
  Chunk(png, "IHDR", header);
  if (density) {
    std::string phys;
    Put32Be(phys, density->x);
    Put32Be(phys, density->y);
    phys += static_cast<char>(density->unit);
    Chunk(png, "pHYs", phys);
  }
  std::string raw;
  // Each scanline is one filter byte followed by width*4 pixel bytes, so 2x2 pixels give 2*(1+8) =
  // 18 raw bytes.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // no row filter
    raw.append(reinterpret_cast<const char*>(rgba.data()) + y * rowBytes, rowBytes);
  }
  Chunk(png, "IDAT", StoredZlib(raw));
  Chunk(png, "IEND", "");
  return png;
}

std::string BmpBytes(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                     std::int32_t pixelsPerMetre) {
  // BMP rows are padded to a multiple of four bytes: width 5 gives 15 bytes, rounded up to 16,
  // while width 4 gives exactly 12.
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
  const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);
  std::string bmp = "BM";
  // The file size is the 14-byte file header plus the 40-byte info header plus the pixel bytes.
  // The next fields are the reserved zero, the pixel offset 54 and the info header size 40.
  Put32Le(bmp, 54 + imageBytes);
  Put32Le(bmp, 0);
  Put32Le(bmp, 54);
  Put32Le(bmp, 40);
  Put32Le(bmp, static_cast<std::uint32_t>(width));
  Put32Le(bmp, static_cast<std::uint32_t>(height));
  // One plane and 24 bits per pixel, then compression 0, the pixel byte count and the same density
  // on both axes; the two palette counts stay 0.
  Put16Le(bmp, 1);
  Put16Le(bmp, 24);
  Put32Le(bmp, 0);
  Put32Le(bmp, imageBytes);
  Put32Le(bmp, static_cast<std::uint32_t>(pixelsPerMetre));
  Put32Le(bmp, static_cast<std::uint32_t>(pixelsPerMetre));
  Put32Le(bmp, 0);
  Put32Le(bmp, 0);
  for (int y = 0; y < height; ++y) {
    std::string row;
    // Each pixel is stored blue, green, red, as BMP orders them, and resize pads the row to
    // rowBytes with zeros.
    for (int x = 0; x < width; ++x) row += {static_cast<char>(b), static_cast<char>(g),
                                            static_cast<char>(r)};
    row.resize(rowBytes, '\0');
    bmp += row;
  }
  return bmp;
}

}  // namespace vm::test

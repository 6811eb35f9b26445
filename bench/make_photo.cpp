// Writes the photo-like 6000 x 4000 test picture that bench/whole_process.sh times the programs
// on; the file kind follows the name's extension.
#include <cstdio>

#include "image/image_library.h"
#include "photo_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_make_photo FILE.png\n");
    return 2;
  }
  vm::image::InitImageLibrary();
  if (vm::bench::WritePhotoFile(argv[1])) return 0;
  std::fprintf(stderr, "cannot write %s\n", argv[1]);
  return 1;
}

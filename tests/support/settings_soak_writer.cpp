// Test-only writer for the settings soak test: clears what killed writers left, as the program's
// start does, then makes the program's settings writes one after another until it is killed.
// Arguments: the per-user folder, the shared folder, the write to begin with (counted through
// alternating odd and even rounds), and how many writes to make (0 or none: until killed).
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/file_replace.h"
#include "support/settings_soak_writes.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const vm::settings::SettingsFiles files{argv[1], argv[2], nullptr};
  const long first = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 0;
  const long count = argc > 4 ? std::strtol(argv[4], nullptr, 10) : 0;
  vm::platform::RemoveLeftoverTemporaries(files.userFolder);
  vm::platform::RemoveLeftoverTemporaries(files.sharedFolder);
  const std::vector<std::function<void()>> rounds[] = {vm::test::SoakWrites(files, true),
                                                       vm::test::SoakWrites(files, false)};
  const long perRound = static_cast<long>(rounds[0].size());
  for (long n = first; count == 0 || n < first + count; ++n) {
    rounds[(n / perRound) % 2][static_cast<std::size_t>(n % perRound)]();
  }
  return 0;
}

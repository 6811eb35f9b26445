/*
 * Implements the shared test helpers. TempDir creates a unique folder and removes it with its
 * contents when it goes out of scope. ScopedVariable swaps an environment variable and restores it
 * afterwards. The file functions read, write and list files and build fake folder layouts for an
 * installation or a USB device.
 */
#include "support/test_support.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vm::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vellumark-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, so the pattern is passed as writable data and
  // then kept as the path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ScopedVariable::ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
  // The old value is copied before setenv or unsetenv can change what getenv pointed at. Only the
  // name pointer is kept, so the caller's string must outlive the object.
  if (const char* old = std::getenv(name)) saved_ = old;
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

ScopedVariable::~ScopedVariable() {
  // A variable that was unset before construction is unset again, not set to an empty value.
  if (saved_) {
    setenv(name_, saved_->c_str(), 1);
  } else {
    unsetenv(name_);
  }
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  // Streaming the whole buffer reads every byte, and a file that cannot be opened yields an empty
  // string.
  out << in.rdbuf();
  return out.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // A failure to open or to write shows up only in the stream state after the write.
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool FileExists(const std::string& path) {
  // stat also succeeds for folders, so this is true for them too.
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

void MakeFolder(const std::string& path) { std::filesystem::create_directories(path); }

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator has no defined order, so the names are sorted before tests compare them to
  // fixed lists.
  std::sort(names.begin(), names.end());
  return names;
}

void MakeInstallationFolders(const TempDir& root, const std::string& profileFolder) {
  for (const char* folder : {"user", "shared", "program"}) MakeFolder(root.file(folder));
  // Without a profile folder, only the three empty folders are made.
  if (profileFolder.empty()) return;
  for (const char* name : {"sRGB.icm", "RAR711A2.VER"}) {
    WriteWholeFile(root.file("program/") + name, ReadWholeFile(profileFolder + "/" + name));
  }
}

void PlugInUsbDevice(const TempDir& bus, const std::string& name, const char* product,
                     const char* serial, const char* interfaceClass) {
  const std::string device = bus.file(name);
  MakeFolder(device);
  WriteWholeFile(device + "/idVendor", "06bc\n");
  WriteWholeFile(device + "/idProduct", std::string(product) + "\n");
  WriteWholeFile(device + "/serial", std::string(serial) + "\n");
  // The interface sits in a subfolder named after the device plus ":1.0". Every value is written
  // with a trailing newline.
  MakeFolder(device + "/" + name + ":1.0");
  WriteWholeFile(device + "/" + name + ":1.0/bInterfaceClass", std::string(interfaceClass) + "\n");
}

}  // namespace vm::test

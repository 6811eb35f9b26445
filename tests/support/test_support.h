// Small helpers shared by the tests: throwaway folders and whole-file reads and writes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vm::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Sets or clears an environment variable for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
void MakeFolder(const std::string& path);
// The names in a folder, sorted.
std::vector<std::string> FolderEntries(const std::string& folder);

// A USB device folder under `bus` as the kernel lists it: the maker's id 06bc, `product`,
// `serial`, and one interface of the class `interfaceClass` ("07" for printers).
void PlugInUsbDevice(const TempDir& bus, const std::string& name, const char* product,
                     const char* serial, const char* interfaceClass);

// The folders of a program installation under root: "user", "shared" and "program", with the
// program's own colour profiles copied into "program" from profileFolder (where the build
// writes them) when one is given.
void MakeInstallationFolders(const TempDir& root, const std::string& profileFolder = "");

}  // namespace vm::test

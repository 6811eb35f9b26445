// The Debian package as a user's machine gets it: built by CPack from this build, unpacked into a
// throwaway root (no maintainer script runs), and its command line run from there by a user
// without privileges, with no build folder to lean on.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/picture_files.h"
#include "support/test_support.h"

namespace {

using vm::test::ChildOptions;
using vm::test::ChildRun;
using vm::test::RunChild;

const std::string kBuild = VELLUMARK_BUILD_DIR;

std::string Described(const ChildRun& run) {
  return "exit " + std::to_string(run.exitStatus) + (run.timedOut ? " (timed out)" : "") + ":\n" +
         run.output;
}

bool IsFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The one package file in `folder`.
std::string PackageIn(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".deb") found.push_back(entry.path().string());
  }
  return found.size() == 1 ? found.front() : "";
}

// Everyone may read and enter `path` and the folders above it up to `top`, as the installed
// files are for every user.
void OpenToAll(const std::string& top) {
  ::chmod(top.c_str(), 0755);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
    if (entry.is_directory()) ::chmod(entry.path().c_str(), 0755);
  }
}

// The command run as the unprivileged "nobody" when the test runs as root, else as the user.
std::vector<std::string> AsUnprivileged(std::vector<std::string> command) {
  if (::geteuid() != 0) return command;
  std::vector<std::string> wrapped{"setpriv", "--reuid=nobody", "--regid=nogroup",
                                   "--clear-groups", "--"};
  wrapped.insert(wrapped.end(), command.begin(), command.end());
  return wrapped;
}

TEST(DebianPackage, UnpacksToTheInstalledLayoutAndRunsFromThere) {
#ifdef VELLUMARK_SANITIZED
  GTEST_SKIP() << "the sanitized build is for tests, never for a package";
#endif
  vm::test::TempDir work;
  const std::string packages = work.file("packages");
  const ChildRun made = RunChild({"cpack", "-G", "DEB", "--config", kBuild + "/CPackConfig.cmake",
                                  "-B", packages},
                                 {.environment = {}, .timeout = std::chrono::seconds(600)});
  ASSERT_TRUE(made.exited && made.exitStatus == 0) << Described(made);
  const std::string package = PackageIn(packages);
  ASSERT_FALSE(package.empty()) << "no single .deb in " << packages;

  // The dependencies come from the libraries the programs link.
  const ChildRun depends = RunChild({"dpkg-deb", "--field", package, "Depends"});
  ASSERT_EQ(depends.exitStatus, 0) << Described(depends);
  for (const char* library : {"libqt6widgets6", "libdevil1c2", "liblcms2-2", "libcups2",
                              "libseccomp2", "libc6"}) {
    EXPECT_NE(depends.output.find(library), std::string::npos) << depends.output;
  }
  const ChildRun control = RunChild({"dpkg-deb", "--control", package, work.file("control")});
  ASSERT_EQ(control.exitStatus, 0) << Described(control);
  for (const char* script : {"postinst", "postrm"}) {
    const std::string path = work.file(std::string("control/") + script);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0) << script;
    EXPECT_TRUE(info.st_mode & S_IXUSR) << script << " is not executable";
  }

  const std::string root = work.file("root");
  const ChildRun unpacked = RunChild({"dpkg", "-x", package, root});
  ASSERT_EQ(unpacked.exitStatus, 0) << Described(unpacked);
  for (const char* file :
       {"usr/bin/vellumark", "usr/bin/vellumark-print", "usr/libexec/vellumark/vellumark-decoder",
        "usr/share/vellumark/sRGB.icm", "usr/share/vellumark/RAR711A2.VER",
        "usr/share/vellumark/Deutsch.lang", "usr/share/vellumark/manual/index.html",
        "usr/share/vellumark/config/dark-transfer-strong-white.vcfg",
        "usr/share/man/man1/vellumark-print.1", "usr/share/man/man1/vellumark.1",
        "usr/share/applications/vellumark.desktop",
        "usr/share/metainfo/net.vellumark.Vellumark.metainfo.xml",
        "usr/share/icons/hicolor/48x48/apps/vellumark.png",
        "usr/share/icons/hicolor/scalable/apps/vellumark.svg"}) {
    EXPECT_TRUE(IsFile(root + "/" + file)) << file;
  }

  // What the maintainer script would make: the all-users folder with the model it serves.
  const std::string shared = root + "/var/lib/Vellumarkf";
  vm::test::MakeFolder(shared);
  vm::test::WriteWholeFile(shared + "/Vellumarkf.ini", "[Install]\r\nModel=V711IR\r\n");
  const std::string home = work.file("home");
  vm::test::MakeFolder(home);
  vm::test::WriteWholeFile(home + "/photo.png",
                           vm::test::PngBytes(6, 4, vm::test::SolidRgba(6, 4, 40, 90, 200, 255)));
  OpenToAll(work.path());
  ::chmod(shared.c_str(), 0777);
  ::chmod((shared + "/Vellumarkf.ini").c_str(), 0666);
  ::chmod(home.c_str(), 0777);

  const ChildOptions options{
      .environment = {"PATH=/usr/bin:/bin", "HOME=" + home, "TMPDIR=" + home,
                      "VELLUMARK_USER_DIR=" + home + "/settings",
                      "VELLUMARK_SHARED_DIR=" + shared},
      .timeout = std::chrono::seconds(120),
      .maxOutput = 1 << 20};
  const std::string program = root + "/usr/bin/vellumark-print";
  const ChildRun version = RunChild(AsUnprivileged({program, "--version"}), options);
  ASSERT_TRUE(version.exited && version.exitStatus == 0) << Described(version);
  EXPECT_EQ(version.output, "vellumark-print 3.1.0\n");

  // Loading decodes in the installed helper and converts with the installed profiles.
  const ChildRun info = RunChild(
      AsUnprivileged({program, "--quiet", "--info", "--planes", home + "/planes", home + "/photo.png"}),
      options);
  ASSERT_TRUE(info.exited && info.exitStatus == 0) << Described(info);
  EXPECT_NE(info.output.find("\"pixels\": {\"width\": 6, \"height\": 4}"), std::string::npos)
      << info.output;
  EXPECT_TRUE(IsFile(home + "/planes/white.pgm"));
}

}  // namespace

# Shared by the run and test commands: installs what is missing and builds the program.
# Debian 12; run as root, or as a user with sudo for the package installs.

VELLUMARK_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian packages the build, the program and its tests need.
VELLUMARK_PACKAGES=(
  g++ make cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libdevil-dev liblcms2-dev libcups2-dev
  libseccomp-dev  # the picture decoder helper's system-call filter
  cups  # the spooler tests run a private cupsd
  xvfb x11-utils  # the window test shows the program on a virtual X display
  openbox xdotool  # ... under a real window manager, driven by synthetic key presses
  fonts-dejavu-core
  ghostscript  # the job tests render each job into its toner separations
  locales-all  # number tests run under a German locale, whose decimal separator is a comma
  clang libclang-rt-14-dev  # the fuzz targets (scripts/fuzz.sh) are built with libFuzzer
  dpkg-dev file  # the Debian package: its library dependencies are read from the programs
  desktop-file-utils appstream  # the menu entry and the software-centre record are validated
  man-db groff-base  # the manual pages are rendered in the tests
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing_packages() {
  local missing=()
  local package
  for package in "${VELLUMARK_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

# build_tree FOLDER [extra cmake options...]: configures once, then builds incrementally.
build_tree() {
  local folder="$1"
  shift
  cmake -S "$VELLUMARK_ROOT" -B "$VELLUMARK_ROOT/$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELLUMARK_WERROR=ON "$@" >/dev/null
  cmake --build "$VELLUMARK_ROOT/$folder" -j "$(nproc)"
}

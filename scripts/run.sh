#!/usr/bin/env bash
# Installs what is missing, builds Vellumark and starts it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
build_tree build

# An installation makes the all-users data folder, writable for the user, and records the
# printer model it serves.
shared="${VELLUMARK_SHARED_DIR:-/var/lib/Vellumarkf}"
if [ ! -d "$shared" ]; then
  as_root mkdir -p "$shared"
  as_root chown "$(id -u):$(id -g)" "$shared"
  printf '[Install]\r\nModel=%s\r\n' "${VELLUMARK_MODEL:-V711IR}" > "$shared/Vellumarkf.ini"
fi

# The configurations delivered with the program, which "Load Settings" offers every user. One
# already there is left as it is, as an installation of a newer version would.
for delivered in "$VELLUMARK_ROOT"/data/config/*.vcfg; do
  target="$shared/$(basename "$delivered")"
  [ -e "$target" ] && continue
  if [ -w "$shared" ]; then
    install -m 0644 "$delivered" "$target"
  else
    as_root install -m 0644 "$delivered" "$target"
  fi
done

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "vellumark: no display found; set DISPLAY, or QT_QPA_PLATFORM=offscreen for a window-less run" >&2
fi
exec "$VELLUMARK_ROOT/build/bin/vellumark"

#!/usr/bin/env bash
# Times the whole picture pipeline as a user runs it, `vellumark-print --planes` (open, colour
# transform, grids, the sheet's preview, toner planes written as files) and `vellumark-print
# --job` (the same up to the planes, then the whole print job written as one file) and
# `vellumark-print --queue` (the same job sent to a raw queue of a private cupsd on loopback,
# which prints it to a listener that drops the bytes), on a generated 6000 x 4000 photo-like
# PNG, beside ImageMagick converting the same file with the same two profiles. Several runs
# each, taken in turn; prints the median wall time and the median peak memory of each.
# Usage: bench/whole_process.sh BIN_DIR [RUNS]
set -euo pipefail

bin="${1:?usage: whole_process.sh BIN_DIR [RUNS]}"
runs="${2:-3}"
convert_program=/usr/bin/convert  # ImageMagick itself, not a wrapper earlier on the PATH
time_program=/usr/bin/time        # GNU time, for the peak memory
# Files go to memory when there is room: the disk of a virtual machine flushing the previous
# run's 100 MB would be timed rather than the programs.
if [ "$(df --output=avail -k /dev/shm 2>/dev/null | tail -1)" -gt 2000000 ] 2>/dev/null; then
  work="$(mktemp -d -p /dev/shm)"
else
  work="$(mktemp -d)"
fi
cups_pid=""
listener_pid=""
# Ends our own server and listener only, by the ids we started them with.
stop() {
  if [ -n "$1" ] && kill "$1" 2>/dev/null; then wait "$1" 2>/dev/null || true; fi
}
cleanup() {
  stop "$cups_pid"
  stop "$listener_pid"
  rm -rf "$work"
}
trap cleanup EXIT

"$bin/bench_make_photo" "$work/photo.png"

# The print server: a cupsd of our own on a free loopback port, with its folders under $work and
# nothing from the machine's configuration, and one raw queue printing to the listener.
# Looks in the sbin folders too, which a user's PATH often leaves out.
find_program() {
  PATH="$PATH:/usr/sbin:/sbin:/usr/local/sbin" command -v "$1" || {
    echo "$1 is missing: install the Debian package \"cups\" (scripts/bench.sh does)" >&2
    exit 1
  }
}
cupsd_program="$(find_program cupsd)"
lpadmin_program="$(find_program lpadmin)"
lpstat_program="$(find_program lpstat)"
queue=bench-R711

coproc listener { exec "$bin/bench_discard_listener"; }
listener_pid="$listener_PID"
read -r listener_port <&"${listener[0]}"

cups="$work/cups"
mkdir -p "$cups"/{etc,spool/tmp,cache,state,log}
# Backends run as lp and read the spooled job below these folders.
chmod 755 "$work" "$cups"
{
  echo "ServerRoot $cups/etc"
  echo "RequestRoot $cups/spool"
  echo "TempDir $cups/spool/tmp"
  echo "CacheDir $cups/cache"
  echo "StateDir $cups/state"
  echo "ErrorLog $cups/log/error_log"
  echo "AccessLog $cups/log/access_log"
  echo "PageLog $cups/log/page_log"
  echo "FileDevice No"
  if [ "$(id -u)" -eq 0 ]; then
    echo "User lp"
    echo "Group lp"
    echo "SystemGroup root"
    chown root:lp "$cups"/{etc,spool,spool/tmp,cache,state,log}
  fi
} >"$cups/etc/cups-files.conf"

# A port nothing answers on; cupsd is started again on another should something take it first.
free_port() {
  local port
  for ((;;)); do
    port=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return
    fi
  done
}

for ((attempt = 0; attempt < 3; attempt++)); do
  cups_port="$(free_port)"
  cat >"$cups/etc/cupsd.conf" <<CONF
LogLevel warn
Listen 127.0.0.1:$cups_port
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
ServerAlias *
DefaultAuthType None
ErrorPolicy abort-job
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
DefaultPolicy default
CONF
  rm -f "$cups/log/error_log"
  "$cupsd_program" -f -c "$cups/etc/cupsd.conf" -s "$cups/etc/cups-files.conf" \
    </dev/null >"$cups/log/cupsd.out" 2>&1 &
  cups_pid=$!
  for ((tries = 0; tries < 150; tries++)); do
    # lpstat -r succeeds either way; only its words tell.
    if [ "$(LC_ALL=C "$lpstat_program" -h "127.0.0.1:$cups_port" -r 2>/dev/null)" = \
        "scheduler is running" ]; then
      break 2
    fi
    if ! kill -0 "$cups_pid" 2>/dev/null ||
        grep -qs "Unable to open listen socket" "$cups/log/error_log"; then
      break
    fi
    sleep 0.1
  done
  stop "$cups_pid"
  cups_pid=""
done
if [ -z "$cups_pid" ]; then
  echo "the private cupsd did not start:" >&2
  cat "$cups/log/cupsd.out" "$cups/log/error_log" >&2 2>/dev/null
  exit 1
fi
cups_server="127.0.0.1:$cups_port"
"$lpadmin_program" -h "$cups_server" -p "$queue" -E -v "socket://127.0.0.1:$listener_port"

# Waits until the queue has passed every job on to the listener, so that no run shares the
# machine with the one before it still printing.
wait_until_printed() {
  while [ -n "$("$lpstat_program" -h "$cups_server" -o "$queue" 2>/dev/null)" ]; do
    sleep 0.02
  done
}

# vellumark-print reads its settings from folders of its own here, as on a fresh installation.
export VELLUMARK_USER_DIR="$work/user" VELLUMARK_SHARED_DIR="$work/shared"
mkdir -p "$VELLUMARK_SHARED_DIR"

# run NAME COMMAND...: one timed run; appends "seconds kilobytes" to $work/NAME. The outputs of
# the run before are removed first, so each run writes new files, as both programs would.
run() {
  local name="$1"
  shift
  rm -rf "$work/planes" "$work/out.tif" "$work/photo.prn"
  wait_until_printed
  "$time_program" -v -o "$work/time.txt" "$@" >/dev/null
  awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0
                                        for (i = 1; i <= n; i++) s = s * 60 + t[i] }
              /Maximum resident set size/ { kb = $2 }
              END { print s, kb }' "$work/time.txt" >>"$work/$name"
}

median() {  # median of column $2 of file $1
  sort -n -k"$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}

vellumark_print=("$bin/vellumark-print" --quiet --planes "$work/planes" "$work/photo.png")
vellumark_job=("$bin/vellumark-print" --quiet --job "$work/photo.prn" "$work/photo.png")
vellumark_queue=(env CUPS_SERVER="$cups_server" "$bin/vellumark-print" --quiet --queue "$queue"
  "$work/photo.png")
imagemagick=("$convert_program" "$work/photo.png" -profile "$bin/sRGB.icm"
  -profile "$bin/RAR711A2.VER" "$work/out.tif")

# Each program's runs come one after the other, after one run that is not counted: on a virtual
# machine the first touch of memory another program just gave back can cost more than the work.
"${vellumark_print[@]}" >/dev/null
for ((i = 0; i < runs; i++)); do run vellumark-print "${vellumark_print[@]}"; done
"${vellumark_job[@]}" >/dev/null
"${vellumark_queue[@]}" >/dev/null
# --job and --queue take turns, so that whatever else the machine runs weighs on both alike; they
# hold the same memory. The --queue command ends once the server holds the whole job; the
# listener has its last byte a little later, which is noted beside (outside the timed run).
for ((i = 0; i < runs; i++)); do
  run vellumark-job "${vellumark_job[@]}"
  wait_until_printed
  started="$(date +%s.%N)"
  run vellumark-queue "${vellumark_queue[@]}"
  wait_until_printed
  awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { print b - a }' >>"$work/printed"
done
"${imagemagick[@]}" >/dev/null
for ((i = 0; i < runs; i++)); do run imagemagick "${imagemagick[@]}"; done

echo "6000 x 4000 photo-like PNG, $(($(stat -c %s "$work/photo.png") / 1000000)) MB; $runs runs each; $(nproc) cores; files in $(dirname "$work")"
for name in vellumark-print vellumark-job vellumark-queue imagemagick; do
  printf '%-16s median %6.2f s   peak memory %5d MB\n' "$name" "$(median "$work/$name" 1)" \
    "$(($(median "$work/$name" 2) / 1024))"
done
ratio="$(awk -v a="$(median "$work/vellumark-print" 1)" -v b="$(median "$work/imagemagick" 1)" \
  'BEGIN { printf "%.2f", a / b }')"
echo "vellumark-print takes $ratio of ImageMagick's time"
ratio="$(awk -v a="$(median "$work/vellumark-job" 1)" -v b="$(median "$work/imagemagick" 1)" \
  'BEGIN { printf "%.2f", a / b }')"
echo "vellumark-print --job takes $ratio of ImageMagick's time"
printf 'the listener had the last byte of a --queue job %.2f s after the start (median)\n' \
  "$(median "$work/printed" 1)"
ratio="$(awk -v a="$(median "$work/vellumark-queue" 1)" -v b="$(median "$work/vellumark-job" 1)" \
  'BEGIN { printf "%.2f", a / b }')"
echo "vellumark-print --queue takes $ratio of --job's time"

#!/usr/bin/env bash
# Soak: many silent installations and updates in a row against the demo server, then many
# openings and closings of the window on a private Xvfb. Each run is sampled while it
# lives (open descriptors, threads, peak memory from /proc) and the files it leaves are
# counted (the private runtime folder, the home folder); all of them should stay flat.
#
#   bench/soak/run.sh [INSTALLS] [WINDOWS]      defaults: 200 and 100
# SOAK_SILENT_ARGS adds options to the silent runs: on a machine where other programs
# named like the product come and go (test suites), -insnew=true waits for them instead
# of refusing.
# Needs build/tessaly-setup, build/demo-server and build/__Package_Tessaly.exe; the
# window part needs Xvfb and xdotool. Loopback only.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${TESSALY_BUILD:-$root/build}
installs=${1:-200}
windows=${2:-100}
for f in tessaly-setup demo-server __Package_Tessaly.exe; do
  [[ -e "$build/$f" ]] || { echo "build $f first ($build/$f)" >&2; exit 2; }
done

work=$(mktemp -d)
server_pid=""
xvfb_pid=""
cleanup() {
  [[ -n "$server_pid" ]] && { kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; }
  [[ -n "$xvfb_pid" ]] && { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
"$build/demo-server" --package "$build/__Package_Tessaly.exe" --port 0 --rate 0 >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 200); do [[ -s "$work/server.log" ]] && break; sleep 0.025; done
port=$(grep -o '127\.0\.0\.1:[0-9]*' "$work/server.log" | head -n1 | cut -d: -f2)
[[ -n "$port" ]] || { echo "the demo server did not start" >&2; cat "$work/server.log" >&2; exit 1; }
url="http://127.0.0.1:$port/software/406"

# Samples a running process until it ends: prints "max_fds max_threads peak_rss_kib".
# A run that outlives LIMIT seconds is ended with SIGTERM (and counts as failed).
sample() { # pid [limit]
  local pid=$1 limit=${2:-300} fds=0 threads=0 hwm=0 n t h
  local deadline=$((SECONDS + limit))
  # An ended child stays a zombie until the script reaps it: that counts as ended.
  while [[ -r "/proc/$pid/status" ]] && ! grep -q '^State:[[:space:]]*Z' "/proc/$pid/status" 2>/dev/null; do
    (( SECONDS > deadline )) && kill "$pid" 2>/dev/null
    n=$(ls "/proc/$pid/fd" 2>/dev/null | wc -l) || n=0
    t=$(awk '/^Threads:/ {print $2}' "/proc/$pid/status" 2>/dev/null) || t=0
    h=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null) || h=0
    (( n > fds )) && fds=$n
    (( ${t:-0} > threads )) && threads=${t:-0}
    (( ${h:-0} > hwm )) && hwm=${h:-0}
    sleep 0.02
  done
  echo "$fds $threads $hwm"
}
files_in() { find "$1" -mindepth 1 2>/dev/null | wc -l; }

report_header() { printf '%-8s %6s %6s %9s %8s %8s %6s\n' "run" "fds" "thr" "peak KiB" "private" "home" "exit"; }
report_line() { # run fds threads hwm code
  printf '%-8s %6s %6s %9s %8s %8s %6s\n' "$1" "$2" "$3" "$4" "$(files_in "$work/run")" "$(files_in "$work/home")" "$5"
}

echo "== $installs silent installations and updates from $url"
report_header
failures=0
for i in $(seq "$installs"); do
  HOME="$work/home" XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8 \
    "$build/tessaly-setup" -silent -downloadurl="$url" ${SOAK_SILENT_ARGS:-} >"$work/silent.out" 2>&1 &
  pid=$!
  read -r fds threads hwm < <(sample "$pid")
  code=0; wait "$pid" || code=$?
  (( code == 0 )) || failures=$((failures + 1))
  if (( i == 1 || i % 20 == 0 || i == installs || code != 0 )); then report_line "$i" "$fds" "$threads" "$hwm" "$code"; fi
done
echo "failed runs: $failures of $installs"

if [[ "$windows" -gt 0 ]] && command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x700x24 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 200); do [[ -s "$work/display" ]] && break; sleep 0.025; done
  export DISPLAY=":$(head -n1 "$work/display")"
  echo "== $windows openings and closings of the window on $DISPLAY"
  report_header
  failures=0
  for i in $(seq "$windows"); do
    # The last window must be gone from the server, or the next click finds it.
    for _ in $(seq 100); do xdotool search --onlyvisible --name '^Tessaly$' >/dev/null 2>&1 || break; sleep 0.05; done
    HOME="$work/home" XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8 \
      "$build/tessaly-setup" -downloadurl="$url" >"$work/window.out" 2>&1 &
    pid=$!
    # The close button, then "是" in the box that asks whether to leave (window coordinates).
    (timeout 20 xdotool search --sync --onlyvisible --name '^Tessaly$' mousemove --window %1 577 20 click 1 \
       sleep 0.5 mousemove --window %1 304 253 click 1 >/dev/null 2>&1 || kill "$pid" 2>/dev/null) &
    read -r fds threads hwm < <(sample "$pid" 30)
    code=0; wait "$pid" || code=$?
    (( code == 0 )) || failures=$((failures + 1))
    if (( i == 1 || i % 10 == 0 || i == windows || code != 0 )); then report_line "$i" "$fds" "$threads" "$hwm" "$code"; fi
  done
  echo "failed runs: $failures of $windows"
fi
